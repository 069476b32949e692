/*
 * Logs left-button mouse events by way of an event filter on the application object. The filter
 * passes every event to describeEvent, which drops those of no interest, thins out the moves with
 * a counter kept between calls, and names the widget under the pointer through hitAt. The filter
 * never consumes an event.
 */
#include "diagnostics/EventMonitor.h"

#include "diagnostics/LogText.h"
#include "platform/log/StageDiagnostics.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>

namespace StageDiagnostics {

namespace {

qint64 monitorDragCount = 0;

// The widget shown in a window of the program, if any.
QWidget* widgetOfWindow(QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// Takes the position with y down, as Qt gives it. "no-window" means no top-level widget belongs to
// the window; "nil" means the point lies outside that widget, as can happen when a drag leaves the
// window.
QString hitAt(QWindow* window, const QPointF& position)
{
    QWidget* top = window ? widgetOfWindow(window) : nullptr;
    if (!top)
        return QStringLiteral("no-window");
    const QPoint point = position.toPoint();
    if (!top->rect().contains(point))
        return QStringLiteral("nil");
    // childAt gives null where no child lies, and the top-level widget is named instead.
    QWidget* hit = top->childAt(point);
    return QString::fromLatin1((hit ? hit : top)->metaObject()->className());
}

class MouseMonitor final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        describeEvent(receiver, event);
        // False lets the event go on to its receiver.
        return false;
    }
};

MouseMonitor* installedMonitor = nullptr;

} // namespace

void describeEvent(QObject* receiver, QEvent* event)
{
    int kind = 0;
    int clicks = 1;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        kind = 1;
        break;
    case QEvent::MouseButtonRelease:
        kind = 2;
        break;
    case QEvent::MouseMove:
        kind = 6;
        break;
    default:
        return;
    }
    // Qt hands the event to the window and then to its widgets: the window's
    // copy alone is counted.
    if (!receiver || !receiver->isWindowType())
        return;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A move has no button of its own, so the held buttons are checked; a release no longer lists
    // its button among the held ones, so there the changed button is checked.
    if (kind == 6 ? !(mouse->buttons() & Qt::LeftButton) : mouse->button() != Qt::LeftButton)
        return;
    if (event->type() == QEvent::MouseButtonDblClick)
        clicks = 2;
    if (kind == 6) {
        ++monitorDragCount;
        // Moves 1, 9, 17 and so on are written. A press or release sets the count back to 0, so
        // the first move of each drag is among them.
        if (monitorDragCount % 8 != 1)
            return;
    } else {
        monitorDragCount = 0;
    }
    auto* window = static_cast<QWindow*>(receiver);
    const QPointF position = mouse->position();
    note([&] {
        // Turns y upwards: in a window 600 high, y = 100 becomes 500.
        const QPointF yUp(position.x(), window->height() - position.y());
        return QStringLiteral("mouse %1 window=%2 hit=%3 clicks=%4")
            .arg(kind)
            .arg(LogText::windowPoint(yUp), hitAt(window, position))
            .arg(clicks);
    });
}

void installEventMonitor()
{
    if (!isEnabled() || installedMonitor || !qApp)
        return;
    // The application object owns the monitor, and the static pointer makes later calls return
    // early.
    installedMonitor = new MouseMonitor(qApp);
    qApp->installEventFilter(installedMonitor);
    note([] { return QStringLiteral("event monitor installed; ") + QSysInfo::prettyProductName(); });
}

} // namespace StageDiagnostics
