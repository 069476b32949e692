#pragma once

// A control that opens a popup on a click and closes it on the next: the
// popup is a frame of its own, which a click outside it or Escape closes
// too, shown beside the control's trailing edge and vertically centred on
// it, kept on the screen (beside the leading edge where the trailing one
// leaves no room). While the left button is held on the control it is drawn
// pressed. A control says what its popup holds and what follows its showing
// and its closing; the opening, placing and closing are done here.

#include <QFrame>
#include <QPointer>
#include <QWidget>

class PopupToggle : public QWidget {
    Q_OBJECT

public:
    ~PopupToggle() override;

    bool isPresented() const { return m_popup != nullptr; }
    // What a click does: opens the popup, or closes it when open.
    void togglePresented();
    void dismiss();
    // The open popup; none while closed.
    QFrame* popup() const { return m_popup; }

protected:
    explicit PopupToggle(QWidget* parent);

    // Whether the left button went down on the control and is still held.
    bool isPressed() const { return m_pressed; }
    // Fills a new popup and gives it its name and size, before it is placed.
    virtual void fillPopup(QFrame& popup) = 0;
    // The popup was placed and shown.
    virtual void popupShown() {}
    // The popup closed (a click, a click outside it, Escape): what it holds
    // goes with it.
    virtual void popupClosed() {}

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void forgetPopup();

    bool m_pressed = false;
    QPointer<QFrame> m_popup;
};
