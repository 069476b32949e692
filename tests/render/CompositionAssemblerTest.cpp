/*
 * Assembles small compositions and checks the tracks, render plan, video instructions and volume
 * ramps that come out. Most tests make their media with ffmpeg, wrap it in an asset and a layer,
 * put both in a project, and then compare the result with times worked out by hand. The last test
 * goes further and renders the mix to samples. Each test skips itself without ffmpeg and sets the
 * temporary cache folder before it assembles, because the canvas source picks its folder once per
 * process.
 */
#include "render/CompositionAssembler.h"

#include "CacheFolder.h"
#include "CompositionFixtures.h"
#include "support/TestMedia.h"

#include "platform/media/BlankCanvasSource.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace fixtures;

namespace {

// A 64 x 48 clip of `seconds` with a tone, made once per process.
QString clipPath(double length, bool audio = true)
{
    // The folder is static, so a clip stays on disk until the process ends and a second call with
    // the same arguments skips the encoding. The file name carries both arguments, which keeps a
    // silent clip apart from one with a tone of the same length.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip-%1-%2.mp4").arg(length).arg(audio));
    if (!QFileInfo::exists(path)) {
        QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc2=size=64x48:rate=30:duration=%1").arg(length)};
        if (audio)
            arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                      << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(length);
        arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << path;
        const QString failed = testmedia::ffmpeg(arguments);
        // An empty string means success. An ASSERT would not compile here, since it returns
        // without a value and this function returns a QString.
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    return path;
}

// Both track flags are set without looking at the file. Tests with pictures or sound files change
// the kind afterwards.
MediaAsset assetOf(const QString& path, const QString& name)
{
    MediaAsset asset;
    asset.name = name;
    asset.path = path;
    asset.hasVideoTrack = true;
    asset.hasAudioTrack = true;
    return asset;
}

// The start and length lie on the composition's timeline, while sourceStart is a time in the file:
// (clip, 2, 3, 1) shows the file from its 1 s on, beginning at 2 s of the composition.
Layer footageLayer(const MediaAsset& asset, double start, double length, double sourceStart = 0)
{
    Layer layer(asset.name, LayerContent::video(asset.id),
                QMTimeRange(QMTime::fromSeconds(start), QMTime::fromSeconds(length)));
    layer.sourceStart = QMTime::fromSeconds(sourceStart);
    return layer;
}

double secondsOf(const MediaTime& t)
{
    return t.seconds();
}

} // namespace

TEST(CompositionAssemblerTest, AnEmptyCompositionIsOneFrameOfCanvas)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    useTemporaryCacheFolder();
    Composition empty = compositionOf(QMSize(64, 48), {});
    // Even with a duration of zero the timeline must not be empty: one frame of 1/30 s is
    // expected, both for the asset and for its single instruction.
    empty.duration = QMTime::zero;
    const QMProject project = QMProject::make({.compositions = {empty}});
    const AssembledComposition assembled = CompositionAssembler().assemble(empty, project);

    ASSERT_EQ(assembled.asset.tracks().size(), 1u);
    EXPECT_EQ(assembled.plan.canvasTrackID, std::optional<std::int32_t>(1));
    EXPECT_NEAR(secondsOf(assembled.asset.duration()), 1.0 / 30, 1e-9);
    EXPECT_TRUE(assembled.plan.videoTrackIDs.empty());
    EXPECT_FALSE(assembled.audioMix);
    // The retention object is there even when there is no mix, so it can be asked for its taps in
    // either case.
    ASSERT_TRUE(assembled.audioTapRetention);
    ASSERT_EQ(assembled.videoComposition.instructions.size(), 1u);
    // The instructions are held through a base pointer. The cast has to succeed before the fields
    // below can be read, hence the ASSERT.
    const auto* instruction =
        dynamic_cast<const QMCompositionInstruction*>(assembled.videoComposition.instructions[0].get());
    ASSERT_TRUE(instruction);
    EXPECT_EQ(instruction->requiredSourceTrackIDs, std::vector<std::int32_t>{1});
    EXPECT_NEAR(instruction->timeRange.duration.seconds(), 1.0 / 30, 1e-9);
    EXPECT_EQ(assembled.videoComposition.renderSize, QSize(64, 48));
}

TEST(CompositionAssemblerTest, FootageGetsClampedRangesTracksAndRamps)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    useTemporaryCacheFolder();
    const MediaAsset clip = assetOf(clipPath(3), QStringLiteral("Clip"));
    // At 2 s, from 1 s of a 3 s file, for 3 s: the file's 1 s to 3 s.
    Layer video = footageLayer(clip, 2, 3, 1);
    // A muted clip: picture only. A clip with a 0.5 s fade-in, one second long.
    Layer muted = footageLayer(clip, 0, 1);
    // The file has a tone, but the muted layer must add no audio track. That gives 1 canvas track,
    // 2 for the first layer, 1 for this one and 2 for the faded one: 6 in all.
    muted.audio.isMuted = true;
    Layer faded = footageLayer(clip, 0, 1);
    faded.setFadeIn(QMTime::fromSeconds(0.5));
    Composition composition = compositionOf(QMSize(64, 48), {video, muted, faded});
    const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});
    const AssembledComposition assembled = CompositionAssembler().assemble(composition, project);

    // Canvas, then per layer in list order its video track before its audio track.
    const auto& tracks = assembled.asset.tracks();
    ASSERT_EQ(tracks.size(), 6u);
    // Track IDs count from 1 while the vector counts from 0, so ID 2 is tracks[1] and its audio,
    // ID 3, is tracks[2].
    EXPECT_EQ(assembled.plan.videoTrackIDs.at(video.id), 2);
    EXPECT_EQ(tracks[2].kind, media::TrackKind::audio);
    EXPECT_EQ(assembled.plan.videoTrackIDs.at(muted.id), 4);
    EXPECT_EQ(assembled.plan.videoTrackIDs.at(faded.id), 5);
    const media::TimelineSegment segment = tracks[1].segments.at(0);
    EXPECT_NEAR(secondsOf(segment.timelineStart), 2, 1e-6);
    EXPECT_NEAR(secondsOf(segment.sourceStart), 1, 1e-6);
    // The layer asks for 3 s, but only 2 s remain after the file's 1 s. The wide tolerance allows
    // for an encoded length that is not exactly 3 s.
    EXPECT_NEAR(secondsOf(segment.duration), 2, 0.05); // cut at the file's end
    EXPECT_EQ(assembled.plan.footageGeometry.at(video.id).displaySize(), QSizeF(64, 48));
    // The timeline is as long as the composition (its layers end before).
    EXPECT_NEAR(secondsOf(assembled.asset.duration()), 10, 1e-6);

    ASSERT_TRUE(assembled.audioMix);
    // One entry per audible layer, in layer order: index 0 is the first layer and index 1 the
    // faded one.
    ASSERT_EQ(assembled.audioMix->inputParameters.size(), 2u);
    // Constant: one setting of 1 at time 0.
    const auto constant = assembled.audioMix->inputParameters[0].volume.changesAt(48000);
    ASSERT_EQ(constant.size(), 1u);
    EXPECT_EQ(constant[0].startVolume, 1);
    // The fade: ten ramps of 0.1 s, 0 → 0.2 … 0.8 → 1, 1 → 1, and a last
    // one ending at 0 at the layer's end.
    const auto ramps = assembled.audioMix->inputParameters[1].volume.changesAt(48000);
    ASSERT_EQ(ramps.size(), 10u);
    // A fade of 0.5 s spans five ramps of 0.1 s, so each climbs by 0.2. The layer is 1 s long,
    // which makes ten ramps.
    const float expected[][2] = {{0, 0.2f}, {0.2f, 0.4f}, {0.4f, 0.6f}, {0.6f, 0.8f}, {0.8f, 1},
                                 {1, 1},    {1, 1},       {1, 1},       {1, 1},       {1, 0}};
    for (size_t i = 0; i < ramps.size(); ++i) {
        EXPECT_NEAR(ramps[i].startVolume, expected[i][0], 1e-5) << i;
        EXPECT_NEAR(ramps[i].endVolume, expected[i][1], 1e-5) << i;
        // 0.1 s at 48000 Hz is 4800 frames, so ramp 3 starts at frame 14400.
        EXPECT_EQ(ramps[i].start, qint64(i) * 4800) << i;
    }
    // The engine's tracks follow the mix.
    EXPECT_EQ(assembled.audioMixTracks().size(), 2u);
}

TEST(CompositionAssemblerTest, NestedFootageIsPlacedPerShowingThroughItsWindow)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    useTemporaryCacheFolder();
    const MediaAsset clip = assetOf(clipPath(30, false), QStringLiteral("Long clip"));
    // Inner composition N: a video layer over N's 0 s to 30 s from 2 s of the file.
    Layer inner = footageLayer(clip, 0, 30, 2);
    Composition nested = compositionOf(QMSize(64, 48), {inner});
    // The nested composition is as long as its layer, so both showings below (5 s to 15 s and 0 s
    // to 4 s) fall inside it.
    nested.duration = QMTime::fromSeconds(30);
    // Shown twice: root 10 s to 20 s from N's 5 s, and root 0 s to 4 s from N's 0 s.
    Layer first(QStringLiteral("First"), LayerContent::precomposition(nested.id),
                QMTimeRange(QMTime::fromSeconds(10), QMTime::fromSeconds(10)));
    // For a layer that shows a composition, the source start is a time in that composition. Its 5
    // s plus the inner layer's 2 s gives 7 s in the file.
    first.sourceStart = QMTime::fromSeconds(5);
    Layer second(QStringLiteral("Second"), LayerContent::precomposition(nested.id),
                 QMTimeRange(QMTime::zero, QMTime::fromSeconds(4)));
    Composition root = compositionOf(QMSize(64, 48), {first, second});
    root.duration = QMTime::fromSeconds(20);
    const QMProject project = QMProject::make({.compositions = {root, nested}, .assets = {clip}});
    const AssembledComposition assembled = CompositionAssembler().assemble(root, project);

    // The key chains the showing layer's id with the inner layer's id. The inner layer's id alone
    // would be the same for both showings, and one track would replace the other in the map.
    const QUuid firstKey = RenderPlan::layerKey(RenderPlan::layerKey(std::nullopt, first.id), inner.id);
    const QUuid secondKey = RenderPlan::layerKey(RenderPlan::layerKey(std::nullopt, second.id), inner.id);
    ASSERT_EQ(assembled.plan.videoTrackIDs.size(), 2u);
    const media::TimelineSegment shownFirst =
        assembled.asset.track(assembled.plan.videoTrackIDs.at(firstKey))->segments.at(0);
    EXPECT_NEAR(secondsOf(shownFirst.timelineStart), 10, 1e-6);
    EXPECT_NEAR(secondsOf(shownFirst.sourceStart), 7, 1e-6); // the worked example: 7 s to 17 s at 10 s
    EXPECT_NEAR(secondsOf(shownFirst.duration), 10, 1e-6);
    const media::TimelineSegment shownSecond =
        assembled.asset.track(assembled.plan.videoTrackIDs.at(secondKey))->segments.at(0);
    EXPECT_NEAR(secondsOf(shownSecond.timelineStart), 0, 1e-6);
    EXPECT_NEAR(secondsOf(shownSecond.sourceStart), 2, 1e-6);
    // The inner layer runs for 30 s, but this showing's window lasts 4 s and cuts it.
    EXPECT_NEAR(secondsOf(shownSecond.duration), 4, 1e-6);
    // The nested composition counts once although it is shown twice.
    EXPECT_EQ(assembled.plan.compositionsByID.size(), 2u);
}

TEST(CompositionAssemblerTest, MissingMediaAreNamedInLayerOrderAndCyclesEnd)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    useTemporaryCacheFolder();
    MediaAsset gone = assetOf(QStringLiteral("/nonexistent/a.mp4"), QStringLiteral("A"));
    MediaAsset picture = assetOf(QStringLiteral("/nonexistent/b.png"), QStringLiteral("B"));
    picture.kind = MediaKind::image;
    Layer still(QStringLiteral("Still"), LayerContent::image(picture.id),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)));
    // The expected message follows this list: B for the still, then A once for each of the two
    // layers that use it. The last asset is never put in the project, and its name does not appear
    // in the message.
    Composition composition = compositionOf(
        QMSize(64, 48), {still, footageLayer(gone, 0, 1), footageLayer(gone, 1, 1),
                         footageLayer(assetOf(QStringLiteral("/x"), QStringLiteral("Not in project")), 0, 1)});
    // A composition that shows itself, ten times over.
    Composition loop = compositionOf(QMSize(64, 48), {});
    // The layers are built after the composition because each refers to its id. Following every
    // reference without a check for cycles would branch tenfold at each level and never end.
    std::vector<Layer> shows;
    for (int i = 0; i < 10; ++i)
        shows.push_back(Layer(QStringLiteral("Loop"), LayerContent::precomposition(loop.id),
                              QMTimeRange(QMTime::zero, QMTime::fromSeconds(1))));
    loop.layers = CowVector<Layer>(shows);
    composition.layers.push_back(shows.front());
    composition.layers.mutableAt(composition.layers.size() - 1).content = LayerContent::precomposition(loop.id);
    const QMProject project = QMProject::make({.compositions = {composition, loop}, .assets = {gone, picture}});
    // EXPECT_THROW would check only the type. Catching by hand lets the message be compared, and
    // FAIL covers the case where nothing is thrown.
    try {
        CompositionAssembler().assemble(composition, project);
        FAIL() << "no error";
    } catch (const CompositionAssemblyError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("Missing media: B, A, A."));
    }
}

TEST(CompositionAssemblerTest, TurnedFootageStandsUpInTheFramesSpace)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    useTemporaryCacheFolder();
    // Stored 64 x 48, to be shown turned a quarter: 48 x 64. (The rotation
    // tag is written when the stream is copied.)
    static QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("plain.mp4"));
    const QString path = folder.filePath(QStringLiteral("turned.mp4"));
    // The order matters, as the second run reads the file written by the first. Copying the stream
    // leaves the stored picture at 64 x 48 and changes only how it is to be shown.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc2=size=64x48:rate=30:duration=1"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p"), plain},
          QStringList{QStringLiteral("-i"), plain, QStringLiteral("-c"), QStringLiteral("copy"),
                      QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90"), path}}) {
        const QString failed = testmedia::ffmpeg(arguments);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    const MediaAsset clip = assetOf(path, QStringLiteral("Turned"));
    const Layer layer = footageLayer(clip, 0, 1);
    Composition composition = compositionOf(QMSize(64, 48), {layer});
    const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});
    const AssembledComposition assembled = CompositionAssembler().assemble(composition, project);

    const FootageGeometry geometry = assembled.plan.footageGeometry.at(layer.id);
    EXPECT_EQ(geometry.displaySize(), QSizeF(48, 64));
    // The stored top-left pixel (y up: x 0, y 47) lands where the file's own
    // (y-down) orientation puts it, seen in the frame's y-up space.
    const MediaVideoTrack track = MediaProbe::probe(path).videoTracks.at(0);
    // Makes sure that the tag reached the file; otherwise the checks below would compare an
    // unturned picture with itself.
    EXPECT_NE(track.rotationDegrees, 0);
    const QRectF shown = track.preferredTransform.mapRect(QRectF(0, 0, 64, 48));
    // Subtracting the corner moves the turned picture to start at 0, 0. With a turn that takes (x,
    // y) to (-y, x), the rectangle starts at (-48, 0) and the pixel centre (0.5, 0.5) lands at
    // (47.5, 0.5).
    const QPointF down = track.preferredTransform.map(QPointF(0.5, 0.5)) - shown.topLeft();
    // The same pixel centre measured from the bottom: 48 - 0.5 = 47.5. The upright picture is 64
    // high, so the y values are compared as 64 minus the y-down one.
    const QPointF topLeft = geometry.uprightTransform().map(QPointF(0.5, 47.5));
    EXPECT_NEAR(topLeft.x(), down.x(), 1e-9);
    EXPECT_NEAR(topLeft.y(), 64 - down.y(), 1e-9);
}

TEST(CompositionAssemblerTest, ATenMinuteLayerWithAFadeGetsARampEveryTenthOfASecond)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    useTemporaryCacheFolder();
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ten-minutes.flac"));
    // Silence is enough, since only the volume ramps are read and no samples are rendered.
    const QString failed =
        testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("anullsrc=sample_rate=48000:channel_layout=mono"), QStringLiteral("-t"),
                           QStringLiteral("600"), QStringLiteral("-c:a"), QStringLiteral("flac"), path});
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    MediaAsset sound = assetOf(path, QStringLiteral("Sound"));
    sound.kind = MediaKind::audio;
    Layer layer(sound.name, LayerContent::audio(sound.id), QMTimeRange(QMTime::zero, QMTime::fromSeconds(600)));
    layer.setFadeOut(QMTime::fromSeconds(2));
    Composition composition = compositionOf(QMSize(64, 48), {layer});
    composition.duration = QMTime::fromSeconds(600);
    const QMProject project = QMProject::make({.compositions = {composition}, .assets = {sound}});
    const AssembledComposition assembled = CompositionAssembler().assemble(composition, project);

    ASSERT_TRUE(assembled.audioMix);
    const auto ramps = assembled.audioMix->inputParameters.at(0).volume.changesAt(48000);
    // 600 s in steps of 0.1 s.
    ASSERT_EQ(ramps.size(), 6000u);
    EXPECT_EQ(ramps.front().startVolume, 1);
    EXPECT_EQ(ramps.back().end, qint64(600) * 48000);
    EXPECT_EQ(ramps.back().endVolume, 0);            // its end lies at the layer's end
    // Ramp 5990 starts at 599 s, halfway through the fade that runs from 598 s to 600 s.
    EXPECT_NEAR(ramps[5990].startVolume, 0.5, 1e-5); // one second before the end
}

TEST(CompositionAssemblerTest, AnEchoIsAttachedAsATapAndHeardInTheMix)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    useTemporaryCacheFolder();
    // A short click followed by silence: the echo repeats it later.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("click.wav"));
    // One second of interleaved stereo: 48000 frames of two samples. The click fills the first 480
    // frames, or 10 ms, on both channels.
    std::vector<float> samples(48000 * 2, 0.0f);
    for (int i = 0; i < 480; ++i)
        samples[size_t(2 * i)] = samples[size_t(2 * i + 1)] = 0.5f;
    ASSERT_TRUE(testmedia::writeFloatWav(path, 48000, 2, samples));
    MediaAsset sound = assetOf(path, QStringLiteral("Click"));
    sound.kind = MediaKind::audio;
    Layer dry(sound.name, LayerContent::audio(sound.id), QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)));
    Layer wet = dry;
    // The copy gets its own id, so the two layers differ only in that and in the echo settings.
    wet.id = QUuid::createUuid();
    wet.audio.echoMix = 60;
    wet.audio.echoDelayMs = 100;

    // Assembles the layer alone and renders its first second. The tap count checks that only a
    // layer whose audio needs processing gets a tap.
    const auto mixOf = [&](const Layer& layer) {
        Composition composition = compositionOf(QMSize(64, 48), {layer});
        const QMProject project = QMProject::make({.compositions = {composition}, .assets = {sound}});
        const AssembledComposition assembled = CompositionAssembler().assemble(composition, project);
        EXPECT_EQ(assembled.audioTapRetention->taps().size(), layer.audio.needsProcessingTap() ? 1u : 0u);
        media::AudioMixEngine engine(assembled.audioMixTracks());
        // renderFrames counts frames, so the buffer holds two samples for each of the 48000.
        std::vector<float> out(48000 * 2);
        engine.renderFrames(0, 48000, out.data());
        return out;
    };
    const std::vector<float> plain = mixOf(dry);
    const std::vector<float> echoed = mixOf(wet);
    // 100 ms after the click the dry mix is silent and the echo is not.
    double dryEnergy = 0, wetEnergy = 0;
    // Frames 4800 to 6000 are 100 ms to 125 ms. A click delayed by 100 ms fills frames 4800 to
    // 5279, long after the dry click has ended at frame 479.
    for (size_t i = 2 * 4800; i < 2 * 6000; ++i) {
        dryEnergy += std::abs(plain[i]);
        wetEnergy += std::abs(echoed[i]);
    }
    EXPECT_LT(dryEnergy, 1e-3);
    // The delayed click covers 960 samples, so an average level of little more than 0.001 passes:
    // the test asks that the echo is heard, not how loud it is.
    EXPECT_GT(wetEnergy, 1.0);
}
