#pragma once

// The text box of a text layer. Laying out a long paragraph costs time in
// proportion to all of its text, however little of it the box shows, so a
// text longer than `deferredLength` is shown, until the box first takes the
// keyboard focus, as its beginning drawn plainly into the box; the editor
// takes the whole text when the focus comes (a click, the Tab key), before
// the click that brought it places the cursor. Shorter texts are edited at
// once. `text` is the text either way; setting it emits no textChanged.

#include <QPalette>
#include <QPlainTextEdit>
#include <QString>

class LongTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr qsizetype deferredLength = 20'000;

    explicit LongTextEdit(QWidget* parent = nullptr);

    QString text() const;
    // Shows `text`; the cursor stays where it was, as far as the new text
    // reaches.
    void setText(const QString& text);
    // Whether the editor holds the text (else the box shows its beginning).
    bool isEditing() const { return !m_deferred; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void edit();

    bool m_deferred = false;
    QString m_text; // while deferred
    QPalette m_editingPalette;
};
