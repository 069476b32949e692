/*
 * Tests how sound becomes a row of peaks, from the folding of samples up to the service that
 * stores the result. PeakFolder gathers samples into buckets and scales the peaks,
 * Waveform::generate feeds it from a file, and WaveformService runs that on the pool and keeps one
 * waveform per asset. The first tests work on plain arrays and need no event loop; those that
 * touch files use the shared fixture.
 */
#include "media/Waveform.h"
#include "media/WaveformService.h"

#include "MediaPictureFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace mediapicturetests;

namespace {

// Folds a constant signal handed over in a single block, with 4000 as the number of buckets aimed
// for.
std::vector<float> fold(qint64 samples, float value = 0.5f)
{
    PeakFolder folder(samples, 4000);
    const std::vector<float> block(size_t(samples), value);
    folder.add(block.data(), samples);
    return folder.finish();
}

TEST(WaveformTest, BucketsFollowTheExpectedSampleCount)
{
    struct Case {
        qint64 samples, perBucket;
        size_t peaks;
    };
    // The bucket size is samples / 4000 rounded down, but at least 1: 220500 / 4000 = 55.125 gives
    // 55. Rounding down means that more than 4000 peaks can come out, as with 5512 samples at one
    // each. A last bucket that is only partly filled still counts.
    const Case cases[] = {
        {220500, 55, 4010}, // 10 s: 4009 full buckets and 5 samples over
        {2205, 1, 2205},    // 0.1 s: one sample each
        {5512, 1, 5512},    {8820, 2, 4410}, {1, 1, 1},
    };
    for (const Case c : cases) {
        EXPECT_EQ(PeakFolder(c.samples, 4000).samplesPerBucket(), c.perBucket) << c.samples;
        EXPECT_EQ(fold(c.samples).size(), c.peaks) << c.samples;
    }
    // Delivered in pieces that do not line up with the buckets.
    PeakFolder folder(220500, 4000);
    const std::vector<float> block(1000, 0.25f);
    // 220 x 1000 + 500 = 220500 samples, as in the first case. Since 1000 is no multiple of 55, a
    // bucket often begins in one block and ends in the next, so its running peak must carry over
    // between calls.
    for (int i = 0; i < 220; ++i)
        folder.add(block.data(), 1000);
    folder.add(block.data(), 500);
    EXPECT_EQ(folder.finish().size(), 4010u);
    // With no samples expected the size is still 1, never 0.
    EXPECT_EQ(PeakFolder(0, 4000).samplesPerBucket(), 1);
}

TEST(WaveformTest, PeaksAreNormalisedUnlessNearlySilent)
{
    // The sign is dropped and the loudest peak becomes 1: |-0.5| / 0.5 = 1.
    const std::vector<float> loud = fold(2205, -0.5f);
    EXPECT_TRUE(std::all_of(loud.begin(), loud.end(), [](float p) { return p == 1.0f; }));
    const std::vector<float> silent = fold(2205, 0);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float p) { return p == 0; }));
    // So faint a signal keeps its raw values, because scaling would draw near silence as full
    // sound. Total silence also has no peak to divide by.
    const std::vector<float> quiet = fold(2205, 0.00005f);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float p) { return p == 0.00005f; }));

    // A bucket's peak is its largest absolute sample, not a mean.
    PeakFolder folder(8820, 4000);
    const float pair[] = {0.1f, -0.8f, 0.2f, 0.4f};
    // Two samples a bucket: the peaks are 0.8 and 0.4, scaled by 0.8 to 1 and 0.5. Only 4 of the
    // 8820 expected samples arrive, and the result has just the buckets that were filled.
    folder.add(pair, 4);
    const std::vector<float> peaks = folder.finish();
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_FLOAT_EQ(peaks[0], 1.0f);
    EXPECT_FLOAT_EQ(peaks[1], 0.5f);
}

TEST(WaveformTest, PeakAtFractionHoldsTheFractionToTheEnds)
{
    Waveform waveform;
    EXPECT_EQ(waveform.peakAtFraction(0.5), 0);
    // Each peak equals its own index, so the value returned tells which one was picked.
    for (int i = 0; i < 4010; ++i)
        waveform.peaks.push_back(float(i));
    struct Case {
        double fraction;
        float peak;
    };
    // The fraction spans the indexes 0 to 4009: 0.5 lands on 2004.5 and takes 2004. Values outside
    // 0 to 1 stop at the nearer end, and a NaN gives the first peak.
    for (const Case c :
         {Case{0.5, 2004}, Case{0, 0}, Case{1, 4009}, Case{7, 4009}, Case{-3, 0}, Case{std::nan(""), 0}})
        EXPECT_EQ(waveform.peakAtFraction(c.fraction), c.peak) << c.fraction;
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need the fixture have
// a suite of their own.
class WaveformFileTest : public ServiceTest {};

TEST_F(WaveformFileTest, GeneratesFromTheMonoMixOfTheFile)
{
    // One second of stereo at 44.1 kHz with sound in the left channel only.
    std::vector<float> samples = testmedia::sine(44100, 2, 44100, 220, 0.5);
    // Samples are interleaved left, right, so the odd indexes are the right channel.
    for (size_t i = 1; i < samples.size(); i += 2)
        samples[i] = 0;
    const QString path = folder.filePath(QStringLiteral("left.wav"));
    ASSERT_TRUE(testmedia::writeFloatWav(path, 44100, 2, samples));

    const std::optional<Waveform> waveform = Waveform::generate(path, 4000);
    ASSERT_TRUE(waveform);
    EXPECT_DOUBLE_EQ(waveform->duration.seconds(), 1.0);
    // 22050 samples expected, 5 a bucket: 4410 peaks, give or take the
    // resampler's last few samples.
    EXPECT_NEAR(double(waveform->peaks.size()), 4410, 2);
    EXPECT_EQ(*std::max_element(waveform->peaks.begin(), waveform->peaks.end()), 1.0f);
    EXPECT_GE(*std::min_element(waveform->peaks.begin(), waveform->peaks.end()), 0.0f);
    // A steady tone: within any period (about 20 buckets) the peaks reach
    // close to the loudest.
    const auto middle = waveform->peaks.begin() + 2000;
    // At 22050 samples a second a 220 Hz period is about 100 samples, or 20 buckets of 5, so 21
    // buckets hold a whole one.
    EXPECT_GT(*std::max_element(middle, middle + 21), 0.95f);
}

TEST_F(WaveformFileTest, FilesWithoutReadableSoundGiveNone)
{
    QM_REQUIRE_FFMPEG();
    // The test pattern is the clip's only input, so the file has no audio stream at all.
    const QString silentVideo = testClip(folder, QStringLiteral("video.mp4"), QStringLiteral("64x48"), 1);
    const QString damaged = folder.filePath(QStringLiteral("damaged.wav"));
    ASSERT_TRUE(testmedia::writeFloatWav(damaged, 22050, 1, testmedia::sine(22050, 1, 22050, 440, 0.5)));
    ASSERT_TRUE(testmedia::truncateFile(damaged, 0.01));
    const QString text = folder.filePath(QStringLiteral("text.wav"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not sound at all");
    }
    for (const QString& path : {silentVideo, damaged, text, folder.filePath(QStringLiteral("missing.wav"))})
        EXPECT_FALSE(Waveform::generate(path, 4000)) << qPrintable(path);
}

TEST_F(WaveformFileTest, ServiceAsksOnlyForAssetsWithSoundAndDropsStaleResults)
{
    const QString path = folder.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(testmedia::writeFloatWav(path, 22050, 1, testmedia::sine(2205, 1, 22050, 440, 0.5)));
    std::atomic<int> calls = 0;
    Gate gate;
    WaveformService service(access, pool, [&](const QString& file, int buckets) {
        const int n = calls++;
        // Only the first call is held; later ones run straight through.
        if (n == 0)
            gate.pass();
        return Waveform::generate(file, buckets);
    });

    // The file does hold sound, so the request is turned down on what the asset says of itself,
    // before any file is read.
    MediaAsset mute = assetAt(path, MediaKind::video, false);
    service.requestWaveform(mute);
    MediaAsset image = assetAt(path, MediaKind::image, false);
    service.requestWaveform(image);
    settle();
    EXPECT_EQ(calls, 0);

    // An audio asset passes even without its flag set.
    const MediaAsset sound = assetAt(path, MediaKind::audio, false);
    service.requestWaveform(sound);
    ASSERT_TRUE(runEventLoopUntil([&] { return gate.waiting() == 1; }));
    service.requestWaveform(sound); // in flight
    service.remove(sound.id);
    gate.open();
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(service.waveform(sound)); // made before the remove: dropped

    service.requestWaveform(sound);
    settle();
    ASSERT_TRUE(service.waveform(sound));
    // 2205 samples are fewer than the buckets aimed for, so each one becomes a peak.
    EXPECT_EQ(service.waveform(sound)->peaks.size(), 2205u);
    service.requestWaveform(sound); // stored
    settle();
    EXPECT_EQ(calls, 2);

    // Another asset over the same file: waveforms are kept per asset and not per path, so it costs
    // a third call and adds a second entry.
    const MediaAsset withSound = assetAt(path, MediaKind::video, true);
    service.requestWaveform(withSound);
    settle();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(service.waveforms().size(), 2);
    service.clear();
    EXPECT_TRUE(service.waveforms().isEmpty());
}

} // namespace
