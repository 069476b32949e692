#pragma once

// The composer's text field: grows with its text from one line to six, sends
// on Return and breaks the line on Shift+Return.

#include <QPlainTextEdit>

class AIPromptField : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int maximumLines = 6;

    explicit AIPromptField(QWidget* parent = nullptr);

    // The lines the text takes at the present width, 1 to `maximumLines`.
    int visibleLines() const;

Q_SIGNALS:
    // Return (or Enter) without Shift.
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
};
