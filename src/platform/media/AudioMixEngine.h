#pragma once

// The audio mixer of a media timeline: decodes the audio segments of every
// track, gives each track its volume (constant settings and linear ramps)
// and its optional processing, and sums the tracks into 48 kHz stereo
// interleaved float, pulled block by block by playback and export alike.

#include "platform/media/MediaError.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace media {

// A stretch of a file's audio placed on the timeline.
struct AudioMixSegment {
    // Where on the timeline the segment's first sample plays.
    MediaTime timelineStart;
    MediaTime duration;
    QString path;
    // The index among the file's audio tracks (0 = the first).
    int audioTrack = 0;
    // The file time heard at `timelineStart`. Times before the file's start
    // or after its end are silence.
    MediaTime sourceStart = MediaTime::make(0, 1);
};

// A track's volume over timeline time, built from constant settings that hold
// from a time on and linear ramps over ranges. At a time the latest setting
// or ramp that has begun decides: inside a ramp the gain moves linearly from
// its start to its end value; once a ramp is over its end value holds until
// the next setting or ramp; before any of them the gain is 1. Settings and
// ramps beginning on the same sample are taken in the order they were added,
// the last one winning; a ramp that begins inside another cuts it short.
class AudioVolume {
public:
    // The volume is `volume` from `time` on.
    void setVolume(float volume, MediaTime time);
    // The volume moves from `startVolume` to `endVolume` over `range`.
    void setVolumeRamp(float startVolume, float endVolume, MediaTimeRange range);

    // One setting or ramp in samples at a rate; a setting has `end` ==
    // `start` and equal volumes.
    struct Change {
        qint64 start = 0;
        qint64 end = 0;
        float startVolume = 1;
        float endVolume = 1;
    };
    // The changes in samples at `sampleRate`, ordered by start (stable).
    // Changes with times that are not numbers are left out.
    std::vector<Change> changesAt(int sampleRate) const;

private:
    struct Entry {
        MediaTime start;
        MediaTime duration; // invalid for a constant setting
        float startVolume = 1;
        float endVolume = 1;
    };
    std::vector<Entry> m_changes;
};

// The audio format the engine works in and hands to processing hooks.
struct AudioMixFormat {
    int sampleRate = 48000;
    int channelCount = 2;
};

// Processing run on one track's audio after its volume and before the sum.
// `prepare` comes once, on the rendering thread, before the first `process`;
// `process` gets at most `maxFrames` frames at a time, interleaved, and
// works in place. It runs on every block the track is pulled for, silence
// included, so that tails (echoes) continue past the end of the audio.
struct AudioTrackHook {
    std::function<void(const AudioMixFormat& format, qint64 maxFrames)> prepare;
    std::function<void(float* interleaved, qint64 frames, int channels)> process;
};

// One track of the mix. Its segments are not meant to overlap; where they do,
// each plays on its own and the track hears their sum.
struct AudioMixTrack {
    std::vector<AudioMixSegment> segments;
    AudioVolume volume;
    AudioTrackHook hook;
};

// Threads: build the engine anywhere, then call `render` from one thread at a
// time (the audio output's thread during playback, the export worker during
// export). `render` waits on nothing but opening and decoding the files it
// reads; it takes no locks. `errors` may be called from any thread.
//
// Files are opened on first use and kept open while they are read in order;
// a render at another position (a seek) reopens only the segments it needs,
// at that position. A segment whose file is missing or fails to decode is
// silent from then on, even after a seek (it is not tried again), and its
// error is recorded once.
class AudioMixEngine {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channelCount = 2;

    // `maxBlockFrames` bounds the frames processed at once (hooks never get
    // more); larger renders are done in pieces.
    explicit AudioMixEngine(std::vector<AudioMixTrack> tracks, qint64 maxBlockFrames = 4096);
    ~AudioMixEngine();
    AudioMixEngine(const AudioMixEngine&) = delete;
    AudioMixEngine& operator=(const AudioMixEngine&) = delete;

    // Writes `frames` frames of the mix starting at timeline time `start`
    // into `out` (room for `frames` × 2 floats). The first frame is the
    // sample at round(start × 48000); a segment starting at timeline time T
    // gives its first sample to frame round(T × 48000). A start that is not a
    // number gives silence.
    void render(MediaTime start, qint64 frames, float* out);
    // The same, from a frame number at 48 kHz.
    void renderFrames(qint64 startFrame, qint64 frames, float* out);

    // The errors of the segments that failed so far, once each, in the order
    // they happened.
    std::vector<MediaError> errors() const;

    // The frame at 48 kHz of a time, rounded to the nearest (halves away from
    // zero); none when the time is not a number.
    static std::optional<qint64> frameAt(const MediaTime& time);

private:
    struct Track;
    struct SegmentState;

    void renderBlock(qint64 startFrame, qint64 frames, float* out);
    void renderTrack(Track& track, qint64 startFrame, qint64 frames);
    void fillSegment(SegmentState& segment, qint64 from, qint64 to, qint64 blockStart, float* into);
    void recordError(const MediaError& error);

    std::vector<std::unique_ptr<Track>> m_tracks;
    qint64 m_maxBlockFrames;
    std::vector<float> m_trackBuffer;
    bool m_prepared = false;

    // Slots made up front, one per segment, so that recording never moves
    // what another thread may be copying; `m_errorCount` publishes them.
    std::vector<std::optional<MediaError>> m_errorSlots;
    std::atomic<int> m_errorCount = 0;
};

} // namespace media
