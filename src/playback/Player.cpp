#include "playback/Player.h"

#include "playback/AudioOutput.h"
#include "playback/PlaybackClock.h"
#include "playback/PlayerFrameRequest.h"
#include "platform/media/AudioMixEngine.h"
#include "platform/media/VideoReaderPool.h"
#include "render/FootageReadAhead.h"
#include "render/TimelineFrameSource.h"
#include "render/VideoCompositor.h"

#include <algorithm>
#include <cmath>

namespace {

// How often the position is checked while playing: well below a frame, so
// that frames are shown close to their time.
constexpr int tickMilliseconds = 4;

QMTime nanosecondsTime(std::chrono::nanoseconds t)
{
    return QMTime(t.count(), 1'000'000'000);
}

// floor(a / b) for a positive b.
qint64 floorDivide(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return qint64(q);
}

} // namespace

Player::Player(QObject* parent) : Player(nullptr, makeDefaultAudioOutput(), parent)
{
}

Player::Player(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<AudioOutput> audioOutput, QObject* parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : std::make_unique<MonotonicClock>()),
      m_audio(std::move(audioOutput)), m_pool(std::make_shared<VideoReaderPool>()),
      m_compositor(std::make_unique<QMVideoCompositor>()), m_volume(std::make_shared<std::atomic<float>>(1.0f))
{
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(tickMilliseconds);
    connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
}

Player::~Player()
{
    // The worker finishes what it holds (calling back through queued calls
    // that die with this object) before anything it reads goes away.
    stopReadingAhead();
    m_compositor.reset();
    stopAudio();
    resolvePendingSeek(false);
}

void Player::replaceCurrentItem(std::shared_ptr<const AssembledComposition> item)
{
    if (m_playing)
        countFramesPassed(playbackTime());
    resolvePendingSeek(false);
    stopAudio();
    m_ready.clear();
    ++m_renderGeneration;
    m_inFlight = 0;
    m_compositor->cancelAllPendingVideoCompositionRequests();

    stopReadingAhead();
    if (m_readAhead) {
        m_earlierReadAhead += m_readAhead->framesTaken();
        m_earlierOnDemand += m_readAhead->framesMissed();
    }
    m_item = std::move(item);
    m_videoComposition = m_item ? m_item->videoComposition : VideoComposition{};
    m_source = m_item ? std::make_shared<TimelineFrameSource>(m_item->asset, *m_pool) : nullptr;
    m_readAhead = m_item
                    ? std::make_shared<FootageReadAhead>(m_item->asset, FootageReadAhead::FrameSize::asDrawn, m_pool)
                    : nullptr;
    // The mixer is only made when something will pull it.
    m_mixer = m_item && m_audio ? std::make_shared<media::AudioMixEngine>(m_item->audioMixTracks()) : nullptr;
    m_end = QMTime::zero;
    if (m_item) {
        const MediaTime duration = m_item->asset.duration();
        if (duration.isNumeric() && duration.value > 0)
            m_end = QMTime::fromMediaTime(duration);
    }
    m_endReported = false;
    m_time = QMTime::zero;
    setFrame({}, std::nullopt);
    m_stillInstruction.reset();
    m_still.reset();

    if (!m_item) {
        if (m_playing) {
            endStall();
            m_playing = false;
            m_starting = false;
            m_ticker.stop();
            runObserverTimers(false);
            notifyObservers();
        }
        return;
    }
    if (m_playing) {
        m_time = QMTime::zero;
        startWhenReady();
        m_nextFrameIndex = 0;
        m_firstUnshownIndex = 0;
        readAheadFrom(0);
        scheduleFrames(QMTime::zero);
    }
}

void Player::setVideoComposition(VideoComposition composition)
{
    if (!m_item)
        return;
    // The frame on screen shows the old look.
    m_frameInstruction.reset();
    m_stillInstruction.reset();
    m_still.reset();
    // While playing, a look that draws frames of the same size at the same
    // rate reaches the frames asked for from now on, while those drawn or
    // being drawn with the old one are shown in their time, and the footage
    // read ahead goes on from where it is. A slider dragged while playing
    // sends a new look on every step: throwing the frames in flight away
    // each time left the drawing ever behind the clock, and nearly every
    // frame came too late to be shown.
    //
    // A seek's frame being drawn is kept too, playing or paused: were it
    // drawn anew for every look, looks coming faster than a frame is drawn
    // (a drag's steps over footage) would keep the seek from ever landing,
    // and a player playing again after the seek would wait for it with its
    // clock standing still. Paused, the seek shows that frame and then
    // draws its time again with the newest look before it lands.
    if ((m_playing || m_pendingSeek) && composition.renderSize == m_videoComposition.renderSize
        && QMTime::compareExact(composition.frameDuration, m_videoComposition.frameDuration) == 0) {
        m_videoComposition = std::move(composition);
        if (m_playing && m_readAhead) {
            if (std::shared_ptr<const RenderPlan> plan = planAt(frameTime(m_nextFrameIndex)))
                m_readAhead->setPlan(std::move(plan));
        }
        if (m_pendingSeek && !m_playing)
            m_pendingSeek->drawnWithOldLook = true;
        return;
    }
    const QMTime now = playbackTime();
    if (m_playing)
        countFramesPassed(now);
    const QMTime oldFrameDuration = frameDuration();
    m_videoComposition = std::move(composition);
    if (m_playing && !(frameDuration() == oldFrameDuration))
        m_firstUnshownIndex = frameIndex(now);
    discardFramesInFlight();
    if (m_playing) {
        m_nextFrameIndex = frameIndex(now);
        // Frames read for the old look may have the wrong size.
        readAheadFrom(m_nextFrameIndex);
        scheduleFrames(now);
    }
}

void Player::play()
{
    if (!m_item || m_playing)
        return;
    m_playing = true;
    m_endReported = false;
    m_clockStarted = false;
    startWhenReady();
    m_nextFrameIndex = frameIndex(m_time);
    // The frame on screen need not be drawn again.
    if (m_frameTime && *m_frameTime == frameTime(m_nextFrameIndex))
        ++m_nextFrameIndex;
    m_firstUnshownIndex = m_nextFrameIndex;
    readAheadFrom(m_nextFrameIndex);
    m_ticker.start();
    runObserverTimers(true);
    scheduleFrames(m_time);
}

void Player::pause()
{
    if (!m_playing)
        return;
    m_time = playbackTime();
    countFramesPassed(m_time);
    endStall();
    m_playing = false;
    m_starting = false;
    m_ticker.stop();
    runObserverTimers(false);
    stopAudio();
    stopReadingAhead();
    discardFramesInFlight();
    notifyObservers();
}

void Player::setVolume(float volume)
{
    m_volume->store(std::clamp(volume, 0.0f, 1.0f));
}

QMTime Player::currentTime() const
{
    return m_playing ? playbackTime() : m_time;
}

QMTime Player::playbackTime() const
{
    if (!m_playing || m_starting)
        return m_time;
    std::chrono::nanoseconds elapsed = m_audioRunning ? m_audio->playedTime() : m_clock->now() - m_anchorClock;
    elapsed = std::max(elapsed, std::chrono::nanoseconds(0));
    return std::min(m_time + nanosecondsTime(elapsed), m_end);
}

void Player::anchorAt(const QMTime& time)
{
    m_time = time;
    m_anchorClock = m_clock->now();
}

void Player::startWhenReady()
{
    stopAudio();
    m_starting = !m_clock->movesOnlyWhenTold();
    m_startAsked = m_clock->now();
    if (m_starting && m_clockStarted)
        beginStall();
    if (!m_starting) {
        anchorAt(m_time);
        m_clockStarted = true;
        startAudio();
    }
}

void Player::startClockIfReady()
{
    if (!m_starting || !m_playing)
        return;
    if (m_inFlight > 0 && m_clock->now() - m_startAsked < maxStartWait)
        return;
    m_starting = false;
    endStall();
    anchorAt(m_time);
    m_clockStarted = true;
    startAudio();
}

void Player::noteDrawingTime(std::chrono::nanoseconds drawing, std::chrono::nanoseconds catchingUp)
{
    // The median of the last few follows a composition that gets heavier
    // or lighter within a few frames, while one slow frame (a stall of the
    // machine, a decoder going back to a key frame) leaves it where it is:
    // aiming far ahead on its account would send the footage decoders
    // after frames they can only reach by seeking, which is slower still.
    //
    // The wait for footage decoders catching up is kept apart: the worker
    // draws one frame after another, but the decoders read on meanwhile, so
    // that wait is not paid again for every frame in flight. Counting it
    // once per frame in flight aimed ever further ahead of decoders that
    // were behind, and they had further to go each time.
    constexpr size_t kept = 5;
    const auto median = [](std::deque<double>& recent, double seconds) {
        recent.push_back(seconds);
        if (recent.size() > kept)
            recent.pop_front();
        std::vector<double> sorted(recent.begin(), recent.end());
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
        return sorted[sorted.size() / 2];
    };
    catchingUp = std::clamp(catchingUp, std::chrono::nanoseconds(0), drawing);
    m_drawingEstimate = median(m_recentDrawing, std::chrono::duration<double>(drawing - catchingUp).count());
    m_catchingUpEstimate = median(m_recentCatchingUp, std::chrono::duration<double>(catchingUp).count());
}

QMTime Player::frameDuration() const
{
    const QMTime& duration = m_videoComposition.frameDuration;
    return duration.isPositive() ? duration : QMTime(1, 30);
}

qint64 Player::frameIndex(const QMTime& t) const
{
    const QMTime duration = frameDuration();
    return floorDivide(__int128(t.value) * duration.timescale, __int128(t.timescale) * duration.value);
}

QMTime Player::frameTime(qint64 index) const
{
    const QMTime duration = frameDuration();
    return QMTime(index * duration.value, duration.timescale);
}

std::shared_ptr<const VideoCompositionInstruction> Player::instructionAt(const QMTime& t) const
{
    for (const auto& instruction : m_videoComposition.instructions) {
        const QMTimeRange& range = instruction->timeRange;
        if (range.start <= t && t < range.start + range.duration)
            return instruction;
    }
    return nullptr;
}

void Player::tick()
{
    if (!m_playing || !m_item)
        return;
    startClockIfReady();
    const QMTime now = playbackTime();
    present(now);
    countFramesPassed(now);
    if (now >= m_end) {
        reachEnd();
        return;
    }
    scheduleFrames(now);
}

void Player::present(const QMTime& now)
{
    // A frame overtaken by a later one before it could be shown counts as
    // dropped when the later one is shown; one whose period went by while
    // it waited (the interface thread was held up) is not shown late, in
    // another frame's period, but counts as dropped.
    std::optional<ReadyFrame> show;
    while (!m_ready.empty() && m_ready.front().time <= now) {
        show = std::move(m_ready.front());
        m_ready.pop_front();
    }
    if (show && now < show->time + frameDuration())
        setFrame(std::move(show->image), show->time);
}

void Player::scheduleFrames(const QMTime& now)
{
    if (!m_playing || !m_item)
        return;
    // Frames drawn but not yet due count as well: drawing faster than the
    // clock must not pile up frames.
    while (m_inFlight + qsizetype(m_ready.size()) < maxFramesInFlight) {
        // Frames whose time has gone by are not worth drawing. When drawing
        // is slower than the frame rate, a frame asked for now comes back
        // late, and so would every one after it: aim at the time it will be
        // ready instead, after those in flight and itself (the worker draws
        // one frame after another), with a quarter more for the drawing
        // times that vary around their mean.
        QMTime ready = now;
        const double expected = m_drawingEstimate * double(m_inFlight + 1) + m_catchingUpEstimate;
        if (m_drawingEstimate + m_catchingUpEstimate > frameDuration().seconds() && !m_clock->movesOnlyWhenTold())
            ready = now + QMTime::fromSeconds(1.25 * expected, frameDuration().timescale);
        m_nextFrameIndex = std::max(m_nextFrameIndex, frameIndex(ready));
        const QMTime time = frameTime(m_nextFrameIndex);
        if (time >= m_end)
            break;
        ++m_inFlight;
        ++m_nextFrameIndex;
        const quint64 generation = m_renderGeneration;
        startFrameRequest(
            time, [this, generation, time](QImage image) { onAheadFrame(generation, time, std::move(image)); }, true);
    }
}

void Player::startFrameRequest(const QMTime& time, std::function<void(QImage)> onMainThread, bool inSequence)
{
    // Frames asked for while the clock waits pay for starting the decoders.
    inSequence = inSequence && !m_starting;
    auto done = [this, onMainThread = std::move(onMainThread), inSequence](
                    QImage frame, std::chrono::nanoseconds drawing, std::chrono::nanoseconds catchingUp) {
        // From the worker; the call dies with this object if it comes too late.
        QMetaObject::invokeMethod(
            this,
            [this, onMainThread, frame = std::move(frame), drawing, catchingUp, inSequence]() mutable {
                if (!frame.isNull()) {
                    ++m_counts.drawn;
                    m_counts.drawingTime += drawing;
                    // Frames after a seek pay for decoding from a key frame,
                    // and those drawn while playing starts for opening the
                    // files, which playing on does not: they are left out.
                    if (inSequence)
                        noteDrawingTime(drawing, catchingUp);
                }
                onMainThread(std::move(frame));
            },
            Qt::QueuedConnection);
    };
    m_compositor->startRequest(std::make_shared<PlayerFrameRequest>(
        instructionAt(time), time, m_videoComposition.renderSize, m_source, m_readAhead, std::move(done)));
}

void Player::onAheadFrame(quint64 generation, QMTime time, QImage image)
{
    if (generation != m_renderGeneration)
        return;
    --m_inFlight;
    if (!image.isNull()) {
        // Too late to be shown: it counts as dropped once a later frame is
        // shown, or playing stops.
        const QMTime now = playbackTime();
        if (now < time + frameDuration())
            m_ready.push_back(ReadyFrame{time, std::move(image)});
        present(now);
    }
    startClockIfReady();
    scheduleFrames(playbackTime());
}

void Player::reachEnd()
{
    if (m_endReported)
        return;
    m_endReported = true;
    countFramesPassed(m_end);
    endStall();
    stopReadingAhead();
    if (m_actionAtItemEnd == ActionAtItemEnd::pause) {
        m_time = m_end;
        m_playing = false;
        m_ticker.stop();
        runObserverTimers(false);
        stopAudio();
        discardFramesInFlight();
        notifyObservers();
    }
    // The last frame stays on screen even when it came too late to be shown
    // in its own time.
    showLastFrame();
    Q_EMIT didPlayToEnd();
}

QFuture<bool> Player::seek(const QMTime& time, const QMTime& toleranceBefore, const QMTime& toleranceAfter)
{
    Q_UNUSED(toleranceBefore);
    Q_UNUSED(toleranceAfter);
    ++m_counts.seeks;
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    resolvePendingSeek(false);
    if (!m_item) {
        promise->addResult(false);
        promise->finish();
        return future;
    }

    const QMTime target = QMTime::clamp(time, QMTime::zero, m_end);
    if (m_playing)
        countFramesPassed(playbackTime());
    m_endReported = false;
    m_pendingSeek = PendingSeek{promise, target, 0};
    if (m_playing) {
        // The mixer and the clock start again from the target, and the
        // footage is read ahead from there (the target's own frame first
        // when it lies on a frame time).
        m_time = target;
        startWhenReady();
        m_nextFrameIndex = frameIndex(target) + 1;
        // The seek's own frame is the first one due.
        m_firstUnshownIndex = frameIndex(target);
        readAheadFrom(frameTime(frameIndex(target)) == target ? frameIndex(target) : m_nextFrameIndex);
    } else {
        m_time = target;
    }
    discardFramesInFlight(); // also asks for the seek's frame
    if (m_playing)
        scheduleFrames(target);
    return future;
}

void Player::startSeekRequest()
{
    if (!m_pendingSeek)
        return;
    m_pendingSeek->serial = ++m_seekSerial;
    // The end of the item shows its last frame.
    const QMTime time = std::min(m_pendingSeek->time, lastFrameTime());
    const quint64 serial = m_pendingSeek->serial;
    std::shared_ptr<const VideoCompositionInstruction> instruction = instructionAt(time);
    if (showsSamePicture(instruction, time)) {
        // Shown again for the new time without drawing it, from the event
        // loop as a drawn frame would be.
        QMetaObject::invokeMethod(
            this,
            [this, serial, time, instruction = std::move(instruction), frame = currentFrame()]() mutable {
                onSeekFrame(serial, time, std::move(frame), std::move(instruction));
            },
            Qt::QueuedConnection);
        return;
    }
    startFrameRequest(time, [this, serial, time, instruction = std::move(instruction)](QImage image) {
        onSeekFrame(serial, time, std::move(image), instruction);
    });
}

void Player::onSeekFrame(quint64 serial, QMTime time, QImage image,
                         std::shared_ptr<const VideoCompositionInstruction> instruction)
{
    if (!m_pendingSeek || m_pendingSeek->serial != serial)
        return;
    const bool drawn = !image.isNull();
    if (drawn) {
        setFrame(std::move(image), time);
        m_frameInstruction = std::move(instruction);
        m_frameRenderSize = m_videoComposition.renderSize;
    }
    if (drawn && m_pendingSeek->drawnWithOldLook && !m_playing) {
        // Shown meanwhile; the seek lands with the newest look.
        m_pendingSeek->drawnWithOldLook = false;
        startSeekRequest();
        return;
    }
    resolvePendingSeek(drawn);
}

bool Player::showsSamePicture(const std::shared_ptr<const VideoCompositionInstruction>& instruction,
                              const QMTime& time)
{
    if (m_playing || !instruction || instruction != m_frameInstruction
        || m_frameRenderSize != m_videoComposition.renderSize)
        return false;
    const std::optional<QMTime> shown = currentFrameTime();
    const auto* drawn = dynamic_cast<const QMCompositionInstruction*>(instruction.get());
    if (!shown || !drawn)
        return false;
    if (m_stillInstruction != instruction) {
        m_still.emplace(drawn->plan);
        m_stillInstruction = instruction;
    }
    return m_still->samePicture(*shown, time);
}

QMTime Player::lastFrameTime() const
{
    qint64 last = frameIndex(m_end);
    if (frameTime(last) >= m_end)
        --last;
    return frameTime(std::max<qint64>(0, last));
}

void Player::showLastFrame()
{
    const QMTime last = lastFrameTime();
    if (currentFrameTime() == last)
        return;
    const quint64 generation = m_renderGeneration;
    startFrameRequest(last, [this, generation, last](QImage image) {
        if (generation == m_renderGeneration && !image.isNull())
            setFrame(std::move(image), last);
    });
}

void Player::resolvePendingSeek(bool finished)
{
    if (!m_pendingSeek)
        return;
    const std::shared_ptr<QPromise<bool>> promise = std::move(m_pendingSeek->promise);
    m_pendingSeek.reset();
    promise->addResult(finished);
    promise->finish();
}

void Player::discardFramesInFlight()
{
    ++m_renderGeneration;
    m_inFlight = 0;
    m_ready.clear();
    m_compositor->cancelAllPendingVideoCompositionRequests();
    startSeekRequest();
}

void Player::countFramesPassed(const QMTime& now)
{
    // The frames before the one at `now` have had their time.
    if (const qint64 passed = framesPassedUncounted(now)) {
        m_counts.dropped += passed;
        m_firstUnshownIndex += passed;
    }
}

qint64 Player::framesPassedUncounted(const QMTime& now) const
{
    return m_playing ? std::max<qint64>(0, frameIndex(now) - m_firstUnshownIndex) : 0;
}

qint64 Player::stalledFramesUncounted() const
{
    std::chrono::nanoseconds stalled = m_stalled;
    if (m_stallSince)
        stalled += std::max(std::chrono::nanoseconds(0), m_clock->now() - *m_stallSince);
    const double period = frameDuration().seconds();
    const auto periods = qint64(std::floor(std::chrono::duration<double>(stalled).count() / period + 1e-9));
    return std::max<qint64>(0, periods - m_stalledFramesCounted);
}

void Player::beginStall()
{
    if (!m_stallSince)
        m_stallSince = m_clock->now();
}

void Player::endStall()
{
    if (!m_stallSince)
        return;
    const qint64 periods = stalledFramesUncounted();
    m_stalled += std::max(std::chrono::nanoseconds(0), m_clock->now() - *m_stallSince);
    m_stallSince.reset();
    m_counts.dropped += periods;
    m_stalledFramesCounted += periods;
}

Player::FrameCounts Player::frameCounts() const
{
    FrameCounts counts = m_counts;
    // What the clock has made due since the last look.
    counts.dropped += framesPassedUncounted(playbackTime()) + stalledFramesUncounted();
    counts.footageReadAhead = m_earlierReadAhead + (m_readAhead ? m_readAhead->framesTaken() : 0);
    counts.footageDecodedOnDemand = m_earlierOnDemand + (m_readAhead ? m_readAhead->framesMissed() : 0);
    return counts;
}

int Player::footageTracksReadingAhead() const
{
    return m_readAhead ? m_readAhead->readingTracks() : 0;
}

std::shared_ptr<const RenderPlan> Player::planAt(const QMTime& t) const
{
    const std::shared_ptr<const VideoCompositionInstruction> instruction = instructionAt(t);
    const auto* drawn = dynamic_cast<const QMCompositionInstruction*>(instruction.get());
    return drawn ? std::shared_ptr<const RenderPlan>(instruction, &drawn->plan) : nullptr;
}

void Player::readAheadFrom(qint64 first)
{
    if (!m_readAhead)
        return;
    // The plan the frames are drawn from decides their sizes.
    std::shared_ptr<const RenderPlan> plan = planAt(frameTime(first));
    if (!plan) {
        m_readAhead->stop();
        return;
    }
    m_readAhead->start(first, frameDuration(), std::move(plan));
}

void Player::stopReadingAhead()
{
    if (m_readAhead)
        m_readAhead->stop();
}

void Player::startAudio()
{
    m_audioRunning = false;
    if (!m_audio || !m_mixer)
        return;
    const std::optional<qint64> first = media::AudioMixEngine::frameAt(m_time.mediaTime());
    m_audioRunning = m_audio->start(
        [mixer = m_mixer, volume = m_volume, frame = first.value_or(0)](float* out, qint64 frames) mutable {
            mixer->renderFrames(frame, frames, out);
            frame += frames;
            const float gain = volume->load(std::memory_order_relaxed);
            if (gain != 1.0f)
                std::for_each(out, out + frames * media::AudioMixEngine::channelCount,
                              [gain](float& sample) { sample *= gain; });
        });
    // The audio clock counts from the start of the output.
    if (m_audioRunning)
        m_anchorClock = m_clock->now();
}

void Player::stopAudio()
{
    if (m_audioRunning)
        m_audio->stop();
    m_audioRunning = false;
}

void Player::setFrame(QImage image, std::optional<QMTime> time)
{
    m_frameInstruction.reset();
    {
        const std::lock_guard lock(m_frameLock);
        m_frame = std::move(image);
        m_frameTime = time;
    }
    if (time && m_playing) {
        // Every frame due before this one and not shown was dropped. A
        // frame already counted (its period over) is not counted again.
        const qint64 index = frameIndex(*time);
        if (index >= m_firstUnshownIndex) {
            m_counts.dropped += index - m_firstUnshownIndex;
            m_firstUnshownIndex = index + 1;
            ++m_counts.shown;
        }
    }
    Q_EMIT frameChanged();
}

QImage Player::currentFrame() const
{
    const std::lock_guard lock(m_frameLock);
    return m_frame;
}

std::optional<QMTime> Player::currentFrameTime() const
{
    const std::lock_guard lock(m_frameLock);
    return m_frameTime;
}

Player::TimeObserverToken Player::addPeriodicTimeObserver(const QMTime& interval, std::function<void(QMTime)> callback)
{
    const TimeObserverToken token = m_nextToken++;
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::max(1, int(std::lround(interval.seconds() * 1000))));
    connect(timer, &QTimer::timeout, this, [this, token] {
        if (!m_playing)
            return;
        const auto found = m_observers.find(token);
        if (found == m_observers.end())
            return;
        const std::function<void(QMTime)> call = found->second.callback; // it may remove itself
        call(currentTime());
    });
    m_observers.emplace(token, Observer{timer, std::move(callback)});
    if (m_playing)
        timer->start();
    return token;
}

void Player::removeTimeObserver(TimeObserverToken token)
{
    const auto found = m_observers.find(token);
    if (found == m_observers.end())
        return;
    found->second.timer->stop();
    found->second.timer->deleteLater();
    m_observers.erase(found);
}

void Player::runObserverTimers(bool running)
{
    // A paused player wakes nobody up.
    for (const auto& [token, observer] : m_observers) {
        if (running)
            observer.timer->start();
        else
            observer.timer->stop();
    }
}

void Player::notifyObservers()
{
    std::vector<TimeObserverToken> tokens;
    for (const auto& [token, observer] : m_observers)
        tokens.push_back(token);
    for (const TimeObserverToken token : tokens) {
        const auto found = m_observers.find(token);
        if (found == m_observers.end())
            continue;
        const std::function<void(QMTime)> call = found->second.callback;
        call(currentTime());
    }
}
