// Seeking, playing, pausing, stepping and the observers that follow the
// player while it plays.

#include "playback/PlaybackController.h"

#include "playback/FutureContinuation.h"

#include <QPointer>
#include <QPromise>

#include <algorithm>
#include <memory>
#include <utility>

using playback_detail::whenFinished;

namespace {

QFuture<bool> resolved(bool value)
{
    QPromise<bool> promise;
    promise.start();
    promise.addResult(value);
    promise.finish();
    return promise.future();
}

} // namespace

void PlaybackController::setCurrentTime(const QMTime& time)
{
    if (m_currentTime == time)
        return;
    m_currentTime = time;
    Q_EMIT currentTimeChanged();
}

void PlaybackController::setPlaying(bool playing)
{
    if (m_isPlaying == playing)
        return;
    m_isPlaying = playing;
    Q_EMIT isPlayingChanged();
}

// The current time moves at once, while the displayed time waits for the player's answer. The
// future gives true only if the player finished the seek and no newer seek began meanwhile.
QFuture<bool> PlaybackController::seek(const QMTime& time, bool precise)
{
    if (!m_composition) {
        setCurrentTime(time);
        if (m_onTimeChange)
            m_onTimeChange(time);
        return resolved(false);
    }
    // The upper bound is the end of the last frame, so that the end itself
    // can be shown.
    const QMTime target = QMTime::clamp(m_composition->frameRate.snapped(time), QMTime::zero, m_composition->duration);
    setCurrentTime(target);
    if (m_onTimeChange)
        m_onTimeChange(target);
    if (!m_player->currentItem()) {
        setDisplayedTime(target);
        return resolved(false);
    }

    // A refresh's seek still waiting to start would take the player back to
    // the time before this one; this seek draws the new look anyway.
    if (!m_isScrubbing)
        m_pendingScrubTime.reset();
    // Raised before the player is asked, because Player::seek answers the seek it replaces with
    // false. With seeks 4 and 5 under way, the answer to 4 finds 5 here, leaves m_isSeeking set
    // and gives false.
    const qint64 generation = ++m_seekGeneration;
    m_isSeeking = true;
    const QMTime tolerance = precise ? QMTime::zero : QMTime(48, 600);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> result = promise->future();
    whenFinished(this, m_player->seek(target, tolerance, tolerance),
                 [this, generation, target, promise](bool finished) {
                     const bool newest = generation == m_seekGeneration;
                     // Done even when the player answers false: m_isSeeking left set would make
                     // onPlayerTime ignore the player from then on.
                     if (newest) {
                         m_isSeeking = false;
                         setDisplayedTime(target);
                     }
                     promise->addResult(newest && finished);
                     promise->finish();
                 });
    return result;
}

// The target is worked out when the queued call runs, not when it is asked for. The second
// function also runs after a seek that failed or was overtaken, as the result is ignored.
void PlaybackController::seekLater(std::function<QMTime()> time, std::function<void()> then)
{
    QMetaObject::invokeMethod(
        this,
        [this, time = std::move(time), then = std::move(then)] {
            QFuture<bool> seeking = seek(time());
            if (then)
                whenFinished(this, std::move(seeking), [then](bool) { then(); });
        },
        Qt::QueuedConnection);
}

void PlaybackController::play()
{
    if (!m_player->currentItem())
        return;
    if (m_composition) {
        const QMTimeRange range = m_composition->renderRange();
        // At 30 frames per second and a range ending at 10 s, playing from 299/30 s or later
        // starts over. The seek is queued, so it reaches a player already playing, which goes on
        // from the new time.
        if (m_currentTime >= range.end() - m_composition->frameDuration())
            seekLater([start = range.start] { return start; });
    }
    m_player->play();
    setPlaying(true);
}

void PlaybackController::pause()
{
    m_player->pause();
    setPlaying(false);
}

void PlaybackController::togglePlayback()
{
    if (m_isPlaying)
        pause();
    else
        play();
}

void PlaybackController::stop()
{
    goToStart();
}

void PlaybackController::goToStart()
{
    pause();
    // The composition is read when the seek runs: it may change meanwhile.
    seekLater([this] { return m_composition ? m_composition->renderRange().start : QMTime::zero; });
}

void PlaybackController::goToEnd()
{
    if (!m_composition)
        return;
    pause();
    const FrameRate& rate = m_composition->frameRate;
    // 300 frames up to the end give frame 299, the last one to start before it; no frames give 0
    // instead of -1.
    const qint64 frame = std::max<qint64>(0, rate.frameCountFor(m_composition->renderRange().end()) - 1);
    seekLater([target = rate.timeForFrame(frame)] { return target; });
}

void PlaybackController::stepFrames(qint64 frames)
{
    if (!m_composition)
        return;
    const FrameRate& rate = m_composition->frameRate;
    // No upper bound here: the seek keeps the result within the duration.
    const qint64 frame = std::max<qint64>(0, rate.frameIndexAt(m_currentTime) + frames);
    const QMTime target = rate.timeForFrame(frame);
    // Player::pause reports its time to the observers, which can change m_currentTime, so the
    // target is worked out first.
    pause();
    seekLater([target] { return target; });
}

void PlaybackController::addTimeObserver()
{
    QPointer<PlaybackController> self(this);
    m_timeObserver = m_player->addPeriodicTimeObserver(QMTime(1, 60), [self](QMTime time) {
        if (self)
            self->onPlayerTime(time);
    });
}

void PlaybackController::onPlayerTime(const QMTime& playerTime)
{
    // A position reported while a seek is under way would overwrite the time that seek has already
    // set.
    if (m_isSeeking || m_isScrubbing)
        return;
    const QMTime t = m_composition ? m_composition->frameRate.snapped(playerTime) : playerTime;
    if (t == m_currentTime)
        return;
    setCurrentTime(t);
    setDisplayedTime(t);
    if (m_onTimeChange)
        m_onTimeChange(t);
    enforceWorkArea(t);
}

void PlaybackController::enforceWorkArea(const QMTime& t)
{
    if (!m_isPlaying || !m_composition)
        return;
    const QMTimeRange range = m_composition->renderRange();
    // The player stops by itself only at the end of its item, so a range that ends earlier is
    // enforced here.
    if (t < range.end())
        return;
    if (m_isLooping)
        seekLater([start = range.start] { return start; });
    else
        pause();
}

void PlaybackController::observeEnd()
{
    // finishRebuild comes here after each new item; with the old connection left in place, one end
    // would be handled twice.
    disconnect(m_endObserver);
    m_endObserver =
        connect(m_player.get(), &Player::didPlayToEnd, this, &PlaybackController::onPlayedToEnd, Qt::QueuedConnection);
}

void PlaybackController::onPlayedToEnd()
{
    if (!m_isLooping) {
        setPlaying(false);
        return;
    }
    // m_isPlaying stays set while looping. The player is told to play once the seek has been
    // answered, which does nothing if it is still playing.
    seekLater([this] { return m_composition ? m_composition->renderRange().start : QMTime::zero; },
              [this] { m_player->play(); });
}
