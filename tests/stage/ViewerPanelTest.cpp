/*
 * Runs the viewer panel against a real workspace and checks what its stage shows. The zoom and the
 * switches in the editor state, the composition, the playback state and the settings flow into one
 * geometry and one set of visible layers, which the picture, the transparency grid and the stage
 * members share. Simple tests use plain widgets as members and a clock that stands in for real
 * time; the later ones render through the player and compare images. Those need ffmpeg and are
 * skipped without it.
 */
#include "stage/ViewerPanel.h"
#include "support/TestClocks.h"

#include "playback/PlaybackClock.h"
#include "playback/PlaybackController.h"
#include "render/CacheFolder.h"
#include "render/CompositionFixtures.h"
#include "stage/PlaybackAppearance.h"
#include "ui/views/PlayerLayerView.h"
#include "stage/views/StagePicture.h"
#include "stage/views/TransparencyGrid.h"
#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "support/StageTestSupport.h"
#include "support/TestMedia.h"
#include "support/TestWorkspace.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

using namespace fixtures;

namespace {

using StillClock = ManualClock;

// One red solid of fixed size, lasting one second, whatever the frame: these tests depend on the
// frame's size and not on its content.
Composition sized(QMSize size)
{
    Composition composition = compositionOf(size, {solidLayer(QMColor(1, 0, 0, 1), {32, 24}, {32, 24})});
    composition.duration = QMTime::fromSeconds(1);
    return composition;
}

// The order of the fields matters. The references point into `workspace`, and `panel` is built
// from its context, so the workspace has to come first and is destroyed after the panel.
struct Viewer {
    TestWorkspace workspace;
    EditorState& editor = workspace.editor();
    PlaybackController& playback = workspace.playback();
    Composition composition;
    ViewerPanel panel;

    explicit Viewer(const Composition& c)
        : workspace(QMProject::make({.compositions = CowVector<Composition>({c})}),
                    std::make_unique<Player>(std::make_unique<StillClock>(), nullptr)),
          composition(c), panel(workspace.context)
    {
        // Every member is a plain widget that remembers the last context.
        for (int i = 0; i < ViewerPanel::stageSlotCount; ++i) {
            // Takes two functions: one makes the widget below the stage, the other is called with
            // the current StageView. This runs in the constructor's body, when all fields, `last`
            // among them, already exist. The second function captures `this`, so a Viewer must
            // stay where it was created.
            panel.setStageMember(ViewerPanel::StageSlot(i),
                                 {[](QWidget* stage) {
                                      auto* member = new QWidget(stage);
                                      member->setAttribute(Qt::WA_TransparentForMouseEvents);
                                      member->resize(20, 10);
                                      return member;
                                  },
                                  [this](QWidget*, const StageView& view) { last = view; }});
        }
    }

    // Asks isHidden and not isVisible because most of these tests don't show the panel; isVisible
    // would then be false for any member, whatever its condition.
    bool shown(ViewerPanel::StageSlot slot) const { return !panel.stageMember(slot)->isHidden(); }

    // Empty until a member is first updated, and afterwards overwritten by whichever member was
    // updated last.
    std::optional<StageView> last;
};

void expectRect(const QRectF& actual, const QRectF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << what;
}

// These tests have no fixture, so each of them calls this before it builds a workspace. Skipping
// it would let settings from an earlier test decide the zoom, the surround or the overlays.
void setup()
{
    ensureCoreApplication();
    useTemporaryCacheFolder();
    stagetest::clearSettings();
}

} // namespace

TEST(ViewerPanelTest, TheCanvasIsCentredAtTheFitOrZoomAndTheStageScrollsWhereItIsLarger)
{
    setup();
    Viewer v(sized(QMSize(1920, 1080)));
    // With no view size there is no ratio to take, and 1 keeps the geometry usable until the first
    // layout.
    EXPECT_DOUBLE_EQ(v.panel.fitScale(), 1) << "nothing measured yet";

    // The width decides: 1000/1920 is about 0.52 and 600/1080 about 0.56. The canvas is then 562.5
    // high and starts at (600 − 562.5) / 2 = 18.75.
    v.panel.syncViewSize({1000, 600});
    EXPECT_NEAR(v.panel.effectiveZoom(), 1000.0 / 1920, 1e-12);
    EXPECT_NEAR(v.editor.stageView().viewerZoom(), 1000.0 / 1920, 1e-12);
    EXPECT_TRUE(v.editor.stageView().isViewerZoomAutomatic());
    expectRect(v.panel.viewerGeometry().canvasRect, {0, 18.75, 1000, 562.5}, "fit");
    EXPECT_EQ(namedChild<QWidget>(v.panel, ViewerCanvas::space)->size(), QSize(1000, 600)) << "nothing to scroll";

    v.editor.stageView().setViewerZoom(2);
    // Unlike a bare ViewerGeometry, which would put the corner at negative coordinates, the panel
    // enlarges the stage to 3840 × 2160 and starts the canvas at 0, 0, so that scrolling can reach
    // all of it.
    expectRect(v.panel.viewerGeometry().canvasRect, {0, 0, 3840, 2160}, "zoom 2");
    EXPECT_EQ(namedChild<QWidget>(v.panel, ViewerCanvas::space)->size(), QSize(3840, 2160));

    v.editor.stageView().setViewerZoom(0.8);
    v.panel.syncViewSize({1000, 1200});
    // Both axes are settled separately. The canvas is 1920 × 0.8 = 1536 wide, more than 1000, so
    // the stage grows to it; it is 864 high, less than 1200, so it is centred at (1200 − 864) / 2
    // = 168.
    expectRect(v.panel.viewerGeometry().canvasRect, {0, 168, 1536, 864}, "wider than the stage only");
    EXPECT_EQ(namedChild<QWidget>(v.panel, ViewerCanvas::space)->size(), QSize(1536, 1200));
    EXPECT_FALSE(v.editor.stageView().isViewerZoomAutomatic()) << "a new size leaves an explicit zoom alone";
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 0.8);

    // The picture and the grid follow the layout.
    EXPECT_EQ(namedChild<StagePicture>(v.panel, "stagePicture")->viewerGeometry(), v.panel.viewerGeometry());
    ASSERT_TRUE(v.last);
    EXPECT_EQ(v.last->geometry, v.panel.viewerGeometry());
}

TEST(ViewerPanelTest, TheHeaderFollowsTheEditingModeAloneAndKeepsItsIconOverOtherEdits)
{
    setup();
    Composition composition = sized(QMSize(1920, 1080));
    Viewer v(composition);
    v.panel.setComposition(composition);
    auto* header = namedChild<QWidget>(v.panel, "viewerHeader");
    // Direct children alone, in the order in which they were added: the icon first, then the
    // title. A label put in front of them would shift both indices.
    const QList<QLabel*> labels = header->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_GE(labels.size(), 2);
    QLabel* icon = labels[0];
    QLabel* title = labels[1];
    const QString layersTitle = title->text();
    // The key changes when a label is given a newly loaded pixmap, so an equal key shows that the
    // icon was kept and not just replaced by one that looks the same.
    const qint64 layersIcon = icon->pixmap().cacheKey();
    ASSERT_FALSE(icon->pixmap().isNull());

    // Edits that leave the mode as it is keep the icon once loaded.
    for (int i = 0; i < 3; ++i) {
        // Lasts 2, 3 and then 4 seconds, so that the composition differs from the last one on
        // every pass and can't be skipped as unchanged.
        composition.duration = QMTime::fromSeconds(2 + i);
        v.panel.setComposition(composition);
    }
    EXPECT_EQ(icon->pixmap().cacheKey(), layersIcon);
    EXPECT_EQ(title->text(), layersTitle);

    composition.editingMode = EditingMode::sequence;
    v.panel.setComposition(composition);
    EXPECT_EQ(title->text(), displayName(EditingMode::sequence));
    EXPECT_NE(icon->pixmap().cacheKey(), layersIcon);
}

TEST(ViewerPanelTest, AutomaticZoomDrawsAtTheFitScaleAndStoresItClamped)
{
    setup();
    Viewer v(sized(QMSize(100, 100)));
    v.panel.syncViewSize({1200, 1000});
    // The fit is min(1200/100, 1000/100) = 10. It is drawn at that scale, but the stored zoom
    // stops at 8, the top of the range, so the two numbers differ here by design.
    EXPECT_DOUBLE_EQ(v.panel.effectiveZoom(), 10);
    EXPECT_DOUBLE_EQ(v.panel.viewerGeometry().scale, 10);
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 8);

    // Half a point or less in both sides changes nothing.
    v.editor.stageView().storeViewerZoom(3);
    // Off by 0.5 and 0.4, so both sides are within the limit and the old size is kept.
    v.panel.syncViewSize({1200.5, 999.6});
    EXPECT_EQ(v.panel.viewSize(), QSizeF(1200, 1000));
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 3);
    // A difference of 0.6 on one side is enough. The whole size is taken over and the fit is
    // worked out again; it is still 10, stored as 8.
    v.panel.syncViewSize({1200.6, 1000});
    EXPECT_EQ(v.panel.viewSize(), QSizeF(1200.6, 1000));
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 8);
}

TEST(ViewerPanelTest, APinchScalesTheZoomItStartedFromWithinTheRange)
{
    setup();
    Viewer v(sized(QMSize(1920, 1080)));
    v.panel.syncViewSize({960, 540});
    ASSERT_DOUBLE_EQ(v.panel.effectiveZoom(), 0.5);
    // 0.5 × 3 = 1.5. The pinch also ends the automatic zoom, so a later change of size no longer
    // overrides it.
    v.panel.magnifyChanged(3);
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 1.5);
    EXPECT_FALSE(v.editor.stageView().isViewerZoomAutomatic());
    // The factor counts from the start of the pinch and not from the previous call: 0.5 × 20 = 10,
    // cut to 8.
    v.panel.magnifyChanged(20);
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 8) << "from the zoom at the start, clamped";
    // Forgets the starting zoom. Without this the next call would give 0.5 × 0.5 = 0.25 instead of
    // 8 × 0.5 = 4.
    v.panel.magnifyEnded();
    v.panel.magnifyChanged(0.5);
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 4) << "a new pinch starts from the zoom of its own start";
    v.panel.magnifyEnded();

    // Ctrl+wheel: one notch is one zoom step.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    // Sent to the viewport because a scroll area gets its wheel events there and not on its frame.
    QCoreApplication::sendEvent(v.panel.scrollArea()->viewport(), &wheel);
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 5);

    // A trackpad pinch: each event carries its change of scale; changes
    // under 0.01 are not followed until they add up.
    const auto pinch = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(10, 10), QPointF(10, 10),
                                  QPointF(10, 10), value, QPointF());
        QCoreApplication::sendEvent(v.panel.scrollArea()->viewport(), &event);
    };
    pinch(Qt::BeginNativeGesture, 0);
    // 5 × (1 + 0.5) = 7.5.
    pinch(Qt::ZoomNativeGesture, 0.5);
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 7.5);
    // The factor since the start goes from 1.5 to 1.494, a step of 0.006, so the zoom stays put.
    // The change is remembered all the same.
    pinch(Qt::ZoomNativeGesture, -0.004);
    EXPECT_DOUBLE_EQ(v.editor.stageView().viewerZoom(), 7.5);
    pinch(Qt::ZoomNativeGesture, -0.5);
    // The small step held back above is part of the product: 5 × 1.494 × 0.5 = 3.735, where
    // dropping it would give 3.75.
    EXPECT_NEAR(v.editor.stageView().viewerZoom(), 5 * 1.5 * 0.996 * 0.5, 1e-9);
    pinch(Qt::EndNativeGesture, 0);
}

TEST(ViewerPanelTest, TheSurroundColourParsesSixHexDigitsOrFallsBackToTheCanvasGrey)
{
    setup();
    Viewer v(sized(QMSize(64, 48)));
    const QColor canvasGrey = QColor::fromRgbF(0.08, 0.08, 0.08);
    // Blanks and line breaks around the text and one hash are dropped. Five digits, or a G among
    // six characters, give the grey.
    const std::pair<QString, QColor> cases[] = {
        {QString(), canvasGrey},
        {QStringLiteral("808080"), QColor(128, 128, 128)},
        {QStringLiteral("  #FF8000 \n"), QColor(255, 128, 0)},
        {QStringLiteral("80808"), canvasGrey},
        {QStringLiteral("80808G"), canvasGrey},
    };
    for (const auto& [hex, colour] : cases) {
        stagetest::settings().setValue(QStringLiteral("viewer.surroundColor"), hex);
        // The value was written straight into the store, so the panel is told to read it again.
        v.panel.reloadSettings();
        // Compared as 8-bit channels: a QColor made from fractions keeps finer steps than one made
        // from whole numbers, and comparing the objects could fail for the same visible colour.
        EXPECT_EQ(v.panel.surroundColor().rgb(), colour.rgb()) << hex.toStdString();
        EXPECT_EQ(v.panel.scrollArea()->viewport()->palette().color(QPalette::Window).rgb(), colour.rgb());
    }
}

TEST(ViewerPanelTest, TheStageSurroundShowsItsTipInTheStatusBar)
{
    setup();
    Viewer v(sized(QMSize(64, 48)));
    StatusTipController tips;
    StatusTipController::install(&v.panel, &tips);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Goes to the scroll area itself, the widget that carries the tip.
    QCoreApplication::sendEvent(v.panel.scrollArea(), &enter);
    EXPECT_EQ(tips.tip(), ViewerPanel::surroundTip());
    EXPECT_EQ(v.panel.scrollArea()->toolTip(), ViewerPanel::surroundTip());
}

TEST(ViewerPanelTest, MembersShowUnderTheirConditions)
{
    setup();
    Composition composition = sized(QMSize(64, 48));
    Layer text(QStringLiteral("Title"), LayerContent::text(TextContent()),
               QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)));
    // The solid stays at index 0 and the text layer comes after it. The copy in the list keeps its
    // id, so `text.id` still finds it.
    composition.layers.push_back(text);
    Viewer v(composition);
    using Slot = ViewerPanel::StageSlot;

    // A new window: transform handles, motion paths and masks on; guides off.
    EXPECT_TRUE(v.shown(Slot::transformOverlay));
    EXPECT_TRUE(v.shown(Slot::motionPathOverlay));
    EXPECT_TRUE(v.shown(Slot::maskOverlay));
    for (const Slot slot : {Slot::grid, Slot::safeAreas, Slot::centreGuides, Slot::textEditor, Slot::cropOverlay,
                            Slot::buildingIndicator})
        EXPECT_FALSE(v.shown(slot)) << int(slot);

    v.editor.stageView().setShowsGrid(true);
    v.editor.stageView().setShowsSafeAreas(true);
    v.editor.stageView().setShowsGuides(true);
    v.editor.beginCropping(composition.layers[0].id);
    EXPECT_TRUE(v.shown(Slot::grid));
    EXPECT_TRUE(v.shown(Slot::safeAreas));
    EXPECT_TRUE(v.shown(Slot::centreGuides));
    EXPECT_TRUE(v.shown(Slot::cropOverlay));

    // The text editor only for a text layer the composition has.
    v.editor.beginEditingText(QUuid::createUuid());
    EXPECT_FALSE(v.shown(Slot::textEditor));
    v.editor.beginEditingText(composition.layers[0].id);
    EXPECT_FALSE(v.shown(Slot::textEditor)) << "a solid is no text";
    v.editor.beginEditingText(text.id);
    EXPECT_TRUE(v.shown(Slot::textEditor));
    // Stops the test before the next line reads through a value that isn't there.
    ASSERT_TRUE(v.last && v.last->editedTextLayer);
    EXPECT_EQ(v.last->editedTextLayer->id, text.id);

    // Members lie above the picture in their order.
    const QObjectList& children = namedChild<QWidget>(v.panel, ViewerCanvas::space)->children();
    const auto indexOf = [&](QObject* o) { return children.indexOf(o); };
    auto* picture = namedChild<StagePicture>(v.panel, "stagePicture");
    EXPECT_LT(indexOf(namedChild<TransparencyGrid>(v.panel, "transparencyGrid")), indexOf(picture));
    EXPECT_LT(indexOf(picture), indexOf(v.panel.stageMember(Slot::grid)));
    EXPECT_LT(indexOf(v.panel.stageMember(Slot::grid)), indexOf(v.panel.stageMember(Slot::maskOverlay)));
    EXPECT_LT(indexOf(v.panel.stageMember(Slot::maskOverlay)), indexOf(v.panel.stageMember(Slot::buildingIndicator)));
}

TEST(ViewerPanelTest, TheTransparencyGridShowsOnlyBehindATransparentComposition)
{
    setup();
    Composition composition = sized(QMSize(64, 48));
    Viewer v(composition);
    v.panel.syncViewSize({640, 480});
    auto* grid = namedChild<TransparencyGrid>(v.panel, "transparencyGrid");
    EXPECT_TRUE(grid->isHidden()) << "an opaque composition never shows it";
    // This changes the test's own copy; the panel learns of it through setComposition on the next
    // line.
    composition.isTransparent = true;
    v.panel.setComposition(composition);
    EXPECT_FALSE(grid->isHidden());
    // The pattern covers the canvas and leaves the surround alone.
    EXPECT_EQ(grid->gridRect(), v.panel.viewerGeometry().canvasRect);
    v.panel.resize(640, 520);
    saveSnapshot(v.panel, QStringLiteral("viewer-panel-transparent"));
    // The composition is still transparent, so the user's switch alone is enough to hide the
    // pattern: both conditions have to hold.
    v.editor.stageView().setShowsTransparencyGrid(false);
    EXPECT_TRUE(grid->isHidden());
}

TEST(ViewerPanelTest, PlayingCleanHidesGuidesAndOverlaysButNotThePictureOrTheBuildingIndicator)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    setup();
    Composition composition = sized(QMSize(64, 48));
    // Transparent so that the pattern behind the picture is there at all and can be shown to stay
    // during playback.
    composition.isTransparent = true;
    Viewer v(composition);
    v.editor.stageView().setShowsGrid(true);
    using Slot = ViewerPanel::StageSlot;
    const QMProject project = QMProject::make({.compositions = CowVector<Composition>({composition})});
    // Starts a build, and the indicator must be up before the event loop runs again.
    v.playback.update(project, composition);
    EXPECT_TRUE(v.shown(Slot::buildingIndicator));
    ASSERT_TRUE(runEventLoopUntil([&] { return !v.playback.isBuilding(); }));
    EXPECT_FALSE(v.shown(Slot::buildingIndicator));

    v.playback.play();
    // Stops here if playback did not start; the overlays would then rightly still be visible and
    // the checks below would mislead.
    ASSERT_TRUE(v.playback.isPlaying());
    EXPECT_FALSE(v.panel.showsOverlays());
    for (const Slot slot : {Slot::grid, Slot::transformOverlay, Slot::motionPathOverlay, Slot::maskOverlay})
        EXPECT_FALSE(v.shown(slot)) << int(slot);
    EXPECT_FALSE(namedChild<StagePicture>(v.panel, "stagePicture")->isHidden());
    EXPECT_FALSE(namedChild<TransparencyGrid>(v.panel, "transparencyGrid")->isHidden());

    v.playback.pause();
    EXPECT_TRUE(v.shown(Slot::grid));
    EXPECT_TRUE(v.shown(Slot::transformOverlay));

    // With editing playback chosen, overlays stay while playing.
    stagetest::settings().setValue(PlaybackAppearance::cleanPreferenceKey(), false);
    v.playback.play();
    EXPECT_TRUE(v.shown(Slot::transformOverlay));
    EXPECT_TRUE(v.shown(Slot::grid));
    v.playback.pause();
}

namespace {

// A title card: a dark background, a tinted band in Multiply, a star at 80 %.
Composition titleCard()
{
    Layer band = solidLayer(QMColor(0.9, 0.6, 0.3, 1), {1920, 300}, {960, 300}, QStringLiteral("Band"));
    band.blendMode = QMBlendMode::multiply;
    ShapeContent star;
    star.type = ShapeContent::ShapeType::star;
    star.size = QMSize(500, 500);
    star.fillColor = QMColor(0.95, 0.8, 0.2, 1);
    Layer shape(QStringLiteral("Star"), LayerContent::shape(star), QMTimeRange(QMTime::zero, QMTime::fromSeconds(2)));
    shape.transform.position = AnimatedProperty::fromPoint(960, 600);
    // Opacity is given in percent here, so 80 and not 0.8.
    shape.transform.opacity = AnimatedProperty::fromDouble(80);
    Layer plate = solidLayer(QMColor(0.3, 0.7, 0.9, 1), {1920, 1080}, {960, 540}, QStringLiteral("Plate"));
    Composition composition = compositionOf(QMSize(1920, 1080), {band, shape, plate}, QMColor(0.1, 0.12, 0.2, 1));
    composition.duration = QMTime::fromSeconds(2);
    return composition;
}

// Saves `picture` under the folder named by QM_STAGE_SCREENSHOTS, when set.
void keep(const QImage& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable("QM_STAGE_SCREENSHOTS");
    if (!folder.isEmpty())
        picture.save(QDir(folder).filePath(name));
}

} // namespace

TEST(ViewerPanelTest, APausedSceneAndAPlayingCompositionLookAlikeOnTheStage)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    setup();
    const Composition composition = titleCard();
    TestWorkspace workspace(QMProject::make({.compositions = CowVector<Composition>({composition})}),
                            std::make_unique<Player>(nullptr, nullptr));
    PlaybackController& playback = workspace.playback();
    ViewerPanel panel(workspace.context);
    panel.resize(800, 500);
    panel.show();
    const QMProject project = QMProject::make({.compositions = CowVector<Composition>({composition})});
    playback.update(project, composition);
    // Waits for both conditions: the end of the build and a render plan to draw from.
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback.isBuilding() && playback.currentRenderPlan(); }));

    // Paused, first on the player's picture, then on the sprite scene.
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback.player().currentFrame().isNull(); }));
    auto* picture = namedChild<StagePicture>(panel, "stagePicture");
    // Makes sure that the first image really comes from the player; with a cover already up, the
    // comparison would set the sprite scene against itself.
    ASSERT_EQ(picture->cover(), StagePicture::Cover::none);
    const QImage player = panel.grab().toImage();
    // Shown at time zero, where the player also stands, so the two pictures are of the same
    // moment.
    playback.showStageScene(composition, QMTime::zero);
    ASSERT_EQ(picture->cover(), StagePicture::Cover::sprites);
    const QImage paused = panel.grab().toImage();
    keep(paused, QStringLiteral("stage-paused.png"));

    // The two roads give the same picture inside the canvas, and the
    // surround outside it.
    const QRect canvas = picture->viewerGeometry().canvasRect.toAlignedRect().translated(
        namedChild<QWidget>(panel, ViewerCanvas::space)->mapTo(&panel, QPoint()));
    // Two pixels less on all sides, to leave out the rim where the scaled canvas may blend with
    // the surround.
    const QRect inside = canvas.adjusted(2, 2, -2, -2);
    EXPECT_LE(stagetest::differences(paused.copy(inside), player.copy(inside)).mean, 1.0);
    // Three pixels above the canvas and thus in the surround. The following check stops the test
    // if the panel has no such strip.
    const QPoint outside(canvas.left() + 3, canvas.top() - 3);
    ASSERT_TRUE(paused.rect().contains(outside));
    EXPECT_EQ(paused.pixel(outside), QColor::fromRgbF(0.08, 0.08, 0.08).rgb());

    // An edit the player catches up with ends the scene; then play: the star
    // moves across the canvas.
    Composition moving = composition;
    // Replaces the fixed position with a fresh property, so that the two keys below alone decide
    // the path: from x = 300 to x = 1600 in two seconds.
    moving.layers.mutableAt(1).transform.position = AnimatedProperty();
    moving.layers.mutableAt(1).transform.position.setValue(PropertyValue::fromPoint(QMPoint(300, 600)), QMTime::zero,
                                                           true);
    moving.layers.mutableAt(1).transform.position.setValue(PropertyValue::fromPoint(QMPoint(1600, 600)),
                                                           QMTime::fromSeconds(2), true);
    const QMProject moved = QMProject::make({.compositions = CowVector<Composition>({moving})});
    // The panel and the player are told separately; the scene ends once the player has built the
    // same edit.
    panel.setComposition(moving);
    playback.update(moved, moving);
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback.stageScene() && !playback.isBuilding(); }));
    playback.play();
    // Long enough for a visible move. At an even pace 0.7 s brings the star to 300 + 1300 × 0.35 =
    // 755, clear of its resting place at 960; about one second would bring it back there and make
    // the images alike.
    runEventLoop(std::chrono::milliseconds(700));
    EXPECT_EQ(picture->cover(), StagePicture::Cover::none);
    const QImage playing = panel.grab().toImage();
    playback.pause();
    keep(playing, QStringLiteral("stage-playing.png"));
    // The same measure as for the paused pictures, with the limit turned round: more than 1.0 must
    // differ.
    EXPECT_GT(stagetest::differences(playing.copy(inside), player.copy(inside)).mean, 1.0) << "the star has moved";
}

// The player's frame is scaled to the stage once: a repaint that shows the
// same frame again (an overlay above it redrawn) copies the scaled picture,
// which is the frame as painted in place.
TEST(ViewerPanelTest, APlayerFrameIsScaledOnceHoweverOftenItIsPainted)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    setup();
    const Composition composition = titleCard();
    const QMProject project = QMProject::make({.compositions = CowVector<Composition>({composition})});
    TestWorkspace workspace(project, std::make_unique<Player>(nullptr, nullptr));
    PlaybackController& playback = workspace.playback();
    ViewerPanel panel(workspace.context);
    panel.resize(800, 500);
    panel.show();
    playback.update(project, composition);
    ASSERT_TRUE(
        runEventLoopUntil([&] { return !playback.isBuilding() && !playback.player().currentFrame().isNull(); }));
    auto* view = namedChild<PlayerLayerView>(panel, "playerView");
    // Draws the view without its window background onto a transparent image, so that the result
    // holds the frame alone and can be compared with one painted directly.
    const auto shown = [&] {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage first = shown();
    const qint64 scaled = view->framesScaled();
    // A lower limit and not exactly 1, since showing the panel and building may already have
    // painted other frames or sizes.
    EXPECT_GE(scaled, 1);
    EXPECT_EQ(shown(), first);
    view->update();
    // Gives the requested repaint time to happen as a real paint event, a different road from
    // render() above; the counter must stand still for both.
    runEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(view->framesScaled(), scaled);

    QImage direct(view->size(), QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is compared; an image should not be
        // read while a painter is still active on it.
        QPainter painter(&direct);
        PlayerLayerView::paintFrame(painter, playback.player().currentFrame(), QRectF(view->rect()));
    }
    // The mean may differ by half a step, which leaves room for rounding between the kept picture
    // and the direct one but not for a shifted or wrongly sized frame.
    EXPECT_LE(stagetest::differences(first, direct).mean, 0.5);
}
