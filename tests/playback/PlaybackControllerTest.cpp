/*
 * Feeds a PlaybackController projects and compositions made in memory and checks what its Player
 * holds afterwards. A look edit, such as a new opacity, gives the current item a new video
 * composition, while a structural one, such as another layer or duration, builds a new item.
 * Passing true as the third argument of update marks an interaction in progress, which holds
 * structural edits back until it ends or a fallback delay runs out. Builds finish on the event
 * loop, so a test has to run the loop before it reads the new item.
 */
#include "playback/PlaybackController.h"

#include "playback/PlaybackClock.h"

#include "render/CompositionFixtures.h"
#include "render/CompositionInstruction.h"
#include "support/PlaybackFixtures.h"
#include "support/StderrCapture.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <atomic>
#include <set>

using namespace fixtures;
using namespace playbackfixtures;
using namespace std::chrono_literals;

namespace {

// One red layer fills the whole canvas for a one-second composition. Tests that need a structural
// change add a layer to this or alter its duration.
Composition solids(QMSize size = QMSize(64, 48), const QString& name = QStringLiteral("Main"))
{
    Composition composition = compositionOf(size, {solidLayer(QMColor(1, 0, 0, 1), size, QPointF(0, 0))});
    composition.name = name;
    composition.duration = QMTime::fromSeconds(1);
    return composition;
}

// The plan the player's video composition draws.
const RenderPlan& drawnPlan(const Player& player)
{
    // The cast gives null when the instruction is of another type. The returned reference points
    // into the instruction, so read it before a later update replaces that instruction.
    const auto* instruction =
        dynamic_cast<const QMCompositionInstruction*>(player.videoComposition().instructions.at(0).get());
    EXPECT_NE(instruction, nullptr);
    return instruction->plan;
}

} // namespace

// Pins the starting state that the other tests build on. Nothing is built here, so this test runs
// without ffmpeg too.
TEST(PlaybackControllerTest, ANewControllerIsEmptyAndPausesAtTheEndAtFullVolume)
{
    const auto controller = makeController();
    EXPECT_EQ(controller->currentTime(), QMTime::zero);
    EXPECT_EQ(controller->displayedTime(), QMTime::zero);
    EXPECT_EQ(controller->overlayTime(), QMTime::zero);
    EXPECT_EQ(controller->previewResolution(), PreviewResolution::full);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_FALSE(controller->isBuilding());
    EXPECT_FALSE(controller->isLooping());
    EXPECT_FALSE(controller->errorMessage());
    EXPECT_TRUE(controller->scrubPreviewImage().isNull());
    EXPECT_FALSE(controller->stageScene());
    EXPECT_EQ(controller->player().currentItem(), nullptr);
    EXPECT_EQ(controller->player().actionAtItemEnd(), Player::ActionAtItemEnd::pause);
    EXPECT_FLOAT_EQ(controller->player().volume(), 1.0f);
}

TEST(PlaybackControllerTest, LookEditsRefreshInPlaceAndStructuralEditsBuildANewItem)
{
    // GTEST_SKIP returns from the test, so nothing below runs without ffmpeg.
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    Composition composition = solids();
    QMProject project = projectOf({composition});

    // isBuilding is already true when update returns, but the item arrives later, so idle has to
    // succeed before currentItem is read.
    controller->update(project, composition);
    EXPECT_TRUE(controller->isBuilding()) << "the first update is structural";
    ASSERT_TRUE(idle(*controller));
    const auto first = controller->player().currentItem();
    ASSERT_NE(first, nullptr);
    // This copy of the smart pointer keeps the first instruction alive. A replacement therefore
    // can't reuse its address, and the pointer comparison below does prove that nothing was
    // replaced.
    const auto firstInstruction = controller->player().videoComposition().instructions.at(0);

    // A moved playhead alone is no change at all.
    Composition moved = composition;
    moved.playheadTime = QMTime::fromSeconds(0.5);
    controller->update(project, moved);
    EXPECT_FALSE(controller->isBuilding());
    EXPECT_EQ(controller->player().videoComposition().instructions.at(0), firstInstruction);

    // Opacity keeps the tracks: same item, new video composition.
    Composition faded = composition;
    faded.layers.mutableAt(0).transform.opacity = AnimatedProperty::fromDouble(40);
    // The project's copy has to change together with the composition passed beside it, so that
    // both arguments of update describe the same state.
    project.updateComposition(faded.id, [&](Composition& c) { c = faded; });
    controller->update(project, faded);
    // No event loop runs between update and these checks: a look edit reaches the player's video
    // composition before update returns.
    EXPECT_FALSE(controller->isBuilding());
    EXPECT_EQ(controller->player().currentItem(), first);
    EXPECT_EQ(drawnPlan(controller->player()).composition, faded);

    // Another layer changes the tracks: a new item is built.
    Composition grown = faded;
    grown.layers.push_back(solidLayer(QMColor(0, 1, 0, 1), QMSize(8, 8), QPointF(4, 4), QStringLiteral("Green")));
    project.updateComposition(grown.id, [&](Composition& c) { c = grown; });
    controller->update(project, grown);
    EXPECT_TRUE(controller->isBuilding());
    ASSERT_TRUE(idle(*controller));
    EXPECT_NE(controller->player().currentItem(), first);
    // The red layer and the green one: the new item was built from the grown composition.
    EXPECT_EQ(controller->player().currentItem()->plan.composition.layers.size(), 2u);
}

TEST(PlaybackControllerTest, ChangingThePreviewResolutionGivesTheSameItemANewRenderSize)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    // A full HD canvas keeps the scaled sizes whole: half is 960 by 540 and a quarter is 480 by
    // 270.
    const Composition composition = solids(QMSize(1920, 1080));
    built(*controller, projectOf({composition}), composition);
    const auto item = controller->player().currentItem();

    // The resolution is a property of the video composition, so the change takes effect at once
    // and without a build.
    controller->setPreviewResolution(PreviewResolution::half);
    EXPECT_FALSE(controller->isBuilding());
    EXPECT_EQ(controller->player().currentItem(), item);
    EXPECT_EQ(controller->player().videoComposition().renderSize, QSize(960, 540));
    const auto instruction = controller->player().videoComposition().instructions.at(0);

    controller->setPreviewResolution(PreviewResolution::half);
    EXPECT_EQ(controller->player().videoComposition().instructions.at(0), instruction) << "same value: no refresh";

    // During a build the new scale is built rather than lost.
    Composition taller = composition;
    taller.layers.push_back(solidLayer(QMColor(0, 0, 1, 1), QMSize(4, 4), QPointF(2, 2)));
    controller->update(projectOf({taller}), taller);
    // One turn of the loop gets the build going, so the next change of resolution arrives in the
    // middle of it.
    QCoreApplication::processEvents(); // assembling at half
    controller->setPreviewResolution(PreviewResolution::quarter);
    ASSERT_TRUE(idle(*controller));
    // The size is checked in the item's plan as well as in the video composition. A plan still at
    // 960 by 540 would mean that the change made during the build had not reached the item.
    EXPECT_EQ(controller->player().currentItem()->plan.renderSize(), QSize(480, 270));
    EXPECT_EQ(controller->player().videoComposition().renderSize, QSize(480, 270));
}

// Six states are requested while the build of the first is under way. State 0 may still reach the
// player because its build had begun, States 1 to 4 must be passed over, and State 5 has to be the
// one left.
TEST(PlaybackControllerTest, RequestsMadeDuringABuildBuildOnlyTheNewest)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    std::vector<Composition> states;
    for (int i = 0; i < 6; ++i) {
        Composition c = solids();
        c.name = QStringLiteral("State %1").arg(i);
        // Each a different length, so each is structurally new.
        c.duration = QMTime::fromSeconds(1 + i);
        states.push_back(c);
    }
    controller->update(projectOf({states[0]}), states[0]);
    QCoreApplication::processEvents(); // the build of the first state starts
    for (int i = 1; i < 6; ++i)
        controller->update(projectOf({states[size_t(i)]}), states[size_t(i)]);

    std::set<QString> builtNames;
    // The condition also takes samples: each time it is checked it notes the name of the item on
    // the player, until no build is left.
    ASSERT_TRUE(runEventLoopUntil([&] {
        if (const auto item = controller->player().currentItem())
            builtNames.insert(item->plan.composition.name);
        return !controller->isBuilding();
    }));
    EXPECT_EQ(controller->player().currentItem()->plan.composition.name, QStringLiteral("State 5"));
    // State 0 is allowed but not required, because the test leaves open whether a build overtaken
    // by newer requests still shows its item.
    for (const QString& name : builtNames)
        EXPECT_TRUE(name == QStringLiteral("State 0") || name == QStringLiteral("State 5")) << name.toStdString();
}

// A layer whose file does not exist is left out of the build and named in the error message, while
// the solid beside it still plays.
TEST(PlaybackControllerTest, MissingMediaAreReportedAndTheRestPlays)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    MediaAsset gone;
    gone.name = QStringLiteral("Gone");
    gone.path = QStringLiteral("/nonexistent/gone.mp4");
    gone.hasVideoTrack = true;
    Composition composition = solids();
    // The layer refers to its asset by id, so the asset must also be in the project passed to
    // update.
    composition.layers.push_back(
        Layer(gone.name, LayerContent::video(gone.id), QMTimeRange(QMTime::zero, QMTime::fromSeconds(1))));
    const QMProject project = projectOf({composition}, {gone});

    built(*controller, project, composition);
    EXPECT_EQ(controller->errorMessage(), QStringLiteral("Missing media: Gone."));
    // Two layers went in and one is left, the solid.
    EXPECT_EQ(controller->player().currentItem()->plan.composition.layers.size(), 1u);

    // The same state is passed again. The layer left out must not make the shown item look out of
    // date, or each update would start another build.
    controller->update(project, composition);
    EXPECT_FALSE(controller->isBuilding()) << "the failed composition is the one shown";

    // The next build that succeeds at once clears the message.
    Composition fixed = composition;
    // Index 1 is the video layer, added after the solid. The missing asset stays in the project,
    // so the message goes because no layer uses the asset, not because the asset is gone.
    fixed.layers.erase(1);
    controller->update(projectOf({fixed}, {gone}), fixed);
    ASSERT_TRUE(idle(*controller));
    EXPECT_FALSE(controller->errorMessage());
}

// The outer composition is passed unchanged the second time, so the edit can be found only by
// looking through the project at the composition it nests.
TEST(PlaybackControllerTest, AnEditInsideANestedCompositionIsShown)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    const Composition inner = solids(QMSize(64, 48), QStringLiteral("Inner"));
    Composition outer =
        compositionOf(QMSize(64, 48), {Layer(QStringLiteral("Nested"), LayerContent::precomposition(inner.id),
                                             QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)))});
    outer.duration = QMTime::fromSeconds(1);
    QMProject project = projectOf({outer, inner});
    built(*controller, project, outer);

    // Only the inner composition in the project changes. The local variable inner keeps the old
    // opacity, which is why the last check reads the project's copy.
    project.updateComposition(
        inner.id, [](Composition& c) { c.layers.mutableAt(0).transform.opacity = AnimatedProperty::fromDouble(25); });
    controller->update(project, outer);
    // Waiting here lets the test pass whether the edit is taken in place or by a build.
    ASSERT_TRUE(idle(*controller));
    EXPECT_EQ(drawnPlan(controller->player()).compositionsByID.at(inner.id), *project.composition(inner.id));
}

// Covers the paused case: during an interaction the new look appears as a live picture beside the
// player, and the player itself takes it when the interaction ends.
TEST(PlaybackControllerTest, LookEditsDuringAnInteractionAreDrawnLiveOncePerTurnThenThePlayerCatchesUp)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    Composition composition = solids();
    QMProject project = projectOf({composition});
    built(*controller, project, composition);
    const auto instruction = controller->player().videoComposition().instructions.at(0);
    int liveDrawings = 0;
    const auto count = [&] {
        // The live picture may come as a stage scene or as an image, and either counts. A signal
        // that leaves both empty reports a picture being cleared and is not counted.
        if (controller->stageScene() || !controller->scrubPreviewImage().isNull())
            ++liveDrawings;
    };
    QObject::connect(controller.get(), &PlaybackController::stageSceneChanged, count);
    QObject::connect(controller.get(), &PlaybackController::scrubPreviewImageChanged, count);

    // Both updates run without a turn of the event loop between them, so opacities 80 and 60 must
    // share one drawing.
    for (const double opacity : {80.0, 60.0}) {
        composition.layers.mutableAt(0).transform.opacity = AnimatedProperty::fromDouble(opacity);
        project.updateComposition(composition.id, [&](Composition& c) { c = composition; });
        controller->update(project, composition, true);
    }
    EXPECT_EQ(liveDrawings, 0) << "nothing before the turn ends";
    ASSERT_TRUE(runEventLoopUntil([&] { return liveDrawings > 0; }));
    // The extra time gives a second, unwanted drawing the chance to show up before the count is
    // checked.
    runEventLoop(50ms);
    EXPECT_EQ(liveDrawings, 1);
    EXPECT_EQ(controller->player().videoComposition().instructions.at(0), instruction) << "the player is untouched";

    // The end of the interaction: the player takes the look and the live picture goes.
    controller->update(project, composition, false);
    // The player has the look as soon as update returns, while the live picture goes later, so
    // only its going is waited for.
    EXPECT_EQ(drawnPlan(controller->player()).composition, composition);
    EXPECT_TRUE(
        runEventLoopUntil([&] { return !controller->stageScene() && controller->scrubPreviewImage().isNull(); }));
}

TEST(PlaybackControllerTest, LookEditsWhilePlayingKeepTheItemAndTheFramesDrawnAhead)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    // The clock stands still: the first frame is shown and three wait.
    const auto controller = makeController();
    Composition composition = solids();
    QMProject project = projectOf({composition});
    built(*controller, project, composition);
    const auto item = controller->player().currentItem();
    controller->play();
    // One frame on show and maxFramesInFlight waiting behind it make maxFramesInFlight + 1 drawn.
    // With the clock still no place comes free, so the count should rest there.
    ASSERT_TRUE(
        runEventLoopUntil([&] { return controller->player().frameCounts().drawn > Player::maxFramesInFlight; }));

    // The steps of a slider dragged while playing, a turn of the loop each.
    for (const double opacity : {90.0, 70.0, 50.0, 30.0}) {
        composition.layers.mutableAt(0).transform.opacity = AnimatedProperty::fromDouble(opacity);
        project.updateComposition(composition.id, [&](Composition& c) { c = composition; });
        controller->update(project, composition, true);
        runEventLoop(10ms);
    }
    runEventLoop(50ms);
    EXPECT_EQ(controller->player().currentItem(), item) << "nothing is built";
    EXPECT_EQ(drawnPlan(controller->player()).composition, composition) << "the newest look is taken";
    // An unchanged count shows that the frames already waiting were kept through four changes of
    // look.
    EXPECT_EQ(controller->player().frameCounts().drawn, Player::maxFramesInFlight + 1) << "nothing is drawn again";
    controller->pause();
}

TEST(PlaybackControllerTest, AStructuralEditDuringAnInteractionWaitsForItsEndOrTheFallback)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const auto controller = makeController();
    // The delay is long enough to tell a wait counted from the first request from one that later
    // requests restart.
    controller->setDeferredRebuildDelay(600ms);
    Composition composition = solids();
    built(*controller, projectOf({composition}), composition);
    const auto layersBuilt = [&] { return controller->player().currentItem()->plan.composition.layers.size(); };
    // Each layer count is a different structure.
    const auto withLayers = [&](size_t count) {
        // Grows the shared composition and never shrinks it. A second call with the same count
        // adds nothing, so both arguments of one update describe the same state whichever is
        // evaluated first.
        while (composition.layers.size() < count)
            composition.layers.push_back(solidLayer(QMColor(0, 0, 1, 1), QMSize(4, 4), QPointF(2, 2)));
        return composition;
    };
    // Ended by the interaction: built at once, with the newest state.
    controller->update(projectOf({withLayers(2)}), withLayers(2), true);
    controller->update(projectOf({withLayers(3)}), withLayers(3), true);
    // 100 ms is well within the 600 ms delay, so both requests must still be waiting and the item
    // must still have its single layer.
    runEventLoop(100ms);
    EXPECT_FALSE(controller->isBuilding());
    EXPECT_EQ(layersBuilt(), 1u);
    // The layers are those of the request before. The false alone ends the interaction and starts
    // the build at once.
    controller->update(projectOf({withLayers(3)}), withLayers(3), false);
    EXPECT_TRUE(controller->isBuilding());
    ASSERT_TRUE(idle(*controller));
    EXPECT_EQ(layersBuilt(), 3u);

    // Never ended: the fallback builds the newest state, counted from the
    // first deferred request.
    QElapsedTimer sinceFirst;
    std::optional<qint64> buildStartedAt;
    // Keeps the time of the first start only, so a later build can't overwrite it.
    QObject::connect(controller.get(), &PlaybackController::isBuildingChanged, [&] {
        if (controller->isBuilding() && !buildStartedAt)
            buildStartedAt = sinceFirst.elapsed();
    });
    sinceFirst.start();
    controller->update(projectOf({withLayers(4)}), withLayers(4), true);
    runEventLoop(400ms);
    EXPECT_FALSE(buildStartedAt);
    controller->update(projectOf({withLayers(5)}), withLayers(5), true);
    // The request at about 400 ms must not restart the wait. Counted from the first request the
    // build starts at about 600 ms, counted from the second at about 1000 ms, and the limit of 950
    // lies between them.
    ASSERT_TRUE(runEventLoopUntil([&] { return buildStartedAt.has_value(); }, 2s));
    EXPECT_LT(*buildStartedAt, 950) << "the wait is not restarted by later requests";
    ASSERT_TRUE(idle(*controller));
    // The build takes the fifth layer, which was requested while the wait was already running.
    EXPECT_EQ(layersBuilt(), 5u);
}

TEST(PlaybackControllerTest, TraceLinesAreWrittenOnlyWithStageDiagnosticsOn)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Declared before the controller, so the setting is in place when the controller is made
        // and outlasts it.
        const ScopedEnv debug("QM_STAGE_DEBUG", on ? std::optional<QByteArray>("1") : std::nullopt);
        const auto controller = makeController();
        controller->setDeferredRebuildDelay(50ms);
        Composition composition = solids();
        // Three updates are recorded in turn: a first build, a look edit, and a structural edit
        // inside an interaction that is not ended, which leaves its build to the 50 ms fallback.
        QStringList lines = stderrLinesOf([&] {
            built(*controller, projectOf({composition}), composition);
            composition.layers.mutableAt(0).transform.opacity = AnimatedProperty::fromDouble(50);
            controller->update(projectOf({composition}), composition);
            composition.layers.push_back(solidLayer(QMColor(0, 0, 1, 1), QMSize(4, 4), QPointF(2, 2)));
            controller->update(projectOf({composition}), composition, true);
            // isBuilding is false before the fallback fires as well, so the layer count is needed
            // to tell that the deferred build has finished.
            ASSERT_TRUE(runEventLoopUntil([&] {
                return !controller->isBuilding()
                    && controller->player().currentItem()->plan.composition.layers.size() == 2;
            }));
        });
        // Other output on stderr would upset the counts, so only lines with these two prefixes are
        // kept.
        lines = lines.filter(QRegularExpression(QStringLiteral("^(update|refresh): ")));
        if (!on) {
            EXPECT_EQ(lines, QStringList{});
            continue;
        }
        // The seek of the refresh lands in its own time; its line is checked apart.
        const QRegularExpression landed(QStringLiteral(R"(^refresh: seek landed t=0\.0 at \d+\.\d+$)"));
        // The line must appear exactly once. It is then taken out, because its place among the
        // others depends on when the seek lands.
        EXPECT_EQ(lines.filter(landed).size(), 1) << lines.join(u'|').toStdString();
        lines.removeIf([&](const QString& line) { return landed.match(line).hasMatch(); });
        ASSERT_EQ(lines.size(), 5) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("update: player refresh structural=true"));
        EXPECT_EQ(lines[1], QStringLiteral("update: player refresh structural=false"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^refresh: seek requested t=0\.0 at \d+\.\d+$)"))
                        .match(lines[2])
                        .hasMatch())
            << lines[2].toStdString();
        EXPECT_EQ(lines[3], QStringLiteral("update: forcing deferred structural rebuild"));
        EXPECT_EQ(lines[4], QStringLiteral("update: player refresh structural=true"));
    }
}

// There is no expectation here: the test passes when the loop runs on after the controller has
// gone without a crash.
TEST(PlaybackControllerTest, AControllerDestroyedDuringABuildLeavesNothingBehind)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    auto controller = makeController();
    const Composition composition = solids();
    controller->update(projectOf({composition}), composition);
    QCoreApplication::processEvents(); // the assembly is under way
    controller.reset();
    runEventLoop(300ms); // its result finds no controller to hand itself to
}
