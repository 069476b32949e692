/*
 * Checks how video frames are keyed, timed, generated and cached, from the pure rounding and
 * clamping functions up to the whole service. The service tests follow one path: an asset and a
 * time go into request(), settle() lets the pooled work finish, and then frame(), frames() and
 * order() are inspected. Results are read only after settle(), since generation runs on the pool.
 * Two tests pass their own generator, so that calls can be counted.
 */
#include "media/ClipFrameService.h"

#include "media/MediaPictures.h"
#include "MediaPictureFixtures.h"
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <cmath>
#include <limits>

using namespace mediapicturetests;

namespace {

class ClipFrameServiceTest : public ServiceTest {};

TEST_F(ClipFrameServiceTest, KeysRoundToTenthsHalvesAwayFromZero)
{
    const QUuid id = QUuid::createUuid();
    struct Case {
        double seconds;
        qint64 tenths;
    };
    // Times scale by ten before rounding: 1.24 gives 12.4 and so 12, while 1.25 gives 12.5 and so
    // 13. Negative times and NaN land on key 0, and values too large for qint64 saturate at its
    // maximum.
    const Case cases[] = {
        {1.24, 12},
        {1.25, 13},
        {1.34, 13},
        {0.04, 0},
        {-0.04, 0},
        {-2, 0},
        {std::nan(""), 0},
        {1e30, std::numeric_limits<qint64>::max()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<qint64>::max()},
    };
    for (const Case c : cases) {
        EXPECT_EQ(ClipFrameService::key(id, c.seconds).tenths, c.tenths) << c.seconds;
        EXPECT_EQ(ClipFrameService::key(id, c.seconds).assetID, id);
    }
}

TEST_F(ClipFrameServiceTest, FrameTimeStaysBeforeTheEnd)
{
    struct Case {
        double seconds, duration, time;
    };
    // The latest time allowed is half a tenth before the end: 12.3 - 0.05 = 12.25. For a 0.01 s
    // clip that would be negative, so the result stops at 0.
    const Case cases[] = {
        {12.3, 12.3, 12.25},                          // key 123 of a 12.3 s clip
        {1.0, 12.3, 1.0},    {0, 12.3, 0}, {5, 0, 5}, // no duration loaded: no clamp
        {0.2, 0.01, 0},
    };
    for (const Case c : cases)
        EXPECT_NEAR(mediapictures::clipFrameTime(c.seconds, c.duration), c.time, 1e-12) << c.seconds;
}

TEST_F(ClipFrameServiceTest, MakesSmallFramesNearTheKeysTime)
{
    QM_REQUIRE_FFMPEG();
    const QString clip = folder.filePath(QStringLiteral("numbered.mp4"));
    ASSERT_EQ(testmedia::numberedClip(clip, QStringLiteral("10"), 2, 5), QString());
    const testmedia::ReferenceFrames reference =
        testmedia::referenceFrames(clip, 64, 48, folder.filePath(QStringLiteral("frames.raw")));
    // Ten frames a second for two seconds; the frame indexes expected below rely on this count.
    ASSERT_EQ(reference.frames.size(), 20u);

    ClipFrameService service(access, pool);
    const MediaAsset asset = assetAt(clip, MediaKind::video);
    service.request(asset, 1.04);  // key 10: the frame near 1 s
    service.request(asset, -2);    // key 0
    service.request(asset, 12.34); // past the end: near 1.95 s
    // Audio and image assets must add nothing, which the count of 3 below confirms.
    service.request(assetAt(clip, MediaKind::audio), 1);
    service.request(assetAt(clip, MediaKind::image), 1);
    settle();
    ASSERT_EQ(service.frames().size(), 3);
    struct Case {
        double seconds;
        int frame;
    };
    // These times differ from the requested ones but share their keys: 0.96 finds the frame asked
    // for at 1.04 (key 10), and both -0.04 and 0.04 find the one asked for at -2 (key 0).
    for (const Case c : {Case{0.96, 10}, Case{-0.04, 0}, Case{0.04, 0}, Case{12.34, 19}}) {
        const std::optional<QImage> picture = service.frame(asset.id, c.seconds);
        ASSERT_TRUE(picture) << c.seconds;
        EXPECT_EQ(picture->size(), QSize(64, 48));
        const testmedia::Match match = testmedia::closestFrame(*picture, reference);
        // The generator may take a frame within a quarter of a second.
        EXPECT_LE(std::abs(match.index - c.frame), 2) << c.seconds;
        // Bounds the picture difference too, as a closest index alone would not show that the
        // picture resembles that frame.
        EXPECT_LT(match.difference, 8) << c.seconds;
    }
}

TEST_F(ClipFrameServiceTest, HoldsTheLast240FramesStoredWhateverWasRead)
{
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // One worker: frames are stored in the order they were asked for.
    pool.setMaxThreadCount(1);
    // Atomic because the generator increments it on a pool thread while the test reads it here.
    std::atomic<int> calls = 0;
    ClipFrameService service(access, pool, [&calls](const QString&, double, int) {
        ++calls;
        return QImage(2, 2, QImage::Format_ARGB32_Premultiplied);
    });
    const MediaAsset asset = assetAt(path, MediaKind::video);
    // Steps of a tenth give distinct keys 0 to cacheLimit - 1, filling the cache exactly without
    // evicting.
    for (int i = 0; i < ClipFrameService::cacheLimit; ++i)
        service.request(asset, i / 10.0);
    settle();
    ASSERT_EQ(service.frames().size(), ClipFrameService::cacheLimit);
    // Reading or asking again for the oldest does not keep it.
    EXPECT_TRUE(service.frame(asset.id, 0));
    service.request(asset, 0);
    settle();
    EXPECT_EQ(calls, ClipFrameService::cacheLimit);

    // Key 1000 is new only while cacheLimit is at most 1000; storing it pushes out key 0, the
    // first stored, despite the recent read and request.
    service.request(asset, 100);
    settle();
    EXPECT_EQ(service.frames().size(), ClipFrameService::cacheLimit);
    EXPECT_FALSE(service.frame(asset.id, 0));
    EXPECT_TRUE(service.frame(asset.id, 0.1));
    EXPECT_TRUE(service.frame(asset.id, 100));
    ASSERT_EQ(service.order().size(), size_t(ClipFrameService::cacheLimit));
    EXPECT_EQ(service.order().front(), ClipFrameService::key(asset.id, 0.1));
    EXPECT_EQ(service.order().back(), ClipFrameService::key(asset.id, 100));
}

TEST_F(ClipFrameServiceTest, AFailedFrameIsNotStoredAndIsTriedAgain)
{
    const QString path = folder.filePath(QStringLiteral("text.mp4"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a video");
    }
    std::atomic<int> calls = 0;
    ClipFrameService service(access, pool, [&calls](const QString& file, double seconds, int limit) {
        ++calls;
        return ClipFrameService::generate(file, seconds, limit);
    });
    const MediaAsset asset = assetAt(path, MediaKind::video);
    service.request(asset, 1);
    // Finishes the first attempt before asking again, so the second request cannot coincide with
    // one still running.
    settle();
    service.request(asset, 1);
    settle();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(service.frames().isEmpty());
    EXPECT_TRUE(service.order().empty());
}

} // namespace
