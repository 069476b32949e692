#include "render/FootageReadAhead.h"

#include "platform/media/VideoReaderPool.h"
#include "platform/media/VideoTrackReader.h"
#include "render/FrameCompositor.h"
#include "render/MediaAssetCache.h"

#include <condition_variable>
#include <deque>
#include <list>
#include <thread>

#include <pthread.h>

namespace {

// A thread sent ahead (drawing fell behind) decodes on to a frame up to
// this far away rather than seek to the keyframe before it.
constexpr double readOnSeconds = 1.0;

// Whether `t` lies in the segment's stretch of the timeline.
bool inSegment(const media::TimelineSegment& segment, const QMTime& t)
{
    return QMTime::compareExact(t, QMTime::fromMediaTime(segment.timelineStart)) >= 0
        && QMTime::compareExact(t, QMTime::fromMediaTime(segment.timelineEnd())) < 0;
}

// floor(a / b) for a positive b.
qint64 floorQuotient(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return qint64(q);
}

// The threads that read ahead, joined once they have ended, and all of them
// when the program ends: a thread told to stop finishes the frame it is
// decoding first, and nobody waits for it meanwhile.
class ReadAheadThreads {
public:
    static ReadAheadThreads& shared()
    {
        // The asset cache the threads probe through is made first, so that
        // it outlives them at exit.
        MediaAssetCache::shared();
        static ReadAheadThreads threads;
        return threads;
    }

    ~ReadAheadThreads()
    {
        std::list<Running> all;
        {
            const std::lock_guard guard(m_lock);
            all.swap(m_threads);
        }
        for (Running& running : all)
            running.thread.join();
    }

    template <class Work>
    void start(Work work)
    {
        std::list<Running> ended;
        const std::lock_guard guard(m_lock);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            const auto next = std::next(it);
            if (it->done->load())
                ended.splice(ended.end(), m_threads, it);
            it = next;
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        m_threads.push_back(Running{std::thread([work = std::move(work), done] {
                                        pthread_setname_np(pthread_self(), "qm-readahead");
                                        work();
                                        done->store(true);
                                    }),
                                    done});
        // Threads that have ended return at once.
        for (Running& running : ended)
            running.thread.join();
    }

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_lock;
    std::list<Running> m_threads;
};

} // namespace

struct FootageReadAhead::Lane {
    struct Entry {
        qint64 index = 0;
        double scale = 1;
        std::optional<imaging::Image> picture; // none: the file broke there
        qint64 bytes = 0;
    };

    std::int32_t track = 0;
    media::TimelineSegment segment;
    QMTime frameDuration;
    std::shared_ptr<const RenderPlan> plan;
    std::shared_ptr<std::atomic<int>> laneCount;
    bool storedSize = false;               // frames at scale 1 whatever the plan
    std::shared_ptr<VideoReaderPool> pool; // may be null

    std::mutex lock; // everything below
    std::condition_variable changed;
    std::deque<Entry> queue;
    qint64 queuedBytes = 0;
    qint64 lastBytes = 0; // of the last frame decoded
    qint64 next = 0;      // the frame the thread decodes next
    qint64 readerAt = 0;  // the frame after the last one decoded
    std::optional<qint64> jumpTo;
    bool stopped = false; // told to stop
    bool ended = false;   // the thread reads no more

    QMTime timeOf(qint64 index) const { return QMTime(index * frameDuration.value, frameDuration.timescale); }

    // Whether the queue may take one more frame. Under the lock.
    bool hasRoom() const
    {
        if (queue.size() < 2)
            return true;
        const qint64 budget = maxQueuedBytes / std::max(1, laneCount->load());
        return int(queue.size()) < maxQueuedFrames && queuedBytes + lastBytes <= budget;
    }

    void dropFront()
    {
        queuedBytes -= queue.front().bytes;
        queue.pop_front();
    }

    // Tells the thread to stop and lets go of the frames. Under the lock.
    void stop()
    {
        stopped = true;
        queue.clear();
        queuedBytes = 0;
        changed.notify_all();
    }
};

FootageReadAhead::FootageReadAhead(media::MediaTimeline timeline, FrameSize size,
                                   std::shared_ptr<VideoReaderPool> pool)
    : m_timeline(std::move(timeline)), m_frameSize(size), m_pool(std::move(pool))
{
}

FootageReadAhead::~FootageReadAhead()
{
    stop();
}

std::optional<qint64> FootageReadAhead::frameIndexOf(const QMTime& t) const
{
    if (!m_frameDuration.isPositive() || t.timescale <= 0)
        return std::nullopt;
    const qint64 index =
        floorQuotient(__int128(t.value) * m_frameDuration.timescale, __int128(t.timescale) * m_frameDuration.value);
    if (QMTime::compareExact(frameTime(index), t) != 0)
        return std::nullopt;
    return index;
}

QMTime FootageReadAhead::frameTime(qint64 index) const
{
    return QMTime(index * m_frameDuration.value, m_frameDuration.timescale);
}

void FootageReadAhead::start(qint64 firstFrame, const QMTime& frameDuration, std::shared_ptr<const RenderPlan> plan)
{
    if (!plan || !frameDuration.isPositive()) {
        stop();
        return;
    }
    std::map<std::int32_t, std::shared_ptr<Lane>> stopping;
    {
        const std::lock_guard guard(m_lock);
        if (!m_running || QMTime::compareExact(frameDuration, m_frameDuration) != 0)
            stopping.swap(m_lanes);
        m_running = true;
        m_frameDuration = frameDuration;
        m_plan = std::move(plan);
        m_footageTracks.clear();
        for (const auto& [layer, track] : m_plan->videoTrackIDs)
            m_footageTracks.insert(track);
        // A lane still reading the segment at the first frame goes on from
        // there with the new plan (a new look while playing, a seek within
        // the footage): its reader is open and where it is wanted, or close.
        const QMTime first = frameTime(firstFrame);
        for (auto it = m_lanes.begin(); it != m_lanes.end();) {
            Lane& lane = *it->second;
            const std::lock_guard laneGuard(lane.lock);
            if (lane.ended || !m_footageTracks.count(it->first) || !inSegment(lane.segment, first)) {
                stopping.insert(*it);
                it = m_lanes.erase(it);
                continue;
            }
            lane.plan = m_plan;
            const bool queued =
                !lane.queue.empty() && lane.queue.front().index <= firstFrame && firstFrame <= lane.queue.back().index;
            if (queued) {
                while (lane.queue.front().index < firstFrame)
                    lane.dropFront();
            } else if (!(lane.queue.empty() && lane.next == firstFrame && !lane.jumpTo)) {
                lane.queue.clear();
                lane.queuedBytes = 0;
                lane.jumpTo = firstFrame;
            }
            lane.changed.notify_all();
            ++it;
        }
        // The tracks showing at the first frame start at once, the others
        // when their segment comes near or a frame asks for them.
        for (const std::int32_t track : m_footageTracks)
            laneFor(track, firstFrame);
        preroll(firstFrame);
    }
    for (const auto& [track, lane] : stopping) {
        const std::lock_guard guard(lane->lock);
        lane->stop();
    }
}

void FootageReadAhead::setPlan(std::shared_ptr<const RenderPlan> plan)
{
    if (!plan)
        return;
    const std::lock_guard guard(m_lock);
    if (!m_running)
        return;
    m_plan = std::move(plan);
    for (const auto& [track, lane] : m_lanes) {
        const std::lock_guard laneGuard(lane->lock);
        lane->plan = m_plan;
    }
}

void FootageReadAhead::stop()
{
    std::map<std::int32_t, std::shared_ptr<Lane>> lanes;
    {
        const std::lock_guard guard(m_lock);
        m_running = false;
        lanes.swap(m_lanes);
        m_plan.reset();
    }
    for (const auto& [track, lane] : lanes) {
        const std::lock_guard guard(lane->lock);
        lane->stop();
    }
}

bool FootageReadAhead::isRunning() const
{
    const std::lock_guard guard(m_lock);
    return m_running;
}

int FootageReadAhead::readingTracks() const
{
    const std::lock_guard guard(m_lock);
    int reading = 0;
    for (const auto& [track, lane] : m_lanes) {
        const std::lock_guard laneGuard(lane->lock);
        reading += lane->ended ? 0 : 1;
    }
    return reading;
}

std::shared_ptr<FootageReadAhead::Lane> FootageReadAhead::laneFor(std::int32_t track, qint64 index)
{
    const QMTime t = frameTime(index);
    if (const auto found = m_lanes.find(track); found != m_lanes.end()) {
        // A lane stays for its segment; the track's next segment gets one
        // of its own.
        if (inSegment(found->second->segment, t))
            return found->second;
        dropLane(track);
    }
    if (!m_running)
        return nullptr;
    const std::optional<media::TimelineSegment> segment = m_timeline.segmentAt(track, t.mediaTime());
    if (!segment)
        return nullptr;
    return startLane(track, *segment, index);
}

void FootageReadAhead::dropLane(std::int32_t track)
{
    const auto found = m_lanes.find(track);
    if (found == m_lanes.end())
        return;
    // Held here until after its lock is let go: the map's may be the last.
    const std::shared_ptr<Lane> lane = std::move(found->second);
    m_lanes.erase(found);
    const std::lock_guard guard(lane->lock);
    lane->stop();
}

std::shared_ptr<FootageReadAhead::Lane>
FootageReadAhead::startLane(std::int32_t track, const media::TimelineSegment& segment, qint64 first)
{
    // Lanes that have read their segment to the end make room. (The map may
    // hold a lane's last reference: it goes only once its lock is free.)
    for (auto it = m_lanes.begin(); it != m_lanes.end();) {
        bool done = false;
        {
            const std::lock_guard guard(it->second->lock);
            done = it->second->ended && it->second->queue.empty();
        }
        it = done ? m_lanes.erase(it) : std::next(it);
    }
    if (int(m_lanes.size()) >= maxTracks)
        return nullptr;
    auto lane = std::make_shared<Lane>();
    lane->track = track;
    lane->segment = segment;
    lane->frameDuration = m_frameDuration;
    lane->plan = m_plan;
    lane->laneCount = m_laneCount;
    lane->storedSize = m_frameSize == FrameSize::stored;
    lane->pool = m_pool;
    lane->next = first;
    lane->readerAt = first;
    m_lanes.emplace(track, lane);
    ++*m_laneCount;
    ReadAheadThreads::shared().start([lane] { read(lane); });
    return lane;
}

void FootageReadAhead::preroll(qint64 index)
{
    const QMTime from = frameTime(index);
    const QMTime horizon = frameTime(index + prerollFrames);
    for (const auto& [layer, track] : m_plan->videoTrackIDs) {
        if (const auto found = m_lanes.find(track); found != m_lanes.end()) {
            const std::lock_guard guard(found->second->lock);
            if (!found->second->ended)
                continue;
        }
        const media::TimelineTrack* timelineTrack = m_timeline.track(track);
        if (!timelineTrack)
            continue;
        for (const media::TimelineSegment& segment : timelineTrack->segments) {
            const QMTime start = QMTime::fromMediaTime(segment.timelineStart);
            if (QMTime::compareExact(start, from) <= 0 || QMTime::compareExact(start, horizon) > 0)
                continue;
            // The segment's first frame time.
            qint64 first = floorQuotient(__int128(start.value) * m_frameDuration.timescale,
                                         __int128(start.timescale) * m_frameDuration.value);
            if (QMTime::compareExact(frameTime(first), start) < 0)
                ++first;
            if (inSegment(segment, frameTime(first))) {
                dropLane(track);
                startLane(track, segment, first);
            }
            break;
        }
    }
}

std::optional<imaging::Image> FootageReadAhead::take(std::int32_t track, const QMTime& t, double scale,
                                                     std::chrono::nanoseconds* catchingUp)
{
    std::shared_ptr<Lane> lane;
    std::optional<qint64> index;
    {
        const std::lock_guard guard(m_lock);
        if (!m_running || !m_footageTracks.count(track))
            return std::nullopt;
        index = frameIndexOf(t);
        if (index) {
            lane = laneFor(track, *index);
            if (m_running)
                preroll(*index);
        }
    }
    if (!lane) {
        ++m_missed;
        return std::nullopt;
    }
    std::unique_lock guard(lane->lock);
    for (;;) {
        // Frames before the one asked for are not wanted any more.
        bool dropped = false;
        while (!lane->queue.empty() && lane->queue.front().index < *index) {
            lane->dropFront();
            dropped = true;
        }
        if (dropped)
            lane->changed.notify_all();
        if (!lane->queue.empty() && lane->queue.front().index == *index) {
            Lane::Entry entry = std::move(lane->queue.front());
            lane->dropFront();
            lane->changed.notify_all();
            if (!entry.picture || entry.scale != scale)
                break;
            ++m_taken;
            return std::move(entry.picture);
        }
        // The frame the thread decodes next, once it has gone where it was
        // sent.
        const qint64 next = lane->jumpTo.value_or(lane->next);
        if (lane->stopped || lane->ended || *index < next || !inSegment(lane->segment, t))
            break;
        // Far ahead of the thread (drawing fell behind and the player aims
        // later): the thread goes there straight away.
        if (*index > next + maxQueuedFrames) {
            lane->jumpTo = *index;
            lane->changed.notify_all();
        }
        // Frames before the one asked for still to decode: catching up.
        const bool behind = *index > lane->readerAt;
        const auto waitFrom = std::chrono::steady_clock::now();
        lane->changed.wait(guard);
        if (catchingUp && behind)
            *catchingUp += std::chrono::steady_clock::now() - waitFrom;
    }
    ++m_missed;
    return std::nullopt;
}

void FootageReadAhead::read(const std::shared_ptr<Lane>& lane)
{
    // A reader of the pool's (the one that drew the frames before, when it
    // is idle) or one of the lane's own.
    std::optional<VideoReaderPool::Lease> lease;
    std::unique_ptr<VideoTrackReader> own;
    VideoTrackReader* reader = nullptr;
    if (const std::optional<int> ordinal = TimelineFrameSource::videoTrackOrdinal(lane->segment)) {
        try {
            if (lane->pool) {
                lease.emplace(lane->pool->acquire(lane->segment.path, *ordinal));
                reader = &**lease;
            } else {
                own = std::make_unique<VideoTrackReader>(lane->segment.path, *ordinal);
                reader = own.get();
            }
        } catch (const std::exception&) {
            // A file that cannot be opened is left to the frame source.
        }
    }
    while (reader) {
        qint64 index = 0;
        std::shared_ptr<const RenderPlan> plan;
        {
            std::unique_lock guard(lane->lock);
            lane->changed.wait(guard, [&] { return lane->stopped || lane->jumpTo || lane->hasRoom(); });
            if (lane->stopped)
                break;
            if (lane->jumpTo) {
                lane->next = *lane->jumpTo;
                lane->jumpTo.reset();
            }
            index = lane->next;
            plan = lane->plan;
        }
        const QMTime t = lane->timeOf(index);
        // The end of the segment ends the reading.
        if (!inSegment(lane->segment, t))
            break;
        const double scale = lane->storedSize ? 1.0 : FrameCompositor::footageScale(*plan, lane->track, t);
        std::optional<imaging::Image> picture;
        try {
            const QSize size = VideoTrackReader::pictureSizeAt(reader->size(), scale);
            picture =
                reader->frameAt(TimelineFrameSource::sourceTime(lane->segment, t.mediaTime()), size, readOnSeconds)
                    .image();
        } catch (const std::exception&) {
            // The file broke here: what comes later is asked of the frame
            // source, which tells whether anything is left to read.
        }
        const std::lock_guard guard(lane->lock);
        lane->readerAt = index + 1;
        if (lane->stopped)
            break;
        if (lane->jumpTo || lane->next != index)
            continue; // asked to go elsewhere meanwhile
        const QRect extent = picture ? picture->extent() : QRect();
        const qint64 bytes = qint64(extent.width()) * extent.height() * qint64(sizeof(imaging::Pixel));
        lane->queue.push_back(Lane::Entry{index, scale, picture, bytes});
        lane->queuedBytes += bytes;
        lane->lastBytes = bytes;
        lane->next = index + 1;
        lane->changed.notify_all();
        if (!picture)
            break;
    }
    own.reset();
    lease.reset();
    --*lane->laneCount;
    const std::lock_guard guard(lane->lock);
    lane->ended = true;
    lane->changed.notify_all();
}
