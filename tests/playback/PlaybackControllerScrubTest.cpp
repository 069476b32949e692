/*
 * Exercises PlaybackController's scrubbing, live stage drawing and debug text. A scrub takes one
 * of two routes: a plan without footage draws each position live and leaves the player alone until
 * the end, while a plan with footage sends seeks to the player, one at a time and always to the
 * newest position. Tests build a composition first, then call beginScrub, scrub and endScrub, and
 * run the event loop until the returned future finishes. The player's seek count, compared with a
 * value taken beforehand, shows which route was used.
 */
#include "playback/PlaybackController.h"

#include "playback/PlaybackClock.h"
#include "playback/PlaybackTrace.h"

#include "render/CompositionFixtures.h"
#include "support/PlaybackFixtures.h"
#include "support/ScratchSettings.h"
#include "support/StderrCapture.h"
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace fixtures;
using namespace playbackfixtures;
using namespace std::chrono_literals;

namespace {

// One solid for `seconds` at `rate`: a plan without footage tracks.
Composition solids(const FrameRate& rate = FrameRate::fps30, double seconds = 1)
{
    // The solid is as large as the composition and centred on it, and lasts its whole length, so
    // every time within the duration has a picture.
    const QMSize size(32, 24);
    Layer solid = solidLayer(QMColor(1, 0, 0, 1), size, QPointF(16, 12));
    solid.name = QStringLiteral("Title");
    solid.timeRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds));
    Composition composition = compositionOf(size, {solid});
    composition.frameRate = rate;
    composition.duration = QMTime::fromSeconds(seconds);
    return composition;
}

// A two-second numbered clip as the footage of a 30 fps composition.
struct Footage {
    // The clip file is removed together with this object, so keep the object alive while the clip
    // is in use.
    QTemporaryDir folder;
    QMProject project;
    Composition composition;
    // Stays false when the clip could not be made; project and composition are then still empty,
    // so tests assert it before building.
    bool ok = false;

    Footage()
    {
        const QString path = folder.filePath(QStringLiteral("clip.mp4"));
        if (!testmedia::numberedClip(path, QStringLiteral("30"), 2, 15).isEmpty())
            return;
        MediaAsset clip;
        clip.name = QStringLiteral("Numbered");
        clip.path = path;
        // Set by hand, since the asset is put together here and not read from the file.
        clip.hasVideoTrack = true;
        composition = solids(FrameRate::fps30, 2);
        // The layer refers to the clip by its id, so the project below must be given this same
        // asset. The solid stays beneath it: one footage layer among others is enough to rule out
        // live drawing.
        composition.layers.push_back(
            Layer(clip.name, LayerContent::video(clip.id), QMTimeRange(QMTime::zero, QMTime::fromSeconds(2))));
        project = projectOf({composition}, {clip});
        ok = true;
    }
};

// Turns the sprite previews of the stage on or off in the application's settings.
void setSpritePreviews(bool on)
{
    // Stored first and reread second; the other way round the builder would pick up the old value.
    ScratchSettings::settings().setValue(StageSceneBuilder::preferenceKey, on);
    StageSceneBuilder::reloadPreference();
}

} // namespace

TEST(PlaybackControllerScrubTest, PositionsWhileASeekIsInFlightLeadToOneSeekToTheNewest)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    Footage footage;
    ASSERT_TRUE(footage.ok);
    built(*controller, footage.project, footage.composition);
    // Makes sure the scrub takes the seeking route; drawn live, it would ask for no seeks and the
    // counts below would mean nothing.
    ASSERT_FALSE(controller->canLiveScrub());
    std::vector<QMTime> told;
    controller->setOnTimeChange([&](const QMTime& t) { told.push_back(t); });

    // Building may already have made the player seek, so only the difference from here on counts.
    const qint64 before = controller->player().frameCounts().seeks;
    controller->beginScrub();
    controller->scrub(frame(3));
    // The current time follows the drag at once, while the displayed time follows only when a
    // picture has landed, which is why the later wait looks at the displayed time.
    EXPECT_EQ(controller->currentTime(), frame(3));
    // The drain starts from the event loop and asks for its first seek; the
    // seek's result is handed back by a later turn.
    QCoreApplication::processEvents();
    ASSERT_EQ(controller->player().frameCounts().seeks, before + 1);
    // Asks for frames 7, 11 and so on up to 3 + 4 × 10 = 43 while the seek to frame 3 is still
    // under way. Nine of them are overtaken, so two seeks are made in all: to frame 3 and to frame
    // 43.
    for (int i = 1; i <= 10; ++i)
        controller->scrub(frame(3 + 4 * i));
    ASSERT_TRUE(runEventLoopUntil([&] { return controller->displayedTime() == frame(43); }));
    // Leaves time for a surplus seek to show up before the count is checked.
    runEventLoop(50ms);
    EXPECT_EQ(controller->player().frameCounts().seeks, before + 2);
    EXPECT_EQ(controller->player().currentTime(), frame(43));
    EXPECT_TRUE(told.empty()) << "not told while scrubbing";

    // The player is already at frame 43, yet ending the scrub seeks there once more, which brings
    // the total to three.
    QFuture<void> ending = controller->endScrub();
    ASSERT_TRUE(runEventLoopUntil([&] { return ending.isFinished(); }));
    EXPECT_EQ(controller->player().frameCounts().seeks, before + 3) << "one precise seek at the end";
    EXPECT_FALSE(controller->isScrubbing());
    EXPECT_EQ(controller->displayedTime(), frame(43));
    // Once by the precise seek and once by the end of the scrub.
    EXPECT_EQ(told, (std::vector<QMTime>{frame(43), frame(43)}));
}

TEST(PlaybackControllerScrubTest, WithoutFootageEachPositionIsALiveFrameAndThePlayerMovesOnlyAtTheEnd)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    // Two seconds at 25 fps, so a frame lasts 0.04 s and the 0.53 s below falls inside frame 13,
    // which starts at 0.52 s.
    const Composition composition = solids(FrameRate::fps25, 2);
    built(*controller, projectOf({composition}), composition);
    ASSERT_TRUE(controller->canLiveScrub());
    controller->play();
    ASSERT_TRUE(controller->isPlaying());
    controller->beginScrub();
    // Where frames can be drawn live, beginning a scrub pauses playback; over footage it does not,
    // as the next test shows.
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_FALSE(controller->player().isPlaying());

    // Taken after play and beginScrub, so that a seek made by either is not counted against the
    // drag.
    const qint64 before = controller->player().frameCounts().seeks;
    struct Case {
        double seconds;
        QMTime expected;
    };
    // Between frames to the start of the frame; before zero to zero; past the end to the duration.
    for (const Case& c : {Case{0.53, frame(13, FrameRate::fps25)}, Case{-1, QMTime::zero},
                          Case{9, QMTime::fromSeconds(2)}, Case{1.0, frame(25, FrameRate::fps25)}}) {
        SCOPED_TRACE(c.seconds);
        controller->scrub(QMTime::fromSeconds(c.seconds));
        EXPECT_EQ(controller->currentTime(), c.expected);
        // All three times and the picture are checked without running the event loop, so a live
        // frame has to be drawn within the scrub call itself.
        EXPECT_EQ(controller->displayedTime(), c.expected);
        EXPECT_EQ(controller->overlayTime(), c.expected);
        ASSERT_FALSE(controller->scrubPreviewImage().isNull());
        EXPECT_EQ(controller->scrubPreviewImage().size(), QSize(32, 24));
    }
    runEventLoop(30ms);
    EXPECT_EQ(controller->player().frameCounts().seeks, before) << "the player is not touched during the drag";

    QFuture<void> ending = controller->endScrub();
    ASSERT_TRUE(runEventLoopUntil([&] { return ending.isFinished(); }));
    EXPECT_EQ(controller->player().frameCounts().seeks, before + 1);
    // The last position scrubbed to was 1.0 s, so that is where the single closing seek has to put
    // the player.
    EXPECT_EQ(controller->player().currentTime(), QMTime::fromSeconds(1));
    EXPECT_TRUE(controller->scrubPreviewImage().isNull());
}

TEST(PlaybackControllerScrubTest, AScrubOverFootageLeavesAPlayingPlayerPlaying)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    Footage footage;
    ASSERT_TRUE(footage.ok);
    built(*controller, footage.project, footage.composition);
    controller->play();
    controller->beginScrub();
    EXPECT_TRUE(controller->isPlaying());
    EXPECT_TRUE(controller->player().isPlaying());
    QFuture<void> ending = controller->endScrub();
    ASSERT_TRUE(runEventLoopUntil([&] { return ending.isFinished(); }));
}

TEST(PlaybackControllerScrubTest, ALiveFrameShownDuringAScrubStaysUntilADrainEndsOutsideIt)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    Composition composition = solids();
    QMProject project = projectOf({composition});
    built(*controller, project, composition);
    // A live picture may be a sprite scene or a rendered image; either one counts as shown.
    const auto shown = [&] { return controller->stageScene() || !controller->scrubPreviewImage().isNull(); };
    // Changes the composition and makes the project anew from it, because update is given both and
    // they have to agree.
    const auto edit = [&](double opacity) {
        composition.layers.mutableAt(0).transform.opacity = AnimatedProperty::fromDouble(opacity);
        project = projectOf({composition});
    };

    // A look edit during an interaction is drawn live.
    edit(50);
    controller->update(project, composition, true);
    ASSERT_TRUE(runEventLoopUntil(shown));

    // The interaction's end catches the player up while a scrub runs: the
    // drain that ends during the scrub leaves the live picture in place.
    controller->beginScrub();
    const qint64 before = controller->player().frameCounts().seeks;
    controller->update(project, composition, false);
    // The count rises when the seek is asked for, not when it lands; the 50 ms after it let the
    // drain finish before the picture is checked.
    ASSERT_TRUE(runEventLoopUntil([&] { return controller->player().frameCounts().seeks == before + 1; }));
    runEventLoop(50ms);
    EXPECT_TRUE(shown());

    // A later drain, which the end of the scrub waits for, takes it down.
    edit(40);
    // The new opacity gives the player something to catch up with again. No loop runs before
    // endScrub, so this drain ends outside the scrub and may clear the live picture.
    controller->update(project, composition, false);
    QFuture<void> ending = controller->endScrub();
    ASSERT_TRUE(runEventLoopUntil([&] { return ending.isFinished(); }));
    EXPECT_FALSE(shown());
}

TEST(PlaybackControllerScrubTest, WithoutAnItemAScrubMovesOnlyTheTimes)
{
    const auto controller = makeController();
    controller->beginScrub();
    controller->scrub(QMTime::fromSeconds(1.01));
    // With nothing built there is no frame grid to snap to: 1.01 s stays as given, while 0.53 s in
    // the live test becomes 0.52 s.
    EXPECT_EQ(controller->currentTime(), QMTime::fromSeconds(1.01));
    EXPECT_EQ(controller->displayedTime(), QMTime::fromSeconds(1.01));
    QFuture<void> ending = controller->endScrub();
    ASSERT_TRUE(runEventLoopUntil([&] { return ending.isFinished(); }));
    EXPECT_FALSE(controller->isScrubbing());
}

TEST(PlaybackControllerScrubTest, TraceNumbersReadBackExactly)
{
    using playback_detail::decimal;
    // Whole numbers keep a decimal, so 2 is written as 2.0, and fractions get as many digits as it
    // takes to read the same double back.
    EXPECT_EQ(QStringLiteral("refresh: seek landed t=%1 at %2").arg(decimal(2), decimal(1234.5)),
              QStringLiteral("refresh: seek landed t=2.0 at 1234.5"));
    EXPECT_EQ(decimal(0), QStringLiteral("0.0"));
    EXPECT_EQ(decimal(1.0 / 30), QStringLiteral("0.03333333333333333"));

    // Returns instead of skipping, because the number checks above need no ffmpeg and have already
    // run.
    if (!testmedia::haveFfmpeg())
        return;
    // Set before the controller is made, so it is in place for everything the controller does.
    const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
    const auto controller = makeController();
    Footage footage;
    ASSERT_TRUE(footage.ok);
    // A failed assertion inside this lambda leaves only the lambda; the check of the captured
    // lines still runs and prints them.
    const QStringList lines = stderrLinesOf([&] {
        built(*controller, footage.project, footage.composition);
        controller->beginScrub();
        controller->scrub(QMTime::fromSeconds(1.5));
        ASSERT_TRUE(runEventLoopUntil([&] { return controller->displayedTime() == QMTime::fromSeconds(1.5); }));
    });
    // Building may write refresh lines of its own, so only those for 1.5 s are counted, and there
    // must be exactly one.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral(R"(^refresh: seek landed t=1\.5 at \d+\.\d+$)"))).size(),
              1)
        << lines.join(u'|').toStdString();
}

TEST(PlaybackControllerStageTest, LiveDrawingNeedsAPlanWithoutFootage)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    EXPECT_FALSE(controller->canLiveScrub()) << "no plan";
    EXPECT_FALSE(controller->currentRenderPlan());

    Composition composition = solids();
    const QMTimeRange whole(QMTime::zero, QMTime::fromSeconds(1));
    composition.layers.push_back(Layer(QStringLiteral("Text"), LayerContent::text(TextContent()), whole));
    composition.layers.push_back(Layer(QStringLiteral("Shape"), LayerContent::shape(ShapeContent()), whole));
    built(*controller, projectOf({composition}), composition);
    EXPECT_TRUE(controller->canLiveScrub());
    ASSERT_TRUE(controller->currentRenderPlan());
    // The solid from solids() plus the text and the shape.
    EXPECT_EQ(controller->currentRenderPlan()->composition.layers.size(), 3u);

    Footage footage;
    ASSERT_TRUE(footage.ok);
    // The same controller is built again, so the answer has to follow the newest plan and not stay
    // true from the one before.
    built(*controller, footage.project, footage.composition);
    EXPECT_FALSE(controller->canLiveScrub());
}

TEST(PlaybackControllerStageTest, SpriteScenesOnlyWhilePausedWithPreviewsOnAndAPlan)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    ScratchSettings settings;
    const auto controller = makeController();
    Composition composition = solids(FrameRate::fps30, 2);
    EXPECT_FALSE(controller->canPreviewLive(composition, QMTime::zero)) << "before the first build";
    controller->showStageScene(composition, QMTime::zero);
    EXPECT_FALSE(controller->stageScene());

    built(*controller, projectOf({composition}), composition);
    EXPECT_TRUE(controller->canPreviewLive(composition, QMTime::zero));
    setSpritePreviews(false);
    EXPECT_FALSE(controller->canPreviewLive(composition, QMTime::zero));
    // Back on before the checks below; otherwise they would be false because of the setting, and
    // say nothing about the adjustment layer or about playing.
    setSpritePreviews(true);

    // A composition the builder cannot show as sprites changes nothing.
    Composition adjusted = composition;
    adjusted.layers.push_back(Layer(QStringLiteral("Adjust"), LayerContent::adjustment(QMSize(32, 24)),
                                    QMTimeRange(QMTime::zero, QMTime::fromSeconds(2))));
    EXPECT_FALSE(controller->canPreviewLive(adjusted, QMTime::zero));
    controller->showStageScene(adjusted, QMTime::zero);
    EXPECT_FALSE(controller->stageScene());

    controller->play();
    EXPECT_FALSE(controller->canPreviewLive(composition, QMTime::zero));
    controller->showStageScene(composition, QMTime::zero);
    EXPECT_FALSE(controller->stageScene());
    controller->pause();

    // A scene of another time than the playhead still says the playhead's frame is shown.
    QFuture<bool> seeking = controller->seek(frame(6));
    ASSERT_TRUE(runEventLoopUntil([&] { return seeking.isFinished(); }));
    Composition moved = composition;
    moved.layers.mutableAt(0).transform.opacity = AnimatedProperty::fromDouble(30);
    // The playhead is at frame 6 and the scene is asked for at frame 20, so the two times can be
    // told apart. The changed opacity goes into the scene only, not into the plan.
    controller->showStageScene(moved, frame(20));
    ASSERT_TRUE(controller->stageScene());
    EXPECT_EQ(controller->displayedTime(), frame(6));
    EXPECT_TRUE(controller->scrubPreviewImage().isNull());
    EXPECT_EQ(controller->currentRenderPlan()->composition, composition) << "the plan itself is not changed";

    // The refresh of the edit catches the player up and takes the scene down.
    const QMProject edited = projectOf({moved});
    controller->update(edited, moved);
    EXPECT_TRUE(runEventLoopUntil([&] { return !controller->stageScene(); }));
}

TEST(PlaybackControllerStageTest, DebugLineDescribesWhatIsBuilt)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    Composition composition = solids(FrameRate::fps30, 5);
    const QMProject project = projectOf({composition});
    // Before any build the track count reads -1 for no item; once the solid is built it reads 0,
    // an item without footage tracks.
    EXPECT_EQ(
        controller->debugIsCurrent(project, composition),
        QStringLiteral("structuralMatch=false building=false pendingBuild=false item=false planLayers=[] tracks=-1"));
    built(*controller, project, composition);
    EXPECT_EQ(controller->debugIsCurrent(project, composition),
              QStringLiteral("structuralMatch=true building=false pendingBuild=false item=true "
                             "planLayers=[\"Title 0.0-5.0\"] tracks=0"));
    // Another playhead is the same structure.
    Composition later = composition;
    later.playheadTime = QMTime::fromSeconds(2);
    // Only the start of the line is compared, which is enough to show that moving the playhead
    // does not call for a rebuild.
    EXPECT_TRUE(controller->debugIsCurrent(project, later).startsWith(QStringLiteral("structuralMatch=true ")));
}
