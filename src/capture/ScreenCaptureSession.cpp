/*
 * Lists the displays, takes snapshots and runs one screen recording at a time. prepare() fills the
 * display list that snapshots and recordings choose from. beginRecording() prepares the writer,
 * opens the stream on a worker thread and starts it back on the session's thread; samples then go
 * straight to m_outputHandler. Every ending, whether by finishRecording(), cancel(), a failed
 * write or a stream that stopped, goes through stopCaptureAndFinalize(), which stops the stream,
 * then finishes the movie, then settles the waiting future. The starting, recording and stopping
 * flags together keep a second recording out.
 */
#include "capture/ScreenCaptureSession.h"

#include "capture/CaptureError.h"
#include "capture/FutureSupport.h"
#include "capture/RecordingStorage.h"
#include "platform/capture/CaptureDevices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>
#include <QtConcurrent>

using namespace capture_detail;
using capture::CaptureOpenError;
using capture::ScreenDisplay;

ScreenCaptureSession::ScreenCaptureSession(std::unique_ptr<capture::ScreenSource> source, QObject* parent)
    : QObject(parent), m_source(source ? std::move(source) : capture::makeSystemScreenSource())
{
    // Queued, so the session reacts from its own event loop and not inside the handler's call that
    // emitted the signal.
    connect(&m_outputHandler, &ScreenStreamOutputHandler::writingFailed, this, &ScreenCaptureSession::writingFailed,
            Qt::QueuedConnection);
    connect(&m_outputHandler, &ScreenStreamOutputHandler::movieMade, this, &ScreenCaptureSession::movieMade,
            Qt::QueuedConnection);
}

ScreenCaptureSession::~ScreenCaptureSession()
{
    // The stream's sample callback holds a bare pointer to m_outputHandler, so the stream is told
    // to stop before that member is destroyed.
    if (m_stream)
        m_stream->stop();
}

void ScreenCaptureSession::setSelectedDisplayID(const std::optional<quint32>& id)
{
    m_selectedDisplayID = id;
    Q_EMIT selectedDisplayIDChanged();
}

void ScreenCaptureSession::setRecording(bool recording)
{
    m_isRecording = recording;
    Q_EMIT isRecordingChanged();
}

void ScreenCaptureSession::setStopping(bool stopping)
{
    m_isStopping = stopping;
    Q_EMIT isStoppingChanged();
}

void ScreenCaptureSession::setLastError(const std::optional<QString>& text)
{
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

void ScreenCaptureSession::setPermissionDeniedMessage(const std::optional<QString>& text)
{
    m_permissionDeniedMessage = text;
    Q_EMIT permissionDeniedMessageChanged();
}

QString ScreenCaptureSession::displayLabel(const ScreenDisplay& display)
{
    if (!display.name.isEmpty())
        return display.name;
    return QCoreApplication::translate("ScreenCaptureSession", "Display %1 (%2×%3)")
        .arg(display.id)
        .arg(display.width)
        .arg(display.height);
}

QSize ScreenCaptureSession::outputSize(int width, int height)
{
    // Scales down to a width of 1920 and never up; only the width is limited. 2560×1440 gives 0.75
    // and so 1920×1080, while 1367×769 keeps its scale and becomes 1366×768. The inner max()
    // prevents a division by zero.
    const double scale = std::min(1.0, 1920.0 / std::max(width, 1));
    // H.264 in 4:2:0 takes even sides only: an odd side is rounded down.
    const auto side = [](double length) { return std::max(2, int(length) & ~1); };
    return {side(width * scale), side(height * scale)};
}

void ScreenCaptureSession::prepare()
{
    setLastError(std::nullopt);
    setPermissionDeniedMessage(std::nullopt);
    std::vector<ScreenDisplay> found;
    try {
        found = m_source->displays();
    } catch (const CaptureOpenError& error) {
        setPermissionDeniedMessage(CaptureError::description(CaptureError::Kind::screenPermissionDenied));
        setLastError(error.description);
        // The display list and selection of an earlier successful call stay as they were.
        return;
    }
    m_shareableDisplays = found;
    m_displays.clear();
    for (const ScreenDisplay& display : found)
        m_displays.push_back({display.id, displayLabel(display), display.width, display.height});
    Q_EMIT displaysChanged();
    // A selection survives a refresh while its display is still present; otherwise the first
    // display is chosen, or none when the list is empty.
    const bool kept = m_selectedDisplayID && std::any_of(m_displays.begin(), m_displays.end(), [&](const auto& d) {
                          return d.id == *m_selectedDisplayID;
                      });
    if (!kept)
        setSelectedDisplayID(m_displays.empty() ? std::nullopt : std::optional<quint32>(m_displays.front().id));
    if (m_displays.empty())
        setLastError(CaptureError::description(CaptureError::Kind::noDisplay));
}

std::optional<ScreenDisplay> ScreenCaptureSession::selectedDisplay() const
{
    // With no selection the first display stands in. A selected id that is no longer listed gives
    // nothing instead, so the callers fail with noDisplay and don't capture a different screen.
    if (!m_selectedDisplayID)
        return m_shareableDisplays.empty() ? std::nullopt : std::optional(m_shareableDisplays.front());
    for (const ScreenDisplay& display : m_shareableDisplays) {
        if (display.id == *m_selectedDisplayID)
            return display;
    }
    return std::nullopt;
}

QFuture<QString> ScreenCaptureSession::takeSnapshot()
{
    const std::optional<ScreenDisplay> display = selectedDisplay();
    if (!display)
        return failedFuture<QString>(CaptureError(CaptureError::Kind::noDisplay));
    // The worker shares ownership of the source and doesn't touch the session, so the session may
    // be destroyed while the snapshot is running.
    std::shared_ptr<capture::ScreenSource> source = m_source;
    return QtConcurrent::run([source, display = *display]() -> QString {
        QImage picture;
        try {
            // Asks for the display's full size; the 1920 limit of outputSize() applies to movies
            // only.
            picture = source->snapshot(display, QSize(display.width, display.height));
        } catch (const CaptureOpenError& error) {
            throw CapturePlatformError(error.description);
        }
        // The name is taken only once there is a picture.
        const QString path =
            RecordingStorage::makeURL(QStringLiteral("Snapshot"), QStringLiteral("png")).toLocalFile();
        // Made in the recordings folder itself, because a rename can't cross file systems.
        QTemporaryFile temporary(QFileInfo(path).path() + QStringLiteral("/.Snapshot-XXXXXX.png"));
        // The flush matters: the file is next moved by name, and bytes still in Qt's buffer would
        // not be in it yet.
        if (!temporary.open() || !QImageWriter(&temporary, "png").write(picture) || !temporary.flush())
            throw CaptureError(CaptureError::Kind::writerFailed);
        // Moved in without replacing anything; the temporary name then no
        // longer exists, so nothing is removed after.
        const QString placed = RecordingStorage::moveIntoPlace(temporary.fileName(), path);
        // Auto-removal is still on here, so the throw also deletes the temporary file.
        if (placed.isEmpty())
            throw CaptureError(CaptureError::Kind::writerFailed);
        temporary.setAutoRemove(false);
        return placed;
    });
}

QFuture<void> ScreenCaptureSession::beginRecording(const std::vector<quint32>& excludingWindowNumbers)
{
    // A stop still finishing holds the writer: no new recording yet.
    if (m_isRecording || m_isStarting || m_isStopping)
        return failedFuture<void>(CaptureError(CaptureError::Kind::alreadyRecording));
    const std::optional<ScreenDisplay> display = selectedDisplay();
    if (!display)
        return failedFuture<void>(CaptureError(CaptureError::Kind::noDisplay));
    const QUrl url = RecordingStorage::makeURL(QStringLiteral("Screen"), QStringLiteral("mov"));
    const QSize size = outputSize(display->width, display->height);
    try {
        // Done before the stream is opened, so the handler has its writer when the first sample
        // comes. A failure is returned through the future, like the other refusals.
        m_outputHandler.prepareWriter(url, size.width(), size.height());
    } catch (...) {
        return failedFuture<void>(std::current_exception());
    }

    capture::ScreenStreamConfiguration configuration;
    configuration.size = size;
    if (!excludingWindowNumbers.empty()) {
        try {
            // In the desktop's order; numbers that match no window are ignored.
            for (const quint32 window : m_source->windows()) {
                if (std::find(excludingWindowNumbers.begin(), excludingWindowNumbers.end(), window)
                    != excludingWindowNumbers.end())
                    configuration.excludedWindows.push_back(window);
            }
        } catch (const CaptureOpenError&) {
            // Failing to list the windows doesn't stop the recording; it goes on with no window
            // excluded.
            configuration.excludedWindows.clear();
        }
    }

    // Set after the early returns, which would otherwise leave it set, and before the work goes to
    // another thread, so that a second call in the meantime gets alreadyRecording.
    m_isStarting = true;
    std::shared_ptr<capture::ScreenSource> source = m_source;
    ScreenStreamOutputHandler* handler = &m_outputHandler;
    auto promise = startedPromise<void>();
    QFuture<std::shared_ptr<capture::ScreenStream>> opened =
        QtConcurrent::run([source, display = *display, configuration, handler] {
            std::shared_ptr<capture::ScreenStream> stream;
            try {
                stream = source->openStream(display, configuration);
            } catch (const CaptureOpenError& error) {
                throw CapturePlatformError(error.description);
            }
            // Without sound the movie is made without a sound track.
            if (!stream->hasSound())
                handler->dropAudio();
            return stream;
        });
    QPointer<ScreenCaptureSession> self(this);
    // Runs on the session's thread, and not at all if the session is gone; the unfinished promise
    // then cancels its future when it is destroyed.
    whenDone(this, opened, [this, promise, handler, self](QFuture<std::shared_ptr<capture::ScreenStream>> done) {
        m_isStarting = false;
        try {
            std::shared_ptr<capture::ScreenStream> stream = done.result();
            // result() above has already rethrown a failed opening. Samples bypass the session,
            // while the stop notice is posted to the session's thread, as it changes the session's
            // state.
            stream->start([handler](capture::CaptureSample&& sample) { handler->deliver(std::move(sample)); },
                          [self](const QString& why) {
                              QMetaObject::invokeMethod(self, [self, why] {
                                  if (self)
                                      self->streamStopped(why);
                              });
                          });
            // Stored only once start() has returned, so a stream that failed to start isn't kept
            // for a later stop.
            m_stream = stream;
        } catch (const CaptureOpenError& error) {
            promise->setException(std::make_exception_ptr(CapturePlatformError(error.description)));
            promise->finish();
            return;
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        // Comes before the promise is finished, so whoever waits on it finds the session already
        // recording.
        setRecording(true);
        promise->finish();
    });
    return promise->future();
}

QFuture<QString> ScreenCaptureSession::finishRecording()
{
    // A finish already waiting: this one gets the same outcome.
    if (m_recordingContinuation)
        return m_pendingFinish;
    // Tested after the waiting finish, because stopCaptureAndFinalize() clears m_isRecording while
    // that finish is still pending.
    if (!m_isRecording)
        return failedFuture<QString>(CaptureError(CaptureError::Kind::sessionNotRunning));
    m_recordingContinuation = startedPromise<QString>();
    m_pendingFinish = m_recordingContinuation->future();
    // Deferred to the event loop, so the caller holds the future before the stopping signals are
    // emitted.
    QTimer::singleShot(0, this, [this] { stopCaptureAndFinalize(false); });
    return m_pendingFinish;
}

void ScreenCaptureSession::writingFailed()
{
    // Told after a stop or a cancel began (the failure came with the last
    // samples): that one ends the movie.
    const auto ending = [this] { return m_isRecording && !m_recordingContinuation && !m_cancelPending; };
    if (!ending())
        return;
    // Nothing captured from here on would reach the file. Whoever drives the
    // recording ends it now as at its own stop, and so hears the outcome;
    // when nobody does, the session ends it itself.
    Q_EMIT recordingBrokeOff();
    // Asked again because a directly connected slot may have called finishRecording() or cancel()
    // during the emit.
    if (ending())
        finishRecording();
}

void ScreenCaptureSession::cancel()
{
    // Set at once although the stop itself runs later, so that a writingFailed() in between leaves
    // the ending to the cancel.
    m_cancelPending = true;
    QTimer::singleShot(0, this, [this] {
        m_cancelPending = false;
        stopCaptureAndFinalize(true);
    });
}

void ScreenCaptureSession::streamStopped(const QString& why)
{
    setLastError(why);
    // Not a cancel: the movie is finished with what was captured, and a finish that is already
    // waiting gets its outcome.
    stopCaptureAndFinalize(false);
}

void ScreenCaptureSession::stopCaptureAndFinalize(bool cancel)
{
    // Several endings can be queued together, such as a finish and a stream that stopped. The
    // first takes the stream and clears the flag, the later ones return here, and so the first
    // one's `cancel` value counts.
    if (!m_isRecording && !m_stream)
        return;
    // Raised before the recording flag falls: a slot on isRecordingChanged would otherwise find
    // every flag clear and could begin a recording while the writer is still held.
    setStopping(true);
    setRecording(false);
    std::shared_ptr<capture::ScreenStream> stream = std::move(m_stream);
    m_stream.reset();
    // stop() runs on a worker so that the session's thread doesn't wait for it. The movie is
    // finished only after it has returned.
    QFuture<void> stopped = stream ? QtConcurrent::run([stream] { stream->stop(); }) : QtFuture::makeReadyFuture();
    whenDone(this, stopped, [this, cancel](QFuture<void>) {
        whenDone(this, m_outputHandler.finish(cancel), [this, cancel](QFuture<std::optional<QString>> done) {
            // The continuation is taken out and the stopping flag cleared before the promise is
            // settled, so whoever it wakes can begin the next recording at once.
            std::shared_ptr<QPromise<QString>> continuation = std::move(m_recordingContinuation);
            m_recordingContinuation.reset();
            setStopping(false);
            if (!continuation)
                return;
            try {
                // Read before `cancel` is looked at, so an exception from finishing is passed on
                // even for a cancel. Otherwise a waiting finish gets CaptureCancelled after a
                // cancel, writerFailed when there is no path, or the movie's path.
                const std::optional<QString> location = done.result();
                if (cancel)
                    continuation->setException(std::make_exception_ptr(CaptureCancelled()));
                else if (!location)
                    continuation->setException(
                        std::make_exception_ptr(CaptureError(CaptureError::Kind::writerFailed)));
                else
                    continuation->addResult(*location);
            } catch (...) {
                continuation->setException(std::current_exception());
            }
            continuation->finish();
        });
    });
}
