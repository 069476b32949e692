/*
 * Finds the sibling under the owner that should get an event and sends it a copy in the receiving
 * widget's own coordinates. forward looks the sibling up afresh and remembers its receiver only
 * for a press or double-click; follow skips the lookup and uses the remembered m_target until no
 * button is down.
 */
#include "stage/overlays/StagePointerPassThrough.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

QWidget* StagePointerPassThrough::widgetBeneath(const QPoint& point) const
{
    QWidget* stage = m_owner->parentWidget();
    if (!stage)
        return nullptr;
    const QPoint inStage = m_owner->mapToParent(point);
    const QObjectList& members = stage->children();
    // For an owner at index 3 the loop tries 2, 1, 0; at index 0 it does not run and the result is
    // null.
    const qsizetype own = members.indexOf(m_owner);
    // Children are listed bottom to top.
    for (qsizetype i = own - 1; i >= 0; --i) {
        auto* member = qobject_cast<QWidget*>(members[i]);
        if (!member || !member->isVisible() || member->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        if (member->geometry().contains(inStage))
            return member;
    }
    return nullptr;
}

QWidget* StagePointerPassThrough::receiver(QWidget* member) const
{
    // A scroll area takes its mouse input on its viewport, so the copy goes there.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(member))
        return area->viewport();
    return member;
}

namespace {

void sendMouse(QWidget* from, QWidget* to, QMouseEvent* event)
{
    const QPointF local = to->mapFromGlobal(from->mapToGlobal(event->position()));
    QMouseEvent copy(event->type(), local, event->globalPosition(), event->button(), event->buttons(),
                     event->modifiers());
    QCoreApplication::sendEvent(to, &copy);
}

} // namespace

bool StagePointerPassThrough::forward(QMouseEvent* event)
{
    QWidget* beneath = widgetBeneath(event->position().toPoint());
    if (!beneath) {
        m_target.clear();
        return false;
    }
    QWidget* to = receiver(beneath);
    const bool starts = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // A plain move clears the target, so hovering never starts forwarding.
    m_target = starts ? to : nullptr;
    // Delivery is synchronous: if the receiver hands the event on itself, its cursor is already
    // updated when it is read below.
    sendMouse(m_owner, to, event);
    // The pointer and the status bar show what the member beneath shows.
    m_owner->setCursor(to->cursor());
    if (tipFollower)
        tipFollower(beneath->toolTip());
    return true;
}

void StagePointerPassThrough::follow(QMouseEvent* event)
{
    QWidget* to = m_target;
    if (!to)
        return;
    // On a release buttons() no longer holds the released button: with left and right down,
    // letting go of right leaves left, so following goes on until left is released too.
    if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
        m_target.clear();
    sendMouse(m_owner, to, event);
    m_owner->setCursor(to->cursor());
}

bool StagePointerPassThrough::forwardContextMenu(QContextMenuEvent* event)
{
    QWidget* beneath = widgetBeneath(event->pos());
    if (!beneath)
        return false;
    QWidget* to = receiver(beneath);
    QContextMenuEvent copy(event->reason(), to->mapFromGlobal(m_owner->mapToGlobal(event->pos())), event->globalPos(),
                           event->modifiers());
    QCoreApplication::sendEvent(to, &copy);
    return true;
}
