#include "inspector/content/ContentWidgets.h"

#include "document/ProjectDocument.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace contentwidgets {

NumericField* interactiveField(double value, const FieldTuning& tuning, ProjectDocument& document,
                               UndoManager& undoManager, const QString& actionName, std::function<void(double)> live)
{
    NumericField::Handlers handlers;
    handlers.onBegin = [&document] { document.beginInteraction(); };
    handlers.onChange = std::move(live);
    handlers.onCommit = [&document, &undoManager, actionName] { document.endInteraction(actionName, undoManager); };
    auto* field = new NumericField(value, tuning.range, tuning.sensitivity, tuning.decimals, tuning.suffix,
                                   std::nullopt, std::move(handlers));
    field->setFixedWidth(tuning.width);
    return field;
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void MiddleElidedLabel::setFullText(const QString& text)
{
    if (text == m_fullText && !QLabel::text().isEmpty())
        return;
    m_fullText = text;
    m_fullAdvance = -1;
    showElided();
    updateGeometry();
}

void MiddleElidedLabel::setHoverText(const QString& text)
{
    m_hoverText = text;
    showElided();
}

int MiddleElidedLabel::fullAdvance() const
{
    if (m_fullAdvance < 0)
        m_fullAdvance = fontMetrics().horizontalAdvance(m_fullText);
    return m_fullAdvance;
}

QSize MiddleElidedLabel::sizeHint() const
{
    // A pixel to spare each side: an advance rounded down would elide the
    // whole text at its own width.
    return QSize(fullAdvance() + 2, fontMetrics().height());
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showElided();
}

void MiddleElidedLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_fullAdvance = -1;
        showElided();
    }
    QLabel::changeEvent(event);
}

void MiddleElidedLabel::showElided()
{
    // Until a layout has given the label its width, the whole text stands;
    // the first size it gets shortens it if need be.
    const int width = std::max(this->width(), 0);
    const bool fits = !testAttribute(Qt::WA_Resized) || fullAdvance() + 2 <= width;
    const QString shown = fits ? m_fullText : fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, width);
    if (shown != QLabel::text())
        setText(shown);
    if (!m_hoverText.isEmpty())
        setToolTip(m_hoverText);
    else
        setToolTip(shown == m_fullText ? QString() : m_fullText);
}

} // namespace contentwidgets
