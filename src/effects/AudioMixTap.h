#pragma once

// The link between one audio track's effect processor and the audio mixer.
// The mixer holds an `AudioProcessingTap` on the track's input: it prepares
// it with the stream format, then hands it every buffer it pulls, during
// playback and export alike. `AudioMixTap` is the assembled composition's
// handle on that tap and its processor; `AudioTapRetention` keeps the handles
// of one composition alive while the composition is in use.

#include "effects/AudioEffectProcessor.h"

#include <QtGlobal>

#include <memory>
#include <span>
#include <vector>

// One buffer of a buffer list: `channelCount` channels interleaved frame by
// frame (1 in a non-interleaved list), with room for `frameCapacity` frames.
// A buffer may have no data.
struct AudioBuffer {
    qint64 channelCount = 1;
    qint64 frameCapacity = 0;
    float* data = nullptr;
};

// Either one interleaved buffer or one buffer per channel.
using AudioBufferList = std::span<AudioBuffer>;

struct AudioProcessingFormat {
    double sampleRate = 48000;
    qint64 channelsPerFrame = 2;
};

// Where a tap pulls its track's audio from: the mixer's decoded source.
class AudioTapSource {
public:
    struct Delivery {
        bool ok = false;   // false: the source failed and the buffers are as it left them
        qint64 frames = 0; // frames written into every buffer
        quint32 flags = 0; // the source's own flags, passed on unread
    };

    // Fills up to `frames` frames into `buffers`.
    virtual Delivery getSourceAudio(qint64 frames, AudioBufferList buffers) = 0;

protected:
    ~AudioTapSource() = default;
};

// The processing unit on one mixer input. Every call comes from the audio
// thread, one at a time; `process` takes no locks and allocates nothing.
// The tap holds its own reference to the processor, so the processor lives
// as long as the mixer uses the tap, whoever else lets go of it.
class AudioProcessingTap {
public:
    struct Output {
        qint64 frames = 0;
        quint32 flags = 0;
    };

    explicit AudioProcessingTap(std::shared_ptr<AudioEffectDSP> processor);

    // Prepares the processor for the stream and sizes the scratch space of
    // non-interleaved lists for blocks of up to `maxFrames` frames (larger
    // blocks are processed in pieces).
    void prepare(const AudioProcessingFormat& format, qint64 maxFrames);
    void unprepare() {}
    // Pulls up to `frames` frames from `source` into `buffers` and runs the
    // processor on what was delivered. Gives the delivered frame count and
    // flags whatever happened. The audio passes unprocessed when the source
    // fails or delivers nothing, before `prepare`, and when the buffer layout
    // disagrees with the prepared channel count.
    Output process(qint64 frames, AudioTapSource& source, AudioBufferList buffers);

    const std::shared_ptr<AudioEffectDSP>& processor() const { return m_processor; }

private:
    void processNonInterleaved(AudioBufferList buffers, qint64 frames);

    std::shared_ptr<AudioEffectDSP> m_processor;
    std::vector<float> m_scratch;
    qint64 m_scratchFrames = 0;
};

class AudioMixTap {
public:
    explicit AudioMixTap(const AudioEffectSnapshot& snapshot);
    ~AudioMixTap();
    AudioMixTap(const AudioMixTap&) = delete;
    AudioMixTap& operator=(const AudioMixTap&) = delete;

    // A tap running `processor`; none when it could not be made.
    static std::shared_ptr<AudioProcessingTap> makeTap(const std::shared_ptr<AudioEffectDSP>& processor);

    const std::shared_ptr<AudioEffectDSP>& dsp() const { return m_dsp; }
    // What the mixer attaches to the track's input; none when the track must
    // play unprocessed.
    const std::shared_ptr<AudioProcessingTap>& tap() const { return m_tap; }

private:
    const std::shared_ptr<AudioEffectDSP> m_dsp;
    std::shared_ptr<AudioProcessingTap> m_tap;
};

// The taps of one assembled composition, in the order they were added.
class AudioTapRetention {
public:
    void add(std::shared_ptr<AudioMixTap> tap) { m_taps.push_back(std::move(tap)); }
    void removeAll() { std::vector<std::shared_ptr<AudioMixTap>>().swap(m_taps); }
    const std::vector<std::shared_ptr<AudioMixTap>>& taps() const { return m_taps; }

private:
    std::vector<std::shared_ptr<AudioMixTap>> m_taps;
};
