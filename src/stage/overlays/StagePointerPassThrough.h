#pragma once

// Lets a stage overlay take the pointer only on its own shapes. The stage
// members are stacked siblings that all fill the stage, so Qt hands every
// event to the topmost one; an overlay whose shapes a press, hover,
// double-click or menu request misses hands the event on with this helper
// to the member beneath (which may hand it on again). After a handed-on
// press, the moves and the release of that button follow it there.

#include <QPointer>
#include <QString>

#include <functional>

class QContextMenuEvent;
class QMouseEvent;
class QPoint;
class QWidget;

class StagePointerPassThrough {
public:
    explicit StagePointerPassThrough(QWidget* owner) : m_owner(owner) {}

    // The visible stage member beneath the owner that lies under `point`
    // (owner coordinates) and takes mouse input; none at the bottom.
    QWidget* widgetBeneath(const QPoint& point) const;
    // Sends a press, hover, double-click, move or release to the member
    // beneath; a press or double-click makes it the receiver of the moves
    // and the release that follow. False when nothing was beneath.
    bool forward(QMouseEvent* event);
    bool forwardContextMenu(QContextMenuEvent* event);
    // A button handed on is down: its moves and release go the same way.
    bool isForwarding() const { return !m_target.isNull(); }
    // Hands the event to the receiver of the press; the release ends it.
    void follow(QMouseEvent* event);
    void reset() { m_target.clear(); }

    // Told the status tip of the member an event was handed to, so that the
    // owner can show it while the pointer is off the owner's shapes.
    std::function<void(const QString&)> tipFollower;

private:
    QWidget* receiver(QWidget* member) const;

    QWidget* m_owner;
    QPointer<QWidget> m_target;
};
