#include "export/ExportSession.h"

#include "export/ExportFrameRequest.h"
#include "model/project/Composition.h"
#include "model/project/QMProject.h"
#include "platform/media/AudioMixEngine.h"
#include "platform/media/MovieFileWriter.h"
#include "platform/image/ParallelRows.h"
#include "platform/media/VideoReaderPool.h"
#include "render/CompositionInstruction.h"
#include "render/FootageReadAhead.h"
#include "render/RenderPlan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <thread>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With several cores, frames are drawn this many at a time, each whole on a
// compositor of its own: the encoder leaves cores idle between the frames
// it codes, and a frame drawn alone on one of them costs less than one
// shared out over them all (no band waits for another, and none is drawn
// twice where bands meet), so the drawing keeps ahead of the encoder. With
// one core, one compositor draws.
constexpr int maxDrawingCompositors = 4;
// Frames asked for beyond those being drawn, so that drawing and encoding
// overlap: together the bounded queue of frames between the two.
constexpr size_t framesWaiting = 2;
// Frames of sound mixed at a time.
constexpr qint64 audioBlockFrames = 4096;

// The export's messages, translated in the context "ExportSession".
struct ExportText {
    Q_DECLARE_TR_FUNCTIONS(ExportSession)
};

double clampedFraction(double fraction)
{
    return std::clamp(fraction, 0.0, 1.0);
}

// Only a file or a link (itself, not what it points to) at the destination
// may be replaced, and only by a finished movie; anything else there is
// refused before anything is made, a folder above all.
void checkDestination(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        throw ExportError::writerFailed(ExportText::tr("The destination is not an absolute file path."));
    struct stat existing {};
    if (::lstat(QFile::encodeName(path).constData(), &existing) != 0)
        return;
    if (S_ISDIR(existing.st_mode))
        throw ExportError::writerFailed(ExportText::tr("The destination is a folder."));
    if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        throw ExportError::writerFailed(ExportText::tr("The destination is not a regular file."));
}

// Every media file the export may read: the footage and stills of the
// assembly, and the files of every asset a layer of the composition or of a
// composition it nests shows, drawn this time or not.
QStringList mediaFilesOf(const Composition& composition, const QMProject& project,
                         const AssembledComposition& assembled)
{
    QStringList paths;
    for (const media::TimelineTrack& track : assembled.asset.tracks()) {
        for (const media::TimelineSegment& segment : track.segments)
            paths.append(segment.path);
    }
    for (const auto& still : assembled.plan.stillImagePaths)
        paths.append(still.second);
    const auto addAssetsOf = [&](const Composition& shown) {
        for (const Layer& layer : shown.layers) {
            if (const std::optional<QUuid> id = layer.content.assetID()) {
                if (const MediaAsset* asset = project.asset(*id))
                    paths.append(asset->path);
            }
        }
    };
    addAssetsOf(composition);
    const QHash<QUuid, Composition> nested = project.reachableCompositions(composition.id);
    for (auto it = nested.begin(); it != nested.end(); ++it)
        addAssetsOf(it.value());
    paths.removeDuplicates();
    return paths;
}

// Whether `path` is (links followed, hard links too) the file `target`
// names.
bool isSameFile(const QString& path, const struct stat& target)
{
    struct stat other {};
    return ::stat(QFile::encodeName(path).constData(), &other) == 0 && other.st_dev == target.st_dev
        && other.st_ino == target.st_ino;
}

// Refuses a destination that is one of the media files the export reads,
// or the file the project itself is stored in: the movie would take the
// place of its own source, or of the user's work.
void refuseOwnFiles(const QString& destination, const QStringList& mediaFiles,
                    const std::optional<QString>& projectFile)
{
    struct stat target {};
    if (::stat(QFile::encodeName(destination).constData(), &target) != 0)
        return;
    if (projectFile && isSameFile(*projectFile, target)) {
        throw ExportError::writerFailed(
            ExportText::tr("The movie would replace \u201c%1\u201d, the project file this composition belongs to. "
                           "Choose another name or folder.")
                .arg(QFileInfo(*projectFile).fileName()));
    }
    for (const QString& media : mediaFiles) {
        if (isSameFile(media, target)) {
            throw ExportError::writerFailed(
                ExportText::tr("The movie would replace \u201c%1\u201d, a media file this composition uses. Choose "
                               "another name or folder.")
                    .arg(QFileInfo(media).fileName()));
        }
    }
}

// The composition pixels per output pixel that fit the whole composition
// inside the written frame.
double fittingScale(const QMSize& composition, const QSize& frame)
{
    if (!(composition.width > 0) || !(composition.height > 0))
        return 1;
    return std::min(frame.width() / composition.width, frame.height() / composition.height);
}

// The frame as written: the drawn picture centred in a frame of the written
// size, the rest filled (and, for a codec without alpha, the transparent
// parts of the picture too).
class FrameFitter {
public:
    FrameFitter(QSize size, std::optional<QColor> fill, bool flatten)
        : m_size(size), m_fill(std::move(fill)), m_flatten(flatten)
    {
    }

    QImage operator()(const QImage& drawn) const
    {
        if (drawn.size() == m_size && !m_flatten)
            return drawn;
        QImage frame(m_size, imaging::workingFormat);
        frame.fill(m_fill.value_or(Qt::transparent));
        QPainter painter(&frame);
        painter.drawImage(QPoint((m_size.width() - drawn.width()) / 2, (m_size.height() - drawn.height()) / 2), drawn);
        painter.end();
        return frame;
    }

private:
    QSize m_size;
    std::optional<QColor> m_fill;
    bool m_flatten;
};

// The first reason a pump gives for the composition not being readable.
class ReadFailure {
public:
    void record(const QString& reason)
    {
        const std::lock_guard lock(m_lock);
        if (!m_reason)
            m_reason = reason;
    }
    std::optional<QString> reason() const
    {
        const std::lock_guard lock(m_lock);
        return m_reason;
    }

private:
    mutable std::mutex m_lock;
    std::optional<QString> m_reason;
};

void nameThisThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

// The number of frames of `rate` that start inside a range of `duration`.
qint64 frameCount(const QMTime& duration, const FrameRate& rate)
{
    const __int128 numerator = __int128(duration.value) * rate.numerator;
    const __int128 denominator = __int128(duration.timescale) * rate.denominator;
    return qint64((numerator + denominator - 1) / denominator);
}

} // namespace

QString ExportSession::alphaUnavailableMessage()
{
    return ExportText::tr(
        "The HEVC encoder on this system cannot store transparency; choose ProRes 4444 to keep the "
        "alpha channel.");
}

void ExportSession::cancel()
{
    const std::lock_guard lock(m_cancelLock);
    m_cancelled = true;
}

bool ExportSession::isCancelled() const
{
    const std::lock_guard lock(m_cancelLock);
    return m_cancelled;
}

namespace {

// What the checks before anything is made settle: the range within the
// composition, the encoding, the composition as drawn for the export and
// its assembly.
struct ExportPlan {
    QMTimeRange range;
    media::VideoEncoding videoEncoding;
    Composition working;
    QSize frameSize;
    AssembledComposition assembled;
    std::vector<media::AudioMixTrack> audioTracks;
};

// The movie being made and the mixer that feeds its sound. The file this
// run made is removed when the output goes, unless the run keeps it.
struct ExportOutput {
    std::unique_ptr<media::AudioMixEngine> mixer;
    std::unique_ptr<media::MovieFileWriter> writer;
    bool keep = false;

    ExportOutput() = default;
    ExportOutput(const ExportOutput&) = delete;
    ExportOutput& operator=(const ExportOutput&) = delete;
    ~ExportOutput()
    {
        if (writer && !keep)
            writer->removeFile();
    }
};

// How the pumps ended: stopped for the cancellation (a cancel that comes
// after both ended leaves the result alone), or with the first reason the
// composition could not be read.
struct PumpOutcome {
    bool stoppedByCancel = false;
    std::optional<QString> readFailure;
};

// Refuses, before anything is made, what cannot be exported: an empty
// range, bad settings, transparency the encoder cannot keep, nothing to
// draw or hear, and a destination that is a folder or a file the export
// reads or the project is stored in.
ExportPlan validateExport(CompositionAssembler& assembler, const Composition& composition, const QMProject& project,
                          const ExportSettings& settings, const QString& outputPath,
                          const std::optional<QString>& projectFile)
{
    // A work area may reach past the end: only the composition is exported.
    const std::optional<QMTimeRange> clamped = settings.range.intersection(composition.fullRange());
    if (!clamped || !clamped->duration.isPositive())
        throw ExportError::nothingToRender();
    const QMTimeRange range = *clamped;
    settings.validate();
    media::VideoEncoding videoEncoding = settings.videoOutputSettings();
    // The encoder keeps as many cores busy as drawing may use, so one
    // export does not take more of the machine than its pictures do.
    videoEncoding.threads = std::max(1, imaging::imagePool().maxThreadCount());
    // Refused before anything is made, rather than writing an opaque file
    // that claims to keep transparency.
    if (settings.includeVideo() && videoEncoding.keepsAlpha && !media::videoEncoderKeepsAlpha(videoEncoding.encoder))
        throw ExportError::writerFailed(ExportSession::alphaUnavailableMessage());

    Composition working = composition;
    working.frameRate = settings.frameRate;
    if (preservesAlpha(settings.codec))
        working.isTransparent = true;
    working.motionBlurEnabled = settings.enableMotionBlur;
    working.motionBlurShutterAngle = settings.motionBlurShutterAngle;

    // The whole composition is drawn inside the written frame, whatever
    // their shapes: the encoder always gets frames of exactly its own size.
    // A smaller frame is the full-size drawing scaled, its layers drawn in
    // their own pixels as at full size.
    const QSize frameSize(settings.pixelWidth(), settings.pixelHeight());
    AssembledComposition assembled =
        assembler.assemble(working, project, fittingScale(composition.size, frameSize), true);

    const bool hasVideoTrack = std::any_of(assembled.asset.tracks().begin(), assembled.asset.tracks().end(),
                                           [](const auto& track) { return track.kind == media::TrackKind::video; });
    std::vector<media::AudioMixTrack> audioTracks = assembled.audioMixTracks();
    const bool hasAudioTrack = !audioTracks.empty();
    if (settings.includeVideo() && !hasVideoTrack)
        throw ExportError::nothingToRender();
    if (settings.includeAudio() && !hasAudioTrack && !settings.includeVideo())
        throw ExportError::nothingToRender();

    checkDestination(outputPath);
    refuseOwnFiles(outputPath, mediaFilesOf(composition, project, assembled), projectFile);
    return ExportPlan{range,     videoEncoding,        std::move(working),
                      frameSize, std::move(assembled), std::move(audioTracks)};
}

// Makes the mixer and the unnamed movie file beside the destination, adds
// the streams the settings ask for and starts the file. Sound the encoder
// rejects is left out of a movie that has a picture.
void openOutput(ExportPlan& plan, const ExportSettings& settings, const QString& outputPath, ExportOutput& output)
{
    // What reads the composition: the compositor drawing from the
    // timeline's decoded frames, and the mixer.
    const bool readsVideo = settings.includeVideo();
    if (settings.includeAudio() && !plan.audioTracks.empty())
        output.mixer = std::make_unique<media::AudioMixEngine>(std::move(plan.audioTracks), audioBlockFrames);

    try {
        output.writer = media::MovieFileWriter::forDestination(outputPath, settings.fileType());
    } catch (const MediaError& error) {
        // The system's reason alone ("Permission denied") does not say where:
        // name the folder the movie was to be made in.
        throw ExportError::writerFailed(ExportText::tr("A file cannot be made in %1: %2")
                                            .arg(QDir::toNativeSeparators(QFileInfo(outputPath).absolutePath()),
                                                 error.reason().isEmpty() ? error.description() : error.reason()));
    }
    media::MovieFileWriter* writer = output.writer.get();
    if (readsVideo && !writer->addVideo(plan.videoEncoding))
        throw ExportError::writerFailed(ExportText::tr("The video encoder rejected these settings."));
    if (output.mixer
        && !writer->addAudio(settings.audioOutputSettings(), media::AudioMixEngine::sampleRate,
                             media::AudioMixEngine::channelCount)) {
        if (!readsVideo)
            throw ExportError::writerFailed(ExportText::tr("The audio encoder rejected these settings."));
        output.mixer.reset(); // the picture goes on alone
    }
    if (!writer->hasVideo() && !writer->hasAudio())
        throw ExportError::nothingToRender();
    if (!writer->start()) {
        const QString reason = writer->errorDescription();
        throw ExportError::writerFailed(reason.isEmpty() ? ExportText::tr("Unknown error.") : reason);
    }
}

// The two pumps of one export, each run on a thread of its own until both
// end, one fails or the export is cancelled, and what they share: the
// readers of the composition and how the run went.
struct MoviePumps {
    const ExportPlan& plan;
    const ExportSettings& settings;
    ExportOutput& output;
    const ExportSession::Progress& progress;
    const ExportSession& session;
    ReadFailure readFailure;
    // Set by a pump that stopped for the cancellation; a cancel that comes
    // after both pumps ended leaves the result alone.
    std::atomic<bool> stoppedByCancel = false;

    // Declared before the compositors, which are torn down first: the frames
    // they still hold read through them.
    VideoReaderPool pool;
    std::shared_ptr<const TimelineFrameSource> source;
    // The footage is decoded on threads of its own, a few frames ahead of
    // the one being drawn, so that the compositor's worker only draws. With
    // one core to draw on nothing runs beside the drawing: the worker
    // decodes each frame itself, rather than waking a decoding thread and
    // waiting for it on every frame.
    std::shared_ptr<FootageReadAhead> readAhead;
    std::vector<std::unique_ptr<QMVideoCompositor>> compositors;

    MoviePumps(const ExportPlan& plan, const ExportSettings& settings, ExportOutput& output,
               const ExportSession::Progress& progress, const ExportSession& session)
        : plan(plan), settings(settings), output(output), progress(progress), session(session)
    {
        if (output.writer->hasVideo()) {
            source = std::make_shared<TimelineFrameSource>(plan.assembled.asset, pool);
            const int cores = imaging::imagePool().maxThreadCount();
            if (cores > 1)
                readAhead =
                    std::make_shared<FootageReadAhead>(plan.assembled.asset, FootageReadAhead::FrameSize::stored);
            const int drawing = std::clamp(cores / 2, 1, maxDrawingCompositors);
            for (int i = 0; i < drawing; ++i)
                compositors.push_back(std::make_unique<QMVideoCompositor>(
                    drawing > 1 ? QMVideoCompositor::Drawing::onItsThread : QMVideoCompositor::Drawing::sharedOut));
        }
    }

    void report(double seconds) const
    {
        const double start = plan.range.start.seconds();
        const double duration = plan.range.duration.seconds();
        if (duration > 0 && progress)
            progress(clampedFraction((seconds - start) / duration));
    }

    void pumpVideo()
    {
        nameThisThread("qm.export.video");
        const VideoComposition& video = plan.assembled.videoComposition;
        const FrameFitter fit(
            plan.frameSize,
            preservesAlpha(settings.codec) ? std::nullopt : std::optional(plan.working.backgroundColor.toQColor()),
            !preservesAlpha(settings.codec) && plan.working.isTransparent);
        const qint64 frames = frameCount(plan.range.duration, settings.frameRate);
        const auto frameTime = [&](qint64 index) {
            return plan.range.start + QMTime(index * settings.frameRate.denominator, settings.frameRate.numerator);
        };
        const auto instructionAt = [&](const QMTime& t) -> std::shared_ptr<const VideoCompositionInstruction> {
            for (const auto& instruction : video.instructions) {
                if (instruction->timeRange.start <= t && t < instruction->timeRange.end())
                    return instruction;
            }
            return nullptr;
        };
        // Frame n of the composition's rate lies at n frame durations; a
        // range starting between them finds nothing read ahead and decodes
        // each frame when it is drawn.
        const QMTime frameDuration(settings.frameRate.denominator, settings.frameRate.numerator);
        if (const std::shared_ptr<const VideoCompositionInstruction> first = instructionAt(plan.range.start)) {
            if (const auto* drawn = dynamic_cast<const QMCompositionInstruction*>(first.get())) {
                const qint64 firstFrame = qint64((__int128(plan.range.start.value) * frameDuration.timescale)
                                                 / (__int128(plan.range.start.timescale) * frameDuration.value));
                if (readAhead)
                    readAhead->start(firstFrame, frameDuration,
                                     std::shared_ptr<const RenderPlan>(first, &drawn->plan));
            }
        }
        std::deque<std::pair<QMTime, std::future<DrawnFrame>>> inFlight;
        const size_t framesAhead = compositors.size() + framesWaiting;
        qint64 next = 0;
        for (;;) {
            if (session.isCancelled()) {
                stoppedByCancel = true;
                break;
            }
            while (inFlight.size() < framesAhead && next < frames) {
                const QMTime t = frameTime(next);
                auto request =
                    std::make_shared<ExportFrameRequest>(instructionAt(t), t, video.renderSize, source, readAhead);
                // Frames drawn side by side take their footage here, in turn.
                if (compositors.size() > 1)
                    request->takeSourceFrames();
                inFlight.emplace_back(t, request->result());
                compositors[size_t(next % qint64(compositors.size()))]->startRequest(std::move(request));
                ++next;
            }
            if (inFlight.empty()) {
                if (readAhead)
                    readAhead->stop();
                output.writer->finishVideo();
                return;
            }
            const QMTime t = inFlight.front().first;
            const DrawnFrame drawn = inFlight.front().second.get();
            inFlight.pop_front();
            if (drawn.image.isNull()) {
                readFailure.record(drawn.reason);
                break;
            }
            if (!output.writer->appendVideo(fit(drawn.image)))
                break;
            report(t.seconds());
        }
        for (const std::unique_ptr<QMVideoCompositor>& compositor : compositors)
            compositor->cancelAllPendingVideoCompositionRequests();
        if (readAhead)
            readAhead->stop();
        output.writer->abort();
    }

    void pumpAudio()
    {
        nameThisThread("qm.export.audio");
        const qint64 first = media::AudioMixEngine::frameAt(plan.range.start.mediaTime()).value_or(0);
        const qint64 end = media::AudioMixEngine::frameAt(plan.range.end().mediaTime()).value_or(first);
        const bool reports = !output.writer->hasVideo();
        std::vector<float> block(size_t(audioBlockFrames) * media::AudioMixEngine::channelCount);
        for (qint64 at = first; at < end;) {
            if (session.isCancelled()) {
                stoppedByCancel = true;
                output.writer->abort();
                return;
            }
            const qint64 count = std::min(audioBlockFrames, end - at);
            output.mixer->renderFrames(at, count, block.data());
            if (!output.writer->appendAudio(block.data(), count)) {
                output.writer->abort();
                return;
            }
            if (reports)
                report(double(at) / media::AudioMixEngine::sampleRate);
            at += count;
        }
        // A source that broke off while it was read leaves the sound incomplete.
        if (const std::vector<MediaError> errors = output.mixer->errors(); !errors.empty()) {
            readFailure.record(errors.front().description());
            output.writer->abort();
            return;
        }
        output.writer->finishAudio();
    }

    PumpOutcome run()
    {
        // A pump that throws stops both, as a failure to read.
        const auto guarded = [this](void (MoviePumps::*pump)()) {
            return [this, pump] {
                try {
                    (this->*pump)();
                } catch (const std::exception& error) {
                    readFailure.record(QString::fromLocal8Bit(error.what()));
                    output.writer->abort();
                }
            };
        };
        {
            std::optional<std::thread> videoThread;
            std::optional<std::thread> audioThread;
            if (output.writer->hasVideo())
                videoThread.emplace(guarded(&MoviePumps::pumpVideo));
            if (output.writer->hasAudio() && output.mixer)
                audioThread.emplace(guarded(&MoviePumps::pumpAudio));
            if (videoThread)
                videoThread->join();
            if (audioThread)
                audioThread->join();
        }
        compositors.clear();
        return PumpOutcome{stoppedByCancel, readFailure.reason()};
    }
};

// Ends the export as the pumps left it: cancelled, unreadable, or the file
// finished and given the destination's name.
void finishMovie(const PumpOutcome& outcome, ExportOutput& output, const QString& outputPath,
                 const ExportSession::Progress& progress)
{
    if (outcome.stoppedByCancel)
        throw ExportError::cancelled();
    if (const std::optional<QString>& reason = outcome.readFailure)
        throw ExportError::readerFailed(reason->isEmpty() ? ExportText::tr("The composition could not be read.")
                                                          : *reason);
    media::MovieFileWriter* writer = output.writer.get();
    if (writer->hasFailed() || !writer->finish() || !writer->moveTo(outputPath)) {
        const QString reason = writer->errorDescription();
        throw ExportError::writerFailed(reason.isEmpty() ? ExportText::tr("The file could not be finalised.")
                                                         : reason);
    }
    output.keep = true;
    if (progress)
        progress(1.0);
}

} // namespace

void ExportSession::exportComposition(const Composition& composition, const QMProject& project,
                                      const ExportSettings& settings, const QString& outputPath,
                                      const Progress& progress, const std::optional<QString>& projectFile)
{
    ExportPlan plan = validateExport(m_assembler, composition, project, settings, outputPath, projectFile);
    ExportOutput output;
    openOutput(plan, settings, outputPath, output);
    const PumpOutcome outcome = MoviePumps(plan, settings, output, progress, *this).run();
    finishMovie(outcome, output, outputPath, progress);
}
