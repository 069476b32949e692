/*
 * Turns captured pictures and sound into a movie on a writer thread of its own. deliver() only
 * queues samples under a lock; handlePending() takes them off on the writer thread and handle()
 * encodes them, so the writer and its status are used there alone. prepareWriter() has to come
 * first: it checks and remembers the path, but the file is made by the first acceptable sample.
 * finish() runs on the same thread, after the work already queued, settles what becomes of the
 * file and returns to the state before prepareWriter().
 */
#include "capture/ScreenStreamOutputHandler.h"

#include "capture/CaptureError.h"
#include "capture/RecordingStorage.h"
#include "platform/media/FragmentedMovie.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieFileWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPromise>

using capture::CaptureSample;

namespace {

// The one sound format accepted: handle() skips samples of another rate or channel count, it does
// not convert them.
constexpr int sampleRate = 48000;
constexpr int channels = 2;

media::VideoEncoding videoEncoding(int width, int height)
{
    media::VideoEncoding encoding;
    encoding.encoder = QStringLiteral("libx264");
    encoding.width = width;
    encoding.height = height;
    encoding.frameRateNumerator = 30;
    encoding.frameRateDenominator = 1;
    // Fast enough for 1080p at 30 frames a second on two cores.
    encoding.preset = QStringLiteral("veryfast");
    return encoding;
}

media::AudioEncoding audioEncoding()
{
    media::AudioEncoding encoding;
    encoding.sampleRate = sampleRate;
    encoding.channels = channels;
    encoding.bitRate = 128000;
    return encoding;
}

} // namespace

ScreenStreamOutputHandler::ScreenStreamOutputHandler()
{
    // The encoders' notes are not for the terminal.
    av_log_set_level(AV_LOG_FATAL);
    m_thread.setObjectName(QStringLiteral("com.quorvale.quillmoor.screen-writer"));
    m_worker.moveToThread(&m_thread);
    m_thread.start();
}

ScreenStreamOutputHandler::~ScreenStreamOutputHandler()
{
    // What is still open is closed on the queue; a movie never finished
    // keeps what was written.
    QMetaObject::invokeMethod(
        &m_worker, [this] { reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// An exception must not leave a function run by the worker's event loop, so it is carried across
// and rethrown to the caller. The references captured stay valid because the caller blocks;
// calling this on the writer thread would deadlock.
void ScreenStreamOutputHandler::prepareWriter(const QUrl& url, int width, int height)
{
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        &m_worker,
        [&] {
            try {
                prepareOnQueue(url.toLocalFile(), width, height);
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void ScreenStreamOutputHandler::prepareOnQueue(const QString& path, int width, int height)
{
    // The checks come before the first change, so a refused call leaves the state as it was. A
    // size of 1281 × 720, for example, is refused for its odd width.
    const QFileInfo folder(QFileInfo(path).path());
    if (path.isEmpty() || !QFileInfo(path).isAbsolute() || !folder.isDir() || !folder.isWritable())
        throw CapturePlatformError(
            MediaError(MediaError::Kind::unwritable, path,
                       QCoreApplication::translate("ScreenStreamOutputHandler", "its folder cannot be written"))
                .description());
    // H.264 in 4:2:0 takes even sides only.
    if (width < 2 || height < 2 || width % 2 || height % 2 || !avcodec_find_encoder_by_name("libx264"))
        throw CaptureError(CaptureError::Kind::writerFailed);
    m_writer.reset();
    m_withAudio = avcodec_find_encoder_by_name("aac") != nullptr;
    m_width = width;
    m_height = height;
    m_status = Status::unknown;
    m_error.clear();
    m_didStartSession = false;
    m_endTime = 0;
    // Zeroed here and not in reset(), so the count of the last recording can still be read after
    // it has finished.
    m_droppedPictures = 0;
    // A set path is what lets handle() accept samples.
    m_outputPath = path;
}

// Before the first accepted sample this means a movie without a sound track. Later the track stays
// in the file and merely gets no more sound.
void ScreenStreamOutputHandler::dropAudio()
{
    QMetaObject::invokeMethod(
        &m_worker, [this] { m_withAudio = false; }, Qt::BlockingQueuedConnection);
}

void ScreenStreamOutputHandler::deliver(CaptureSample sample)
{
    const std::lock_guard lock(m_pendingLock);
    const bool picture = sample.type == CaptureSample::Type::screen;
    // Pictures are large and bounded in number; the newest is given up when the queue is full.
    // Sound is queued regardless, since a gap in it would be heard.
    if (picture && m_pendingPictures >= pendingPictures) {
        ++m_droppedPictures;
        return;
    }
    m_pendingPictures += picture ? 1 : 0;
    m_pending.push_back(std::move(sample));
    // One posted call serves all samples waiting when it runs: three delivered before the worker
    // wakes cause one call, not three.
    if (!m_drainPosted) {
        m_drainPosted = true;
        QMetaObject::invokeMethod(
            &m_worker, [this] { handlePending(); }, Qt::QueuedConnection);
    }
}

// Returns once the queue has been found empty. It blocks, so it must not be called on the writer
// thread.
void ScreenStreamOutputHandler::drain()
{
    QMetaObject::invokeMethod(
        &m_worker, [this] { handlePending(); }, Qt::BlockingQueuedConnection);
}

void ScreenStreamOutputHandler::handlePending()
{
    // The lock is held only to take one sample, not while it is encoded, so deliver() does not
    // wait for the encoder.
    for (;;) {
        CaptureSample sample;
        {
            const std::lock_guard lock(m_pendingLock);
            if (m_pending.empty()) {
                // Cleared under the lock that found the queue empty. Otherwise a sample could slip
                // in between, see a call still posted and be left lying.
                m_drainPosted = false;
                return;
            }
            sample = std::move(m_pending.front());
            m_pending.pop_front();
            if (sample.type == CaptureSample::Type::screen)
                --m_pendingPictures;
        }
        handle(sample);
    }
}

bool ScreenStreamOutputHandler::startWriting()
{
    QString path = *m_outputPath;
    // The name can be taken between the check and the opening. If opening throws and a file is
    // then found at the path, the next round moves on to a free name; any other error ends the
    // attempt. The link test is needed because exists() follows links and reports a dangling one
    // as absent.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Someone took the name since it was handed out: the next free one.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            path = RecordingStorage::nextFreePath(path);
        try {
            auto writer = std::make_unique<media::MovieFileWriter>(path, QStringLiteral("mov"),
                                                                   media::MovieFileWriter::Layout::fragmented);
            if (!writer->addVideo(videoEncoding(m_width, m_height))) {
                writer->removeFile();
                m_error = CaptureError::description(CaptureError::Kind::writerFailed);
                return false;
            }
            // Without an audio encoder the movie goes on silent.
            if (m_withAudio)
                writer->addAudio(audioEncoding(), sampleRate, channels);
            // The sound track may have been refused; from here on the flag says what the file
            // really has.
            m_withAudio = writer->hasAudio();
            if (!writer->start()) {
                m_error = writer->errorDescription();
                writer->removeFile();
                return false;
            }
            // Handed to the member only after a successful start, so a set m_writer means a file
            // was made. finish() relies on that.
            m_writer = std::move(writer);
            // The path may differ from the one given to prepareWriter(); finish() reports this
            // one.
            m_outputPath = path;
            Q_EMIT movieMade(path);
            return true;
        } catch (const MediaError& error) {
            if (QFileInfo::exists(path))
                continue;
            m_error = error.description();
            return false;
        }
    }
    m_error = CaptureError::description(CaptureError::Kind::writerFailed);
    return false;
}

void ScreenStreamOutputHandler::handle(const CaptureSample& sample)
{
    if (!sample.valid || !m_outputPath || m_status == Status::failed)
        return;
    // A picture must match the prepared size and pixel format exactly. One that does not is
    // skipped without being counted as dropped.
    const bool picture = sample.type == CaptureSample::Type::screen;
    if (picture
        && (sample.status != capture::FrameStatus::complete || sample.image.isNull()
            || sample.image.size() != QSize(m_width, m_height)
            || sample.image.format() != QImage::Format_ARGB32_Premultiplied))
        return;
    if (!picture && (sample.sampleRate != sampleRate || sample.channels != channels))
        return;
    // The first accepted sample, picture or sound, makes the file and sets time zero. If it is
    // stamped 12.50, one stamped 12.75 lands at 0.25 seconds.
    if (!m_didStartSession) {
        m_startTime = sample.time;
        if (!startWriting()) {
            fail(m_error);
            return;
        }
        m_status = Status::writing;
        m_didStartSession = true;
    }
    if (m_status != Status::writing)
        return;
    const double time = sample.time - m_startTime;
    // Keeps this value when sound arrives and the movie has no track for it, which counts as no
    // failure.
    media::MovieFileWriter::Append appended = media::MovieFileWriter::Append::notReady;
    if (picture) {
        // The queue may wait for the encoder: pictures that arrive
        // meanwhile are dropped as they are handed over.
        appended = m_writer->appendVideoAt(sample.image, time, media::MovieFileWriter::WhenBusy::wait);
        m_endTime = std::max(m_endTime, time);
    } else if (m_withAudio) {
        appended = m_writer->appendAudioAt(sample.sound.data(), sample.soundFrames(), time);
        // Sound lasts beyond its time stamp: 480 frames at 0.50 seconds end at 0.51. A picture
        // counts only with the moment it appears.
        m_endTime = std::max(m_endTime, time + double(sample.soundFrames()) / sampleRate);
    }
    if (appended == media::MovieFileWriter::Append::failed)
        fail(m_writer->errorDescription());
}

// The status makes handle() ignore what follows, so the signal goes out once per recording. The
// writer stays open, for finish() to save what can be played.
void ScreenStreamOutputHandler::fail(const QString& error)
{
    m_status = Status::failed;
    m_error = error;
    Q_EMIT writingFailed();
}

// Returns at once; the future is completed on the writer thread. It holds the path of a finished
// movie, nothing after a cancel or without a prepared path, or else an exception.
QFuture<std::optional<QString>> ScreenStreamOutputHandler::finish(bool cancel)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        &m_worker,
        [this, promise, cancel] {
            // Samples still waiting were sent before the stop: they belong
            // to the movie.
            if (!cancel)
                handlePending();
            // Copied after the waiting samples are handled, as the first of them may still change
            // the path, and before reset() empties it.
            const std::optional<QString> location = m_outputPath;
            const auto complete = [&](std::optional<QString> result) {
                promise->addResult(std::move(result));
                promise->finish();
            };
            // Hides the member of the same name: this one ends the promise and emits no signal.
            const auto fail = [&](const QException& error) {
                promise->setException(error);
                promise->finish();
            };
            if (!location) {
                reset();
                complete(std::nullopt);
                return;
            }
            if (!m_writer) {
                // Nothing was ever accepted: no file was made.
                const bool failed = m_status == Status::failed && !m_error.isEmpty();
                // Copied because reset() clears it.
                const QString error = m_error;
                reset();
                if (cancel)
                    complete(std::nullopt);
                else if (failed)
                    fail(CapturePlatformError(error));
                else
                    fail(CaptureError(CaptureError::Kind::writerFailed));
                return;
            }
            if (cancel) {
                // Samples that arrive after this are still taken off the queue, but handle()
                // refuses them, because reset() has emptied the path.
                m_writer->abort();
                m_writer->removeFile();
                reset();
                complete(std::nullopt);
                return;
            }
            bool finished = m_status == Status::writing;
            // The last picture stays on until the recording's end.
            finished = finished && m_writer->extendVideoTo(m_endTime);
            // The call stands before the && so that the tracks are closed even after a failure;
            // finish() of the file is reached only when all went well so far.
            finished = m_writer->finishVideo() && finished;
            if (m_writer->hasAudio())
                finished = m_writer->finishAudio() && finished;
            finished = finished && m_writer->finish();
            // An error noted during the recording goes before the writer's own text. This and the
            // playable part must be asked for now, since reset() destroys the writer.
            const QString error = m_error.isEmpty() ? m_writer->errorDescription() : m_error;
            const bool kept = !finished && m_writer->hasPlayablePart();
            // A file without a single whole fragment shows nothing.
            if (!finished && !kept)
                m_writer->removeFile();
            // The writer must have let go of the file before it is rewritten below.
            reset();
            // Complete, the movie gets its index in front as any finished
            // movie has; should that fail, the fragments play all the same.
            if (finished)
                media::rewriteWithIndexInFront(*location);
            if (finished)
                complete(location);
            else if (kept)
                fail(CapturePlatformError(keptRecordingDescription(error, *location)));
            else if (!error.isEmpty())
                fail(CapturePlatformError(error));
            else
                fail(CaptureError(CaptureError::Kind::writerFailed));
        },
        Qt::QueuedConnection);
    return future;
}

// Belongs on the writer thread. The emptied path turns away late samples until the next
// prepareWriter().
void ScreenStreamOutputHandler::reset()
{
    m_writer.reset();
    m_outputPath.reset();
    m_status = Status::unknown;
    m_error.clear();
    m_didStartSession = false;
    m_withAudio = true;
}
