#pragma once

// Decodes one audio track of a media file to interleaved 32-bit float PCM at
// a chosen sample rate and channel count, in presentation order, chunk by
// chunk, optionally limited to a time range. Ends with a final status.
// One reader serves one thread at a time.

#include "platform/media/MediaError.h"
#include "platform/media/MediaTime.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct PcmReaderSettings {
    // The index among the file's audio tracks (0 = the first), in the order
    // MediaProbe lists them.
    int audioTrack = 0;
    // 0 keeps the track's own rate / channel count.
    int sampleRate = 0;
    int channelCount = 0;
    // Only samples in [start, start + duration) of the file's time are
    // delivered; none means the whole track. A range starting before zero
    // starts at zero.
    std::optional<MediaTimeRange> timeRange;
};

// One chunk of decoded audio.
struct PcmBuffer {
    // Interleaved: frameCount × channelCount values.
    std::vector<float> samples;
    int frameCount = 0;
    // The file time of the first frame.
    MediaTime startTime;
};

class PcmReader {
public:
    enum class Status {
        reading,
        // Every sample of the track (or range) was delivered.
        completed,
        // Reading stopped on an error; `error()` says which.
        failed,
    };

    // Opens the file and prepares the decoder. Throws MediaError when the
    // path is refused, the file is unreadable, or it has no such audio track.
    PcmReader(const QString& path, const PcmReaderSettings& settings = {});
    ~PcmReader();
    PcmReader(const PcmReader&) = delete;
    PcmReader& operator=(const PcmReader&) = delete;

    // The format delivered.
    int sampleRate() const;
    int channelCount() const;

    // Fills `buffer` with the next chunk (reusing its storage) and returns
    // true; returns false once nothing more comes, with `status()` then
    // completed or failed.
    bool readNext(PcmBuffer& buffer);

    Status status() const;
    // Set when the status is failed.
    const std::optional<MediaError>& error() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
