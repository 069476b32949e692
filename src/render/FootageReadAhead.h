#pragma once

// Decodes the footage of a playing timeline ahead of the frames asked for,
// so that the compositor's worker only composes. While the player plays,
// each footage track showing at the frames being drawn decodes on a thread
// of its own, frame after frame of the composition's rate, each at the size
// the plan draws it at, into a small bounded queue; the worker takes its
// frames from there, waiting when a track's thread is about to decode the
// one it needs. A track's thread stops at the end of the segment it reads,
// and every thread stops at a pause or a seek (stop(), and start() again
// from the new place). What the queues do not hold (a frame between frame
// times, a track past its segment, more tracks than read ahead) the caller
// decodes through its frame source, as when paused.
//
// Given the pool of readers the frame source decodes through, a track's
// thread leases its reader from there and gives it back when it ends: the
// file and decoder that drew the paused frame (or the frames before a
// pause) go on from where they stand, instead of a new decoder starting
// cold. Opening a decoder for large footage, with its threads and their
// buffers, costs more than several frames of decoding.
//
// Memory: a track's queue holds at most `maxQueuedFrames` frames, and the
// queues together at most `maxQueuedBytes`, shared evenly among the tracks,
// except that each track may always hold two frames whatever their size
// (two 4K frames take 66 MB); at most `maxTracks` tracks read ahead at
// once. With the frame each thread is decoding, the bound is
// maxQueuedBytes, or three frames per track where that is more.

#include "platform/image/Image.h"
#include "render/RenderPlan.h"
#include "render/TimelineFrameSource.h"

#include <QSize>

class VideoReaderPool;

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

class FootageReadAhead {
public:
    static constexpr int maxQueuedFrames = 6;
    static constexpr qint64 maxQueuedBytes = qint64(192) << 20;
    static constexpr int maxTracks = 8;
    // A track whose segment starts within this many frames of a frame being
    // drawn starts reading ahead before it shows.
    static constexpr int prerollFrames = 15;

    // The size frames are decoded at: the share of the stored size the plan
    // draws them at (playback), or the stored size (export, which draws at
    // full quality whatever the placement).
    enum class FrameSize { asDrawn, stored };

    // Reads the tracks of `timeline` (its footage tracks as `plan` names
    // them), at `size`, through readers leased from `pool` when there is
    // one (the lanes keep the pool alive until their threads end).
    explicit FootageReadAhead(media::MediaTimeline timeline, FrameSize size = FrameSize::asDrawn,
                              std::shared_ptr<VideoReaderPool> pool = nullptr);
    // Stops every track's thread; waits for none (a thread ends on its own
    // after the frame it is decoding).
    ~FootageReadAhead();
    FootageReadAhead(const FootageReadAhead&) = delete;
    FootageReadAhead& operator=(const FootageReadAhead&) = delete;

    // Reads ahead from frame `firstFrame` on (frame n lies at n ×
    // `frameDuration`), each frame at the share of its stored size that
    // FrameCompositor::footageScale gives for `plan` (at scale 1 for
    // FrameSize::stored). While reading ahead
    // already (a seek or a new look while playing), a track whose thread
    // reads the segment at the first frame goes on from there with the new
    // plan, keeping its open file; the others stop.
    void start(qint64 firstFrame, const QMTime& frameDuration, std::shared_ptr<const RenderPlan> plan);
    // A new look while reading ahead: every track's thread goes on from
    // where it is, decoding the frames it has not decoded yet at the sizes
    // `plan` draws them at; what it queued stays.
    void setPlan(std::shared_ptr<const RenderPlan> plan);
    // Stops reading ahead and lets go of what was read.
    void stop();
    bool isRunning() const;

    // The frame of `track` at composition time `t` decoded at `scale`, from
    // the track's queue; none when no thread reads it ahead (ask the frame
    // source then): a time between frame times, a track that is not the
    // plan's footage, one past the limits. From the thread that draws the
    // frames. `catchingUp` (when given) grows by the time spent waiting
    // while the thread decoded frames before the one asked for (sent ahead,
    // it decodes on through frames nobody draws).
    std::optional<imaging::Image> take(std::int32_t track, const QMTime& t, double scale,
                                       std::chrono::nanoseconds* catchingUp = nullptr);

    // Frames taken from the queues and frames asked for that they did not
    // hold, since the start.
    qint64 framesTaken() const { return m_taken.load(); }
    qint64 framesMissed() const { return m_missed.load(); }
    // Tracks whose thread is still reading.
    int readingTracks() const;

private:
    struct Lane;

    // The frame index of `t`, when it is a frame time.
    std::optional<qint64> frameIndexOf(const QMTime& t) const;
    QMTime frameTime(qint64 index) const;
    // The lane of `track`, started for frame `index` on when it has a
    // segment there and the limits allow; null otherwise. Under m_lock.
    std::shared_ptr<Lane> laneFor(std::int32_t track, qint64 index);
    std::shared_ptr<Lane> startLane(std::int32_t track, const media::TimelineSegment& segment, qint64 first);
    // Stops the lane of `track` and forgets it. Under m_lock.
    void dropLane(std::int32_t track);
    // Starts the lanes of segments that begin within the preroll of frame
    // `index`. Under m_lock.
    void preroll(qint64 index);
    static void read(const std::shared_ptr<Lane>& lane);

    const media::MediaTimeline m_timeline;
    const FrameSize m_frameSize;
    const std::shared_ptr<VideoReaderPool> m_pool;
    mutable std::mutex m_lock; // the lanes and the run's settings below
    std::map<std::int32_t, std::shared_ptr<Lane>> m_lanes;
    bool m_running = false;
    QMTime m_frameDuration;
    std::shared_ptr<const RenderPlan> m_plan;
    std::set<std::int32_t> m_footageTracks; // of the plan
    // Shared with the lanes: how many of them hold frames now.
    std::shared_ptr<std::atomic<int>> m_laneCount = std::make_shared<std::atomic<int>>(0);
    std::atomic<qint64> m_taken{0};
    std::atomic<qint64> m_missed{0};
};
