/*
 * Fits the field's height to its text: textChanged and resizes run fitHeight(), which multiplies
 * the count from visibleLines() by the line height.
 */
#include "assistant/chat/AIPromptField.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>

AIPromptField::AIPromptField(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("prompt"));
    setPlaceholderText(tr("Prompt…"));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &AIPromptField::fitHeight);
    fitHeight();
}

int AIPromptField::visibleLines() const
{
    int lines = 0;
    // A wrapped paragraph counts once per row, and a block not yet laid out, with no lines, counts
    // as one: blocks of 3 and 0 lines give 4.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, 1, maximumLines);
}

void AIPromptField::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && !(event->modifiers() & Qt::ShiftModifier)) {
        // Consumed here, so a plain Return does not reach the editor as a line break.
        event->accept();
        Q_EMIT submitted();
        return;
    }
    if (isReturn) {
        // Shift+Return: a plain line break (not a separator within a block).
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void AIPromptField::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void AIPromptField::fitHeight()
{
    const int lineHeight = fontMetrics().lineSpacing();
    const QMargins margins = contentsMargins() + viewportMargins();
    const int lines = visibleLines();
    // Past six lines the field scrolls.
    setVerticalScrollBarPolicy(lines >= maximumLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // For 3 lines of 17 pixels, a document margin of 4 and no other margins or frame: 51 + 8 + 2 =
    // 61.
    const int height = lines * lineHeight + int(2 * document()->documentMargin()) + margins.top() + margins.bottom()
                     + 2 * frameWidth() + 2;
    // Setting the height causes a resize, which comes back here; the comparison ends that loop.
    if (height != this->height())
        setFixedHeight(height);
}
