#include "diagnostics/SyntheticInput.h"

#include "diagnostics/LogText.h"
#include "platform/log/StageDiagnostics.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace StageDiagnostics {

namespace {

quint64 syntheticTimestamp()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return quint64(clock.elapsed());
}

// The second press of a double click as the platform reports it: a press
// marked as a double click, which the widget window takes into its own
// button bookkeeping without handing it to a widget, followed by the
// double-click event. Without that press, the release that ends the double
// click reaches no widget and the application goes on taking the left
// button for held (so a gesture waiting for the release never goes on).
class DoubleClickSecondPress final : public QMouseEvent {
public:
    using QMouseEvent::QMouseEvent;
    void markAsDoubleClick() { m_doubleClick = true; }
};

} // namespace

namespace {

// Menus and tooltips are never the window input is aimed at.
bool isInputWindow(const QWindow& window)
{
    const Qt::WindowType type = window.type();
    return window.isVisible() && type != Qt::Popup && type != Qt::ToolTip;
}

} // namespace

QWindow* testWindow()
{
    if (QWindow* focused = QGuiApplication::focusWindow(); focused && isInputWindow(*focused))
        return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (isInputWindow(*window))
            return window;
    }
    return nullptr;
}

void post(MouseKind kind, const QPointF& at, QWindow* window, int clickCount, int /*step*/)
{
    if (!window)
        return;
    // The buttons held, as the events posted so far leave them.
    static Qt::MouseButtons held;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (kind) {
    case MouseKind::leftDown:
        type = clickCount == 2 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        held |= Qt::LeftButton;
        break;
    case MouseKind::leftUp:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        held &= ~Qt::MouseButtons(Qt::LeftButton);
        break;
    case MouseKind::rightDown:
        type = QEvent::MouseButtonPress;
        button = Qt::RightButton;
        held |= Qt::RightButton;
        break;
    case MouseKind::rightUp:
        type = QEvent::MouseButtonRelease;
        button = Qt::RightButton;
        held &= ~Qt::MouseButtons(Qt::RightButton);
        break;
    case MouseKind::moved:
        break;
    case MouseKind::leftDragged:
        held |= Qt::LeftButton;
        break;
    }
    const Qt::MouseButtons buttons = held;
    const QPointF local(at.x(), window->height() - at.y());
    // A pointer reaching a window is reported by the platform as an enter
    // before its first move, and only from then on does Qt hand enter and
    // leave to the widgets the pointer passes (so that hover looks and
    // status tips follow it). Events posted straight to a window skip that
    // report: it is posted ahead of the first event for each window the
    // synthetic pointer goes to, with a leave for the window it came from.
    static QPointer<QWindow> entered;
    if (entered != window) {
        if (entered)
            QCoreApplication::postEvent(entered, new QEvent(QEvent::Leave));
        QCoreApplication::postEvent(window, new QEnterEvent(local, local, window->mapToGlobal(local),
                                                            QPointingDevice::primaryPointingDevice()));
        entered = window;
    }
    const auto postOne = [&](QEvent::Type eventType, bool secondPress) {
        auto* event = new DoubleClickSecondPress(eventType, local, local, window->mapToGlobal(local), button, buttons,
                                                 Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        if (secondPress)
            event->markAsDoubleClick();
        event->setTimestamp(syntheticTimestamp());
        QCoreApplication::postEvent(window, event);
    };
    // Widgets see the second press of a double click as a double-click
    // event alone; the window sees the press too.
    if (type == QEvent::MouseButtonDblClick)
        postOne(QEvent::MouseButtonPress, true);
    postOne(type, false);
}

void postKey(quint16 keyCode, QWindow* window)
{
    if (!window)
        return;
    const bool space = keyCode == 49;
    const int key = space ? Qt::Key_Space : Qt::Key_Escape;
    const QString text = space ? QStringLiteral(" ") : QString(QChar(0x1b));
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        auto* event = new QKeyEvent(type, key, Qt::NoModifier, text);
        event->setTimestamp(syntheticTimestamp());
        QCoreApplication::postEvent(window, event);
    }
}

QPointF windowPointOfOverlayPoint(const QPointF& overlayPoint, const QWindow& window)
{
    const QPointF global = overlayGlobalFrame().topLeft() + overlayPoint;
    return QPointF(global.x(), window.height() - global.y());
}

namespace {

SelfTestTask<void> stageDrawnSince(quint64 boxesBefore, std::chrono::milliseconds limit,
                                   std::chrono::milliseconds quiet)
{
    using namespace std::chrono;
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return limit - milliseconds(clock.elapsed()); };
    co_await waitUntil([boxesBefore] { return boxesRecorded() > boxesBefore; }, left());
    if (quiet.count() <= 0)
        co_return;
    // Quiet since the last box or overlay move seen.
    quint64 boxes = boxesRecorded();
    QRectF overlay = overlayGlobalFrame();
    QElapsedTimer still;
    still.start();
    co_await waitUntil(
        [&] {
            if (boxesRecorded() != boxes || overlayGlobalFrame() != overlay) {
                boxes = boxesRecorded();
                overlay = overlayGlobalFrame();
                still.restart();
            }
            return still.hasExpired(quiet.count());
        },
        left());
}

} // namespace

SelfTestTask<void> stageDrawn(std::chrono::milliseconds limit, std::chrono::milliseconds quiet)
{
    co_await stageDrawnSince(boxesRecorded(), limit, quiet);
}

SelfTestTask<void> stageDrawnAfterInput(std::chrono::milliseconds limit, std::chrono::milliseconds quiet)
{
    using namespace std::chrono;
    QElapsedTimer clock;
    clock.start();
    co_await postedEventsHandled();
    co_await stageDrawnSince(boxesRecorded(), limit - milliseconds(clock.elapsed()), quiet);
}

SelfTestTask<void> synthesizeDrag(QString name, std::optional<QPointF> from, bool cancelMidway, QPointF step)
{
    using namespace std::chrono_literals;
    // The window may close while the drag waits: the later events then go nowhere.
    const QPointer<QWindow> window = testWindow();
    if (!window || !from) {
        note([&] { return QStringLiteral("selftest %1: no window/point").arg(name); });
        co_return;
    }
    const QPointF start = windowPointOfOverlayPoint(*from, *window);
    note([&] {
        return QStringLiteral("selftest %1: drag from stage=%2 window=%3")
            .arg(name, LogText::point(*from), LogText::windowPoint(start));
    });
    post(MouseKind::leftDown, start, window, 1);
    QPointF current = start;
    for (int i = 1; i <= 12; ++i) {
        co_await wait(16ms);
        const QPointF next = current + step;
        post(MouseKind::leftDragged, next, window, 1, i);
        if (cancelMidway && i == 6) {
            post(MouseKind::rightDown, next, window, 1);
            co_await wait(16ms);
            post(MouseKind::rightUp, next, window, 1);
        }
        current = next;
    }
    co_await wait(16ms);
    post(MouseKind::leftUp, current, window, 1);
    co_await stageDrawnAfterInput(1s);
    // The right click may have opened a context menu; it would swallow the
    // next drag's press.
    if (cancelMidway) {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}

} // namespace StageDiagnostics
