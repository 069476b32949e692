#include "workspace/InteractionWatchdog.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// The release filter; it never consumes an event.
class ReleaseFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct WatchdogState {
    QPointer<ReleaseFilter> monitor;
    QPointer<ProjectDocument> document;
    QPointer<UndoManager> undoManager;
    InteractionWatchdog::Scheduler scheduler;
};

// Touched on the GUI thread only.
WatchdogState& watchdogState()
{
    static WatchdogState watchdog;
    return watchdog;
}

void checkWatchedDocument()
{
    WatchdogState& watchdog = watchdogState();
    // Both go with their window; a closed window leaves nothing to recover.
    if (watchdog.document && watchdog.undoManager)
        watchdog.document->recoverOrphanedInteraction(*watchdog.undoManager);
}

void scheduleCheck()
{
    WatchdogState& watchdog = watchdogState();
    if (watchdog.scheduler) {
        watchdog.scheduler(InteractionWatchdog::checkDelay, checkWatchedDocument);
        return;
    }
    QTimer::singleShot(InteractionWatchdog::checkDelay, QCoreApplication::instance(), checkWatchedDocument);
}

bool ReleaseFilter::eventFilter(QObject* watched, QEvent* event)
{
    // One release may pass here more than once (its window, then the widget
    // and the parents it propagates to); the extra checks find nothing
    // left to close, as every check after the first does.
    if (event->type() == QEvent::MouseButtonRelease)
        scheduleCheck();
    return QObject::eventFilter(watched, event);
}

} // namespace

namespace InteractionWatchdog {

void install(ProjectDocument* document, UndoManager& undoManager)
{
    WatchdogState& watchdog = watchdogState();
    watchdog.document = document;
    watchdog.undoManager = &undoManager;
    if (watchdog.monitor)
        return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // A child of the application, so it goes with it.
    watchdog.monitor = new ReleaseFilter(application);
    application->installEventFilter(watchdog.monitor);
}

void setScheduler(Scheduler scheduler)
{
    watchdogState().scheduler = std::move(scheduler);
}

} // namespace InteractionWatchdog
