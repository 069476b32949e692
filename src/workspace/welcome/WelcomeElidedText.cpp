#include "workspace/welcome/WelcomeElidedText.h"

#include <QPainter>

WelcomeElidedText::WelcomeElidedText(const QString& text, const QFont& font, const QColor& color,
                                     Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color), m_mode(mode)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WelcomeElidedText::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

QString WelcomeElidedText::shownText() const
{
    return fontMetrics().elidedText(m_text, m_mode, width());
}

QSize WelcomeElidedText::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

QSize WelcomeElidedText::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void WelcomeElidedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
