#pragma once

// The transport's editable timecode. A double click takes the whole time,
// so that what is typed next replaces it rather than one pair of digits;
// Return, once the bar has read the text, hands the keys back to whatever
// had them before the field was clicked (nothing, when nothing had), so
// that the window's commands reach the panels again.

#include <QLineEdit>
#include <QPointer>

class TimecodeField : public QLineEdit {
    Q_OBJECT

public:
    explicit TimecodeField(QWidget* parent = nullptr);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void giveFocusBack();

    // What had the keys when the field took them.
    QPointer<QWidget> m_focusBefore;
};
