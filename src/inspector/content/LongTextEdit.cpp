#include "inspector/content/LongTextEdit.h"

#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>
#include <utility>

namespace {

// How much of a long text the box draws before it is edited: more than
// fits in it at any width the inspector takes.
constexpr qsizetype shownLength = 4096;

QString beginning(const QString& text)
{
    qsizetype length = std::min(shownLength, text.size());
    // Never half of a surrogate pair.
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

LongTextEdit::LongTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
}

QString LongTextEdit::text() const
{
    return m_deferred ? m_text : toPlainText();
}

void LongTextEdit::setText(const QString& text)
{
    if (text == this->text())
        return;
    const QSignalBlocker blocker(this);
    if (!hasFocus() && text.size() > deferredLength) {
        // The beginning, drawn as the box's placeholder in the text's colour.
        if (!m_deferred)
            m_editingPalette = palette();
        m_deferred = true;
        m_text = text;
        QPalette shown = m_editingPalette;
        shown.setColor(QPalette::PlaceholderText, shown.color(QPalette::Text));
        setPalette(shown);
        clear();
        setPlaceholderText(beginning(text));
        return;
    }
    if (m_deferred) {
        m_deferred = false;
        m_text.clear();
        setPlaceholderText(QString());
        setPalette(m_editingPalette);
    }
    const int position = textCursor().position();
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(text.size())));
    setTextCursor(cursor);
}

void LongTextEdit::focusInEvent(QFocusEvent* event)
{
    edit();
    QPlainTextEdit::focusInEvent(event);
}

void LongTextEdit::edit()
{
    if (!m_deferred)
        return;
    const QString text = std::exchange(m_text, QString());
    m_deferred = false;
    const QSignalBlocker blocker(this);
    setPlaceholderText(QString());
    setPalette(m_editingPalette);
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}
