/*
 * Checks which source covers the player in a StagePicture: sprites of a live drag, a published
 * scene, the scrub image or nothing. A drag enters through the StageInteraction and a plan, scrub
 * image or scene through the PlaybackController; the picture watches both, and the tests read back
 * its cover and child views. A plan has to be built before a drag can show live. The scene
 * builder, its preference and its budget are shared by the whole process, so a test that changes
 * them affects those run after it.
 */
#include "stage/views/StagePicture.h"
#include "support/TestClocks.h"

#include "playback/PlaybackClock.h"
#include "playback/PlaybackController.h"
#include "render/CacheFolder.h"
#include "render/CompositionFixtures.h"
#include "render/FrameCompositor.h"
#include "stage/StageInteraction.h"
#include "ui/views/PlayerLayerView.h"
#include "stage/views/ScrubPreviewLayerView.h"
#include "stage/views/StagePreviewLayerView.h"
#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/StageTestSupport.h"
#include "support/StderrCapture.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

using namespace fixtures;

// Sets the builder's budget for the sprites' bitmaps.
struct StageSceneBuilderProbe {
    // Writes the member directly, so the value holds for every user of that builder until it is
    // set again.
    static void setSpriteBudget(StageSceneBuilder& builder, qint64 bytes) { builder.m_spriteBudget = bytes; }
};

namespace {

using StillClock = ManualClock;

struct Stage {
    PlaybackController playback{std::make_unique<Player>(std::make_unique<StillClock>(), nullptr)};
    StageInteraction interaction;
    Composition composition = compositionOf(QMSize(64, 48), {solidLayer(QMColor(1, 0, 0, 1), {32, 24}, {32, 24})});
    QMProject project = QMProject::make({.compositions = CowVector<Composition>({composition})});
    // Declared last because it keeps pointers to the two members above: it is destroyed first,
    // while both still exist.
    StagePicture picture{&playback, &interaction};

    Stage()
    {
        // The member initializer already copied the composition into the project, so the project
        // is made again after the duration changes; otherwise the two would disagree.
        composition.duration = QMTime::fromSeconds(1);
        project = QMProject::make({.compositions = CowVector<Composition>({composition})});
        picture.resize(200, 100);
        picture.setComposition(composition);
        picture.setViewerGeometry(ViewerGeometry({200, 100}, {64, 48}));
    }

    // True once the controller is idle and has a plan. It builds from both members, so an edit to
    // `composition` must be put into `project` before the call.
    bool build()
    {
        playback.update(project, composition);
        return runEventLoopUntil([&] { return !playback.isBuilding() && playback.currentRenderPlan(); });
    }

    void drag(double x)
    {
        // The value goes to the interaction alone: the stored composition keeps the solid at x 32,
        // and the drag lasts until `clear()`.
        interaction.set(PropertyValue::fromPoint(QMPoint(x, 24)),
                        PropertyAddress::transform(composition.layers[0].id, LayerTransform::Channel::position),
                        QMTime::zero, false);
    }

    double spriteX() const
    {
        const StagePreviewLayerView* view = picture.spriteView();
        // -1 means there is no sprite; it can't be mistaken for a real edge here, as the tests
        // expect 16, 24 and 28.
        if (!view || view->spriteLayers().empty())
            return -1;
        // The sprite's left edge at zoom 1 in the view's y-up space.
        return view->spriteLayers().front().transform.map(QPointF(0, 0)).x() / picture.viewerGeometry().scale;
    }
};

// Called before a Stage is made, so that the application, cache folder and cleared settings are in
// place when its members are constructed.
void setup()
{
    ensureCoreApplication();
    useTemporaryCacheFolder();
    stagetest::clearSettings();
}

} // namespace

// Walks one Stage through the sources in turn without resetting it, so each step relies on the
// state the last one left.
TEST(StagePictureTest, SourcesTakePrecedenceLiveDragThenSceneThenScrubImageThenPlayer)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    setup();
    Stage s;

    // Before the first build a drag has nothing to show live.
    s.drag(40);
    EXPECT_EQ(s.picture.cover(), StagePicture::Cover::none);
    EXPECT_FALSE(s.picture.showsLiveScene());
    s.interaction.clear();

    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.picture.cover(), StagePicture::Cover::none) << "the player's picture alone";
    EXPECT_EQ(namedChild<PlayerLayerView>(s.picture, "playerView")->opacity(), 1);
    EXPECT_EQ(namedChild<PlayerLayerView>(s.picture, "playerView")->player(), &s.playback.player());

    // Scrubbing a plan without footage: the controller's frame covers the canvas.
    s.playback.beginScrub();
    s.playback.scrub(QMTime::fromSeconds(0.5));
    ASSERT_FALSE(s.playback.scrubPreviewImage().isNull());
    EXPECT_EQ(s.picture.cover(), StagePicture::Cover::scrubImage);
    ASSERT_NE(s.picture.scrubView(), nullptr);
    // Equal cache keys mean the view shares the controller's image, not merely one with the same
    // pixels.
    EXPECT_EQ(s.picture.scrubView()->image().cacheKey(), s.playback.scrubPreviewImage().cacheKey());
    EXPECT_EQ(s.picture.scrubView()->geometry(), s.picture.viewerGeometry().canvasRect.toAlignedRect());
    EXPECT_EQ(namedChild<PlayerLayerView>(s.picture, "playerView")->opacity(), 0);

    // A drag wins even over the scrub image, and follows each new value;
    // with diagnostics on, each live scene notes where the dragged sprite is.
    {
        const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
        const QStringList lines = stderrLinesOf([&] { s.drag(40); });
        EXPECT_TRUE(lines.contains(QStringLiteral("live: sprite at (24, 12)")))
            << lines.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(s.picture.showsLiveScene());
    EXPECT_EQ(s.picture.cover(), StagePicture::Cover::sprites);
    // The solid is 32 wide and centred on the dragged point, so its left edge is 40 − 16 = 24;
    // likewise the y of 12 in the note above is 24 − 12.
    EXPECT_DOUBLE_EQ(s.spriteX(), 40 - 16);
    const StagePreviewLayerView* spriteView = s.picture.spriteView();
    s.drag(44);
    EXPECT_EQ(s.picture.spriteView(), spriteView) << "the same sprite view is updated in place";
    EXPECT_DOUBLE_EQ(s.spriteX(), 44 - 16);
    EXPECT_EQ(spriteView->contentsUpdates(), 1u) << "a move reads no new pixels";

    // With sprite previews switched off the drag is not shown live.
    stagetest::settings().setValue(StageSceneBuilder::preferenceKey, false);
    // The drag to 44 is still set and the scrub still open, so once the preference is read again
    // the picture falls back to the scrub image.
    StageSceneBuilder::reloadPreference();
    s.picture.refresh();
    EXPECT_FALSE(s.picture.showsLiveScene());
    EXPECT_EQ(s.picture.cover(), StagePicture::Cover::scrubImage);
    stagetest::clearSettings();
    s.interaction.clear();

    // After the scrub, a published scene covers the player until it catches up.
    s.playback.endScrub();
    // The preview image may outlast `endScrub()`, so the event loop runs until it is gone; until
    // then it would still be the cover.
    ASSERT_TRUE(runEventLoopUntil([&] { return s.playback.scrubPreviewImage().isNull(); }));
    EXPECT_EQ(s.picture.cover(), StagePicture::Cover::none);
    s.playback.showStageScene(s.composition, s.playback.currentTime());
    ASSERT_TRUE(s.playback.stageScene());
    EXPECT_EQ(s.picture.cover(), StagePicture::Cover::sprites);
    EXPECT_FALSE(s.picture.showsLiveScene());
    EXPECT_EQ(namedChild<PlayerLayerView>(s.picture, "playerView")->opacity(), 0);
    // With the drag cleared, the scene shows the stored position: 32 − 16 = 16.
    EXPECT_DOUBLE_EQ(s.spriteX(), 32 - 16);
}

TEST(StagePictureTest, AnUnrepresentableCompositionShowsNoLiveScene)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    setup();
    Stage s;
    ASSERT_TRUE(s.build());
    // Motion blur above one degree cannot be shown as sprites.
    Composition blurred = s.composition;
    blurred.motionBlurEnabled = true;
    blurred.motionBlurShutterAngle = 180;
    // Only the picture gets the blurred composition; the plan built above stays, so the missing
    // live scene is due to the blur and not to a missing plan.
    s.picture.setComposition(blurred);
    s.drag(40);
    EXPECT_FALSE(s.picture.showsLiveScene());
    EXPECT_EQ(s.picture.cover(), StagePicture::Cover::none);
    EXPECT_EQ(namedChild<PlayerLayerView>(s.picture, "playerView")->opacity(), 1);
}

// A drag whose sprites would need more bitmap memory than the budget is
// still shown live: as the frame of the composition with the drag's values.
TEST(StagePictureTest, ADragPastTheBudgetShowsTheRenderedFrame)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    setup();
    Stage s;
    // A mask gives the solid a bitmap of its own.
    s.composition.update(s.composition.layers[0].id,
                         [](Layer& l) { l.masks = {LayerMask(MaskPath::ellipse(QMSize(32, 24)))}; });
    s.project = QMProject::make({.compositions = CowVector<Composition>({s.composition})});
    s.picture.setComposition(s.composition);
    ASSERT_TRUE(s.build());
    StageSceneBuilder& builder = StageSceneBuilder::shared();
    // The masked solid covers 32 × 24 = 768 pixels, which at four bytes each is 3072 bytes, well
    // over 1000.
    StageSceneBuilderProbe::setSpriteBudget(builder, 1000);
    s.drag(40);
    // Put back before the first assertion that can end the test, since the builder is shared and a
    // small budget would reach later tests.
    StageSceneBuilderProbe::setSpriteBudget(builder, StageSceneBuilder::spriteBudget);
    EXPECT_FALSE(s.picture.showsLiveScene());
    ASSERT_EQ(s.picture.cover(), StagePicture::Cover::scrubImage);
    EXPECT_EQ(builder.bitmapBytes(), 0);
    // A copy of the plan takes the composition with the drag applied, giving an independently
    // composed frame to compare with the one shown.
    RenderPlan plan = *s.playback.currentRenderPlan();
    plan.composition = s.interaction.applying(s.composition);
    const QImage expected = FrameCompositor::composeFrame(plan, s.playback.overlayTime(), {}).toQImage();
    EXPECT_LE(stagetest::differences(s.picture.scrubView()->image(), expected).largest, 2);
    s.interaction.clear();
}
