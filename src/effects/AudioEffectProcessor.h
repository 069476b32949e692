#pragma once

// The sample processor behind a clip's audio effects: pitch shifting, echo
// and a Schroeder reverb, run in place on interleaved 32-bit float frames.
// It lives on the audio thread: `process` takes no locks, allocates nothing
// and does a fixed amount of work per sample; only `prepare` allocates.

#include "model/layer/AudioProperties.h"

#include <QtGlobal>

#include <array>
#include <vector>

class AudioEffectDSP {
public:
    explicit AudioEffectDSP(const AudioEffectSnapshot& snapshot = AudioEffectSnapshot::bypass);

    // Sizes every line for the stream and clears all history. The rate is
    // raised to at least 8000 Hz and the channel count to at least 1.
    void prepare(double sampleRate, qint64 channelCount);
    // Rebuilds every line and position from the current rate and channel count.
    void resetBuffers();
    // Processes `frameCount` interleaved frames in place. Does nothing before
    // `prepare`. The buffer must hold `channelCount()` channels per frame.
    void process(float* samples, qint64 frameCount);
    // Replaces the parameters, keeping every line and position.
    void update(const AudioEffectSnapshot& snapshot);

    // The parameters in use: the given ones with every non-finite value
    // replaced by its bypass value and the echo feedback and reverb decay
    // kept in their stable ranges.
    const AudioEffectSnapshot& snapshot() const { return m_snapshot; }
    double sampleRate() const { return m_sampleRate; }
    qint64 channelCount() const { return m_channelCount; }
    bool isPrepared() const { return !m_echoBuffer.empty(); }

    // Lengths in frames and the positions that tests and the tap look at.
    qint64 echoLineFrames() const { return framesOf(m_echoBuffer); }
    qint64 echoWrite() const { return m_echoWrite; }
    qint64 combLineFrames(int line) const { return framesOf(m_combBuffers[size_t(line)]); }
    qint64 allpassLineFrames(int line) const { return framesOf(m_allpassBuffers[size_t(line)]); }
    qint64 pitchRingFrames() const { return framesOf(m_pitchRing); }
    qint64 pitchWrite() const { return m_pitchWrite; }
    qint64 grainSize() const { return m_grainSize; }
    double grainAPos() const { return m_grainAPos; }
    double grainBPos() const { return m_grainBPos; }

    static constexpr std::array<double, 4> combDelaysMs{29.7, 37.1, 41.1, 43.7};
    static constexpr std::array<double, 2> allpassDelaysMs{5.0, 1.7};
    // Limits of the streams a processor is prepared for; beyond them the
    // lines would not fit in memory.
    static constexpr double minSampleRate = 8000;
    static constexpr double maxSampleRate = 768000;
    static constexpr qint64 maxChannelCount = 64;

private:
    qint64 framesOf(const std::vector<float>& line) const { return qint64(line.size()) / m_channelCount; }

    void processPitch(float* samples, qint64 frameCount, double ratio);
    void processLinkedPitch(float* samples, qint64 frameCount, double ratio);
    void processKeepDurationPitch(float* samples, qint64 frameCount, double ratio);
    float processReverb(float x, qint64 channel, float combFeedback);
    float interpolated(double position, qint64 channel, qint64 ringFrames) const;

    AudioEffectSnapshot m_snapshot;
    double m_sampleRate = 48000;
    qint64 m_channelCount = 2;
    std::vector<float> m_echoBuffer;
    qint64 m_echoWrite = 0;
    std::array<std::vector<float>, combDelaysMs.size()> m_combBuffers;
    std::array<qint64, combDelaysMs.size()> m_combIndices{};
    std::array<qint64, combDelaysMs.size()> m_combFrames{};
    std::array<std::vector<float>, allpassDelaysMs.size()> m_allpassBuffers;
    std::array<qint64, allpassDelaysMs.size()> m_allpassIndices{};
    std::array<qint64, allpassDelaysMs.size()> m_allpassFrames{};
    std::vector<float> m_pitchRing;
    qint64 m_pitchWrite = 0;
    double m_linkedReadPos = 0;
    // The linked read head is anchored to the first block after a reset;
    // a flag rather than a zero position, which the head can reach again.
    bool m_linkedAnchored = false;
    double m_grainAPos = 0;
    double m_grainBPos = 0;
    qint64 m_grainSize = 1024;
    qint64 m_grainFade = 0;
};
