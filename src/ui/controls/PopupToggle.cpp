/*
 * Opens and closes one popup frame for a control from left clicks. A press followed by a release
 * inside the control runs togglePresented, which has the subclass fill a new frame, places it
 * beside the control and shows it. When the frame closes, its callback runs forgetPopup, which
 * clears the pointer and tells the subclass, while the frame deletes itself.
 */
#include "ui/controls/PopupToggle.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The popup frame; closing it (a click outside, Escape) tells the control.
class PopupFrame : public QFrame {
public:
    explicit PopupFrame(std::function<void()> onClose) : QFrame(nullptr, Qt::Popup), m_onClose(std::move(onClose))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_onClose)
            m_onClose();
        QFrame::closeEvent(event);
    }

private:
    std::function<void()> m_onClose;
};

} // namespace

PopupToggle::PopupToggle(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

PopupToggle::~PopupToggle()
{
    // The frame has no parent and its callback holds this control, so it must not outlive the
    // control.
    if (m_popup)
        delete m_popup.data();
}

void PopupToggle::togglePresented()
{
    if (m_popup) {
        dismiss();
        return;
    }
    auto* popup = new PopupFrame([this] { forgetPopup(); });
    fillPopup(*popup);
    m_popup = popup;

    // At the control's trailing edge, vertically centred on it, kept on screen.
    const QPoint trailing = mapToGlobal(QPoint(width(), height() / 2));
    QPoint topLeft(trailing.x() + 4, trailing.y() - popup->height() / 2);
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        if (topLeft.x() + popup->width() > available.right())
            topLeft.setX(mapToGlobal(QPoint(0, 0)).x() - popup->width() - 4);
        // The inner max keeps the upper bound from falling below the lower, as std::clamp
        // requires; a popup taller than the screen starts at its top. On a screen from 0 to 1079,
        // a popup 300 high wanted at 850 moves up to 779.
        topLeft.setY(
            std::clamp(topLeft.y(), available.top(), std::max(available.top(), available.bottom() - popup->height())));
    }
    popup->move(topLeft);
    popup->show();
    popupShown();
}

void PopupToggle::dismiss()
{
    if (m_popup)
        m_popup->close();
    forgetPopup();
}

void PopupToggle::forgetPopup()
{
    m_popup = nullptr;
    popupClosed();
}

void PopupToggle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void PopupToggle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        togglePresented();
}
