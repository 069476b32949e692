#include "ui/controls/ElidedLabel.h"

#include <QFontMetrics>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    if (m_fullText == text)
        return;
    m_fullText = text;
    updateGeometry();
    refresh();
}

QString ElidedLabel::displayedText() const
{
    const int room = contentsRect().width();
    return fontMetrics().elidedText(m_fullText, Qt::ElideRight, room);
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_fullText) + margins.left() + margins.right() + 1,
                 QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for a letter or two and the ellipsis, unless told otherwise.
    const int least =
        m_readableWidth >= 0 ? m_readableWidth : fontMetrics().horizontalAdvance(QStringLiteral("Mi\u2026"));
    return QSize(std::min(least, sizeHint().width()), QLabel::minimumSizeHint().height());
}

void ElidedLabel::setReadableWidth(int width)
{
    m_readableWidth = width;
    updateGeometry();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void ElidedLabel::refresh()
{
    const QString shown = displayedText();
    if (text() != shown)
        setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
