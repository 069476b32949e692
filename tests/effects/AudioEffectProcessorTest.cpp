#include "effects/AudioEffectProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

std::vector<float> noiseSamples(qint64 samples, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(samples));
    for (float& s : v)
        s = dist(rng);
    return v;
}

std::vector<float> sineSamples(qint64 frames, double hz, float amplitude, double rate = 48000)
{
    std::vector<float> v(static_cast<size_t>(frames));
    for (qint64 f = 0; f < frames; ++f)
        v[size_t(f)] = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(f) / rate));
    return v;
}

// One sample of 1 in the given channel of frame 0, silence elsewhere.
std::vector<float> impulse(qint64 frames, qint64 channels, qint64 channel = 0)
{
    std::vector<float> v(size_t(frames * channels), 0.0f);
    v[size_t(channel)] = 1.0f;
    return v;
}

bool bitEqual(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::vector<float> processed(AudioEffectSnapshot snapshot, std::vector<float> samples, double rate, qint64 channels)
{
    AudioEffectDSP dsp(snapshot);
    dsp.prepare(rate, channels);
    dsp.process(samples.data(), qint64(samples.size()) / channels);
    return samples;
}

AudioEffectSnapshot echoOnly(double mix, double delayMs, double feedback)
{
    AudioEffectSnapshot s = AudioEffectSnapshot::bypass;
    s.echoMix = mix;
    s.echoDelayMs = delayMs;
    s.echoFeedback = feedback;
    return s;
}

AudioEffectSnapshot pitchOnly(double ratio, AudioPitchMode mode)
{
    AudioEffectSnapshot s = AudioEffectSnapshot::bypass;
    s.pitchRatio = ratio;
    s.pitchMode = mode;
    return s;
}

} // namespace

TEST(AudioEffectDSPTest, PrepareSizesTheLinesForTheStream)
{
    AudioEffectDSP dsp;
    dsp.prepare(48000, 2);
    EXPECT_EQ(dsp.echoLineFrames(), 96001);
    const qint64 combs[] = {1425, 1780, 1972, 2097};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dsp.combLineFrames(i), combs[i]) << "comb " << i;
    EXPECT_EQ(dsp.allpassLineFrames(0), 240);
    EXPECT_EQ(dsp.allpassLineFrames(1), 81);
    EXPECT_EQ(dsp.grainSize(), 1920);
    EXPECT_EQ(dsp.pitchRingFrames(), 24000);
    EXPECT_EQ(dsp.grainAPos(), 0.0);
    EXPECT_EQ(dsp.grainBPos(), 960.0);
}

TEST(AudioEffectDSPTest, PrepareKeepsRateAndChannelsWithinBounds)
{
    struct Case {
        double rate;
        qint64 channels;
        double expectedRate;
        qint64 expectedChannels;
    };
    const Case cases[] = {
        {4000, 0, 8000, 1},
        {44100, -3, 44100, 1},
        {notANumber, 2, 8000, 2},
        {-inf, 2, 8000, 2},
        {inf, 2, AudioEffectDSP::maxSampleRate, 2},
        {1e300, 1'000'000'000'000, AudioEffectDSP::maxSampleRate, AudioEffectDSP::maxChannelCount},
    };
    for (const Case& c : cases) {
        AudioEffectDSP dsp;
        dsp.prepare(c.rate, c.channels);
        EXPECT_EQ(dsp.sampleRate(), c.expectedRate) << c.rate;
        EXPECT_EQ(dsp.channelCount(), c.expectedChannels) << c.channels;
        // Every line holds at least one frame and the processor runs.
        std::vector<float> block = noiseSamples(64 * dsp.channelCount());
        dsp.process(block.data(), 64);
    }

    AudioEffectDSP low;
    low.prepare(4000, 0);
    EXPECT_EQ(low.echoLineFrames(), 16001);
    EXPECT_EQ(low.grainSize(), 320);
    EXPECT_EQ(low.pitchRingFrames(), 4000);
}

TEST(AudioEffectDSPTest, BypassLeavesAudioBitForBit)
{
    AudioEffectSnapshot allNaN{
        notANumber, notANumber, notANumber, notANumber, notANumber, notANumber, AudioPitchMode::keepDuration};
    AudioEffectSnapshot allInfinite{inf, -inf, inf, inf, -inf, inf, AudioPitchMode::keepDuration};
    struct Case {
        const char* name;
        AudioEffectSnapshot snapshot;
    };
    const Case cases[] = {
        {"bypass", AudioEffectSnapshot::bypass},
        {"tiny mixes", AudioEffectSnapshot{0.0005, 180, 0.9, 0.0009, 1, 1, AudioPitchMode::keepDuration}},
        {"negative mixes", AudioEffectSnapshot{-2, 180, 0.5, -1, 0.5, 1, AudioPitchMode::keepDuration}},
        {"ratio inside dead zone", pitchOnly(1.0015, AudioPitchMode::keepDuration)},
        {"ratio inside dead zone, linked", pitchOnly(0.9985, AudioPitchMode::linked)},
        {"all NaN", allNaN},
        {"all infinite", allInfinite},
    };
    const std::vector<float> input = noiseSamples(2 * 4096);
    for (const Case& c : cases) {
        AudioEffectDSP dsp(c.snapshot);
        dsp.prepare(48000, 2);
        std::vector<float> out = input;
        dsp.process(out.data(), 4096);
        EXPECT_TRUE(bitEqual(out, input)) << c.name;
        EXPECT_EQ(dsp.echoWrite(), 0) << c.name;
        EXPECT_EQ(dsp.pitchWrite(), 0) << c.name;
    }

    // Non-finite values are replaced by exactly the bypass values.
    EXPECT_EQ(AudioEffectDSP(allNaN).snapshot(), AudioEffectSnapshot::bypass);
}

TEST(AudioEffectDSPTest, ProcessBeforePrepareChangesNothing)
{
    AudioEffectDSP dsp(echoOnly(0.5, 100, 0.5));
    std::vector<float> block = noiseSamples(512);
    const std::vector<float> before = block;
    dsp.process(block.data(), 256);
    EXPECT_TRUE(bitEqual(block, before));
}

TEST(AudioEffectDSPTest, EchoRepeatsAnImpulseWithFeedback)
{
    // 10 ms at 48 kHz is 480 frames.
    const float e = 0.4f, g = 0.5f;
    const std::vector<float> out = processed(echoOnly(e, 10, g), impulse(4 * 480 + 1, 1), 48000, 1);
    for (qint64 f = 0; f < qint64(out.size()); ++f) {
        float expected = 0;
        if (f == 0)
            expected = 1 - e;
        else if (f % 480 == 0)
            expected = e * std::pow(g, float(f / 480 - 1));
        EXPECT_FLOAT_EQ(out[size_t(f)], expected) << "frame " << f;
    }

    // A mix above 1 acts as 1: no dry signal.
    const std::vector<float> wet = processed(echoOnly(1.5, 10, g), impulse(481, 1), 48000, 1);
    EXPECT_EQ(wet[0], 0.0f);
    EXPECT_EQ(wet[480], 1.0f);
}

TEST(AudioEffectDSPTest, EchoDelayStaysInsideItsLine)
{
    struct Case {
        double delayMs;
        qint64 expectedFrames;
    };
    const Case cases[] = {
        {5000, 96000},                                           // two seconds, the whole line
        {1e30, 96000}, {-20, 1}, {0.001, 1}, {notANumber, 8640}, // the bypass delay of 180 ms
        {inf, 8640},
    };
    for (const Case& c : cases) {
        const std::vector<float> out = processed(echoOnly(1, c.delayMs, 0), impulse(96001 + 10, 1), 48000, 1);
        qint64 echoAt = -1;
        for (qint64 f = 0; f < qint64(out.size()); ++f) {
            if (out[size_t(f)] != 0.0f) {
                echoAt = f;
                break;
            }
        }
        EXPECT_EQ(echoAt, c.expectedFrames) << c.delayMs;
    }
}

TEST(AudioEffectDSPTest, HostileFeedbackAndDecayStayBounded)
{
    struct Case {
        const char* name;
        AudioEffectSnapshot snapshot;
    };
    const Case cases[] = {
        {"echo feedback 50", AudioEffectSnapshot{1, 20, 50, 0, 0.5, 1, AudioPitchMode::keepDuration}},
        {"echo feedback -50", AudioEffectSnapshot{1, 20, -50, 0, 0.5, 1, AudioPitchMode::keepDuration}},
        {"reverb decay 50", AudioEffectSnapshot{0, 180, 0.35, 1, 50, 1, AudioPitchMode::keepDuration}},
        {"reverb decay -50", AudioEffectSnapshot{0, 180, 0.35, 1, -50, 1, AudioPitchMode::keepDuration}},
        {"all at once", AudioEffectSnapshot{7, 1, 1e9, 7, 1e9, 1e9, AudioPitchMode::linked}},
    };
    // Seconds after a loud burst, the tail must have died down rather than
    // grown: the last second stays far below the burst.
    const qint64 rate = 48000;
    for (const Case& c : cases) {
        AudioEffectDSP dsp(c.snapshot);
        dsp.prepare(double(rate), 2);
        EXPECT_LE(dsp.snapshot().echoFeedback, 0.95) << c.name;
        EXPECT_GE(dsp.snapshot().echoFeedback, 0.0) << c.name;
        EXPECT_LE(dsp.snapshot().reverbDecay, 1.0) << c.name;
        EXPECT_GE(dsp.snapshot().reverbDecay, 0.0) << c.name;

        std::vector<float> block(size_t(rate * 2));
        float lastPeak = 0;
        for (int second = 0; second < 6; ++second) {
            if (second == 0)
                block = noiseSamples(rate * 2);
            else
                std::fill(block.begin(), block.end(), 0.0f);
            dsp.process(block.data(), rate);
            lastPeak = 0;
            for (float s : block) {
                ASSERT_TRUE(std::isfinite(s)) << c.name;
                lastPeak = std::max(lastPeak, std::abs(s));
            }
        }
        EXPECT_LT(lastPeak, 0.5f) << c.name;
    }
}

TEST(AudioEffectDSPTest, ReverbImpulseReachesTheFirstCombAfterItsDelay)
{
    const float v = 0.3f;
    AudioEffectSnapshot s = AudioEffectSnapshot::bypass;
    s.reverbMix = v;
    const std::vector<float> out = processed(s, impulse(1500, 2, 0), 48000, 2);
    EXPECT_FLOAT_EQ(out[0], 1 - v);
    for (qint64 f = 1; f < 1425; ++f)
        ASSERT_EQ(out[size_t(f * 2)], 0.0f) << "frame " << f;
    EXPECT_FLOAT_EQ(out[1425 * 2], 0.25f * v);
    for (qint64 f = 0; f < 1500; ++f)
        ASSERT_EQ(out[size_t(f * 2 + 1)], 0.0f) << "right channel, frame " << f;
}

TEST(AudioEffectDSPTest, PitchRatioIsLimitedAndHasADeadZone)
{
    const std::vector<float> input = noiseSamples(2 * 8192);
    for (AudioPitchMode mode : {AudioPitchMode::keepDuration, AudioPitchMode::linked}) {
        EXPECT_FALSE(bitEqual(processed(pitchOnly(1.0025, mode), input, 48000, 2), input));
        EXPECT_TRUE(
            bitEqual(processed(pitchOnly(8, mode), input, 48000, 2), processed(pitchOnly(4, mode), input, 48000, 2)));
        EXPECT_TRUE(bitEqual(processed(pitchOnly(0.1, mode), input, 48000, 2),
                             processed(pitchOnly(0.25, mode), input, 48000, 2)));
        EXPECT_TRUE(bitEqual(processed(pitchOnly(-3, mode), input, 48000, 2),
                             processed(pitchOnly(0.25, mode), input, 48000, 2)));
    }
}

TEST(AudioEffectDSPTest, LinkedPitchReadsFromTheBlockStartAtTheRatio)
{
    // A ramp shows which input frame each output frame came from.
    std::vector<float> ramp(256);
    for (size_t f = 0; f < ramp.size(); ++f)
        ramp[f] = float(f) / 256;
    const std::vector<float> out = processed(pitchOnly(2, AudioPitchMode::linked), ramp, 48000, 1);
    for (size_t f = 0; f < 128; ++f)
        ASSERT_EQ(out[f], ramp[2 * f]) << "frame " << f;
}

TEST(AudioEffectDSPTest, LinkedPitchHandlesBlocksLongerThanItsRing)
{
    // One call with three rings' worth of frames acts as calls of one ring each.
    AudioEffectDSP probe;
    probe.prepare(48000, 2);
    const qint64 ring = probe.pitchRingFrames();
    const std::vector<float> input = noiseSamples(2 * 3 * ring);

    const std::vector<float> whole = processed(pitchOnly(1.5, AudioPitchMode::linked), input, 48000, 2);

    AudioEffectDSP dsp(pitchOnly(1.5, AudioPitchMode::linked));
    dsp.prepare(48000, 2);
    std::vector<float> pieces = input;
    for (qint64 start = 0; start < 3 * ring; start += ring)
        dsp.process(pieces.data() + start * 2, ring);
    EXPECT_TRUE(bitEqual(whole, pieces));
}

TEST(AudioEffectDSPTest, KeepDurationPitchStartsWithTheSilentGrain)
{
    std::vector<float> input(2 * 16, 0.75f);
    const std::vector<float> out = processed(pitchOnly(1.5, AudioPitchMode::keepDuration), input, 48000, 2);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
}

TEST(AudioEffectDSPTest, KeepDurationPitchShiftsWithoutClicksAtGrainBoundaries)
{
    // A 220 Hz sine, shifted by a ratio the read heads carry without
    // overtaking the write position. A re-seeded grain heard at full weight
    // would jump by up to twice the amplitude once per grain; a smooth
    // cross-fade keeps every step near the sine's own slope.
    const double rate = 48000;
    const float amplitude = 0.5f;
    for (double ratio : {1.2, 0.8}) {
        const qint64 frames = qint64(rate) * 2;
        const std::vector<float> out =
            processed(pitchOnly(ratio, AudioPitchMode::keepDuration), sineSamples(frames, 220, amplitude), rate, 1);

        // The first grains read from a ring that is still filling.
        const qint64 settled = 4 * 1920;
        const float slope = float(amplitude * 2 * std::numbers::pi * 220 * ratio / rate);
        float largestStep = 0;
        for (qint64 f = settled + 1; f < frames; ++f)
            largestStep = std::max(largestStep, std::abs(out[size_t(f)] - out[size_t(f - 1)]));
        EXPECT_LT(largestStep, 3 * slope) << "ratio " << ratio;

        // The tone moves most of the way to 220 Hz times the ratio. Grains
        // are not phase-aligned, so the measured pitch is only near it.
        int crossings = 0;
        for (qint64 f = settled + 1; f < settled + qint64(rate); ++f) {
            if ((out[size_t(f - 1)] < 0) != (out[size_t(f)] < 0))
                ++crossings;
        }
        const double hz = crossings / 2.0;
        EXPECT_GT(std::abs(hz - 220), 0.75 * std::abs(220 * ratio - 220)) << "ratio " << ratio;
        EXPECT_LT(std::abs(hz - 220 * ratio), 0.25 * std::abs(220 * ratio - 220)) << "ratio " << ratio;
    }
}

TEST(AudioEffectDSPTest, KeepDurationPitchIsSmoothAcrossTheWholeRange)
{
    // Every semitone from two octaves down to two octaves up. The tone's
    // period does not divide the half-second ring, so a read head that runs
    // past the newest input into audio a ring old steps visibly; a smooth
    // output never steps by much more than the shifted sine's own slope.
    const double rate = 48000;
    const double hz = 437;
    const float amplitude = 0.5f;
    const qint64 frames = qint64(rate) * 2;
    const std::vector<float> input = sineSamples(frames, hz, amplitude, rate);
    // The first grains read from a ring that is still filling.
    const qint64 settled = 4 * 1920;
    for (int semitones = -24; semitones <= 24; ++semitones) {
        const double ratio = std::pow(2.0, semitones / 12.0);
        const std::vector<float> out = processed(pitchOnly(ratio, AudioPitchMode::keepDuration), input, rate, 1);

        const double slope = 2 * std::numbers::pi * hz * ratio * amplitude / rate;
        double largestStep = 0;
        for (qint64 f = settled + 1; f < frames; ++f)
            largestStep = std::max(largestStep, double(std::abs(out[size_t(f)] - out[size_t(f - 1)])));
        EXPECT_LT(largestStep, 2 * slope)
            << semitones << " semitones, worst step " << largestStep / slope << " times the slope";

        int crossings = 0;
        for (qint64 f = settled + 1; f < settled + qint64(rate); ++f) {
            if ((out[size_t(f - 1)] < 0) != (out[size_t(f)] < 0))
                ++crossings;
        }
        // The heads read at the ratio, so the tone moves to the shifted
        // frequency; grains are not phase-aligned, which pulls it to a
        // nearby multiple of the grain rate (25 Hz for 40 ms grains).
        EXPECT_NEAR(crossings / 2.0, hz * ratio, 25) << semitones << " semitones";
    }
}
