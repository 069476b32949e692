#pragma once

// The one road by which the timeline moves the playhead continuously: the
// ruler, a drag on the empty rows and the playhead's grab strip each call
// `scrub` on every change and `endScrub` once at the end. A scrub that
// starts while the composition plays pauses it; playback resumes once the
// scrub has ended and the player has settled precisely on the scrubbed
// frame. A scrub that starts while the previous one's resume is still
// waiting for the player takes that resume over: it happens once, after the
// new scrub ends. Ending twice, or without a scrub, does nothing.

#include "model/animation/QMTime.h"

#include <QFuture>
#include <QObject>

class PlaybackController;

// What a scrub needs of the window's player; the timeline's tests give a
// player whose end of scrub finishes when they say.
class ScrubPlayer {
public:
    virtual ~ScrubPlayer() = default;
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void beginScrub() = 0;
    virtual void scrub(const QMTime& time) = 0;
    // Finishes once the player has waited for its last scrub seek and
    // sought precisely to the playhead.
    virtual QFuture<void> endScrub() = 0;
};

// The window's playback controller as a scrub player.
class PlaybackScrubPlayer final : public ScrubPlayer {
public:
    explicit PlaybackScrubPlayer(PlaybackController& playback) : m_playback(playback) {}
    bool isPlaying() const override;
    void play() override;
    void pause() override;
    void beginScrub() override;
    void scrub(const QMTime& time) override;
    QFuture<void> endScrub() override;

private:
    PlaybackController& m_playback;
};

class TimelineScrub : public QObject {
    Q_OBJECT

public:
    // The player must outlive the scrub.
    explicit TimelineScrub(ScrubPlayer& player, QObject* parent = nullptr);

    bool isScrubbing() const { return m_isScrubbing; }
    bool wasPlayingBeforeScrub() const { return m_wasPlayingBeforeScrub; }

    // Every change of a scrubbing gesture, the first included: `time` is
    // the frame-aligned time under the pointer.
    void scrub(const QMTime& time);
    // The end of the gesture, or of a gesture that lost the mouse.
    void endScrub();

Q_SIGNALS:
    void isScrubbingChanged();

private:
    ScrubPlayer& m_player;
    bool m_isScrubbing = false;
    bool m_wasPlayingBeforeScrub = false;
    // Tells the pending resume of an ended scrub from a later scrub's.
    quint64 m_scrubGeneration = 0;
};
