/*
 * Checks what probing a media file reports: its tracks, codecs, sizes, frame rates, rotation and
 * lengths, and which kind of error a broken file raises. Each test first makes its own media in a
 * temporary directory, with ffmpeg or with writers from the test support code, and then probes it
 * by path. Expected lengths are mostly compared as exact fractions, and a tolerance is used where
 * a length is estimated or rounded. The last test covers the asset object that probes lazily and
 * remembers the result.
 */
#include "platform/media/MediaFileAsset.h"
#include "platform/media/MediaProbe.h"

#include "support/TestMedia.h"

#include <QFile>
#include <QRectF>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {

// Whether `t` is exactly `numerator / denominator` seconds.
bool isExactly(const MediaTime& t, qint64 numerator, qint64 denominator)
{
    // Cross-multiplying avoids both rounding and division, and 128 bits hold any product of two
    // 64-bit factors. For 1001/1000 s, a time of 30030 at timescale 30000 matches, since 30030 *
    // 1000 equals 1001 * 30000.
    return t.isNumeric() && __int128(t.value) * denominator == __int128(numerator) * t.timescale;
}

// Rewrites the track matrix of the first video track of an MP4 file, as a
// camera would have written it: a b c d tx ty, in pixels.
bool setVideoMatrix(const QString& path, const double (&m)[6])
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = file.readAll();
    // The search finds the four type characters of each track header box, so the offsets below
    // count from the type and not from the start of the box.
    for (qsizetype at = data.indexOf("tkhd"); at >= 0; at = data.indexOf("tkhd", at + 4)) {
        const bool version1 = data[at + 4] == 1;
        // Past the type come 4 bytes of version and flags, then times, track id and duration (20
        // bytes, or 32 in version 1 with its 64-bit fields), 8 reserved bytes, and 8 more for
        // layer, group, volume and padding. In version 0 the matrix therefore starts at at + 44,
        // and the width follows its nine 4-byte entries at at + 80.
        const qsizetype matrix = at + 4 + 4 + (version1 ? 32 : 20) + 8 + 8;
        const qsizetype width = matrix + 36;
        if (width + 4 > data.size())
            return false;
        if (qFromBigEndian<qint32>(data.constData() + width) == 0)
            continue; // an audio track
        // The file stores the matrix by rows of three, so the fixed third column 0, 0, 1 has to be
        // woven in between the six given values.
        const double values[9] = {m[0], m[1], 0, m[2], m[3], 0, m[4], m[5], 1};
        for (int i = 0; i < 9; ++i) {
            // The third column is 2.30 fixed point and the others are 16.16. A translation of 48
            // is stored as 3145728, while the closing 1 is stored as 1 << 30.
            const double scale = (i % 3 == 2) ? double(1 << 30) : 65536.0;
            qToBigEndian<qint32>(qint32(values[i] * scale), data.data() + matrix + 4 * i);
        }
        // Reading left the position at the end, so without the seek the data would be appended.
        // The patch keeps the size, so every offset inside the file stays valid.
        file.seek(0);
        return file.write(data) == data.size();
    }
    // No track header with a width other than zero was found, and the file is unchanged.
    return false;
}

// Gives each test a fresh directory, so file names may repeat between tests. The directory is
// removed along with the fixture.
class MediaProbeTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // A short H.264 clip of testsrc at `rate`, in the container of `name`.
    QString video(const char* name, const char* rate, int frames, const char* size = "64x48")
    {
        const QString out = path(name);
        const QString said = testmedia::ffmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=size=%1:rate=%2").arg(QString::fromUtf8(size), QString::fromUtf8(rate)),
             QStringLiteral("-frames:v"), QString::number(frames), QStringLiteral("-c:v"), QStringLiteral("libx264"),
             QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"), out});
        // Whatever ffmpeg says fails the test but does not stop it, because a fatal assertion
        // cannot be used in a function that returns a value.
        EXPECT_EQ(said, QString());
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(MediaProbeTest, ReadsTheTracksOfAMovieWithSound)
{
    QM_REQUIRE_FFMPEG();
    const QString movie = path("clip.mp4");
    // The one-second limit cuts the two tracks differently. Frame 29 starts at about 0.968 s and
    // is kept, frame 30 would start at 1.001 s, so the video has 30 whole frames and outlasts the
    // sound by 1 ms.
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"),
                                 QStringLiteral("lavfi"),
                                 QStringLiteral("-i"),
                                 QStringLiteral("testsrc=size=64x48:rate=30000/1001"),
                                 QStringLiteral("-f"),
                                 QStringLiteral("lavfi"),
                                 QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:sample_rate=44100"),
                                 QStringLiteral("-t"),
                                 QStringLiteral("1"),
                                 QStringLiteral("-ac"),
                                 QStringLiteral("2"),
                                 QStringLiteral("-c:v"),
                                 QStringLiteral("libx264"),
                                 QStringLiteral("-preset"),
                                 QStringLiteral("ultrafast"),
                                 QStringLiteral("-pix_fmt"),
                                 QStringLiteral("yuv420p"),
                                 QStringLiteral("-c:a"),
                                 QStringLiteral("aac"),
                                 movie}),
              QString());

    const MediaProbe probe = MediaProbe::probe(movie);
    ASSERT_EQ(probe.videoTracks.size(), 1u);
    ASSERT_EQ(probe.audioTracks.size(), 1u);

    const MediaVideoTrack& video = probe.videoTracks[0];
    EXPECT_EQ(video.codecName, QStringLiteral("h264"));
    EXPECT_EQ(video.naturalSize, QSize(64, 48));
    EXPECT_EQ(video.displaySize(), QSize(64, 48));
    EXPECT_TRUE(video.preferredTransform.isIdentity());
    EXPECT_EQ(video.rotationDegrees, 0.0);
    EXPECT_EQ(video.nominalFrameRate, (MediaRational{30000, 1001}));
    // 30 frames of 1001/30000 s each.
    EXPECT_TRUE(isExactly(video.duration, 1001, 1000)) << video.duration.value << "/" << video.duration.timescale;

    const MediaAudioTrack& audio = probe.audioTracks[0];
    EXPECT_EQ(audio.codecName, QStringLiteral("aac"));
    EXPECT_EQ(audio.sampleRate, 44100.0);
    EXPECT_EQ(audio.channelCount, 2);
    // 44100 samples are not a whole number of 1024-sample AAC frames: 44 of them would last about
    // 1.022 s. The expected length is that of the sound without the encoder's padding.
    EXPECT_TRUE(isExactly(audio.duration, 1, 1));

    // The file lasts as long as its longest track, to the tick.
    EXPECT_TRUE(isExactly(probe.duration, 1001, 1000)) << probe.duration.value << "/" << probe.duration.timescale;
}

TEST_F(MediaProbeTest, NominalFrameRatesAreExact)
{
    QM_REQUIRE_FFMPEG();
    struct Case {
        const char* file;
        const char* rate;
        MediaRational expected;
    };
    // The Matroska case is the hard one: its usual millisecond timestamps cannot express a frame
    // of 1001/30000 s, so the exact rate cannot be read off the spacing of the frames.
    const Case cases[] = {
        {"a.mp4", "25", {25, 1}},
        {"b.mp4", "24000/1001", {24000, 1001}},
        {"c.mkv", "30000/1001", {30000, 1001}},
        {"d.mov", "60", {60, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const MediaProbe probe = MediaProbe::probe(video(c.file, c.rate, 6, "32x32"));
        ASSERT_EQ(probe.videoTracks.size(), 1u);
        EXPECT_EQ(probe.videoTracks[0].nominalFrameRate, c.expected);
        EXPECT_DOUBLE_EQ(probe.videoTracks[0].nominalFrameRate.value(),
                         double(c.expected.numerator) / c.expected.denominator);
        EXPECT_TRUE(probe.audioTracks.empty());
        EXPECT_TRUE(probe.duration.isNumeric());
    }
}

TEST_F(MediaProbeTest, RotationComesFromTheTrackMatrix)
{
    QM_REQUIRE_FFMPEG();
    const QString source = video("source.mp4", "30", 3);
    struct Case {
        double matrix[6];
        double degrees;
        QSize display;
    };
    // Clockwise turns as cameras store them: the turned picture lands at (0, 0).
    const Case cases[] = {
        {{1, 0, 0, 1, 0, 0}, 0, {64, 48}},
        {{0, 1, -1, 0, 48, 0}, 90, {48, 64}},
        {{-1, 0, 0, -1, 64, 48}, 180, {64, 48}},
        {{0, -1, 1, 0, 0, 64}, 270, {48, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const QString turned = dir.filePath(QStringLiteral("turned%1.mp4").arg(c.degrees));
        // Copying does not overwrite an existing file, so the angle in the name keeps the cases
        // apart, and each starts from the unturned source.
        ASSERT_TRUE(QFile::copy(source, turned));
        ASSERT_TRUE(setVideoMatrix(turned, c.matrix));

        const MediaProbe probe = MediaProbe::probe(turned);
        ASSERT_EQ(probe.videoTracks.size(), 1u);
        const MediaVideoTrack& track = probe.videoTracks[0];
        // The stored size ignores the turn; only the display size swaps its sides at 90 and 270
        // degrees.
        EXPECT_EQ(track.naturalSize, QSize(64, 48));
        EXPECT_EQ(track.rotationDegrees, c.degrees);
        EXPECT_EQ(track.displaySize(), c.display);
        const QTransform& t = track.preferredTransform;
        // Exact comparison of doubles works here because every entry is a whole number, which
        // fixed point stores without loss.
        EXPECT_EQ((std::array{t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}),
                  (std::array{c.matrix[0], c.matrix[1], c.matrix[2], c.matrix[3], c.matrix[4], c.matrix[5]}));
        // At 90 degrees a point (x, y) goes to (48 - y, x), so the 64x48 picture covers 48x64 from
        // the origin. Without the translation of 48 it would lie at negative x.
        EXPECT_EQ(t.mapRect(QRectF(0, 0, 64, 48)), QRectF(QPointF(0, 0), QSizeF(c.display)));
    }
}

TEST_F(MediaProbeTest, ReadsTheFormatOfAWaveFile)
{
    const QString wav = path("tone.wav");
    ASSERT_TRUE(testmedia::writeFloatWav(wav, 48000, 2, testmedia::sine(12000, 2, 48000, 440, 0.5)));

    const MediaProbe probe = MediaProbe::probe(wav);
    EXPECT_FALSE(probe.hasVideo());
    ASSERT_TRUE(probe.hasAudio());
    EXPECT_EQ(probe.audioTracks[0].codecName, QStringLiteral("pcm_f32le"));
    EXPECT_EQ(probe.audioTracks[0].sampleRate, 48000.0);
    EXPECT_EQ(probe.audioTracks[0].channelCount, 2);
    // 12000 samples per channel at 48000 Hz make a quarter of a second.
    EXPECT_TRUE(isExactly(probe.duration, 1, 4));
}

TEST_F(MediaProbeTest, PreciseDurationCountsThePacketsWhereTheContainerOnlyEstimates)
{
    QM_REQUIRE_FFMPEG();
    // Raw AAC has no stated length: only its bit rate gives an estimate.
    const QString aac = path("tone.aac");
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:sample_rate=44100:duration=1"), aac}),
              QString());

    const MediaTime precise = MediaProbe::probe(aac, MediaProbe::Accuracy::precise).duration;
    ASSERT_TRUE(precise.isNumeric());
    // A whole number of 1024-sample AAC frames covering the second.
    const __int128 samples = __int128(precise.value) * 44100;
    // The remainder must be zero before dividing, or the division would hide a length that is not
    // a whole number of samples.
    ASSERT_EQ(samples % precise.timescale, 0);
    const qint64 count = qint64(samples / precise.timescale);
    EXPECT_EQ(count % 1024, 0) << count;
    EXPECT_GE(count, 44100);
    // With the multiple of 1024 required above, the bounds admit 44, 45 or 46 frames: 43 give
    // 44032 samples, too few for the second, and 47 give 48128. The slack leaves room for frames
    // the encoder adds.
    EXPECT_LE(count, 44100 + 3 * 1024);

    const MediaTime fast = MediaProbe::probe(aac).duration;
    ASSERT_TRUE(fast.isNumeric());
    EXPECT_NEAR(fast.seconds(), precise.seconds(), 0.1);
}

TEST_F(MediaProbeTest, ADamagedMovieIsUnreadable)
{
    QM_REQUIRE_FFMPEG();
    // The index of an MP4 is written last: without it nothing can be read.
    const QString movie = video("cut.mp4", "30", 30);
    ASSERT_TRUE(testmedia::truncateFile(movie, 0.5));
    try {
        MediaProbe::probe(movie);
        FAIL() << "probed a cut file";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaError::Kind::unreadable);
        // The message names the file without its directory.
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("\"cut.mp4\" could not be read.")));
    }
}

TEST_F(MediaProbeTest, TimesBeyondTheRangeOfALengthAreDamagedMedia)
{
    // 20 ms of sound, placed or stated to last where no length can count.
    const std::vector<int16_t> tone(960, 1000);
    // At 48 samples per millisecond this start still fits a signed 64-bit sample count, but only
    // 271 short of the limit, so adding the clip's 960 samples overflows.
    constexpr quint64 lateMs = quint64(LLONG_MAX / 48 - 5);
    const struct {
        const char* name;
        quint64 timestampMs;
        quint64 durationMs;
        bool damagedFast;
        bool damagedPrecise;
    } cases[] = {
        {"an ordinary clip", 0, 0, false, false},
        {"starting near the end of time", lateMs, 0, true, true},
        {"starting there and lasting for ever", lateMs, quint64(LLONG_MAX - 100), true, true},
        // Only the packets, read for a precise length, say so.
        {"a packet lasting for ever", 20, quint64(LLONG_MAX - 10), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("late.mkv");
        ASSERT_TRUE(testmedia::writePcmMatroska(file, c.timestampMs, 48000, tone, c.durationMs));
        // Both accuracies run on the same file, since the last case must pass when fast and fail
        // when precise.
        for (const auto accuracy : {MediaProbe::Accuracy::fast, MediaProbe::Accuracy::precise}) {
            const bool damaged = accuracy == MediaProbe::Accuracy::fast ? c.damagedFast : c.damagedPrecise;
            SCOPED_TRACE(accuracy == MediaProbe::Accuracy::fast ? "fast" : "precise");
            try {
                const MediaProbe probe = MediaProbe::probe(file, accuracy);
                // Either way out of the probe is checked: returning a length is wrong for a case
                // marked damaged, and throwing is wrong for one that is not.
                EXPECT_FALSE(damaged) << "a length of " << probe.duration.seconds() << " s";
                EXPECT_NEAR(probe.duration.seconds(), 0.02, 0.002);
            } catch (const MediaError& error) {
                EXPECT_TRUE(damaged) << error.what();
                // The kind matters too: impossible times count as damaged, whereas the movie cut
                // in half above is unreadable.
                EXPECT_EQ(error.kind(), MediaError::Kind::damaged) << error.what();
            }
        }
    }
}

TEST(MediaFileAssetTest, ProbesOnFirstUseAndKeepsWhatItLearnt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath(QStringLiteral("late.wav"));

    // Made before the file exists: nothing is read yet.
    const MediaFileAsset asset(wav);
    EXPECT_EQ(asset.path(), wav);
    EXPECT_FALSE(asset.isLoaded());
    EXPECT_THROW(asset.load(), MediaError);
    EXPECT_FALSE(asset.isLoaded()); // a failure is not kept

    // The same asset object has already failed once, so a successful load now shows that it tries
    // again after a failure.
    ASSERT_TRUE(testmedia::writeFloatWav(wav, 8000, 1, testmedia::sine(4000, 1, 8000, 440, 0.5)));
    const MediaProbe first = asset.load();
    EXPECT_TRUE(asset.isLoaded());
    EXPECT_TRUE(isExactly(first.duration, 1, 2));

    // What it learnt outlives the file, and no file is held open.
    ASSERT_TRUE(QFile::remove(wav));
    // With the file gone, a new probe would throw as the first load did, so this answer can only
    // come from the kept result.
    EXPECT_TRUE(isExactly(asset.load().duration, 1, 2));
}

} // namespace
