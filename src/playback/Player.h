#pragma once

// Plays one assembled composition: its frames drawn ahead of time by the
// compositor worker and shown when their time comes, its footage decoded
// ahead of them while playing (FootageReadAhead), its sound mixed and
// pulled by the audio output, both following one clock (the audio output's
// when it plays, else a monotonic clock). Seeks, a periodic time observer
// and the end of the item are reported on the GUI thread, which every
// function here is called from.

#include "playback/AudioOutput.h"
#include "playback/PlaybackClock.h"
#include "render/CompositionAssembler.h"
#include "render/StillPicture.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class FootageReadAhead;
class QMVideoCompositor;
class TimelineFrameSource;
class VideoReaderPool;
namespace media {
class AudioMixEngine;
}

class Player : public QObject {
    Q_OBJECT

public:
    enum class ActionAtItemEnd { pause, none };
    using TimeObserverToken = quint64;

    // Frames drawn ahead while playing, in flight or waiting for their time,
    // are at most this many.
    static constexpr int maxFramesInFlight = 3;
    // Playing starts (after play(), a seek or a new item while playing) once
    // the first frames drawn ahead are back, or after this long at most:
    // the footage decoders start cold (opening files, filling their threads
    // and buffers), and a clock already running would find those frames
    // late. A clock that moves only when told starts at once.
    static constexpr std::chrono::milliseconds maxStartWait{2000};

    // Plays through the system's default audio output when there is one.
    explicit Player(QObject* parent = nullptr);
    // Plays on `clock` (null: a monotonic clock) and through `audioOutput`
    // (null: silently).
    Player(std::unique_ptr<PlaybackClock> clock, std::unique_ptr<AudioOutput> audioOutput, QObject* parent = nullptr);
    ~Player() override;

    // Starts over with `item` at time zero (null: nothing to play, which
    // pauses). A playing player goes on playing the new item. Pending seeks
    // report false.
    void replaceCurrentItem(std::shared_ptr<const AssembledComposition> item);
    std::shared_ptr<const AssembledComposition> currentItem() const { return m_item; }
    // A new look over the same timeline and sound; frames drawn from now on
    // use it. Frames of the same size and rate drawn (or being drawn) with
    // the old look are still shown: those drawn ahead while playing in their
    // time, a pending seek's when it comes; paused, the seek then draws its
    // time again with the newest look before it lands. Frames of another
    // size or rate are drawn again.
    void setVideoComposition(VideoComposition composition);
    const VideoComposition& videoComposition() const { return m_videoComposition; }

    void play();
    void pause();
    bool isPlaying() const { return m_playing; }
    // Playing, with the clock still waiting for the first frames.
    bool isWaitingForFirstFrames() const { return m_starting; }
    // Whether a frame is being drawn: a seek's, or one ahead of playing.
    bool isDrawingFrames() const { return m_pendingSeek.has_value() || m_inFlight > 0; }
    float rate() const { return m_playing ? 1.0f : 0.0f; }
    float volume() const { return m_volume->load(); }
    // Kept within 0…1.
    void setVolume(float volume);
    ActionAtItemEnd actionAtItemEnd() const { return m_actionAtItemEnd; }
    void setActionAtItemEnd(ActionAtItemEnd action) { m_actionAtItemEnd = action; }

    // The playback position, within 0 and the item's duration.
    QMTime currentTime() const;
    // The length of the current item's timeline (zero without an item).
    QMTime itemDuration() const { return m_end; }

    // Moves to `time` (kept within the item) and shows the frame there. The
    // player always lands exactly on `time`, which any tolerance allows.
    // The future gives true once that frame is on screen, false when a newer
    // seek or item came first, when there is no item, or when the frame
    // could not be drawn.
    QFuture<bool> seek(const QMTime& time, const QMTime& toleranceBefore = QMTime::zero,
                       const QMTime& toleranceAfter = QMTime::zero);

    // Calls `callback` with the current time every `interval` while playing,
    // and once more when playback stops; on the GUI thread.
    TimeObserverToken addPeriodicTimeObserver(const QMTime& interval, std::function<void(QMTime)> callback);
    void removeTimeObserver(TimeObserverToken token);

    // The frame on screen (premultiplied BGRA, top row first; null when none)
    // and the composition time it was drawn at (the end of the item shows its
    // last frame). Safe from any thread.
    QImage currentFrame() const;
    std::optional<QMTime> currentFrameTime() const;

    // While playing, the clock makes one frame due every frame period; each
    // is either shown in its period or, once the period is over, dropped.
    // So over a stretch of playing, shown + dropped is the number of frame
    // periods the clock went through (within one for the period under way
    // at either end), whatever happened meanwhile. The counts are up to
    // date whenever they are read.
    struct FrameCounts {
        // Frames put on screen while playing within their own period.
        qint64 shown = 0;
        // Frames whose period went by while playing without their being
        // shown: drawn too late, overtaken by a later frame, thrown away
        // for a new look, or never drawn at all; and the periods the
        // picture stood still while playing started again after a seek or
        // a new item (the first start after play() is not counted: no
        // frame is due before the clock first moves).
        qint64 dropped = 0;
        // Frames the compositor finished, and the time it spent on them.
        qint64 drawn = 0;
        std::chrono::nanoseconds drawingTime{0};
        // Seeks asked of the player.
        qint64 seeks = 0;
        // Footage frames the drawing took from those decoded ahead, and
        // those it had to decode itself while playing.
        qint64 footageReadAhead = 0;
        qint64 footageDecodedOnDemand = 0;
    };
    FrameCounts frameCounts() const;
    // Footage tracks decoding ahead now.
    int footageTracksReadingAhead() const;
    // Whether the audio output clocks the current playback.
    bool isAudioClocked() const { return m_audioRunning; }

Q_SIGNALS:
    void didPlayToEnd();
    // The frame on screen changed; read it with currentFrame().
    void frameChanged();

private:
    struct ReadyFrame {
        QMTime time;
        QImage image;
    };
    struct PendingSeek {
        std::shared_ptr<QPromise<bool>> promise;
        QMTime time;
        quint64 serial = 0;
        // A new look came while its frame was being drawn.
        bool drawnWithOldLook = false;
    };

    QMTime playbackTime() const;
    QMTime frameDuration() const;
    qint64 frameIndex(const QMTime& t) const;
    QMTime frameTime(qint64 index) const;
    std::shared_ptr<const VideoCompositionInstruction> instructionAt(const QMTime& t) const;
    // The plan of the instruction at `t`; null when it draws none.
    std::shared_ptr<const RenderPlan> planAt(const QMTime& t) const;

    void tick();
    void present(const QMTime& now);
    void scheduleFrames(const QMTime& now);
    void reachEnd();
    // `inSequence`: a frame drawn ahead while playing, whose drawing time
    // tells how far ahead to aim.
    void startFrameRequest(const QMTime& time, std::function<void(QImage)> onMainThread, bool inSequence = false);
    void onAheadFrame(quint64 generation, QMTime time, QImage image);
    void startSeekRequest();
    void onSeekFrame(quint64 serial, QMTime time, QImage image,
                     std::shared_ptr<const VideoCompositionInstruction> instruction);
    // Whether the frame on screen is, for sure, the picture `instruction`
    // draws at `time`: paused, drawn by the same instruction at the same
    // size, and nothing of what it draws changes between the two times.
    bool showsSamePicture(const std::shared_ptr<const VideoCompositionInstruction>& instruction, const QMTime& time);
    // The start of the item's last frame.
    QMTime lastFrameTime() const;
    void showLastFrame();
    void resolvePendingSeek(bool finished);
    // Throws away the frames drawn ahead and those in flight; a pending seek
    // is asked for again.
    void discardFramesInFlight();
    void anchorAt(const QMTime& time);
    // Playing from m_time: the clock and the sound wait for the first
    // frames (see maxStartWait).
    void startWhenReady();
    // Starts the clock and the sound once the frames asked for at the start
    // are back or the wait is over.
    void startClockIfReady();
    void noteDrawingTime(std::chrono::nanoseconds drawing, std::chrono::nanoseconds catchingUp);
    void startAudio();
    void stopAudio();
    void setFrame(QImage image, std::optional<QMTime> time);
    void notifyObservers();
    // Counts as dropped the frames of this stretch of playing, before the
    // one at `now`, that were not shown.
    void countFramesPassed(const QMTime& now);
    // Those frames, not yet counted.
    qint64 framesPassedUncounted(const QMTime& now) const;
    // The frame periods of the clock that a restart while playing has
    // waited so far and that are not yet counted as dropped.
    qint64 stalledFramesUncounted() const;
    // A restart while playing waits for its first frames: the picture
    // stands still from now on.
    void beginStall();
    // The wait is over (the clock runs again, or playing stopped): its
    // periods count as dropped.
    void endStall();
    // The periodic observers' timers run while playing only.
    void runObserverTimers(bool running);
    // Footage decodes ahead from frame `first` on while playing.
    void readAheadFrom(qint64 first);
    void stopReadingAhead();

    std::unique_ptr<PlaybackClock> m_clock;
    std::unique_ptr<AudioOutput> m_audio;
    std::shared_ptr<VideoReaderPool> m_pool;         // shared with the threads reading ahead
    std::unique_ptr<QMVideoCompositor> m_compositor; // torn down first: its worker calls back into this

    std::shared_ptr<const AssembledComposition> m_item;
    VideoComposition m_videoComposition;
    std::shared_ptr<const TimelineFrameSource> m_source;
    std::shared_ptr<FootageReadAhead> m_readAhead;
    // Counts of the read-aheads of earlier items.
    qint64 m_earlierReadAhead = 0;
    qint64 m_earlierOnDemand = 0;
    std::shared_ptr<media::AudioMixEngine> m_mixer;
    QMTime m_end = QMTime::zero;

    bool m_playing = false;
    // Playing, but the clock waits for the first frames; since m_startAsked.
    bool m_starting = false;
    std::chrono::nanoseconds m_startAsked{0};
    bool m_audioRunning = false;
    bool m_endReported = false;
    ActionAtItemEnd m_actionAtItemEnd = ActionAtItemEnd::pause;
    std::shared_ptr<std::atomic<float>> m_volume;

    // The position while paused; while playing, the position at m_anchorClock.
    QMTime m_time = QMTime::zero;
    std::chrono::nanoseconds m_anchorClock{0};

    // Render-ahead: the generation tags frames so that discarded ones are
    // recognised when they come back.
    quint64 m_renderGeneration = 0;
    int m_inFlight = 0;
    qint64 m_nextFrameIndex = 0;
    // Seconds the worker takes to draw a frame, as lately measured: the
    // median of the last few frames drawn in sequence.
    double m_drawingEstimate = 0;
    std::deque<double> m_recentDrawing;
    // Seconds of that spent waiting for footage decoders to catch up.
    double m_catchingUpEstimate = 0;
    std::deque<double> m_recentCatchingUp;
    std::deque<ReadyFrame> m_ready;
    FrameCounts m_counts;
    // While playing: the first frame due that has not been shown, nor
    // counted as dropped.
    qint64 m_firstUnshownIndex = 0;
    // Whether the clock has moved since play(): a restart after that is a
    // stall of the playing, the first start is not.
    bool m_clockStarted = false;
    // While a restart waits, when it began waiting (on the clock); the time
    // all such waits took; and how many frame periods of it are counted.
    std::optional<std::chrono::nanoseconds> m_stallSince;
    std::chrono::nanoseconds m_stalled{0};
    qint64 m_stalledFramesCounted = 0;

    std::optional<PendingSeek> m_pendingSeek;
    quint64 m_seekSerial = 0;

    QTimer m_ticker;
    struct Observer {
        QTimer* timer = nullptr;
        std::function<void(QMTime)> callback;
    };
    std::map<TimeObserverToken, Observer> m_observers;
    TimeObserverToken m_nextToken = 1;

    // The instruction and size a seek's frame on screen was drawn with (none
    // for any other frame), and what the last instruction asked about says
    // of its times. Main thread only.
    std::shared_ptr<const VideoCompositionInstruction> m_frameInstruction;
    QSize m_frameRenderSize;
    std::shared_ptr<const VideoCompositionInstruction> m_stillInstruction;
    std::optional<StillPicture> m_still;

    mutable std::mutex m_frameLock; // the frame on screen, read from any thread
    QImage m_frame;
    std::optional<QMTime> m_frameTime;
};
