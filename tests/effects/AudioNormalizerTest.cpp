/*
 * Writes WAV files with known peaks into a temporary folder and checks that the measured gain is
 * the target peak divided by the largest absolute sample in the requested range. Ranges without
 * usable audio are expected to throw NormalizeError, and unreadable files MediaError. Most tests
 * call the blocking measurement through the fixture's helpers; the last one goes through the
 * QFuture version and expects the same values and errors.
 */
#include "effects/AudioNormalizer.h"

#include "support/TestMedia.h"
#include "support/Seconds.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using AudioNormalizer::NormalizeError;

namespace {

constexpr int rate = 48000;

class AudioNormalizerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder. Each test has its
    // own fixture and folder, so file names may repeat between tests.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A stereo float WAV of `frames` frames of silence with single samples
    // set: (frame, channel, value).
    QString writeWav(const QString& name, int frames, std::initializer_list<std::tuple<int, int, float>> set,
                     float background = 0)
    {
        std::vector<float> samples = testmedia::sine(frames, 2, rate, 440, background);
        // Values replace the tone's samples instead of adding to them, so a peak is exactly the
        // number given. Frame 72000, channel 1 lands at index 72000 * 2 + 1 = 144001.
        for (const auto& [frame, channel, value] : set)
            samples[size_t(frame) * 2 + size_t(channel)] = value;
        const QString file = path(name);
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning QString does not allow.
        EXPECT_TRUE(testmedia::writeFloatWav(file, rate, 2, samples));
        return file;
    }

    // A two-second clip: a quiet tone, 0.5 in the left channel at 0.5 s and
    // -0.8 in the right channel at 1.5 s.
    QString writeClip()
    {
        return writeWav(QStringLiteral("clip.wav"), 2 * rate, {{rate / 2, 0, 0.5f}, {3 * rate / 2, 1, -0.8f}}, 0.1f);
    }

    static double measure(const QString& file, const QMTime& start, const QMTime& duration)
    {
        const MediaFileAsset asset(file);
        return AudioNormalizer::measurePeakGain(asset, start, duration);
    }

    // Gives nullopt when the measurement succeeds, so comparing the result with an expected error
    // then fails. Only NormalizeError is caught; a MediaError passes through and fails the test.
    static std::optional<NormalizeError> normalizeErrorOf(const QString& file, const QMTime& start,
                                                          const QMTime& duration)
    {
        try {
            measure(file, start, duration);
        } catch (const NormalizeError& error) {
            return error;
        }
        return std::nullopt;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(AudioNormalizerTest, GainBringsThePeakOfTheClipRangeToTheTarget)
{
    const QString clip = writeClip();
    struct Case {
        double start;
        double duration;
        float peak;
    };
    // The loud samples sit at 0.5 s and 1.5 s, and the expected peak tells which of them the range
    // covered. For start -5 and duration 1 the peak is 0.5: the range keeps its full second
    // counted from zero, reaching the first sample but not the second.
    const Case cases[] = {
        {0, 2, 0.8f},     // a negative sample counts by its size
        {0, 1, 0.5f},     // the louder sample lies outside the range
        {-5, 1, 0.5f},    // a start before zero measures from zero
        {1, 100, 0.8f},   // a duration past the end measures to the end
        {1.6, 0.3, 0.1f}, // the tone alone
    };
    for (const Case& c : cases) {
        const double gain = measure(clip, seconds(c.start), seconds(c.duration));
        // The tolerance grows with the gain: about 0.0011 for a gain of 1.114, about 0.0089 for
        // 8.91.
        EXPECT_NEAR(gain, double(AudioNormalizer::targetPeak / c.peak), 1e-3 * gain)
            << "start " << c.start << ", duration " << c.duration;
    }
    // Pins the target as a number, 0.891 / 0.5 = 1.782; the loop above uses the constant and would
    // follow any change to it.
    EXPECT_FLOAT_EQ(float(measure(clip, seconds(0), seconds(1))), 0.891f / 0.5f);
}

TEST_F(AudioNormalizerTest, EmptyRangesHaveNoAudio)
{
    const QString clip = writeClip();
    // In order: a start exactly at the end of the two-second clip, a start past it, a zero
    // duration and a negative one.
    const std::pair<double, double> ranges[] = {{2, 1}, {3, 1}, {0, 0}, {0.5, -1}};
    for (const auto& [start, duration] : ranges)
        EXPECT_EQ(normalizeErrorOf(clip, seconds(start), seconds(duration)), NormalizeError::noAudio())
            << "start " << start << ", duration " << duration;
}

TEST_F(AudioNormalizerTest, SilenceAndNearSilence)
{
    const QString silence = writeWav(QStringLiteral("silence.wav"), rate, {});
    // A peak of exactly 0.0001, of either sign, still counts as silent; only a larger one gets a
    // gain.
    const QString atThreshold =
        writeWav(QStringLiteral("threshold.wav"), rate, {{100, 0, 0.0001f}, {200, 1, -0.0001f}});
    const QString justAbove = writeWav(QStringLiteral("above.wav"), rate, {{100, 1, 0.00011f}});

    EXPECT_EQ(normalizeErrorOf(silence, seconds(0), seconds(1)), NormalizeError::silent());
    EXPECT_EQ(normalizeErrorOf(atThreshold, seconds(0), seconds(1)), NormalizeError::silent());
    // The gain is not limited: a very quiet clip gets a very large one.
    EXPECT_FLOAT_EQ(float(measure(justAbove, seconds(0), seconds(1))), 0.891f / 0.00011f);
}

TEST_F(AudioNormalizerTest, FileWithVideoOnlyHasNoAudio)
{
    QM_REQUIRE_FFMPEG();
    const QString video = path(QStringLiteral("video.mp4"));
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc=size=64x64:rate=10:duration=1"), QStringLiteral("-c:v"),
                                 QStringLiteral("mpeg4"), video}),
              QString());
    // The range lies within the one-second video, so the error comes from the lack of an audio
    // track and not from an empty range.
    EXPECT_EQ(normalizeErrorOf(video, seconds(0), seconds(1)), NormalizeError::noAudio());
}

TEST_F(AudioNormalizerTest, FileErrorsArePassedOn)
{
    // Damaged part-way: the header promises two seconds, the file holds less.
    const QString truncated = writeClip();
    ASSERT_TRUE(testmedia::truncateFile(truncated, 0.6));
    const QString missing = path(QStringLiteral("missing.wav"));
    const QString notMedia = path(QStringLiteral("notes.wav"));
    {
        // The scope closes the file, which flushes the text to disk before it is measured.
        QFile file(notMedia);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("these are not samples");
    }
    struct Case {
        QString file;
        std::optional<MediaError::Kind> kind; // none: whichever the media layer reports
    };
    const Case cases[] = {
        {truncated, MediaError::Kind::damaged},
        {missing, MediaError::Kind::refusedPath},
        {notMedia, std::nullopt},
    };
    for (const Case& c : cases) {
        try {
            // Asking for the full two seconds makes the reader reach the part that the truncated
            // file lacks.
            const double gain = measure(c.file, seconds(0), seconds(2));
            ADD_FAILURE() << c.file.toStdString() << " gave a gain of " << gain;
        } catch (const MediaError& error) {
            // For the text file any MediaError will do. A NormalizeError is not caught here and
            // fails the test.
            if (c.kind) {
                EXPECT_EQ(error.kind(), *c.kind) << c.file.toStdString() << ": " << error.what();
            }
        }
    }
}

TEST_F(AudioNormalizerTest, PeakGainRunsOnThePoolAndCarriesItsErrors)
{
    const QString clip = writeClip();
    auto asset = std::make_shared<const MediaFileAsset>(clip);

    QFuture<double> gain = AudioNormalizer::peakGain(asset, seconds(0), seconds(1));
    // result() blocks until the pool has finished.
    EXPECT_FLOAT_EQ(float(gain.result()), 0.891f / 0.5f);

    // Start 5 lies past the end of the clip, so the task throws; result() rethrows in this thread,
    // and the catch below requires the exception to keep its type on the way.
    QFuture<double> empty = AudioNormalizer::peakGain(asset, seconds(5), seconds(1));
    try {
        empty.result();
        ADD_FAILURE() << "an empty range gave a gain";
    } catch (const NormalizeError& error) {
        EXPECT_EQ(error, NormalizeError::noAudio());
        EXPECT_EQ(error.description(), QStringLiteral("This layer has no audio to normalize."));
    }
    EXPECT_EQ(NormalizeError::silent().description(),
              QString::fromUtf8("The audio is silent \u2014 nothing to normalize."));
}
