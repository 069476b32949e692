/*
 * Plays one media file for preview, keeping picture, sound and published time on a single
 * playhead. Loading probes the file in the background, then sets up a decoder for video and a
 * mixer for audio. The playhead is an anchor time plus what has elapsed since, measured by the
 * audio output when it runs and by the clock otherwise, so each jump must set the anchor before
 * audio or pictures are requested. Every picture request gets a new generation, which keeps late
 * pictures of older requests off the screen.
 */
#include "playback/MediaPreviewPlayer.h"

#include "model/project/MediaAssetAccess.h"
#include "platform/media/AudioMixEngine.h"
#include "platform/media/MediaAccessManager.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaProbe.h"
#include "platform/thread/BackgroundWork.h"
#include "playback/FutureContinuation.h"
#include "playback/MediaPreviewDecoder.h"

#include <QCoreApplication>
#include <QFuture>

#include <algorithm>

namespace {

// How often due pictures are put on screen while playing.
constexpr std::chrono::milliseconds presentInterval{8};

QMTime timeOf(std::chrono::nanoseconds elapsed)
{
    return QMTime::fromSeconds(std::chrono::duration<double>(elapsed).count());
}

} // namespace

// The shortest gap markIn and markOut aim to leave between the two points, one frame at 30 per
// second.
const QMTime MediaPreviewPlayer::minimumSelection = QMTime::fromSeconds(1.0 / 30.0);

// What the worker found out about the file.
struct MediaPreviewPlayer::Probed {
    // Empty when probing failed; the error text may be empty too, and onProbed then uses a general
    // message.
    std::optional<MediaProbe> probe;
    QString error;
};

// The file loaded into the player.
struct MediaPreviewPlayer::Item {
    // Tells this load from later ones, so that a probe finishing after the item was replaced is
    // ignored.
    quint64 serial = 0;
    QString path;
    // The asset's stored length, for a file that does not tell its own.
    QMTime storedDuration;
    bool ready = false;
    std::unique_ptr<MediaPreviewDecoder> decoder;
    // Shared because the render callback holds a reference of its own, which keeps the mixer alive
    // while the audio output still has the callback.
    std::shared_ptr<media::AudioMixEngine> mixer;

    // Hands the decoder over instead of destroying it here, so the GUI thread does not wait for a
    // frame being decoded. It may be null.
    ~Item() { MediaPreviewDecoder::release(std::move(decoder)); }
};

MediaPreviewPlayer::MediaPreviewPlayer(QObject* parent)
    : MediaPreviewPlayer(nullptr, nullptr, MediaAccessManager::shared(), parent)
{
    // The system's output is looked up only when the first file with sound has been probed.
    m_defaultAudioPending = true;
}

MediaPreviewPlayer::MediaPreviewPlayer(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<AudioOutput> audioOutput,
                                       MediaAccessManager& access, QObject* parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : std::make_unique<MonotonicClock>()),
      m_audio(std::move(audioOutput)), m_access(access)
{
    m_presenter.setTimerType(Qt::PreciseTimer);
    m_presenter.setInterval(presentInterval);
    connect(&m_presenter, &QTimer::timeout, this, &MediaPreviewPlayer::present);
    m_timeObserver.setTimerType(Qt::PreciseTimer);
    m_timeObserver.setInterval(timeInterval);
    connect(&m_timeObserver, &QTimer::timeout, this, &MediaPreviewPlayer::publishTime);
}

MediaPreviewPlayer::~MediaPreviewPlayer()
{
    // Unlike tearDown, this emits no signals from a half-destroyed object. Resetting the item
    // silences the decoder, whose callback captures `this`, while the player still exists.
    stopAudio();
    m_item.reset();
}

bool MediaPreviewPlayer::hasTrimmedSelection() const
{
    // With a duration of 10 s, points at 0 and 10 s are no trim, while an out point of 8 s is one.
    // Without a known duration the answer is false.
    return m_duration.isPositive() && (m_inPoint > QMTime::zero || m_outPoint < m_duration);
}

// ---- Loading. ----

void MediaPreviewPlayer::unload()
{
    // Comes first because pausing a playing file writes the current time and needs the duration,
    // both of which are reset below.
    tearDown();
    setLoadError(std::nullopt);
    setCurrentTime(QMTime::zero);
    setInPoint(QMTime::zero);
    setOutPoint(QMTime::zero);
    setDuration(QMTime::zero);
    setPlaying(false);
    // The first picture of the next file is requested at the anchor, so it must not keep the old
    // file's position.
    m_anchorTime = QMTime::zero;
}

void MediaPreviewPlayer::load(const MediaAsset& asset)
{
    // The old file goes before any check, so a load that fails leaves the player empty with only
    // an error set.
    unload();

    if (!asset.fileExists()) {
        setLoadError(tr("This file is missing on disk."));
        return;
    }
    const std::optional<QUrl> url = restoreAccess(m_access, asset);
    if (!url || !url->isLocalFile()) {
        setLoadError(tr("Could not open this file."));
        return;
    }
    m_item = std::make_unique<Item>();
    m_item->serial = ++m_itemSerial;
    m_item->path = url->toLocalFile();
    m_item->storedDuration = asset.duration;

    // What the file holds is found out off the GUI thread, without taking
    // the core from it.
    const quint64 serial = m_item->serial;
    // The task captures just a copy of the path and touches nothing of the player, which may be
    // gone before it ends.
    QFuture<Probed> probing = BackgroundWork::run([path = m_item->path] {
        Probed probed;
        try {
            probed.probe = MediaProbe::probe(path);
        } catch (const MediaError& error) {
            probed.error = error.description();
        } catch (const std::exception& error) {
            probed.error = QString::fromUtf8(error.what());
        }
        return probed;
    });
    playback_detail::whenFinished(this, std::move(probing),
                                  [this, serial](const Probed& probed) { onProbed(serial, probed); });
}

void MediaPreviewPlayer::onProbed(quint64 serial, const Probed& probed)
{
    if (!m_item || m_item->serial != serial)
        return; // torn down or replaced meanwhile
    if (!probed.probe) {
        setLoadError(probed.error.isEmpty() ? tr("Failed to load media.") : probed.error);
        return;
    }
    const MediaProbe& probe = *probed.probe;
    const MediaTime length = probe.duration;
    const QMTime measured = length.isNumeric() ? QMTime::fromMediaTime(length) : QMTime::zero;
    m_item->ready = true;
    // The file's own length wins; the stored one stands in when the measured length is not numeric
    // or not positive.
    setDuration(measured.isPositive() ? measured : m_item->storedDuration);
    // An out point still at zero from unload, or one past the end, moves to the end, so a fresh
    // file is selected whole.
    if (m_outPoint.isZero() || m_outPoint > m_duration)
        setOutPoint(m_duration);

    if (probe.hasVideo()) {
        m_item->decoder = std::make_unique<MediaPreviewDecoder>(m_item->path, [this] {
            // On the worker thread: only post. The decoder goes before this
            // object does and stops calling first.
            QMetaObject::invokeMethod(this, &MediaPreviewPlayer::onDecoderWake, Qt::QueuedConnection);
        });
    }
    if (probe.hasAudio() && m_defaultAudioPending) {
        // Cleared before the outcome is known, so a machine without an output is asked once only;
        // playback then runs on the clock.
        m_defaultAudioPending = false;
        m_audio = makeDefaultAudioOutput();
    }
    if (probe.hasAudio() && m_audio && m_duration.isPositive()) {
        media::AudioMixSegment segment;
        // A single segment at timeline zero lets startAudio turn the playhead into a mixer frame
        // without an offset.
        segment.timelineStart = MediaTime::make(0, 1);
        segment.duration = m_duration.mediaTime();
        segment.path = m_item->path;
        media::AudioMixTrack track;
        track.segments.push_back(segment);
        std::vector<media::AudioMixTrack> tracks;
        tracks.push_back(std::move(track));
        m_item->mixer = std::make_shared<media::AudioMixEngine>(std::move(tracks));
    }
    // A seek asked for while loading stays where the clamp put it: zero.
    requestPicture();
}

void MediaPreviewPlayer::tearDown()
{
    // Pausing needs the item still in place, to halt its decoder.
    pause();
    m_item.reset();
    ++m_generation;
    setFrame(QImage());
}

// ---- Transport. ----

void MediaPreviewPlayer::play()
{
    // Until the probe has given a length there is nothing to play, and the call does nothing.
    if (!m_duration.isPositive())
        return;
    // A playhead outside the selection goes back to its start: with points at 2 and 5 s, 5 s jumps
    // to 2 s but 4.9 s plays on. Standing before the test below, this also holds while already
    // playing.
    if (hasTrimmedSelection() && (m_currentTime >= m_outPoint || m_currentTime < m_inPoint))
        seek(m_inPoint);
    if (m_isPlaying)
        return;
    // The order matters: startAudio and requestPicture both begin at the anchor, and both look at
    // the playing flag.
    anchorAt(m_currentTime);
    setPlaying(true);
    startAudio();
    requestPicture();
    m_presenter.start();
    m_timeObserver.start();
}

void MediaPreviewPlayer::pause()
{
    if (!m_isPlaying)
        return;
    // Read before anything stops, since stopping the audio ends its played time and a cleared
    // playing flag makes playbackTime return the old anchor.
    const QMTime stoppedAt = playbackTime();
    stopPlaying();
    setPlaying(false);
    anchorAt(stoppedAt);
    setCurrentTime(stoppedAt);
    // The exact picture where playing stopped.
    requestPicture();
}

void MediaPreviewPlayer::togglePlay()
{
    if (m_isPlaying)
        pause();
    else
        play();
}

void MediaPreviewPlayer::seek(const QMTime& time)
{
    // While loading the duration is zero, so every target becomes zero. The inner maximum keeps
    // the upper bound from falling below the lower one.
    const QMTime target = QMTime::clamp(time, QMTime::zero, std::max(m_duration, QMTime::zero));
    setCurrentTime(target);
    anchorAt(target);
    if (m_isPlaying) {
        // The render callback counts frames from where it was started, and the played time counts
        // from the start as well, so both must begin again at the new anchor.
        stopAudio();
        startAudio();
    }
    requestPicture();
}

// Stops the timers, sound and decoding only; the playing flag, the anchor and the current time are
// left to the caller.
void MediaPreviewPlayer::stopPlaying()
{
    m_presenter.stop();
    m_timeObserver.stop();
    stopAudio();
    if (m_item && m_item->decoder)
        m_item->decoder->halt();
}

// ---- Marks. ----

void MediaPreviewPlayer::markIn()
{
    // With the out point at 5 s and the playhead at 6 s, the in point lands at about 4.967 s. An
    // out point below the minimum gives zero instead of a negative time.
    const QMTime latest = std::max(m_outPoint - minimumSelection, QMTime::zero);
    setInPoint(QMTime::clamp(m_currentTime, QMTime::zero, latest));
}

void MediaPreviewPlayer::markOut()
{
    // With the in point at 2 s and the playhead at 1 s, the out point lands at about 2.033 s.
    setOutPoint(QMTime::clamp(m_currentTime, m_inPoint + minimumSelection, m_duration));
}

void MediaPreviewPlayer::clearSelection()
{
    setInPoint(QMTime::zero);
    setOutPoint(m_duration);
}

// ---- Time and pictures. ----

QMTime MediaPreviewPlayer::playbackTime() const
{
    if (!m_isPlaying)
        return m_anchorTime;
    // Both sources count from the anchor: 3 s plus 1.5 s elapsed gives 4.5 s, or 4 s if that is
    // the duration.
    std::chrono::nanoseconds elapsed = m_audioRunning ? m_audio->playedTime() : m_clock->now() - m_anchorClock;
    elapsed = std::max(elapsed, std::chrono::nanoseconds(0));
    return std::min(m_anchorTime + timeOf(elapsed), m_duration);
}

void MediaPreviewPlayer::anchorAt(const QMTime& time)
{
    m_anchorTime = time;
    // Taken together with the anchor time, so that elapsed clock time is measured from the same
    // moment.
    m_anchorClock = m_clock->now();
}

void MediaPreviewPlayer::startAudio()
{
    m_audioRunning = false;
    if (!m_isPlaying || !m_audio || !m_item || !m_item->mixer)
        return;
    const qint64 first = media::AudioMixEngine::frameAt(m_anchorTime.mediaTime()).value_or(0);
    // The callback owns its frame counter, so each pull continues where the last one ended, and it
    // uses no member of the player from the output's thread. If start returns false, playbackTime
    // falls back to the clock.
    m_audioRunning = m_audio->start([mixer = m_item->mixer, frame = first](float* out, qint64 frames) mutable {
        mixer->renderFrames(frame, frames, out);
        frame += frames;
    });
}

void MediaPreviewPlayer::stopAudio()
{
    if (m_audioRunning)
        m_audio->stop();
    m_audioRunning = false;
}

// Asks the decoder for what the playhead shows: the exact picture while
// paused, pictures one after another while playing.
void MediaPreviewPlayer::requestPicture()
{
    // Raised even without a decoder, so results of earlier requests no longer match.
    ++m_generation;
    if (!m_item || !m_item->decoder)
        return;
    // The run goes to the end of the file, not to the out point; publishTime does the stopping
    // there.
    if (m_isPlaying)
        m_item->decoder->run(m_generation, m_anchorTime, m_duration);
    else
        m_item->decoder->seek(m_generation, m_anchorTime);
}

void MediaPreviewPlayer::onDecoderWake()
{
    // The call was queued, so the item may have been unloaded or replaced since it was posted.
    if (!m_item || !m_item->decoder)
        return;
    MediaPreviewDecoder& decoder = *m_item->decoder;
    if (const std::optional<QString> failure = decoder.takeFailure(m_generation)) {
        if (!m_loadError)
            setLoadError(*failure);
        // Pausing requests a still picture, which may fail as well; by then nothing is playing, so
        // the next pause returns at once and the requests end.
        pause();
        return;
    }
    if (m_isPlaying) {
        present();
        return;
    }
    // While paused the frame is taken whatever its time, as it answers a seek for exactly this
    // position.
    if (std::optional<MediaPreviewDecoder::Frame> frame = decoder.take(m_generation, std::nullopt))
        setFrame(std::move(frame->picture));
}

void MediaPreviewPlayer::present()
{
    if (!m_isPlaying)
        return;
    const QMTime now = playbackTime();
    if (m_item && m_item->decoder) {
        // Takes the latest due picture and drops earlier ones, so slow drawing skips pictures
        // instead of falling behind the sound.
        if (std::optional<MediaPreviewDecoder::Frame> frame = m_item->decoder->take(m_generation, now))
            setFrame(std::move(frame->picture));
    }
    if (now >= m_duration)
        reachEnd();
}

void MediaPreviewPlayer::publishTime()
{
    if (!m_isPlaying)
        return;
    setCurrentTime(playbackTime());
    // Playing a trimmed selection stops on its out point.
    if (hasTrimmedSelection() && m_currentTime >= m_outPoint) {
        // The timer notices the out point only after it has passed, so pause leaves the playhead
        // slightly beyond it and the seek puts it exactly on the point.
        pause();
        seek(m_outPoint);
    }
}

void MediaPreviewPlayer::reachEnd()
{
    stopPlaying();
    // Cleared before the seek below, which would otherwise restart the audio.
    setPlaying(false);
    anchorAt(m_duration);
    // Observers are told of the full duration first; the seek then returns to the in point, which
    // is zero when none was set.
    setCurrentTime(m_duration);
    setPlaying(false);
    seek(m_inPoint);
}

// ---- Fields. ----

void MediaPreviewPlayer::setCurrentTime(const QMTime& time)
{
    // Comparing the timescale too means that 30/30 replaced by 600/600 is stored and announced,
    // although both are one second.
    if (time == m_currentTime && time.timescale == m_currentTime.timescale)
        return;
    m_currentTime = time;
    Q_EMIT currentTimeChanged();
}

void MediaPreviewPlayer::setDuration(const QMTime& duration)
{
    if (duration == m_duration && duration.timescale == m_duration.timescale)
        return;
    m_duration = duration;
    Q_EMIT durationChanged();
}

void MediaPreviewPlayer::setPlaying(bool playing)
{
    const bool changed = m_isPlaying != playing;
    // Stored before the signal, so that handlers read the new state.
    m_isPlaying = playing;
    if (changed)
        Q_EMIT isPlayingChanged();
}

void MediaPreviewPlayer::setLoadError(const std::optional<QString>& error)
{
    if (error == m_loadError)
        return;
    m_loadError = error;
    Q_EMIT loadErrorChanged();
}

// Stores the point as given; keeping it in range is up to the callers, such as markIn.
void MediaPreviewPlayer::setInPoint(const QMTime& time)
{
    if (time == m_inPoint && time.timescale == m_inPoint.timescale)
        return;
    m_inPoint = time;
    Q_EMIT inPointChanged();
}

void MediaPreviewPlayer::setOutPoint(const QMTime& time)
{
    if (time == m_outPoint && time.timescale == m_outPoint.timescale)
        return;
    m_outPoint = time;
    Q_EMIT outPointChanged();
}

void MediaPreviewPlayer::setFrame(QImage frame)
{
    // Only going from no picture to no picture is silent; pictures are not compared, so each new
    // one is announced.
    if (frame.isNull() && m_frame.isNull())
        return;
    m_frame = std::move(frame);
    Q_EMIT frameChanged();
}
