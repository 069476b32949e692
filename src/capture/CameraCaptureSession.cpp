/*
 * Opens the chosen camera and microphone on a worker thread, starts them, and turns what their
 * threads deliver into a preview picture and, while a recorder is set, a movie. Samples arrive in
 * onSample, where one lock guards the preview, the recorder and the writer; what the GUI thread
 * must hear is posted to it as queued calls. A recording ends when the recorder is taken out of
 * the shared state under that lock, after which finalize completes the file on a worker thread.
 * The running number m_configuration tells an opening still in progress that a newer choice or a
 * stop has overtaken it.
 */
#include "capture/CameraCaptureSession.h"

#include "capture/CaptureError.h"
#include "capture/FutureSupport.h"
#include "capture/RecordingStorage.h"
#include "platform/media/FragmentedMovie.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieFileWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent>

#include <atomic>

using namespace capture_detail;
using capture::CaptureDevice;
using capture::CaptureOpenError;
using capture::CaptureSample;
using capture::DeviceReader;

// The open devices of one configuration, replaced as a whole. The microphone is null when none was
// chosen, access was denied or it gives no sound, so each use checks it first.
struct CameraCaptureSession::Inputs {
    std::unique_ptr<DeviceReader> camera;
    std::unique_ptr<DeviceReader> microphone;
};

// The movie being recorded. Appended to from the devices' threads under the
// shared lock; taken out under it to be finished.
struct CameraCaptureSession::Recorder {
    std::unique_ptr<media::MovieFileWriter> writer;
    QString path;
    // Set by the first sample, picture or sound. While it is false, finalize has nothing to make a
    // movie of.
    bool started = false;
    // The writer failed: nothing more is appended.
    bool failed = false;
    // Device clock time of the first sample; both tracks subtract it, which keeps picture and
    // sound in step.
    double start = 0;
    // Where the latest sample ends on the movie's timeline.
    double end = 0;
};

// Held by shared_ptr because the GUI thread and the devices' threads both use it. The mutex is not
// recursive: a signal whose handler may call previewFrame() must go out after the lock is
// released.
struct CameraCaptureSession::Shared {
    std::mutex lock;
    std::shared_ptr<Recorder> recorder;
    QImage preview;
    bool previewPosted = false;
    // Atomic so that droppedFrames() can read it without waiting for a writer call made under the
    // lock.
    std::atomic<int> droppedPictures = 0;
};

// Lists the devices at once, so there is a selection before prepare() runs. No device is opened
// here.
CameraCaptureSession::CameraCaptureSession(std::unique_ptr<capture::CameraProvider> provider, QObject* parent)
    : QObject(parent), m_provider(provider ? std::move(provider) : capture::makeSystemCameraProvider()),
      m_shared(std::make_shared<Shared>())
{
    refreshDevices();
}

CameraCaptureSession::~CameraCaptureSession()
{
    // The devices' threads end before anything they reach goes.
    stopInputs();
    // The returned future is dropped on purpose: the worker holds the recorder itself and needs
    // nothing of this session to complete the file.
    if (std::shared_ptr<Recorder> recorder = std::exchange(m_shared->recorder, nullptr))
        finalize(recorder);
}

QString CameraCaptureSession::cameraDeniedMessage()
{
    return QCoreApplication::translate("CameraCaptureSession",
                                       "Camera access is denied. Check that your user may open the camera, for "
                                       "example as a member of the video group.");
}

QString CameraCaptureSession::microphoneDeniedMessage()
{
    return QCoreApplication::translate("CameraCaptureSession",
                                       "Microphone access is denied. Check that your user may open the microphone, "
                                       "for example as a member of the audio group. Recording will be silent.");
}

// Records the choice and announces it, even when the id is the same. The open camera stays as it
// is until applyDeviceSelection() or prepare() configures the session again.
void CameraCaptureSession::setSelectedVideoID(const std::optional<QString>& id)
{
    m_selectedVideoID = id;
    Q_EMIT selectedVideoIDChanged();
}

void CameraCaptureSession::setSelectedAudioID(const std::optional<QString>& id)
{
    m_selectedAudioID = id;
    Q_EMIT selectedAudioIDChanged();
}

void CameraCaptureSession::setSessionRunning(bool running)
{
    m_isSessionRunning = running;
    Q_EMIT isSessionRunningChanged();
}

void CameraCaptureSession::setRecording(bool recording)
{
    m_isRecording = recording;
    Q_EMIT isRecordingChanged();
}

void CameraCaptureSession::setLastError(const std::optional<QString>& text)
{
    m_lastError = text;
    Q_EMIT lastErrorChanged();
}

void CameraCaptureSession::setPermissionDeniedMessage(const std::optional<QString>& text)
{
    m_permissionDeniedMessage = text;
    Q_EMIT permissionDeniedMessageChanged();
}

QImage CameraCaptureSession::previewFrame() const
{
    const std::lock_guard lock(m_shared->lock);
    return m_shared->preview;
}

void CameraCaptureSession::publishPreviewFrame(const QImage& frame)
{
    {
        const std::lock_guard lock(m_shared->lock);
        m_shared->preview = frame;
    }
    // Sent outside the lock, since a handler that calls previewFrame() takes the same mutex and
    // would otherwise hang.
    Q_EMIT previewFrameChanged();
}

void CameraCaptureSession::refreshDevices()
{
    m_videoDevices = m_provider->cameras();
    Q_EMIT videoDevicesChanged();
    m_audioDevices = m_provider->microphones();
    Q_EMIT audioDevicesChanged();
    // Keeps a selection that is still listed and otherwise falls back to the first device, or to
    // none when the list is empty. With devices A and B, a selected B stays, while a vanished C or
    // no selection becomes A.
    const auto repair = [](const std::vector<CaptureDevice>& devices, const std::optional<QString>& selected) {
        const bool listed = selected && std::any_of(devices.begin(), devices.end(), [&](const CaptureDevice& d) {
                                return d.id == *selected;
                            });
        if (listed)
            return selected;
        return devices.empty() ? std::optional<QString>() : std::optional<QString>(devices.front().id);
    };
    // The setter runs only on a real change, so a refresh that alters nothing sends no selection
    // signal.
    if (const std::optional<QString> video = repair(m_videoDevices, m_selectedVideoID); video != m_selectedVideoID)
        setSelectedVideoID(video);
    if (const std::optional<QString> audio = repair(m_audioDevices, m_selectedAudioID); audio != m_selectedAudioID)
        setSelectedAudioID(audio);
}

QFuture<void> CameraCaptureSession::prepare()
{
    setLastError(std::nullopt);
    setPermissionDeniedMessage(std::nullopt);
    const bool camera = m_provider->cameraAccess();
    // Remembered for applyDeviceSelection(), which opens a microphone only if access was granted
    // here and still is.
    m_microphoneGranted = m_provider->microphoneAccess();
    // A denied camera ends the preparation with a finished future, whereas a denied microphone
    // leaves its message and goes on without sound.
    if (!camera) {
        setPermissionDeniedMessage(cameraDeniedMessage());
        return QtFuture::makeReadyFuture();
    }
    if (!m_microphoneGranted)
        setPermissionDeniedMessage(microphoneDeniedMessage());
    // Must come before the reconfiguration, which looks the selected ids up in these lists.
    refreshDevices();
    auto promise = startedPromise<void>();
    whenDone(this, reconfigureSession(m_microphoneGranted), [this, promise](QFuture<void> done) {
        try {
            // The future is already done, so this does not block; it rethrows the exception a
            // failed configuration left in it.
            done.waitForFinished();
            // A session that was already running had its new devices started by
            // reconfigureSession(). The inputs can be null here without an error, when a newer
            // configuration overtook this one.
            if (!m_isSessionRunning && m_inputs) {
                startInputs(m_inputs);
                setSessionRunning(true);
            }
        } catch (const std::exception& error) {
            setLastError(captureErrorDescription(error));
            setSessionRunning(false);
        }
        promise->finish();
    });
    return promise->future();
}

QFuture<void> CameraCaptureSession::applyDeviceSelection()
{
    // Changing devices would stop the ones that feed the movie. m_isRecording stays true until the
    // file is finished, so a choice made during finishing is ignored too.
    if (m_isRecording)
        return QtFuture::makeReadyFuture();
    auto promise = startedPromise<void>();
    whenDone(this, reconfigureSession(m_microphoneGranted && m_provider->microphoneAccess()),
             [this, promise](QFuture<void> done) {
                 try {
                     done.waitForFinished();
                 } catch (const std::exception& error) {
                     setLastError(captureErrorDescription(error));
                 }
                 promise->finish();
             });
    return promise->future();
}

// Stops the current devices, opens the selected ones on a worker thread and adopts them when they
// are ready. They are started here only if the session was running before; otherwise prepare()
// starts them. Failures travel in the returned future.
QFuture<void> CameraCaptureSession::reconfigureSession(bool includeAudio)
{
    const int configuration = ++m_configuration;
    // The flag stays true while the devices reopen, so a second call made in that time still knows
    // that its devices are to be started.
    const bool wasRunning = m_isSessionRunning;
    stopInputs();
    const auto camera = std::find_if(m_videoDevices.begin(), m_videoDevices.end(), [&](const CaptureDevice& d) {
        return m_selectedVideoID && d.id == *m_selectedVideoID;
    });
    if (camera == m_videoDevices.end()) {
        // Without a camera the session shows and records nothing.
        if (wasRunning)
            setSessionRunning(false);
        return failedFuture<void>(CaptureError(CaptureError::Kind::noCamera));
    }
    std::optional<CaptureDevice> microphone;
    if (includeAudio && m_selectedAudioID) {
        for (const CaptureDevice& device : m_audioDevices) {
            if (device.id == *m_selectedAudioID) {
                microphone = device;
                break;
            }
        }
    }
    // The worker gets its own share of the provider and copies of the device entries, because the
    // session may go or its lists may be refreshed while a device is opening.
    std::shared_ptr<capture::CameraProvider> provider = m_provider;
    QFuture<std::shared_ptr<Inputs>> opened = QtConcurrent::run([provider, camera = *camera, microphone] {
        auto inputs = std::make_shared<Inputs>();
        try {
            inputs->camera = provider->openCamera(camera);
        } catch (const CaptureOpenError& error) {
            if (error.noStream)
                throw CaptureError(CaptureError::Kind::cannotAddInput);
            throw CapturePlatformError(error.description);
        }
        if (microphone) {
            try {
                inputs->microphone = provider->openMicrophone(*microphone);
            } catch (const CaptureOpenError& error) {
                // A microphone that gives no sound is left out; one that
                // cannot be opened fails the configuration.
                if (!error.noStream)
                    throw CapturePlatformError(error.description);
            }
        }
        return inputs;
    });
    auto promise = startedPromise<void>();
    whenDone(this, opened, [this, promise, configuration, wasRunning](QFuture<std::shared_ptr<Inputs>> done) {
        // If calls 1 and 2 overlap, the answer to call 1 finds m_configuration at 2 and is
        // dropped. Its future finishes without an error, and call 2 reports the real outcome.
        if (configuration != m_configuration) {
            // A newer choice came meanwhile; this one's devices close.
            promise->finish();
            return;
        }
        try {
            std::shared_ptr<Inputs> inputs = done.result();
            // Looks for the encoders now, so that a missing one shows when the session is set up
            // and not at the first recording. AAC is required even when there is no microphone.
            if (!avcodec_find_encoder_by_name("libx264") || !avcodec_find_encoder_by_name("aac"))
                throw CaptureError(CaptureError::Kind::cannotAddOutput);
            m_inputs = inputs;
            if (wasRunning)
                startInputs(inputs);
        } catch (...) {
            if (wasRunning)
                setSessionRunning(false);
            // The exception is stored before finish() below, which wakes whoever waits for the
            // outcome.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return promise->future();
}

void CameraCaptureSession::stopInputs()
{
    // Moved out of the member first, so the session counts as having no devices while they stop,
    // and a repeated call does nothing.
    std::shared_ptr<Inputs> inputs = std::move(m_inputs);
    m_inputs.reset();
    if (!inputs)
        return;
    if (inputs->camera)
        inputs->camera->stop();
    if (inputs->microphone)
        inputs->microphone->stop();
}

void CameraCaptureSession::startInputs(std::shared_ptr<Inputs> inputs)
{
    const auto sink = [this](CaptureSample&& sample) { onSample(std::move(sample)); };
    // The device reports its end from elsewhere; the queued call moves the handling to the GUI
    // thread, where inputEnded() may stop the devices and change the published state.
    const auto ended = [this](const QString& why) {
        QMetaObject::invokeMethod(
            this, [this, why] { inputEnded(why); }, Qt::QueuedConnection);
    };
    inputs->camera->start(sink, ended);
    if (inputs->microphone)
        inputs->microphone->start(sink, ended);
}

// On a device's thread.
void CameraCaptureSession::onSample(CaptureSample&& sample)
{
    const bool picture = sample.type == CaptureSample::Type::screen;
    // Held through the append as well: camera and microphone thus never enter the writer together,
    // and whoever takes the recorder out waits until a running append is over.
    const std::lock_guard lock(m_shared->lock);
    if (picture) {
        m_shared->preview = sample.image;
        // At most one notice is queued at a time. If five pictures arrive before the GUI thread
        // gets to it, one signal goes out and previewFrame() gives the fifth.
        if (!m_shared->previewPosted) {
            m_shared->previewPosted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    {
                        const std::lock_guard lock(m_shared->lock);
                        // Cleared before the signal, so that a picture arriving while handlers run
                        // posts a new notice.
                        m_shared->previewPosted = false;
                    }
                    Q_EMIT previewFrameChanged();
                },
                Qt::QueuedConnection);
        }
    }
    Recorder* recorder = m_shared->recorder.get();
    if (!recorder || recorder->failed)
        return;
    if (!recorder->started) {
        recorder->start = sample.time;
        recorder->started = true;
    }
    // With a first sample at 12.50 s, one at 12.54 s lands at 0.04 s in the movie.
    const double time = sample.time - recorder->start;
    using Append = media::MovieFileWriter::Append;
    Append appended = Append::appended;
    // What the writer cannot take at once is dropped: a device never waits.
    if (picture) {
        appended = recorder->writer->appendVideoAt(sample.image, time);
        if (appended == Append::notReady)
            ++m_shared->droppedPictures;
        // Moves on for a dropped picture too, so the recording keeps its real length. The maximum
        // is needed because the sound may already reach further than this picture.
        recorder->end = std::max(recorder->end, time);
    } else if (recorder->writer->hasAudio()) {
        appended = recorder->writer->appendAudioAt(sample.sound.data(), sample.soundFrames(), time);
        // Sound ends after its last frame: 4800 frames at 48000 per second starting at 2.0 s end
        // at 2.1 s. The lower bound of 1 prevents a division by zero.
        recorder->end = std::max(recorder->end, time + double(sample.soundFrames()) / std::max(1, sample.sampleRate));
    }
    if (appended == Append::failed) {
        // Said once; the recording then ends on the GUI thread.
        recorder->failed = true;
        // A weak pointer identifies the failed movie without keeping it alive, so that
        // writingFailed() does not end a later recording by mistake.
        QMetaObject::invokeMethod(
            this, [this, failed = std::weak_ptr<Recorder>(m_shared->recorder)] { writingFailed(failed); },
            Qt::QueuedConnection);
    }
}

void CameraCaptureSession::writingFailed(const std::weak_ptr<Recorder>& failed)
{
    // A finish or a stop that took the movie meanwhile ends it instead.
    const auto ending = [&] {
        const std::lock_guard lock(m_shared->lock);
        return m_shared->recorder && m_shared->recorder == failed.lock();
    };
    if (!ending())
        return;
    // Whoever drives the recording ends it now as at its own stop, and so
    // hears the outcome; when nobody does, the session ends it itself.
    Q_EMIT recordingBrokeOff();
    // Asked again because a handler of the signal may have called finishRecording(), which takes
    // the recorder out.
    if (ending())
        finishRecording();
}

int CameraCaptureSession::droppedFrames() const
{
    return m_shared->droppedPictures.load();
}

void CameraCaptureSession::inputEnded(const QString& why)
{
    // A device that went away ends the preview and the recording; the movie
    // so far is finished for a finish that waits, or kept.
    setLastError(why);
    std::shared_ptr<Recorder> recorder;
    {
        const std::lock_guard lock(m_shared->lock);
        // Null when nothing was being recorded or a finish has already taken the movie; in the
        // latter case that finish delivers its own outcome.
        recorder = std::exchange(m_shared->recorder, nullptr);
    }
    stopInputs();
    setSessionRunning(false);
    if (recorder) {
        whenDone(this, finalize(recorder), [this](QFuture<QString> done) {
            setRecording(false);
            if (std::shared_ptr<QPromise<QString>> waiting = std::exchange(m_recordingContinuation, nullptr))
                settleWith(*waiting, done);
        });
    }
}

void CameraCaptureSession::beginRecording()
{
    if (m_isRecording)
        throw CaptureError(CaptureError::Kind::alreadyRecording);
    if (!m_isSessionRunning || !m_inputs)
        throw CaptureError(CaptureError::Kind::sessionNotRunning);
    auto recorder = std::make_shared<Recorder>();
    QString path = RecordingStorage::makeURL(QStringLiteral("Webcam"), QStringLiteral("mov")).toLocalFile();
    for (int attempt = 0; !recorder->writer; ++attempt) {
        // A name someone took since it was handed out gives way to the next.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            path = RecordingStorage::nextFreePath(path);
        try {
            recorder->writer = std::make_unique<media::MovieFileWriter>(path, QStringLiteral("mov"),
                                                                        media::MovieFileWriter::Layout::fragmented);
        } catch (const MediaError& error) {
            // If the file exists after the failure, someone took the name between check and
            // creation, and the next round picks another. If it does not, the cause lies elsewhere
            // and is reported at once. Attempts 0 to 100 may retry; attempt 101 gives up.
            if (!QFileInfo::exists(path) || attempt > 100)
                throw CapturePlatformError(error.description());
        }
    }
    recorder->path = path;
    media::VideoEncoding video;
    video.encoder = QStringLiteral("libx264");
    video.width = m_inputs->camera->outputSize().width();
    video.height = m_inputs->camera->outputSize().height();
    video.preset = QStringLiteral("veryfast");
    media::AudioEncoding audio;
    audio.bitRate = 128000;
    media::MovieFileWriter& writer = *recorder->writer;
    // The order matters: tracks are added before the writer starts, and a sound track only when a
    // microphone is open. onSample() later relies on hasAudio() to skip sound.
    if (!writer.addVideo(video) || (m_inputs->microphone && !writer.addAudio(audio, 48000, 2)) || !writer.start()) {
        const QString why = writer.errorDescription();
        writer.removeFile();
        if (why.isEmpty())
            throw CaptureError(CaptureError::Kind::writerFailed);
        throw CapturePlatformError(why);
    }
    {
        const std::lock_guard lock(m_shared->lock);
        // Published last, with the writer fully started, because the devices' threads may append
        // as soon as the lock is released.
        m_shared->recorder = recorder;
        m_shared->droppedPictures = 0;
    }
    Q_EMIT movieMade(path);
    setRecording(true);
}

// Completes or discards the movie on a worker thread. The caller must have taken the recorder out
// of the shared state, so that no device still appends; the worker uses the recorder alone and can
// outlive the session.
QFuture<QString> CameraCaptureSession::finalize(std::shared_ptr<Recorder> recorder)
{
    return QtConcurrent::run([recorder]() -> QString {
        media::MovieFileWriter& writer = *recorder->writer;
        if (!recorder->started) {
            // Nothing came from the devices: no movie.
            writer.abort();
            writer.removeFile();
            throw CaptureError(CaptureError::Kind::writerFailed);
        }
        // The last picture stays on until the recording's end.
        bool finished = writer.extendVideoTo(recorder->end);
        // The call stands before the flag so that the track is finished even if the step before
        // failed. The closing finish() below is skipped after any failure.
        finished = writer.finishVideo() && finished;
        if (writer.hasAudio())
            finished = writer.finishAudio() && finished;
        finished = finished && writer.finish();
        if (finished) {
            // Complete, the movie gets its index in front as any finished
            // movie has; should that fail, the fragments play all the same.
            media::rewriteWithIndexInFront(recorder->path);
            return recorder->path;
        }
        const QString why = writer.errorDescription();
        // A broken movie with a part that plays stays on disk, but the future still fails, with a
        // message that names the path.
        if (writer.hasPlayablePart())
            throw CapturePlatformError(keptRecordingDescription(why, recorder->path));
        writer.removeFile();
        if (why.isEmpty())
            throw CaptureError(CaptureError::Kind::writerFailed);
        throw CapturePlatformError(why);
    });
}

QFuture<QString> CameraCaptureSession::finishRecording()
{
    // A finish already waiting: this one gets the same outcome.
    if (m_recordingContinuation)
        return m_pendingFinish;
    std::shared_ptr<Recorder> recorder;
    if (m_isRecording) {
        const std::lock_guard lock(m_shared->lock);
        recorder = std::exchange(m_shared->recorder, nullptr);
    }
    if (!recorder)
        return failedFuture<QString>(CaptureError(CaptureError::Kind::sessionNotRunning));
    // Stays set until the outcome is delivered, which is how a second call knows that a finish is
    // under way. isRecording() also stays true until then, so beginRecording() refuses a new
    // movie.
    m_recordingContinuation = startedPromise<QString>();
    m_pendingFinish = m_recordingContinuation->future();
    whenDone(this, finalize(recorder), [this](QFuture<QString> done) {
        setRecording(false);
        // Null when stop() has already settled the promise with a cancellation; the movie's
        // outcome is then not passed on.
        if (std::shared_ptr<QPromise<QString>> waiting = std::exchange(m_recordingContinuation, nullptr))
            settleWith(*waiting, done);
    });
    return m_pendingFinish;
}

void CameraCaptureSession::stop()
{
    std::shared_ptr<Recorder> recorder;
    {
        const std::lock_guard lock(m_shared->lock);
        // Taken before the devices stop, so samples that still arrive find no recorder and are not
        // appended.
        recorder = std::exchange(m_shared->recorder, nullptr);
    }
    // A movie stopped here is still finished, and stays in the folder.
    if (recorder)
        finalize(recorder);
    stopInputs();
    // Makes an opening still in progress out of date, so its devices are not adopted after the
    // stop.
    ++m_configuration;
    setSessionRunning(false);
    setRecording(false);
    if (std::shared_ptr<QPromise<QString>> waiting = std::exchange(m_recordingContinuation, nullptr)) {
        // The waiting caller hears of a cancellation, although the worker goes on finishing the
        // file.
        waiting->setException(std::make_exception_ptr(CaptureCancelled()));
        waiting->finish();
    }
}
