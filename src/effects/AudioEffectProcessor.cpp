#include "effects/AudioEffectProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Whole frames of a product of floats: truncated toward zero.
qint64 wholeFrames(double frames)
{
    return qint64(frames);
}

qint64 positiveModulo(qint64 value, qint64 modulus)
{
    const qint64 r = value % modulus;
    return r < 0 ? r + modulus : r;
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Parameters come from project files and cannot be trusted: a NaN would
// poison every line it touches, and feedback at or above 1 makes the echo
// and comb lines grow without end.
AudioEffectSnapshot sanitized(const AudioEffectSnapshot& s)
{
    const AudioEffectSnapshot& bypass = AudioEffectSnapshot::bypass;
    AudioEffectSnapshot r;
    r.echoMix = finiteOr(s.echoMix, bypass.echoMix);
    r.echoDelayMs = finiteOr(s.echoDelayMs, bypass.echoDelayMs);
    r.echoFeedback = std::clamp(finiteOr(s.echoFeedback, bypass.echoFeedback), 0.0, 0.95);
    r.reverbMix = finiteOr(s.reverbMix, bypass.reverbMix);
    r.reverbDecay = std::clamp(finiteOr(s.reverbDecay, bypass.reverbDecay), 0.0, 1.0);
    r.pitchRatio = finiteOr(s.pitchRatio, bypass.pitchRatio);
    r.pitchMode = s.pitchMode == AudioPitchMode::linked ? AudioPitchMode::linked : AudioPitchMode::keepDuration;
    return r;
}

} // namespace

AudioEffectDSP::AudioEffectDSP(const AudioEffectSnapshot& snapshot) : m_snapshot(sanitized(snapshot))
{
}

void AudioEffectDSP::update(const AudioEffectSnapshot& snapshot)
{
    m_snapshot = sanitized(snapshot);
}

void AudioEffectDSP::prepare(double sampleRate, qint64 channelCount)
{
    // `!(x >= min)` also catches NaN.
    if (!(sampleRate >= minSampleRate))
        sampleRate = minSampleRate;
    m_sampleRate = std::min(sampleRate, maxSampleRate);
    m_channelCount = std::clamp<qint64>(channelCount, 1, maxChannelCount);
    resetBuffers();
}

void AudioEffectDSP::resetBuffers()
{
    const qint64 channels = m_channelCount;
    m_echoBuffer.assign(size_t(wholeFrames(2 * m_sampleRate) * channels + channels), 0.0f);
    m_echoWrite = 0;

    for (size_t i = 0; i < combDelaysMs.size(); ++i) {
        const qint64 frames = std::max<qint64>(1, wholeFrames(m_sampleRate * combDelaysMs[i] / 1000));
        m_combBuffers[i].assign(size_t(frames * channels), 0.0f);
        m_combFrames[i] = frames;
        m_combIndices[i] = 0;
    }
    for (size_t i = 0; i < allpassDelaysMs.size(); ++i) {
        const qint64 frames = std::max<qint64>(1, wholeFrames(m_sampleRate * allpassDelaysMs[i] / 1000));
        m_allpassBuffers[i].assign(size_t(frames * channels), 0.0f);
        m_allpassFrames[i] = frames;
        m_allpassIndices[i] = 0;
    }

    m_grainSize = std::max<qint64>(256, wholeFrames(m_sampleRate * 0.04));
    const qint64 ringFrames = std::max(m_grainSize * 8, wholeFrames(m_sampleRate * 0.5));
    m_pitchRing.assign(size_t(channels * ringFrames), 0.0f);
    m_pitchWrite = 0;

    m_linkedReadPos = 0;
    m_linkedAnchored = false;
    m_grainAPos = 0;
    m_grainBPos = double(m_grainSize / 2);
    m_grainFade = 0;
}

void AudioEffectDSP::process(float* samples, qint64 frameCount)
{
    if (!isPrepared() || samples == nullptr || frameCount <= 0)
        return;

    const double ratio = std::max(std::min(m_snapshot.pitchRatio, 4.0), 0.25);
    if (std::abs(ratio - 1) > 0.002)
        processPitch(samples, frameCount, ratio);

    const float echoShare = float(std::clamp(m_snapshot.echoMix, 0.0, 1.0));
    const float reverbShare = float(std::clamp(m_snapshot.reverbMix, 0.0, 1.0));
    const bool echoOn = echoShare > 0.001f;
    const bool reverbOn = reverbShare > 0.001f;
    if (!echoOn && !reverbOn)
        return;

    const qint64 channels = m_channelCount;
    const qint64 echoFrames = echoLineFrames();
    // The delay cannot reach further back than the line holds (two seconds).
    const qint64 echoDelay =
        wholeFrames(std::clamp(m_sampleRate * m_snapshot.echoDelayMs / 1000, 1.0, double(echoFrames - 1)));
    const float echoFeedback = float(m_snapshot.echoFeedback);
    const float combFeedback = float(0.55 + 0.4 * m_snapshot.reverbDecay);
    float* echoLine = m_echoBuffer.data();

    for (qint64 f = 0; f < frameCount; ++f) {
        float* frame = samples + f * channels;
        const qint64 echoRead = positiveModulo(echoFrames + m_echoWrite - echoDelay, echoFrames);
        for (qint64 c = 0; c < channels; ++c) {
            const float x = frame[c];
            float y = x;
            if (echoOn) {
                const float d = echoLine[echoRead * channels + c];
                echoLine[m_echoWrite * channels + c] = x + d * echoFeedback;
                y = x * (1 - echoShare) + d * echoShare;
            }
            if (reverbOn) {
                const float w = processReverb(y, c, combFeedback);
                y = y * (1 - reverbShare) + w * reverbShare;
            }
            frame[c] = y;
        }
        if (echoOn && ++m_echoWrite == echoFrames)
            m_echoWrite = 0;
        if (reverbOn) {
            for (size_t i = 0; i < m_combIndices.size(); ++i) {
                if (++m_combIndices[i] == m_combFrames[i])
                    m_combIndices[i] = 0;
            }
            for (size_t i = 0; i < m_allpassIndices.size(); ++i) {
                if (++m_allpassIndices[i] == m_allpassFrames[i])
                    m_allpassIndices[i] = 0;
            }
        }
    }
}

void AudioEffectDSP::processPitch(float* samples, qint64 frameCount, double ratio)
{
    if (m_snapshot.pitchMode != AudioPitchMode::linked) {
        processKeepDurationPitch(samples, frameCount, ratio);
        return;
    }
    // Linked shifting writes a whole block into the ring before reading it
    // back; a block longer than the ring would overwrite its own start.
    const qint64 ringFrames = pitchRingFrames();
    for (qint64 done = 0; done < frameCount;) {
        const qint64 chunk = std::min(frameCount - done, ringFrames);
        processLinkedPitch(samples + done * m_channelCount, chunk, ratio);
        done += chunk;
    }
}

void AudioEffectDSP::processLinkedPitch(float* samples, qint64 frameCount, double ratio)
{
    const qint64 ringFrames = pitchRingFrames();
    if (ringFrames < 5)
        return;
    const qint64 channels = m_channelCount;
    float* ring = m_pitchRing.data();

    for (qint64 f = 0; f < frameCount; ++f) {
        std::copy_n(samples + f * channels, channels, ring + m_pitchWrite * channels);
        if (++m_pitchWrite == ringFrames)
            m_pitchWrite = 0;
    }
    if (!m_linkedAnchored) {
        m_linkedReadPos = double(positiveModulo(m_pitchWrite - frameCount, ringFrames));
        m_linkedAnchored = true;
    }

    for (qint64 f = 0; f < frameCount; ++f) {
        const double whole = std::floor(m_linkedReadPos);
        const qint64 i0 = positiveModulo(qint64(whole), ringFrames);
        const qint64 i1 = i0 + 1 == ringFrames ? 0 : i0 + 1;
        const float t = float(m_linkedReadPos - whole);
        float* out = samples + f * channels;
        for (qint64 c = 0; c < channels; ++c) {
            const float a = ring[i0 * channels + c];
            const float b = ring[i1 * channels + c];
            out[c] = a + (b - a) * t;
        }
        m_linkedReadPos += ratio;
        if (m_linkedReadPos >= double(ringFrames))
            m_linkedReadPos -= double(ringFrames);
    }
}

void AudioEffectDSP::processKeepDurationPitch(float* samples, qint64 frameCount, double ratio)
{
    const qint64 ringFrames = pitchRingFrames();
    const qint64 grain = m_grainSize;
    if (2 * grain >= ringFrames)
        return;
    const qint64 channels = m_channelCount;
    const double ringLength = double(ringFrames);
    float* ring = m_pitchRing.data();

    // A read head is heard for two grains, fading in as grain A and out as
    // grain B, and gains r - 1 frames on the write position per frame. Ahead
    // of the write position the ring holds input from a whole ring earlier
    // (or nothing yet), so a head that overtakes it steps from the newest
    // input to that stale audio while it is heard: a click once per grain
    // when r is above about 1.5. A re-seeded head therefore starts one grain
    // back, or further back when that is needed to keep its last read behind
    // the newest input frame. The ring holds at least eight grains, and the
    // furthest start, at the largest ratio of 4, is six grains back.
    const double lead = double(2 * grain - 1) * std::max(ratio - 1, 0.0);
    const qint64 restartBack = lead < double(grain) ? grain : qint64(lead) + 1;

    for (qint64 f = 0; f < frameCount; ++f) {
        float* frame = samples + f * channels;
        std::copy_n(frame, channels, ring + m_pitchWrite * channels);

        // Grain A fades in over the grain while grain B fades out.
        const float t = float(m_grainFade) / float(grain);
        const float w = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
        for (qint64 c = 0; c < channels; ++c) {
            const float a = interpolated(m_grainAPos, c, ringFrames);
            const float b = interpolated(m_grainBPos, c, ringFrames);
            frame[c] = a * w + b * (1 - w);
        }

        if (++m_pitchWrite == ringFrames)
            m_pitchWrite = 0;
        m_grainAPos += ratio;
        m_grainBPos += ratio;
        if (++m_grainFade >= grain) {
            m_grainFade = 0;
            // Grain A is at full weight as its grain ends: grain B carries on
            // from there at full weight, and A starts afresh at weight zero,
            // so no grain ever jumps while it is heard.
            m_grainBPos = m_grainAPos;
            m_grainAPos = double(positiveModulo(m_pitchWrite - restartBack, ringFrames));
        }
        while (m_grainAPos >= ringLength)
            m_grainAPos -= ringLength;
        while (m_grainAPos < 0)
            m_grainAPos += ringLength;
        while (m_grainBPos >= ringLength)
            m_grainBPos -= ringLength;
        while (m_grainBPos < 0)
            m_grainBPos += ringLength;
    }
}

float AudioEffectDSP::processReverb(float x, qint64 channel, float combFeedback)
{
    const qint64 channels = m_channelCount;
    float sum = 0;
    for (size_t i = 0; i < m_combBuffers.size(); ++i) {
        float& slot = m_combBuffers[i][size_t(m_combIndices[i] * channels + channel)];
        const float y = slot;
        slot = x + y * combFeedback;
        sum += y;
    }
    float o = sum / float(m_combBuffers.size());
    for (size_t i = 0; i < m_allpassBuffers.size(); ++i) {
        float& slot = m_allpassBuffers[i][size_t(m_allpassIndices[i] * channels + channel)];
        const float b = slot;
        slot = o + b * 0.5f;
        o = b - o;
    }
    return o;
}

float AudioEffectDSP::interpolated(double position, qint64 channel, qint64 ringFrames) const
{
    const double ringLength = double(ringFrames);
    while (position >= ringLength)
        position -= ringLength;
    while (position < 0)
        position += ringLength;
    const double whole = std::floor(position);
    const qint64 i0 = positiveModulo(qint64(whole), ringFrames);
    const qint64 i1 = i0 + 1 == ringFrames ? 0 : i0 + 1;
    const float t = float(position - whole);
    const float a = m_pitchRing[size_t(i0 * m_channelCount + channel)];
    const float b = m_pitchRing[size_t(i1 * m_channelCount + channel)];
    return a + (b - a) * t;
}
