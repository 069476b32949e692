/*
 * Drives the application from launch to quit, mostly by posting work to the event loop. Launch
 * begins the autosave session, gathers recovery records and installs an application-wide event
 * filter, which turns window closes into delayed checks that show or hide the welcome window.
 * `m_terminated` stops welcome checks and the kept-recordings offer that come due after
 * termination, and `m_observingCloses` records whether the filter is in place.
 */
#include "app/AppDelegate.h"

#include "app/DocumentController.h"
#include "app/RecoveryStore.h"
#include "document/AutosaveService.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/media/MediaAccessManager.h"
#include "workspace/SoftwareUpdateHook.h"
#include "workspace/welcome/WelcomePresenter.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>

namespace {

// Open panels a previous launch step may have left up.
void dismissOpenPanels()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QFileDialog*>(window) && window->isVisible())
            window->close();
    }
}

} // namespace

AppDelegate::AppDelegate(DocumentController& documents, WelcomePresenter& welcome, QObject* parent)
    : QObject(parent), m_documents(documents), m_welcome(welcome)
{
}

AppDelegate::~AppDelegate()
{
    // `qApp` is null once the application object is gone, so a delegate that outlives it skips the
    // removal.
    if (m_observingCloses && qApp)
        qApp->removeEventFilter(this);
}

bool AppDelegate::selfTestRequested()
{
    return StageDiagnostics::selfTestRequested();
}

void AppDelegate::applicationDidFinishLaunching()
{
    QTimer::singleShot(0, this, &dismissOpenPanels);
    (void)UpdaterController::shared();

    std::vector<RecoveryRecord> records = AutosaveService::shared().beginSession();
    // Work the user put off at an earlier launch is offered again.
    for (RecoveryRecord& record : RecoveryStore::deferredRecords())
        records.push_back(std::move(record));
    if (!selfTestRequested()) {
        // One question after the other: a recovered project is open by the
        // time its recordings are offered to it.
        QTimer::singleShot(0, this, [this, records] {
            // The lambda works on its own copy of the records, since the launch method has
            // returned by now.
            RecoveryPresenter::present(records, m_recoveryHooks);
            offerKeptRecordings();
        });
    }

    qApp->installEventFilter(this);
    m_observingCloses = true;

    QTimer::singleShot(0, this, [this] {
        dismissOpenPanels();
        showWelcomeIfNoDocuments();
    });

    if (selfTestRequested()) {
        // Documents are looked for when the delay is over: one opened within those 1500 ms means
        // no project is made.
        QTimer::singleShot(selfTestProjectDelay, this, [this] {
            if (!m_documents.hasDocuments())
                m_welcome.createNewProject();
        });
    }
}

void AppDelegate::offerKeptRecordings()
{
    KeptRecordingsPresenter::findKept().then(this, [this](const KeptRecordingsPresenter::Found& found) {
        // Termination may come while the recordings are still being looked for.
        if (!m_terminated)
            KeptRecordingsPresenter::present(found, m_keptRecordingHooks);
    });
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    // Set before the rest, so a welcome check still waiting on its timer returns without showing a
    // window.
    m_terminated = true;
    if (m_observingCloses) {
        qApp->removeEventFilter(this);
        m_observingCloses = false;
    }
    AutosaveService::shared().endSession();
    MediaAccessManager::shared().releaseAll();
}

void AppDelegate::applicationShouldHandleReopen()
{
    bool anyVisible = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        anyVisible = anyVisible || (window->isVisible() && !window->isMinimized());
    // With one document in a minimized window and no other window up, `anyVisible` stays false and
    // the welcome window appears.
    if (!anyVisible || !m_documents.hasDocuments())
        m_welcome.show();
}

void AppDelegate::showWelcomeIfNoDocuments()
{
    if (m_terminated)
        return;
    if (m_documents.hasDocuments())
        m_welcome.close();
    else
        m_welcome.show();
}

void AppDelegate::scheduleWelcomeCheck()
{
    // The close event arrives before the window and its document are gone, so the check has to
    // wait. Several closes each queue one, which does no harm: a check acts on the state it finds.
    QTimer::singleShot(welcomeCheckDelay, this, &AppDelegate::showWelcomeIfNoDocuments);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Any window about to close, whichever it is.
    if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        scheduleWelcomeCheck();
    return QObject::eventFilter(watched, event);
}
