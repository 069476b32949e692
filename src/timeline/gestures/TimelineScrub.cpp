/*
 * Forwards scrubs to the player and restores playback after them. The first `scrub` of a gesture
 * pauses and opens the player's scrub, later ones only seek, and `endScrub` resumes
 * asynchronously.
 */
#include "timeline/gestures/TimelineScrub.h"

#include "playback/PlaybackController.h"

bool PlaybackScrubPlayer::isPlaying() const
{
    return m_playback.isPlaying();
}

void PlaybackScrubPlayer::play()
{
    m_playback.play();
}

void PlaybackScrubPlayer::pause()
{
    m_playback.pause();
}

void PlaybackScrubPlayer::beginScrub()
{
    m_playback.beginScrub();
}

void PlaybackScrubPlayer::scrub(const QMTime& time)
{
    m_playback.scrub(time);
}

QFuture<void> PlaybackScrubPlayer::endScrub()
{
    return m_playback.endScrub();
}

TimelineScrub::TimelineScrub(ScrubPlayer& player, QObject* parent) : QObject(parent), m_player(player)
{
}

void TimelineScrub::scrub(const QMTime& time)
{
    if (!m_isScrubbing) {
        m_isScrubbing = true;
        // A resume still waiting for the previous scrub's end is dropped;
        // `m_wasPlayingBeforeScrub` carries it over to this scrub's end.
        ++m_scrubGeneration;
        // The flag is only ever set here, not cleared: after a quick second scrub the player is
        // still paused, yet playback is still owed.
        if (m_player.isPlaying()) {
            m_wasPlayingBeforeScrub = true;
            m_player.pause();
        }
        m_player.beginScrub();
        Q_EMIT isScrubbingChanged();
    }
    m_player.scrub(time);
}

void TimelineScrub::endScrub()
{
    if (!m_isScrubbing)
        return;
    m_isScrubbing = false;
    Q_EMIT isScrubbingChanged();
    // If scrub 1 ends and scrub 2 begins before the player settles, the counter goes from 1 to 2
    // and the first continuation returns without playing.
    const quint64 generation = m_scrubGeneration;
    m_player.endScrub().then(this, [this, generation] {
        if (generation != m_scrubGeneration || !m_wasPlayingBeforeScrub)
            return;
        m_wasPlayingBeforeScrub = false;
        m_player.play();
    });
}
