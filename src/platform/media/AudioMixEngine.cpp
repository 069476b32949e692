/*
 * Mixes tracks of file segments into stereo blocks, working in whole 48 kHz frames once the
 * constructor has rounded the timeline's times. A render is cut into blocks; for each block a
 * track's segments are decoded and added into one shared scratch buffer, the gain is applied, the
 * hook runs, and the result is added to the output. Segments keep their reader and half-used
 * buffer between blocks, so consecutive renders go on decoding while jumps may reopen files.
 * Segment state, scratch buffer and hooks belong to the rendering thread; errors cross threads
 * through preallocated slots and an atomic count.
 */
#include "platform/media/AudioMixEngine.h"

#include "platform/media/PcmReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace media {

namespace {

// A forward jump up to this far is read through rather than reopened: a
// reopen seeks and decodes a preroll, which costs about as much.
constexpr qint64 readThroughFrames = AudioMixEngine::sampleRate;

qint64 clampToInt64(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (v < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// numerator / denominator (> 0), rounded to the nearest, halves away from zero.
qint64 roundedQuotient(__int128 numerator, __int128 denominator)
{
    // Adding half before a truncating division rounds to the nearest; negatives are mirrored to
    // match. Time 1/90000 at 48000 gives (48000 + 45000) / 90000 = 1, and -1/90000 gives -1.
    const __int128 half = denominator / 2;
    const __int128 q = numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
    return clampToInt64(q);
}

// `time` in frames at `rate`.
std::optional<qint64> framesAt(const MediaTime& time, int rate)
{
    if (!time.isNumeric())
        return std::nullopt;
    return roundedQuotient(__int128(time.value) * rate, time.timescale);
}

// The frame at `rate` of the end of `start` + `duration`, from the exact sum,
// so that a range ends on the same frame whatever timescales its times use.
std::optional<qint64> endFramesAt(const MediaTime& start, const MediaTime& duration, int rate)
{
    if (!start.isNumeric() || !duration.isNumeric())
        return std::nullopt;
    // Rounding the two times apart could add a frame: 1/96000 + 1/96000 at 48000 would give 1 + 1
    // = 2, while the exact sum 1/48000 gives 1.
    const __int128 numerator =
        (__int128(start.value) * duration.timescale + __int128(duration.value) * start.timescale) * rate;
    return roundedQuotient(numerator, __int128(start.timescale) * duration.timescale);
}

} // namespace

void AudioVolume::setVolume(float volume, MediaTime time)
{
    m_changes.push_back({time, MediaTime::invalid(), volume, volume});
}

void AudioVolume::setVolumeRamp(float startVolume, float endVolume, MediaTimeRange range)
{
    m_changes.push_back({range.start, range.duration, startVolume, endVolume});
}

std::vector<AudioVolume::Change> AudioVolume::changesAt(int sampleRate) const
{
    std::vector<Change> changes;
    changes.reserve(m_changes.size());
    for (const Entry& entry : m_changes) {
        const std::optional<qint64> start = framesAt(entry.start, sampleRate);
        // A constant setting has no duration; a ramp needs one.
        const std::optional<qint64> end =
            entry.duration.valid ? endFramesAt(entry.start, entry.duration, sampleRate) : start;
        if (!start || !end)
            continue;
        // A ramp of zero or negative length becomes a step at its start, straight to the end
        // volume.
        changes.push_back({*start, std::max(*start, *end), entry.startVolume, entry.endVolume});
    }
    // The order among equal starts must survive, because `renderTrack` takes the last one begun.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.start < b.start; });
    return changes;
}

// One segment's place and its decoding progress. `start` and `end` count timeline frames, while
// `bufferStart` and `next` count from `start`. Reader and buffer outlive a block, so a half-used
// buffer feeds the next one.
struct AudioMixEngine::SegmentState {
    // Timeline frames [start, end).
    qint64 start = 0;
    qint64 end = 0;
    // The file's frame (at 48 kHz) heard at `start`.
    qint64 sourceFrame = 0;
    QString path;
    int audioTrack = 0;

    std::unique_ptr<PcmReader> reader;
    PcmBuffer buffer;
    int bufferUsed = 0;
    // The segment frame of the buffer's first frame.
    qint64 bufferStart = 0;
    // The segment frame the reader has been read up to.
    qint64 next = 0;
    // The reader has nothing more to give.
    bool exhausted = false;
    // Failed once: silent from then on.
    bool failed = false;

    // Drops the file and anything decoded from it. `next` is left stale, since `fillSegment` sets
    // it whenever it opens a reader; `failed` is left too, so a failed segment is not retried.
    void close()
    {
        reader.reset();
        buffer.frameCount = 0;
        buffer.samples.clear();
        bufferUsed = 0;
        exhausted = false;
    }
};

// A track in frame numbers. It is kept even when no segment survives, since its hook must still
// run.
struct AudioMixEngine::Track {
    std::vector<SegmentState> segments;
    std::vector<AudioVolume::Change> changes;
    AudioTrackHook hook;
};

std::optional<qint64> AudioMixEngine::frameAt(const MediaTime& time)
{
    return framesAt(time, sampleRate);
}

// The block size is held to 1..2^20: zero would keep `renderFrames` from advancing, and the upper
// bound limits the scratch buffer.
AudioMixEngine::AudioMixEngine(std::vector<AudioMixTrack> tracks, qint64 maxBlockFrames)
    : m_maxBlockFrames(std::clamp<qint64>(maxBlockFrames, 1, qint64(1) << 20))
{
    size_t segmentCount = 0;
    for (AudioMixTrack& source : tracks) {
        auto track = std::make_unique<Track>();
        track->changes = source.volume.changesAt(sampleRate);
        track->hook = std::move(source.hook);
        for (const AudioMixSegment& segment : source.segments) {
            const std::optional<qint64> start = frameAt(segment.timelineStart);
            const std::optional<qint64> end = endFramesAt(segment.timelineStart, segment.duration, sampleRate);
            const std::optional<qint64> sourceFrame = frameAt(segment.sourceStart);
            // A segment without a place or a length plays nothing, and nor
            // does one longer than frame numbers can count (no file holds
            // that much audio to play at a reachable time).
            qint64 length = 0;
            if (!start || !end || !sourceFrame || *end <= *start || __builtin_sub_overflow(*end, *start, &length))
                continue;
            SegmentState state;
            state.start = *start;
            state.end = *end;
            state.sourceFrame = *sourceFrame;
            state.path = segment.path;
            state.audioTrack = segment.audioTrack;
            track->segments.push_back(std::move(state));
        }
        segmentCount += track->segments.size();
        m_tracks.push_back(std::move(track));
    }
    // Sized for the largest block and shared by the tracks in turn, so each must be summed before
    // the next one renders.
    m_trackBuffer.assign(size_t(m_maxBlockFrames) * channelCount, 0.0f);
    m_errorSlots.resize(segmentCount);
}

// Defined here, where `Track` and `SegmentState` are complete, as destroying the `unique_ptr`s
// requires.
AudioMixEngine::~AudioMixEngine() = default;

void AudioMixEngine::render(MediaTime start, qint64 frames, float* out)
{
    if (!out || frames <= 0)
        return;
    const std::optional<qint64> startFrame = frameAt(start);
    if (!startFrame) {
        std::memset(out, 0, size_t(frames) * channelCount * sizeof(float));
        return;
    }
    renderFrames(*startFrame, frames, out);
}

void AudioMixEngine::renderFrames(qint64 startFrame, qint64 frames, float* out)
{
    if (!out || frames <= 0)
        return;
    std::memset(out, 0, size_t(frames) * channelCount * sizeof(float));
    // Frames past the last frame number stay silent.
    if (startFrame > std::numeric_limits<qint64>::max() - frames)
        frames = std::numeric_limits<qint64>::max() - startFrame;
    // Done at the first render rather than in the constructor, so that `prepare` runs on the
    // rendering thread.
    if (!m_prepared) {
        m_prepared = true;
        for (const auto& track : m_tracks) {
            if (track->hook.prepare)
                track->hook.prepare(AudioMixFormat{sampleRate, channelCount}, m_maxBlockFrames);
        }
    }
    for (qint64 done = 0; done < frames; done += m_maxBlockFrames) {
        const qint64 count = std::min(m_maxBlockFrames, frames - done);
        renderBlock(startFrame + done, count, out + done * channelCount);
    }
}

void AudioMixEngine::renderBlock(qint64 startFrame, qint64 frames, float* out)
{
    const size_t values = size_t(frames) * channelCount;
    for (const auto& track : m_tracks) {
        renderTrack(*track, startFrame, frames);
        for (size_t i = 0; i < values; ++i)
            out[i] += m_trackBuffer[i];
    }
}

void AudioMixEngine::renderTrack(Track& track, qint64 startFrame, qint64 frames)
{
    float* buffer = m_trackBuffer.data();
    std::memset(buffer, 0, size_t(frames) * channelCount * sizeof(float));
    const qint64 endFrame = startFrame + frames;

    bool audible = false;
    for (SegmentState& segment : track.segments) {
        if (segment.end <= startFrame || segment.start >= endFrame) {
            // Not playing here: a file is kept open only while it is read.
            if (segment.reader)
                segment.close();
            continue;
        }
        fillSegment(segment, std::max(startFrame, segment.start), std::min(endFrame, segment.end), startFrame, buffer);
        audible = true;
    }

    // Silence needs no gain. Otherwise the block is split into spans, each governed by one change,
    // and a span may hold a ramp part followed by a held part.
    if (audible && !track.changes.empty()) {
        const auto& changes = track.changes;
        // The last change that has begun by the block's first frame.
        auto current = std::upper_bound(changes.begin(), changes.end(), startFrame,
                                        [](qint64 frame, const AudioVolume::Change& c) { return frame < c.start; });
        // Signed, so that -1 can mean no change has begun. With starts 0, 100, 100 and a block at
        // frame 100, `upper_bound` lands on 3 and the index is 2, the later-added of the pair.
        qint64 index = qint64(current - changes.begin()) - 1;
        qint64 frame = startFrame;
        while (frame < endFrame) {
            while (index + 1 < qint64(changes.size()) && changes[size_t(index + 1)].start <= frame)
                ++index;
            const qint64 nextStart = index + 1 < qint64(changes.size()) ? changes[size_t(index + 1)].start
                                                                        : std::numeric_limits<qint64>::max();
            const qint64 spanEnd = std::min(endFrame, nextStart);
            if (index < 0) {
                frame = spanEnd; // before any change: unity gain
                continue;
            }
            const AudioVolume::Change& change = changes[size_t(index)];
            float* at = buffer + (frame - startFrame) * channelCount;
            if (frame < change.end) {
                const qint64 rampEnd = std::min(spanEnd, change.end);
                // In doubles: a ramp may span more frames than a qint64 difference holds.
                const double slope = (double(change.endVolume) - double(change.startVolume))
                                   / (double(change.end) - double(change.start));
                // The gain follows from the timeline position, not from a running total, so block
                // boundaries cause no step. A ramp from 0 to 1 over frames 0 to 48000 gives a
                // block beginning at 24000 a first gain of 0.5.
                const double first = double(change.startVolume) + slope * (double(frame) - double(change.start));
                static_assert(channelCount == 2, "the ramp loop is written for stereo");
                // A run is at most one block long, so an int counts it (and
                // the loop vectorises).
                const int run = int(rampEnd - frame);
                for (int i = 0; i < run; ++i) {
                    const float gain = float(first + slope * double(i));
                    at[2 * i] *= gain;
                    at[2 * i + 1] *= gain;
                }
                at += qint64(run) * channelCount;
                frame = rampEnd;
            }
            // Past a ramp's end, or for a constant setting, the end volume holds: a ramp ending at
            // frame 1000 of a 4096-frame block leaves 3096 frames to this branch.
            if (frame < spanEnd) {
                const float gain = change.endVolume;
                if (gain != 1.0f) {
                    for (qint64 i = 0, n = (spanEnd - frame) * channelCount; i < n; ++i)
                        at[i] *= gain;
                }
                frame = spanEnd;
            }
        }
    }

    // The hook runs on silence too, so that what it holds (an echo) decays.
    if (track.hook.process)
        track.hook.process(buffer, frames, channelCount);
}

// Adds timeline frames [from, to) of one segment to the block beginning at `blockStart`. The
// caller must clip the range to both segment and block, since offsets into `into` are not checked.
void AudioMixEngine::fillSegment(SegmentState& segment, qint64 from, qint64 to, qint64 blockStart, float* into)
{
    if (segment.failed)
        return;
    qint64 p = from - segment.start;
    const qint64 q = to - segment.start;

    // The reader is only read forward, so any step back reopens. A gap of 48000 frames is decoded
    // and discarded, one of 48001 reopens. An exhausted reader is kept for every forward move, as
    // it has nothing later to give.
    const bool reusable =
        segment.reader && p >= segment.next && (segment.exhausted || p - segment.next <= readThroughFrames);
    if (!reusable) {
        segment.close();
        PcmReaderSettings settings;
        settings.audioTrack = segment.audioTrack;
        settings.sampleRate = sampleRate;
        settings.channelCount = channelCount;
        // Opens at the file position of segment frame `p`, for just what the segment has left.
        // With `sourceFrame` 48000 and `p` 4800 that is frame 52800, or 1.1 s.
        settings.timeRange =
            MediaTimeRange{MediaTime::make(clampToInt64(__int128(segment.sourceFrame) + p), sampleRate),
                           MediaTime::make(clampToInt64(__int128(segment.end) - segment.start - p), sampleRate)};
        try {
            segment.reader = std::make_unique<PcmReader>(segment.path, settings);
        } catch (const MediaError& error) {
            segment.failed = true;
            recordError(error);
            return;
        } catch (const std::exception& error) {
            segment.failed = true;
            recordError(MediaError(MediaError::Kind::unreadable, segment.path, QString::fromUtf8(error.what())));
            return;
        }
        segment.next = p;
    }

    while (p < q) {
        if (segment.bufferUsed >= segment.buffer.frameCount) {
            if (segment.exhausted)
                break;
            if (!segment.reader->readNext(segment.buffer)) {
                segment.exhausted = true;
                // Running out of audio and failing both end the reading, but only a failure
                // silences the segment for good and is recorded.
                if (segment.reader->status() == PcmReader::Status::failed) {
                    segment.failed = true;
                    recordError(segment.reader->error().value_or(
                        MediaError(MediaError::Kind::unreadable, segment.path, QString())));
                    segment.close();
                    return;
                }
                break;
            }
            segment.bufferUsed = 0;
            const std::optional<qint64> bufferFrame = frameAt(segment.buffer.startTime);
            // File time becomes a segment frame: a buffer stamped at file frame 52800 with
            // `sourceFrame` 48000 starts at 4800. Using the stamp keeps gaps in the file in their
            // place.
            segment.bufferStart = bufferFrame ? *bufferFrame - segment.sourceFrame : segment.next;
        }
        const qint64 bufferFrom = segment.bufferStart + segment.bufferUsed;
        const qint64 bufferTo = segment.bufferStart + segment.buffer.frameCount;
        if (bufferTo <= p) {
            segment.bufferUsed = segment.buffer.frameCount;
            continue;
        }
        // Skips the part before `p`: with `p` 100 and a buffer starting at 0, 100 frames are
        // dropped and the next pass copies from there.
        if (bufferFrom < p) {
            segment.bufferUsed += int(p - bufferFrom);
            continue;
        }
        if (bufferFrom > p) {
            // The file has nothing for these frames: silence.
            p = std::min(bufferFrom, q);
            continue;
        }
        const qint64 count = std::min(q, bufferTo) - p;
        const float* source = segment.buffer.samples.data() + size_t(segment.bufferUsed) * channelCount;
        float* target = into + (segment.start + p - blockStart) * channelCount;
        for (qint64 i = 0, n = count * channelCount; i < n; ++i)
            target[i] += source[i];
        segment.bufferUsed += int(count);
        p += count;
    }
    // Moves on even if the file ran out or had a gap, so that the following block counts as read
    // in order.
    segment.next = std::max(segment.next, q);
}

void AudioMixEngine::recordError(const MediaError& error)
{
    // Only the rendering thread writes, so a relaxed load is enough. The slot must be filled
    // before the release store, or a reader could count an entry not yet written.
    const int index = m_errorCount.load(std::memory_order_relaxed);
    if (size_t(index) >= m_errorSlots.size())
        return;
    m_errorSlots[size_t(index)] = error;
    m_errorCount.store(index + 1, std::memory_order_release);
}

std::vector<MediaError> AudioMixEngine::errors() const
{
    // Pairs with the release store in `recordError`; slots below the count are not written again,
    // so they are copied without a lock.
    const int count = m_errorCount.load(std::memory_order_acquire);
    std::vector<MediaError> errors;
    errors.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        errors.push_back(*m_errorSlots[size_t(i)]);
    return errors;
}

} // namespace media
