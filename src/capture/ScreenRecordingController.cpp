/*
 * Carries a recording from start() through the session to the import, steered by three flags:
 * starting, recording and stopping. When the session reports that it has begun, the clock, the
 * Escape filter and the minimising of the window follow. stop() and cancel() both undo the
 * controls through tearDownControls(), but stop() then waits twice, for the finished movie and for
 * its import, while cancel() waits for nothing. The target window, the minimised window and the
 * listed movie path outlive the single calls, so the later steps read them again and must expect
 * the windows to be gone.
 */
#include "capture/ScreenRecordingController.h"

#include "capture/CaptureError.h"
#include "capture/DroppedFrames.h"
#include "capture/FutureSupport.h"
#include "capture/RecordingIndex.h"
#include "capture/RecordingPanel.h"
#include "capture/views/RecordingPanelView.h"
#include "document/ProjectDocument.h"
#include "ui/import/CaptureImport.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWindow>

#include <utility>

using namespace capture_detail;

namespace {

// The document window that had the focus last, followed for the whole
// program.
QPointer<QWidget>& lastDocumentWindow()
{
    // A QPointer, so a document window that has been destroyed reads as null here and is not
    // handed out again.
    static QPointer<QWidget> window;
    return window;
}

} // namespace

ScreenRecordingController& ScreenRecordingController::shared()
{
    // Made on the heap and never deleted: the destructor touches qApp and a widget, and must not
    // run during static destruction, when the application object may be gone.
    static ScreenRecordingController* const controller =
        new ScreenRecordingController(std::make_unique<ScreenCaptureSession>());
    return *controller;
}

ScreenRecordingController::WindowOperations ScreenRecordingController::systemWindowOperations()
{
    // The static initialiser runs once however many controllers are made, so the focus is followed
    // by a single connection. It needs the QApplication to exist already.
    static const bool following = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (QWidget* window = now ? now->window() : nullptr; qobject_cast<QMainWindow*>(window))
                lastDocumentWindow() = window;
        });
        return true;
    }();
    (void)following;
    WindowOperations operations;
    operations.documentWindow = []() -> QWidget* {
        // There is no active window while another program has the focus; the main window that had
        // it last stands in then.
        if (QWidget* active = QApplication::activeWindow())
            return active;
        return lastDocumentWindow().data();
    };
    operations.isMinimized = [](QWidget* window) { return window->isMinimized(); };
    operations.minimize = [](QWidget* window) { window->showMinimized(); };
    operations.restore = [](QWidget* window) { window->showNormal(); };
    operations.bringToFront = [](QWidget* window) {
        window->raise();
        window->activateWindow();
    };
    return operations;
}

ScreenRecordingController::ScreenRecordingController(std::unique_ptr<ScreenCaptureSession> session,
                                                     std::optional<WindowOperations> operations, QObject* parent)
    : QObject(parent), m_session(std::move(session)),
      m_windows(operations ? std::move(*operations) : systemWindowOperations())
{
    m_timer.setInterval(250);
    // The time is read from the clock, not counted in ticks, so late ticks add no error: a tick at
    // 1260 ms shows 1.26 seconds.
    connect(&m_timer, &QTimer::timeout, this, [this] { setElapsed(double(m_clock.elapsed()) / 1000.0); });
    // The session hears of a failed writer through its queue, so only after
    // the start's completion here has run: a recording that breaks off is
    // never still starting.
    connect(m_session.get(), &ScreenCaptureSession::recordingBrokeOff, this, [this] { stop(); });
    connect(m_session.get(), &ScreenCaptureSession::movieMade, this, &ScreenRecordingController::listMovie);
}

ScreenRecordingController::~ScreenRecordingController()
{
    if (m_filterInstalled)
        qApp->removeEventFilter(this);
    // The pointer is null when the panel has already been taken down, and deleting null does
    // nothing.
    delete m_panel;
}

void ScreenRecordingController::setRecording(bool recording)
{
    m_isRecording = recording;
    Q_EMIT isRecordingChanged();
}

void ScreenRecordingController::setElapsed(double seconds)
{
    m_elapsed = seconds;
    Q_EMIT elapsedChanged();
}

QFuture<void> ScreenRecordingController::start(WorkspaceContext& context)
{
    // The session's state is asked as well as the flags here, since a session can still be busy
    // when they are clear. An ignored start returns a finished future, which the caller cannot
    // tell from a successful one.
    if (m_isRecording || m_isStarting || m_isStopping || m_session->isRecording() || m_session->isStopping())
        return QtFuture::makeReadyFuture();
    // Target and flag are set before the session is asked to begin: the movie can be made while
    // the start is still pending, and listMovie() turns it away without them.
    m_target = &context;
    m_isStarting = true;
    m_panel = new RecordingPanel;
    new RecordingPanelView(*this, m_panel);
    m_panel->show();
    // The panel is left out of the picture where the desktop can do that.
    const std::vector<quint32> panelWindow{quint32(m_panel->winId())};
    auto promise = startedPromise<void>();
    whenDone(this, m_session->beginRecording(panelWindow), [this, promise](QFuture<void> begun) {
        m_isStarting = false;
        try {
            // The future is finished by now, so this does not block; it is called because it
            // rethrows the error of a failed start.
            begun.waitForFinished();
        } catch (...) {
            delete m_panel;
            // The file may have been made and listed before the start failed.
            unlistMovie();
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        setRecording(true);
        setElapsed(0);
        m_clock.start();
        m_timer.start();
        // Installed on the application, the filter sees the keys meant for any widget, whichever
        // has the focus.
        qApp->installEventFilter(this);
        m_filterInstalled = true;
        // Minimised only once the recording runs, so a failed start leaves the window as it was.
        // With no window found, there is also nothing to restore later.
        if (QWidget* window = m_windows.documentWindow()) {
            m_minimizedWindow = window;
            m_windows.minimize(window);
        }
        promise->finish();
    });
    return promise->future();
}

// Qt offers a key as ShortcutOverride before it sends the KeyPress. Both are swallowed for Escape,
// but only the press asks for the stop.
bool ScreenRecordingController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape, whatever the modifiers, stops the recording and
            // reaches nothing else: no shortcut, no widget.
            event->accept();
            // Queued because stop() removes this filter and deletes the panel, which may be the
            // very receiver of the key. Repeated presses may queue several stops; those after the
            // first find m_isRecording false and do nothing.
            if (event->type() == QEvent::KeyPress && m_isRecording)
                QMetaObject::invokeMethod(
                    this, [this] { stop(); }, Qt::QueuedConnection);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Clearing the flag makes a second stop() or cancel() return early. The elapsed time is left
// alone, so the last value stays readable.
void ScreenRecordingController::tearDownControls()
{
    setRecording(false);
    m_timer.stop();
    if (m_filterInstalled) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    delete m_panel;
}

void ScreenRecordingController::listMovie(const QString& path)
{
    // A movie made after its recording was dealt with is no concern of ours.
    if (!(m_isStarting || m_isRecording || m_isStopping) || !m_target)
        return;
    const QMProject& project = m_target->document().project();
    RecordingIndex::add(
        {path, RecordingIndex::Kind::screen, project.id, project.name, QDateTime::currentDateTimeUtc()});
    // The path is kept because unlistMovie() needs it to find the entry again; the session may
    // have chosen the name itself.
    m_listedMovie = path;
}

void ScreenRecordingController::unlistMovie()
{
    // The field is emptied as it is read, so a second call, or one without a listed movie, does
    // nothing.
    if (const std::optional<QString> listed = std::exchange(m_listedMovie, std::nullopt))
        RecordingIndex::remove(*listed);
}

void ScreenRecordingController::restoreEditor()
{
    // The window may have been closed during the recording. One the user has already brought back
    // is not restored again, only raised.
    if (QWidget* window = m_minimizedWindow.data()) {
        if (m_windows.isMinimized(window))
            m_windows.restore(window);
        m_windows.bringToFront(window);
    }
    m_minimizedWindow.clear();
}

QFuture<void> ScreenRecordingController::stop()
{
    if (!m_isRecording || !m_target)
        return QtFuture::makeReadyFuture();
    tearDownControls();
    m_isStopping = true;
    // This stop forgets its own target only.
    const QPointer<WorkspaceContext> target = m_target;
    auto promise = startedPromise<void>();
    // The four ways out below end here: cancelled, failed, window closed and imported. The flag is
    // cleared before the promise finishes, so whoever waits for the stop can start the next
    // recording at once.
    const auto done = [this, target, promise] {
        // Imported, or its failure told: nothing is left to mention later.
        unlistMovie();
        if (m_target == target)
            m_target.clear();
        m_isStopping = false;
        promise->finish();
    };
    whenDone(this, m_session->finishRecording(), [this, target, done](QFuture<QString> finished) {
        // Comes before the outcome is looked at, so the editor is back on the screen when an error
        // has to be shown in it.
        restoreEditor();
        QString movie;
        try {
            // Rethrows the session's error. A cancel that overtook the stop is caught ahead of the
            // general handler, because it is no failure to tell the user about.
            movie = finished.result();
        } catch (const CaptureCancelled&) {
            done();
            return;
        } catch (const std::exception& error) {
            if (target)
                target->editor().showError(captureErrorDescription(error));
            done();
            return;
        }
        // With its window closed there is no project to import into; nothing here deletes the
        // finished file.
        if (!target) {
            done();
            return;
        }
        whenDone(
            this,
            CaptureImport::importCapture(
                QUrl::fromLocalFile(movie), *target,
                labelWithDroppedFrames(QCoreApplication::translate("ScreenRecordingController", "Screen recording"),
                                       droppedFrames())),
            [done](const QFuture<std::optional<MediaAsset>>&) { done(); });
    });
    return promise->future();
}

// Works only while recording: a start still pending or a stop already under way is not touched.
void ScreenRecordingController::cancel()
{
    if (!m_isRecording)
        return;
    tearDownControls();
    m_session->cancel();
    unlistMovie();
    restoreEditor();
    m_target.clear();
}
