#include "inspector/content/ContentWidgets.h"

#include "document/ProjectDocument.h"

#include <QResizeEvent>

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
    showElided();
    updateGeometry();
}

void MiddleElidedLabel::setHoverText(const QString& text)
{
    m_hoverText = text;
    showElided();
}

QSize MiddleElidedLabel::sizeHint() const
{
    // A pixel to spare each side: an advance rounded down would elide the
    // whole text at its own width.
    return QSize(fontMetrics().horizontalAdvance(m_fullText) + 2, fontMetrics().height());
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

void MiddleElidedLabel::showElided()
{
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, std::max(width(), 0));
    setText(shown);
    if (!m_hoverText.isEmpty())
        setToolTip(m_hoverText);
    else
        setToolTip(shown == m_fullText ? QString() : m_fullText);
}

} // namespace contentwidgets
