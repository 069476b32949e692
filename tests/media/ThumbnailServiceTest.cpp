/*
 * Checks how thumbnails are requested, made, stored and dropped, partly with the real generator on
 * files written by the test and partly with injected generators that count or hold their calls. A
 * request runs the generator on a worker of the fixture's pool, and the picture can be read only
 * once the event loop has taken the result back, so the tests call settle() or wait on a condition
 * before they look. Where the order of results matters, a gate keeps a worker inside its generator
 * until the test has taken its next step.
 */
#include "media/ThumbnailService.h"

#include "media/MediaPictures.h"
#include "MediaPictureFixtures.h"
#include "support/StillFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>

using namespace mediapicturetests;

namespace {

class ThumbnailServiceTest : public ServiceTest {};

TEST_F(ThumbnailServiceTest, MakesUprightThumbnailsWithinTheLimit)
{
    QM_REQUIRE_FFMPEG();
    const QString wide = testClip(folder, QStringLiteral("wide.mp4"), QStringLiteral("480x270"), 1);
    // Stored landscape, shown portrait: the track asks for a quarter turn.
    const QString stored = testClip(folder, QStringLiteral("stored.mp4"), QStringLiteral("64x48"), 1);
    const QString portrait = folder.filePath(QStringLiteral("portrait.mp4"));
    // The stream is copied rather than encoded again, so the pixels stay 64 x 48 and only the
    // rotation tag differs. A thumbnail of 48 x 64 therefore shows that the tag was applied.
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-i"), stored, QStringLiteral("-c"), QStringLiteral("copy"),
                                 QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90"), portrait}),
              QString());
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    writeFile(photo, stills::encoded(stills::markedPicture(800, 600), "jpeg"));
    // Stored 80 x 60 with its red corner top left; orientation 6 shows it
    // 60 x 80 with the corner top right.
    const QString turned = folder.filePath(QStringLiteral("turned.jpg"));
    writeFile(turned, stills::jpegWithOrientation(stills::markedPicture(80, 60), 6));
    const QString vector = folder.filePath(QStringLiteral("drawing.svg"));
    writeFile(vector,
              "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
              "<rect width='100' height='50' fill='red'/></svg>");

    struct Case {
        QString path;
        MediaKind kind;
        QSize size;
    };
    // Pictures larger than the limit shrink with their shape kept: 480 x 270 is halved to 240 x
    // 135, and 800 x 600 becomes 240 x 180. The small clip and the turned photo keep their own
    // size, as pixels are not enlarged. The drawing does grow, from 100 x 50 to 240 x 120.
    const Case cases[] = {
        {wide, MediaKind::video, QSize(240, 135)},   {portrait, MediaKind::video, QSize(48, 64)},
        {photo, MediaKind::image, QSize(240, 180)},  {turned, MediaKind::image, QSize(60, 80)},
        {vector, MediaKind::image, QSize(240, 120)},
    };
    ThumbnailService service(access, pool);
    std::vector<MediaAsset> assets;
    for (const Case& c : cases) {
        assets.push_back(assetAt(c.path, c.kind));
        service.requestThumbnail(assets.back());
    }
    settle();
    for (size_t i = 0; i < assets.size(); ++i) {
        const std::optional<QImage> picture = service.thumbnail(assets[i].id);
        ASSERT_TRUE(picture) << qPrintable(cases[i].path);
        EXPECT_EQ(picture->size(), cases[i].size) << qPrintable(cases[i].path);
        EXPECT_EQ(picture->devicePixelRatio(), 1.0);
    }
    // Index 3 is the turned photo, since assets follow the order of cases. Its size alone would
    // not tell a quarter turn one way from the other, so the red corner is looked for at the top
    // right and must be absent at the top left.
    const QImage upright = *service.thumbnail(assets[3].id);
    EXPECT_GT(qRed(upright.pixel(upright.width() - 2, 1)), 200);
    EXPECT_LT(qRed(upright.pixel(1, 1)), 60);
}

TEST_F(ThumbnailServiceTest, VideoThumbnailTimeFollowsTheDuration)
{
    struct Case {
        double duration, time;
    };
    // The time is a tenth of the duration, capped at one second: 5 s gives 0.5, and 60 s gives 1
    // instead of 6. Clips of one second or less use their first frame, so a duration of 1 gives 0
    // and not 0.1.
    for (const Case c : {Case{0, 0}, Case{0.8, 0}, Case{1, 0}, Case{5, 0.5}, Case{10, 1}, Case{60, 1}})
        EXPECT_DOUBLE_EQ(mediapictures::videoThumbnailTime(c.duration), c.time) << c.duration;
}

TEST_F(ThumbnailServiceTest, BrokenFilesGiveNothingAndAreTriedAgain)
{
    QM_REQUIRE_FFMPEG();
    const QString clip = testClip(folder, QStringLiteral("clip.mp4"), QStringLiteral("64x48"), 1);
    ASSERT_TRUE(testmedia::truncateFile(clip, 0.1));
    const QString text = folder.filePath(QStringLiteral("notes.png"));
    writeFile(text, "not a picture");
    // An SVG that does not load gives nothing, though its bytes are text.
    const QString vector = folder.filePath(QStringLiteral("broken.svg"));
    writeFile(vector, "<svg");

    std::atomic<int> calls = 0;
    // Counts the attempt, then runs the real generator, so the failures are genuine and still
    // countable. The counter is atomic because several workers may be in here at once.
    ThumbnailService service(access, pool, [&calls](MediaKind kind, const QString& path, int limit) {
        ++calls;
        return ThumbnailService::generate(kind, path, limit);
    });
    const MediaAsset assets[] = {assetAt(clip, MediaKind::video), assetAt(text, MediaKind::image),
                                 assetAt(vector, MediaKind::image)};
    int changes = 0;
    QObject::connect(&service, &ThumbnailService::thumbnailsChanged, [&changes] { ++changes; });
    for (int round = 1; round <= 2; ++round) {
        for (const MediaAsset& asset : assets)
            service.requestThumbnail(asset);
        settle();
        // Three assets a round: 3 calls after the first, 6 after the second. A failed asset that
        // stayed marked as in flight or done would leave the count at 3.
        EXPECT_EQ(calls, 3 * round);
        EXPECT_TRUE(service.thumbnails().isEmpty());
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(ThumbnailServiceTest, StartsOneTaskPerAssetAndNoneForAudioOrUnreachableFiles)
{
    std::atomic<int> calls = 0;
    Gate gate;
    ThumbnailService service(access, pool, [&](MediaKind, const QString&, int) {
        ++calls;
        gate.pass();
        return QImage(4, 3, QImage::Format_ARGB32_Premultiplied);
    });
    const QString path = folder.filePath(QStringLiteral("still.png"));
    writeFile(path, "x");
    const MediaAsset still = assetAt(path, MediaKind::image);
    // Names the same existing file as the still, so its kind is the only reason for it to be
    // refused.
    const MediaAsset sound = assetAt(path, MediaKind::audio, true);
    const MediaAsset missing = assetAt(folder.filePath(QStringLiteral("gone.png")), MediaKind::image);

    service.requestThumbnail(still);
    service.requestThumbnail(still); // in flight
    service.requestThumbnail(sound);
    service.requestThumbnail(missing);
    // Waits until the worker is inside the generator. The count of waiting() goes up on arrival
    // and does not go down again, so it still reads 1 after the gate opens.
    ASSERT_TRUE(runEventLoopUntil([&] { return gate.waiting() == 1; }));
    gate.open();
    settle();
    // Four requests led to one call: the repeat found the first still running, and the audio asset
    // and the missing file started nothing.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(service.thumbnail(still.id));
    EXPECT_FALSE(service.thumbnail(sound.id));
    service.requestThumbnail(still); // stored
    settle();
    EXPECT_EQ(calls, 1);

    // The missing file was not marked: once it exists, a request makes it.
    ASSERT_TRUE(QFile::copy(path, missing.path));
    // The gate has stayed open since the first picture, so this call passes straight through it.
    service.requestThumbnail(missing);
    settle();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(service.thumbnail(missing.id));
}

// A generator whose pictures say which call made them (their width), each
// call held at its own gate.
struct NumberedCalls {
    // One gate for each call, indexed by call number, so a test may let at most two generator
    // calls start.
    Gate gates[2];
    // Hands out the call numbers, and afterwards tells how many calls were started.
    std::atomic<int> next = 0;

    ThumbnailService::Generator generator()
    {
        // The number is taken before the wait, so it records the order in which calls start,
        // whatever order they finish in: the first makes a picture 10 wide, the second 11. The
        // lambda keeps a pointer to this object, which must therefore outlive every call.
        return [this](MediaKind, const QString&, int) {
            const int n = next++;
            gates[n].pass();
            return QImage(10 + n, 1, QImage::Format_ARGB32_Premultiplied);
        };
    }
};

TEST_F(ThumbnailServiceTest, OlderResultNeverReplacesOneAfterRemove)
{
    const QString path = folder.filePath(QStringLiteral("still.png"));
    writeFile(path, "x");
    const MediaAsset asset = assetAt(path, MediaKind::image);
    NumberedCalls calls;
    ThumbnailService service(access, pool, calls.generator());

    service.requestThumbnail(asset);
    ASSERT_TRUE(runEventLoopUntil([&] { return calls.gates[0].waiting() == 1; }));
    // The file is replaced: the old picture goes and a new one is asked for
    // at once, while the first task still runs.
    service.remove(asset.id);
    service.requestThumbnail(asset);
    // A second worker reaching its gate shows that remove() let a new task start although the
    // first had not finished.
    ASSERT_TRUE(runEventLoopUntil([&] { return calls.gates[1].waiting() == 1; }));
    // The newer task finishes first, so the older result arrives last, when it could overwrite the
    // picture already stored.
    calls.gates[1].open();
    ASSERT_TRUE(runEventLoopUntil([&] { return service.thumbnail(asset.id).has_value(); }));
    EXPECT_EQ(service.thumbnail(asset.id)->width(), 11);
    calls.gates[0].open();
    settle();
    EXPECT_EQ(service.thumbnail(asset.id)->width(), 11);

    // Removed without a new request: the late result is dropped too.
    NumberedCalls again;
    ThumbnailService other(access, pool, again.generator());
    other.requestThumbnail(asset);
    ASSERT_TRUE(runEventLoopUntil([&] { return again.gates[0].waiting() == 1; }));
    other.remove(asset.id);
    again.gates[0].open();
    settle();
    EXPECT_FALSE(other.thumbnail(asset.id));
}

TEST_F(ThumbnailServiceTest, ClearKeepsTasksInFlightAndTheyStillStore)
{
    const QString path = folder.filePath(QStringLiteral("still.png"));
    writeFile(path, "x");
    const MediaAsset asset = assetAt(path, MediaKind::image);
    NumberedCalls calls;
    ThumbnailService service(access, pool, calls.generator());
    service.requestThumbnail(asset);
    ASSERT_TRUE(runEventLoopUntil([&] { return calls.gates[0].waiting() == 1; }));
    // Unlike remove(), clear() does not disown the running task: the next request starts nothing,
    // and the picture of that first task is still stored.
    service.clear();
    service.requestThumbnail(asset); // still in flight: nothing new starts
    // Call 1 is not expected. Its gate is opened anyway, so that an unwanted second call would
    // show up in the count below and not keep settle() waiting.
    calls.gates[1].open();
    calls.gates[0].open();
    settle();
    EXPECT_EQ(calls.next, 1);
    ASSERT_TRUE(service.thumbnail(asset.id));
    EXPECT_EQ(service.thumbnail(asset.id)->width(), 10);
}

TEST_F(ThumbnailServiceTest, ResultsOfADestroyedServiceAreDropped)
{
    const QString path = folder.filePath(QStringLiteral("still.png"));
    writeFile(path, "x");
    NumberedCalls calls;
    {
        // The inner block destroys the service while its worker is held. The gates live outside
        // it, because the worker still uses them afterwards.
        ThumbnailService service(access, pool, calls.generator());
        service.requestThumbnail(assetAt(path, MediaKind::image));
        ASSERT_TRUE(runEventLoopUntil([&] { return calls.gates[0].waiting() == 1; }));
    }
    calls.gates[0].open();
    settle(); // the hand-back finds no service and does nothing
}

} // namespace
