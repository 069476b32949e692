/*
 * Checks that a time on the timeline is turned into the right picture of the right track. The
 * first test takes a generated clip through CompositionAssembler, TimelineFrameSource and
 * FrameCompositor and compares pixels with a direct read of the same file, so plan, asset and
 * reader have to agree on track ids and times. The other two call the static sourceTime alone on
 * hand-made segments, for stretching and for rounding at frame starts.
 */
#include "render/TimelineFrameSource.h"

#include "CacheFolder.h"
#include "CompositionFixtures.h"
#include "render/CompositionAssembler.h"
#include "render/FrameCompositor.h"
#include "support/TestMedia.h"

#include "platform/media/VideoReaderPool.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace fixtures;

namespace {

// Returns the helper's message, empty on success. The moving pattern makes neighbouring frames
// differ, and with key frames at most 10 frames apart a time such as 1.5 s (frame 45) normally has
// to be decoded from an earlier one.
QString makeClip(const QString& path)
{
    return testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc2=size=64x48:rate=30:duration=3"), QStringLiteral("-g"),
                              QStringLiteral("10"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
}

} // namespace

TEST(TimelineFrameSourceTest, AssembledFootageReachesTheFrameThroughTheWholeRoad)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    QTemporaryDir folder;
    useTemporaryCacheFolder();
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    const QString failed = makeClip(path);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

    MediaAsset clip;
    clip.name = QStringLiteral("Clip");
    clip.path = path;
    // From 1 s for 2 s, showing the file from 0.5 s, filling the frame.
    Layer layer(clip.name, LayerContent::video(clip.id), QMTimeRange(QMTime::fromSeconds(1), QMTime::fromSeconds(2)));
    layer.sourceStart = QMTime::fromSeconds(0.5);
    // The middle of the 64 x 48 frame. The clip has the same size, so it is drawn unscaled and can
    // be compared pixel for pixel.
    layer.transform.position = AnimatedProperty::fromPoint(32, 24);
    const Composition composition = compositionOf(QMSize(64, 48), {layer});
    // The layer refers to its media by clip.id, so the asset with that id must be in the project.
    const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});
    const AssembledComposition assembled = CompositionAssembler().assemble(composition, project);

    VideoReaderPool pool;
    const TimelineFrameSource source(assembled.asset, pool);
    const std::int32_t track = assembled.plan.videoTrackIDs.at(layer.id);
    const MediaTime at = QMTime::fromSeconds(2).mediaTime(); // the file's 1.5 s
    const std::optional<imaging::Image> frame = source.frame(track, at);
    ASSERT_TRUE(frame);
    // The reference comes from a separate reader, so a wrong time mapping in the source cannot
    // shift both pictures alike.
    VideoTrackReader reader(path);
    const imaging::Image expected = reader.frameAt(QMTime::fromSeconds(1.5).mediaTime()).image();
    EXPECT_EQ(frame->toQImage(), expected.toQImage());

    // Before the layer there is no frame; the canvas is there all along.
    EXPECT_FALSE(source.frame(track, QMTime::fromSeconds(0.5).mediaTime()));
    EXPECT_TRUE(source.frame(*assembled.plan.canvasTrackID, QMTime::fromSeconds(9).mediaTime()));

    // The frames of every required track, composed: the clip fills the frame.
    FrameCompositor::SourceFrames frames;
    // A track with no frame at this time gets no entry in the map.
    for (const std::int32_t id : assembled.plan.allVideoTrackIDs()) {
        if (std::optional<imaging::Image> image = source.frame(id, at))
            frames.emplace(id, std::move(*image));
    }
    const imaging::Image composed = FrameCompositor::composeFrame(assembled.plan, QMTime::fromSeconds(2), frames);
    EXPECT_EQ(composed.materialized(QRect(0, 0, 64, 48)).toQImage(), expected.toQImage());

    // A file that has gone gives no frame; the rest still draws.
    VideoReaderPool freshPool;
    // The new pool has not read the clip yet. The first pool has, and a file it still held open
    // could outlive its removal.
    const TimelineFrameSource later(assembled.asset, freshPool);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(later.frame(track, at));
}

TEST(TimelineFrameSourceTest, StretchedSegmentsPlayAtTheirOwnPace)
{
    media::TimelineSegment segment;
    // The rate is 1/4, so 12 s lies 2 s into the segment and maps to 2 + 2 × 1/4 = 2.5 s.
    segment.timelineStart = MediaTime::make(10, 1);
    segment.duration = MediaTime::make(4, 1);
    segment.sourceStart = MediaTime::make(2, 1);
    segment.sourceDuration = MediaTime::make(1, 1);
    // Four seconds of timeline over one second of source.
    EXPECT_NEAR(TimelineFrameSource::sourceTime(segment, MediaTime::make(12, 1)).seconds(), 2.5, 1e-9);
    // Equal durations make the rate 1: 2 + 2 = 4 s.
    segment.sourceDuration = segment.duration;
    EXPECT_NEAR(TimelineFrameSource::sourceTime(segment, MediaTime::make(12, 1)).seconds(), 4, 1e-9);
}

TEST(TimelineFrameSourceTest, ATimeOnAFrameStartFindsThatFrame)
{
    // Frame times of 30 and 29.97 fps: their source times are never before
    // them (which would show the frame before), and barely after.
    media::TimelineSegment segment;
    segment.timelineStart = MediaTime::make(0, 1);
    segment.duration = MediaTime::make(100, 1);
    segment.sourceStart = MediaTime::make(0, 1);
    segment.sourceDuration = segment.duration;
    for (const QMTime frame : {QMTime(1, 30), QMTime(1001, 30000)}) {
        // At 29.97 fps the last two times pass the segment's 100 s (2998 × 1001 / 30000 = 100.03),
        // so a result clamped to the segment's end would fail here.
        for (qint64 n = 0; n < 3000; ++n) {
            const MediaTime t = MediaTime::make(n * frame.value, frame.timescale);
            const MediaTime source = TimelineFrameSource::sourceTime(segment, t);
            // Both fractions are brought to a common denominator and compared as integers, because
            // a double could hide an error of one tick. The upper bound amounts to two ticks of
            // the source timescale.
            const __int128 exact = __int128(n) * frame.value * source.timescale;
            const __int128 got = __int128(source.value) * frame.timescale;
            ASSERT_GE(got, exact) << n << " frames of " << frame.timescale;
            ASSERT_LE(got - exact, __int128(frame.timescale) * 2) << n; // within 2 ns
        }
    }
}
