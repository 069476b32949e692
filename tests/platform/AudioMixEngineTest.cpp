#include "platform/media/AudioMixEngine.h"

#include "support/TestMedia.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using media::AudioMixEngine;
using media::AudioMixSegment;
using media::AudioMixTrack;

namespace {

constexpr int rate = 48000;

// A float WAV at 48 kHz whose samples the test knows: a different tone on
// each side, so that a sample off by one frame or a swapped side shows.
struct Clip {
    QString path;
    std::vector<float> samples;
    qint64 frames = 0;

    float at(qint64 frame, int channel) const
    {
        return frame >= 0 && frame < frames ? samples[size_t(frame * 2 + channel)] : 0.0f;
    }
};

Clip makeClip(const QTemporaryDir& dir, const QString& name, qint64 frames, int seed)
{
    Clip clip;
    clip.path = dir.filePath(name);
    clip.frames = frames;
    clip.samples.resize(size_t(frames) * 2);
    for (qint64 i = 0; i < frames; ++i) {
        clip.samples[size_t(2 * i)] = float(0.4 * std::sin(2 * M_PI * (700 + 131 * seed) * double(i) / rate));
        clip.samples[size_t(2 * i + 1)] = float(0.3 * std::sin(2 * M_PI * (1100 + 97 * seed) * double(i) / rate + 1));
    }
    EXPECT_TRUE(testmedia::writeFloatWav(clip.path, rate, 2, clip.samples));
    return clip;
}

MediaTime mediaTime(qint64 value, qint32 timescale = 1)
{
    return MediaTime::make(value, timescale);
}

AudioMixSegment segment(const Clip& clip, MediaTime at, MediaTime duration, MediaTime sourceStart)
{
    AudioMixSegment s;
    s.timelineStart = at;
    s.duration = duration;
    s.path = clip.path;
    s.sourceStart = sourceStart;
    return s;
}

// What the test expects of one segment, in frames.
struct Placed {
    const Clip* clip;
    qint64 start;
    qint64 end;
    qint64 sourceFrame;
};

// One track's expected sample: its segments summed, times its gain.
float expectedTrackSample(const std::vector<Placed>& placed, const std::function<double(qint64)>& gain, qint64 frame,
                          int channel)
{
    float sum = 0;
    for (const Placed& p : placed) {
        if (frame >= p.start && frame < p.end)
            sum += p.clip->at(p.sourceFrame + frame - p.start, channel);
    }
    return float(double(sum) * gain(frame));
}

// Renders [start, start + frames) in blocks of `block` frames.
std::vector<float> renderAll(AudioMixEngine& engine, qint64 start, qint64 frames, qint64 block)
{
    std::vector<float> out(size_t(frames) * 2, -9.0f);
    for (qint64 done = 0; done < frames; done += block)
        engine.render(mediaTime(start + done, rate), std::min(block, frames - done), out.data() + done * 2);
    return out;
}

// The largest difference and where it is.
struct Worst {
    double difference = 0;
    qint64 frame = -1;
};

Worst compare(const std::vector<float>& actual, qint64 start, const std::function<float(qint64, int)>& expected)
{
    Worst worst;
    for (size_t i = 0; i < actual.size(); ++i) {
        const qint64 frame = start + qint64(i / 2);
        const double d = std::abs(double(actual[i]) - double(expected(frame, int(i % 2))));
        if (d > worst.difference)
            worst = {d, frame};
    }
    return worst;
}

class AudioMixEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        a = makeClip(dir, QStringLiteral("a.wav"), 2 * rate, 1);
        b = makeClip(dir, QStringLiteral("b.wav"), 2 * rate, 2);
        placedOne = {{&a, 12000, 60000, 24000}, {&b, 72000, 96000, 0}};
        placedTwo = {{&b, 1602, 1602 + 96000, 0}, {&a, 48000, 72000, 0}};
    }

    // Track one: `a` from its 0.5 s at 0.25 s for 1 s, then `b` at 1.5 s for
    // 0.5 s; volume 0.5, a ramp to 1 over 0.5 s to 1 s, holding 1 until it is
    // set to 0.25 at 1.75 s. Track two: `b` at 1001/30000 s (frame 1601.6,
    // so 1602) for 2 s, and `a` overlapping it from 1 s for 0.5 s, at unity.
    std::vector<AudioMixTrack> tracks() const
    {
        AudioMixTrack one;
        one.segments = {segment(a, mediaTime(1, 4), mediaTime(1), mediaTime(1, 2)),
                        segment(b, mediaTime(3, 2), mediaTime(1, 2), mediaTime(0))};
        one.volume.setVolume(0.5f, mediaTime(0));
        one.volume.setVolumeRamp(0.5f, 1.0f, {mediaTime(300, 600), mediaTime(300, 600)});
        one.volume.setVolume(0.25f, mediaTime(7, 4));
        AudioMixTrack two;
        two.segments = {segment(b, mediaTime(1001, 30000), mediaTime(2), mediaTime(0)),
                        segment(a, mediaTime(1), mediaTime(1, 2), mediaTime(0))};
        return {one, two};
    }

    // The same in frames, as the test works them out.
    std::vector<Placed> placedOne;
    std::vector<Placed> placedTwo;

    static double gainOne(qint64 f)
    {
        if (f < 24000)
            return 0.5;
        if (f < 48000)
            return 0.5 + 0.5 * double(f - 24000) / 24000.0;
        return f < 84000 ? 1.0 : 0.25;
    }

    float expectedMix(qint64 frame, int channel) const
    {
        return expectedTrackSample(placedOne, gainOne, frame, channel)
             + expectedTrackSample(
                   placedTwo, [](qint64) { return 1.0; }, frame, channel);
    }

    QTemporaryDir dir;
    Clip a;
    Clip b;
};

TEST_F(AudioMixEngineTest, MixIsSampleExactWithRampsOffsetsAndOverlaps)
{
    AudioMixEngine engine(tracks());
    // Odd block sizes, so that block edges fall inside ramps and segments.
    const qint64 total = 2 * rate + 24000;
    const std::vector<float> out = renderAll(engine, 0, total, 997);
    const Worst worst = compare(out, 0, [&](qint64 f, int c) { return expectedMix(f, c); });
    EXPECT_LT(worst.difference, 1e-5) << "at frame " << worst.frame;
    EXPECT_TRUE(engine.errors().empty());
}

TEST_F(AudioMixEngineTest, SeekThenReadEqualsSequentialRead)
{
    AudioMixEngine sequential(tracks());
    const qint64 total = 2 * rate;
    const std::vector<float> reference = renderAll(sequential, 0, total, 512);

    AudioMixEngine seeking(tracks());
    // Forward far, back, a short hop forward (read through), back into an
    // overlap, and a read that crosses segment ends.
    const struct {
        qint64 start;
        qint64 frames;
    } reads[] = {{91000, 3000}, {4800, 2000}, {30000, 1500}, {33000, 700}, {47000, 3000}, {59000, 14000}};
    for (const auto& read : reads) {
        std::vector<float> out(size_t(read.frames) * 2);
        seeking.render(mediaTime(read.start, rate), read.frames, out.data());
        const Worst worst = compare(out, read.start, [&](qint64 f, int c) { return reference[size_t(f * 2 + c)]; });
        EXPECT_EQ(worst.difference, 0.0) << "read at " << read.start << ", frame " << worst.frame;
    }
}

TEST_F(AudioMixEngineTest, HookRunsOnEachTrackAfterItsVolumeAndBeforeTheSum)
{
    // A hook that is not linear, so that running it before the volume or
    // after the sum gives other numbers.
    struct Calls {
        int prepared = 0;
        media::AudioMixFormat format;
        qint64 preparedMax = 0;
        qint64 largestBlock = 0;
    };
    Calls calls[2];
    std::vector<AudioMixTrack> mix = tracks();
    for (int t = 0; t < 2; ++t) {
        Calls& c = calls[t];
        const float offset = t == 0 ? 0.0f : 0.125f;
        mix[size_t(t)].hook.prepare = [&c](const media::AudioMixFormat& format, qint64 maxFrames) {
            ++c.prepared;
            c.format = format;
            c.preparedMax = maxFrames;
        };
        mix[size_t(t)].hook.process = [&c, offset](float* samples, qint64 frames, int channels) {
            c.largestBlock = std::max(c.largestBlock, frames);
            for (qint64 i = 0; i < frames * channels; ++i)
                samples[i] = samples[i] * std::abs(samples[i]) + offset;
        };
    }
    AudioMixEngine engine(mix, 512);
    const qint64 total = 2 * rate;
    const std::vector<float> out = renderAll(engine, 0, total, 3000);

    const auto shaped = [](float x, float offset) { return x * std::abs(x) + offset; };
    const Worst worst = compare(out, 0, [&](qint64 f, int c) {
        return shaped(expectedTrackSample(placedOne, gainOne, f, c), 0.0f)
             + shaped(expectedTrackSample(
                          placedTwo, [](qint64) { return 1.0; }, f, c),
                      0.125f);
    });
    EXPECT_LT(worst.difference, 1e-5) << "at frame " << worst.frame;
    for (const Calls& c : calls) {
        EXPECT_EQ(c.prepared, 1);
        EXPECT_EQ(c.format.sampleRate, 48000);
        EXPECT_EQ(c.format.channelCount, 2);
        EXPECT_EQ(c.preparedMax, 512);
        EXPECT_EQ(c.largestBlock, 512);
    }
}

TEST_F(AudioMixEngineTest, FailingFilesGiveSilenceForTheirSegmentAndOneErrorEach)
{
    // A file that is not there, and one cut short after half of its audio.
    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    Clip cut = makeClip(dir, QStringLiteral("cut.wav"), rate, 3);
    ASSERT_TRUE(testmedia::truncateFile(cut.path, 0.5));

    AudioMixTrack broken;
    AudioMixSegment gone = segment(a, mediaTime(0), mediaTime(1, 2), mediaTime(0));
    gone.path = missing;
    broken.segments = {gone, segment(cut, mediaTime(1, 2), mediaTime(1), mediaTime(0)),
                       segment(b, mediaTime(3, 2), mediaTime(1, 2), mediaTime(0))};
    AudioMixTrack healthy;
    healthy.segments = {segment(a, mediaTime(0), mediaTime(2), mediaTime(0))};
    AudioMixEngine engine({broken, healthy});

    const std::vector<float> out = renderAll(engine, 0, 2 * rate, 1024);
    // The cut file plays what it still holds, then silence; the exact last
    // frame depends on where the cut falls, so the frames around it are not
    // judged.
    const qint64 cutStart = 24000;
    const qint64 cutAudible = cutStart + 23000;
    const qint64 cutSilent = cutStart + 25000;
    const Worst worst = compare(out, 0, [&](qint64 f, int c) {
        if (f >= cutAudible && f < cutSilent)
            return out[size_t(f * 2 + c)];
        float broken = 0;
        if (f >= cutStart && f < cutAudible)
            broken = cut.at(f - cutStart, c);
        if (f >= 72000 && f < 96000)
            broken = b.at(f - 72000, c);
        return broken + a.at(f, c);
    });
    EXPECT_LT(worst.difference, 1e-6) << "at frame " << worst.frame;

    // Reading again, after a seek back, reports nothing new.
    renderAll(engine, 0, 2 * rate, 4096);
    const std::vector<MediaError> errors = engine.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].kind(), MediaError::Kind::refusedPath);
    EXPECT_EQ(errors[0].path(), missing);
    EXPECT_EQ(errors[1].kind(), MediaError::Kind::damaged);
    EXPECT_EQ(errors[1].path(), cut.path);
}

TEST_F(AudioMixEngineTest, FileRemovedWhilePlayingIsSilentAfterASeek)
{
    Clip gone = makeClip(dir, QStringLiteral("gone.wav"), rate, 4);
    AudioMixTrack track;
    track.segments = {segment(gone, mediaTime(0), mediaTime(1), mediaTime(0))};
    AudioMixEngine engine({track});

    const std::vector<float> before = renderAll(engine, 0, 4800, 1024);
    EXPECT_LT(compare(before, 0, [&](qint64 f, int c) { return gone.at(f, c); }).difference, 1e-6);
    ASSERT_TRUE(QFile::remove(gone.path));

    // Played on in order, the open file goes on; a seek back must reopen it
    // and then finds nothing.
    const std::vector<float> onward = renderAll(engine, 4800, 4800, 1024);
    EXPECT_LT(compare(onward, 4800, [&](qint64 f, int c) { return gone.at(f, c); }).difference, 1e-6);
    const std::vector<float> after = renderAll(engine, 0, 4800, 1024);
    EXPECT_EQ(compare(after, 0, [](qint64, int) { return 0.0f; }).difference, 0.0);
    const std::vector<MediaError> errors = engine.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path(), gone.path);
}

TEST_F(AudioMixEngineTest, SourceStartBeforeTheFileLeavesSilenceUntilTheFileBegins)
{
    AudioMixTrack track;
    track.segments = {segment(a, mediaTime(1, 10), mediaTime(1), mediaTime(-1, 4))};
    AudioMixEngine engine({track});
    const std::vector<float> out = renderAll(engine, 0, rate + 9600, 1000);
    // The file's first sample plays 0.25 s into the segment.
    const Worst worst = compare(out, 0, [&](qint64 f, int c) {
        return f >= 4800 + 12000 && f < 4800 + rate ? a.at(f - 4800 - 12000, c) : 0.0f;
    });
    EXPECT_LT(worst.difference, 1e-6) << "at frame " << worst.frame;
}

TEST_F(AudioMixEngineTest, PositionsThatAreNotNumbersOrOutOfRangeGiveSilence)
{
    constexpr qint64 huge = std::numeric_limits<qint64>::max();
    AudioMixTrack track;
    track.segments = {segment(a, MediaTime::invalid(), mediaTime(1), mediaTime(0)),
                      segment(a, mediaTime(0), mediaTime(0), mediaTime(0)),
                      // Ends beyond any frame number, and starts before any.
                      segment(a, mediaTime(huge - 10), mediaTime(huge, 2), mediaTime(0)),
                      segment(a, mediaTime(-huge), mediaTime(huge), mediaTime(0)),
                      segment(a, mediaTime(-huge, 2), mediaTime(huge), mediaTime(0)),
                      // Source starts far beyond the file, either way.
                      segment(a, mediaTime(0), mediaTime(1, 100), mediaTime(huge / 2)),
                      segment(a, mediaTime(0), mediaTime(1, 100), mediaTime(-huge))};
    track.volume.setVolumeRamp(0.5f, 1.0f, {mediaTime(huge - 5), mediaTime(huge)});
    AudioMixEngine engine({track});
    AudioMixEngine full(tracks());
    const MediaTime starts[] = {
        mediaTime(0),        mediaTime(huge), mediaTime(-huge), mediaTime(huge - 1, rate), MediaTime::indefiniteTime(),
        MediaTime::invalid()};
    for (const MediaTime& start : starts) {
        std::vector<float> out(2000, 1.0f);
        engine.render(start, 1000, out.data());
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << start.value;
        if (!start.isNumeric() || std::abs(start.value) >= huge - 1) {
            std::fill(out.begin(), out.end(), 1.0f);
            full.render(start, 1000, out.data());
            EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << start.value;
        }
    }
}

TEST(AudioMixEngineLongLayer, TenMinuteLayerWithFadeOutPlaysItsEndWithoutReadingThrough)
{
    QM_REQUIRE_FFMPEG();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Ten minutes of a constant 0.5, which FLAC keeps exactly and small; at
    // 8 kHz mono it is quick to make, and a constant comes through the
    // resampler and the mono-to-stereo mapping unchanged.
    const QString path = dir.filePath(QStringLiteral("long.flac"));
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("anullsrc=r=8000:cl=mono"), QStringLiteral("-t"),
                                 QStringLiteral("600"), QStringLiteral("-af"), QStringLiteral("dcshift=0.5"),
                                 QStringLiteral("-c:a"), QStringLiteral("flac"), path}),
              QString());

    // A layer over the whole file with a one-second fade-out, as ramps of
    // 0.1 s over its whole length (6000 of them).
    AudioMixTrack track;
    AudioMixSegment whole;
    whole.timelineStart = mediaTime(0);
    whole.duration = mediaTime(600);
    whole.path = path;
    track.segments = {whole};
    const auto fade = [](double t) { return std::clamp(600.0 - t, 0.0, 1.0); };
    for (qint64 step = 0; step < 6000; ++step) {
        const qint64 from = step * 60000;
        track.volume.setVolumeRamp(float(fade(double(from) / 600000)), float(fade(double(from + 60000) / 600000)),
                                   {MediaTime::make(from, 600000), MediaTime::make(60000, 600000)});
    }
    AudioMixEngine engine({track});

    std::vector<float> start(2 * 4800);
    engine.render(mediaTime(0), 4800, start.data());
    EXPECT_NEAR(start[2 * 2400], 0.5f, 1e-4);
    EXPECT_NEAR(start.back(), 0.5f, 1e-4);

    // The last second, straight after the start: the fade runs down to 0.
    const qint64 from = 599 * qint64(rate);
    std::vector<float> end(2 * size_t(rate));
    engine.render(mediaTime(599), rate, end.data());
    for (qint64 i = 0; i < rate; i += 480) {
        const double expected = 0.5 * fade(double(from + i) / rate);
        EXPECT_NEAR(end[size_t(2 * i)], expected, 1e-4) << "frame " << from + i;
        EXPECT_NEAR(end[size_t(2 * i + 1)], expected, 1e-4) << "frame " << from + i;
    }
    EXPECT_TRUE(engine.errors().empty());
}

} // namespace
