#include "render/FootageReadAhead.h"

#include "CacheFolder.h"
#include "CompositionFixtures.h"
#include "platform/media/VideoReaderPool.h"
#include "render/CompositionAssembler.h"
#include "support/TestMedia.h"
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

using namespace fixtures;

namespace {

const QMTime frameDuration(1, 30);

QMTime frame(qint64 index)
{
    return QMTime(index, 30);
}

// Waits up to five seconds for `condition`.
template <class Condition>
bool eventually(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 5000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A 64 × 48 composition at 30 fps showing three seconds of a numbered clip
// (every frame looks different) over `range`.
class FootageReadAheadTest : public testing::Test {
protected:
    void SetUp() override
    {
        QM_REQUIRE_FFMPEG();
        useTemporaryCacheFolder();
        clipPath = folder.filePath(QStringLiteral("numbered.mp4"));
        ASSERT_EQ(testmedia::numberedClip(clipPath, QStringLiteral("30"), 3, 15), QString());
        reference = testmedia::referenceFrames(clipPath, 64, 48, folder.filePath(QStringLiteral("frames.raw")));
        ASSERT_EQ(reference.frames.size(), 90u);
    }

    void assemble(QMTimeRange range = QMTimeRange(QMTime::zero, QMTime::fromSeconds(3)), double renderScale = 1)
    {
        MediaAsset clip;
        clip.name = QStringLiteral("Numbered");
        clip.path = clipPath;
        clip.hasVideoTrack = true;
        Layer layer(clip.name, LayerContent::video(clip.id), range);
        layer.transform.position = AnimatedProperty::fromPoint(32, 24);
        Composition composition = compositionOf(QMSize(64, 48), {layer});
        composition.duration = QMTime::fromSeconds(3);
        const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});
        assembled =
            std::make_unique<AssembledComposition>(CompositionAssembler().assemble(composition, project, renderScale));
        plan = std::make_shared<const RenderPlan>(assembled->plan);
        track = assembled->plan.videoTrackIDs.at(layer.id);
    }

    // The reference frame a picture shows.
    int frameShown(const imaging::Image& picture) const
    {
        return testmedia::closestFrame(picture.toQImage(), reference).index;
    }

    QTemporaryDir folder;
    QString clipPath;
    testmedia::ReferenceFrames reference;
    std::unique_ptr<AssembledComposition> assembled;
    std::shared_ptr<const RenderPlan> plan;
    std::int32_t track = 0;
};

} // namespace

TEST_F(FootageReadAheadTest, FramesComeReadAheadInOrderAsTheFrameSourceGivesThem)
{
    assemble();
    FootageReadAhead readAhead(assembled->asset);
    VideoReaderPool pool;
    const TimelineFrameSource source(assembled->asset, pool);
    readAhead.start(0, frameDuration, plan);
    EXPECT_TRUE(readAhead.isRunning());
    EXPECT_EQ(readAhead.readingTracks(), 1);
    std::chrono::nanoseconds inOrder{0};
    for (qint64 n = 0; n < 20; ++n) {
        const std::optional<imaging::Image> picture = readAhead.take(track, frame(n), 1, &inOrder);
        ASSERT_TRUE(picture) << n;
        EXPECT_EQ(frameShown(*picture), n);
        EXPECT_EQ(picture->toQImage(), source.frame(track, frame(n).mediaTime())->toQImage()) << n;
    }
    EXPECT_EQ(inOrder.count(), 0);
    // The canvas is not read ahead; nor is a time between frames.
    EXPECT_FALSE(readAhead.take(*plan->canvasTrackID, frame(20), 1));
    EXPECT_FALSE(readAhead.take(track, QMTime(41, 60), 1));
    EXPECT_EQ(readAhead.framesTaken(), 20);
    EXPECT_EQ(readAhead.framesMissed(), 1);

    // Frames skipped by the player are passed over; one far ahead makes
    // the thread go there.
    const std::optional<imaging::Image> later = readAhead.take(track, frame(24), 1);
    ASSERT_TRUE(later);
    EXPECT_EQ(frameShown(*later), 24);
    // Waiting while it decodes on through the frames between is catching
    // up; waiting for the next frame in turn is not.
    std::chrono::nanoseconds catchingUp{0};
    const std::optional<imaging::Image> far = readAhead.take(track, frame(70), 1, &catchingUp);
    ASSERT_TRUE(far);
    EXPECT_EQ(frameShown(*far), 70);
    EXPECT_GT(catchingUp.count(), 0);
    // A frame it has passed is the frame source's to decode.
    EXPECT_FALSE(readAhead.take(track, frame(30), 1));
}

TEST_F(FootageReadAheadTest, FramesComeAtTheSizeThePlanDrawsThem)
{
    assemble(QMTimeRange(QMTime::zero, QMTime::fromSeconds(3)), 0.5);
    FootageReadAhead readAhead(assembled->asset);
    readAhead.start(10, frameDuration, plan);
    const std::optional<imaging::Image> half = readAhead.take(track, frame(10), 0.5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->extent(), QRect(0, 0, 32, 24));
    // A frame asked for at another scale (a new look) is not the queue's.
    EXPECT_FALSE(readAhead.take(track, frame(11), 1));
    ASSERT_TRUE(readAhead.take(track, frame(12), 0.5));
}

TEST_F(FootageReadAheadTest, AnExportReadsTheStoredSizeWhateverSizeThePlanDraws)
{
    assemble(QMTimeRange(QMTime::zero, QMTime::fromSeconds(3)), 0.5);
    FootageReadAhead readAhead(assembled->asset, FootageReadAhead::FrameSize::stored);
    readAhead.start(10, frameDuration, plan);
    for (qint64 n = 10; n < 14; ++n) {
        const std::optional<imaging::Image> full = readAhead.take(track, frame(n), 1);
        ASSERT_TRUE(full) << n;
        EXPECT_EQ(full->extent(), QRect(0, 0, 64, 48));
        EXPECT_EQ(frameShown(*full), n);
    }
    EXPECT_EQ(readAhead.framesMissed(), 0);
}

TEST_F(FootageReadAheadTest, PauseAndSeekStopTheThreadsAndStartAgainElsewhere)
{
    assemble();
    FootageReadAhead readAhead(assembled->asset);
    readAhead.start(0, frameDuration, plan);
    for (qint64 n = 0; n < 5; ++n)
        ASSERT_TRUE(readAhead.take(track, frame(n), 1));

    // A pause: nothing is read ahead, the frames come from the source.
    readAhead.stop();
    EXPECT_FALSE(readAhead.isRunning());
    EXPECT_FALSE(readAhead.take(track, frame(5), 1));
    EXPECT_TRUE(eventually([&] { return readAhead.readingTracks() == 0; }));

    // Playing again from a seek: from the new place on.
    readAhead.start(45, frameDuration, plan);
    for (qint64 n = 45; n < 50; ++n) {
        const std::optional<imaging::Image> picture = readAhead.take(track, frame(n), 1);
        ASSERT_TRUE(picture) << n;
        EXPECT_EQ(frameShown(*picture), n);
    }
    // And again, before where it was.
    readAhead.start(12, frameDuration, plan);
    const std::optional<imaging::Image> earlier = readAhead.take(track, frame(12), 1);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(frameShown(*earlier), 12);
}

TEST_F(FootageReadAheadTest, WithAPoolTheThreadGoesOnWithTheReaderThatDrewThePausedFrame)
{
    assemble();
    auto pool = std::make_shared<VideoReaderPool>();
    const TimelineFrameSource source(assembled->asset, *pool);
    ASSERT_TRUE(source.frame(track, frame(10).mediaTime()));
    FootageReadAhead readAhead(assembled->asset, FootageReadAhead::FrameSize::asDrawn, pool);
    readAhead.start(11, frameDuration, plan);
    for (qint64 n = 11; n < 16; ++n) {
        const std::optional<imaging::Image> picture = readAhead.take(track, frame(n), 1);
        ASSERT_TRUE(picture) << n;
        EXPECT_EQ(frameShown(*picture), n);
    }
    // No second decoder was opened for the thread.
    EXPECT_EQ(pool->openCount(), 1);
}

TEST_F(FootageReadAheadTest, ATrackStopsAtTheEndOfItsSegmentAndOneComingUpStartsEarly)
{
    // Shown from 1 s to 2 s: the clip's first second.
    assemble(QMTimeRange(QMTime::fromSeconds(1), QMTime::fromSeconds(1)));
    FootageReadAhead readAhead(assembled->asset);
    readAhead.start(0, frameDuration, plan);
    EXPECT_EQ(readAhead.readingTracks(), 0); // nothing shows yet
    EXPECT_FALSE(readAhead.take(track, frame(10), 1));
    // Half a second before it shows, it is read ahead already.
    EXPECT_FALSE(readAhead.take(track, frame(20), 1));
    EXPECT_EQ(readAhead.readingTracks(), 1);
    for (qint64 n = 30; n < 60; ++n) {
        const std::optional<imaging::Image> picture = readAhead.take(track, frame(n), 1);
        ASSERT_TRUE(picture) << n;
        EXPECT_EQ(frameShown(*picture), n - 30);
    }
    // Past its end the thread has stopped and nothing more comes.
    EXPECT_TRUE(eventually([&] { return readAhead.readingTracks() == 0; }));
    EXPECT_FALSE(readAhead.take(track, frame(60), 1));
}

TEST_F(FootageReadAheadTest, AFileDeletedWhileReadingNeverStallsTheDrawing)
{
    assemble();
    FootageReadAhead readAhead(assembled->asset);
    readAhead.start(0, frameDuration, plan);
    ASSERT_TRUE(readAhead.take(track, frame(0), 1));
    ASSERT_TRUE(QFile::remove(clipPath));
    // The open file reads on; whatever it gives is a right frame.
    for (qint64 n = 1; n < 40; ++n) {
        if (const std::optional<imaging::Image> picture = readAhead.take(track, frame(n), 1)) {
            EXPECT_EQ(frameShown(*picture), n);
        }
    }
    // A seek while reading goes on in the file still open.
    readAhead.start(60, frameDuration, plan);
    const std::optional<imaging::Image> later = readAhead.take(track, frame(60), 1);
    ASSERT_TRUE(later);
    EXPECT_EQ(frameShown(*later), 60);
    // After a pause the file cannot be opened again: nothing, at once.
    readAhead.stop();
    readAhead.start(70, frameDuration, plan);
    EXPECT_FALSE(readAhead.take(track, frame(70), 1));
    EXPECT_TRUE(eventually([&] { return readAhead.readingTracks() == 0; }));
}
