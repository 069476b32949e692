/*
 * Drives the row of viewer controls through its real widgets: a test finds a child by its object
 * name, clicks or triggers it, and reads the outcome from the editor state, the playback
 * controller or the stored settings. The same path is taken backwards too, with a change made in
 * the state or the settings and then looked for in the buttons. Switches of the view live in the
 * editor state of one window, while the smart guides, the GPU preview and the surround colour live
 * in settings that all windows share. Those settings outlast a test, so the fixture clears them on
 * both sides of it.
 */
#include "stage/controls/ViewerControls.h"

#include "render/StageScene.h"

#include "stage/controls/ViewerControlsButtons.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "stage/controls/ZoomControls.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "support/StageControlsFixtures.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QColorDialog>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QTest>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Toggle = ViewerControls::Toggle;

// Clearing before a test guards against values left by an earlier run, and clearing after it keeps
// this test's values from the next one.
class ViewerControlsTest : public testing::Test {
protected:
    void SetUp() override { clearStageTestSettings(); }
    void TearDown() override { clearStageTestSettings(); }

    // Reads the setting itself and not a widget's idea of it, so a test can tell a stored value
    // from one that is merely displayed.
    QVariant stored(const QString& key) { return stageTestSettings().value(key); }

    // Must be declared before `editor`: members are initialised in order of declaration, and the
    // reference below is taken from this object.
    StagePlayback playback{QMTime::fromSeconds(1), false};
    EditorState& editor = playback.editor();
};

// Callers fetch the menu anew for each use instead of keeping the pointer, because a change of
// resolution rebuilds it and may leave an old menu or action behind.
QMenu* resolutionMenu(ViewerControls& controls)
{
    return namedChild<QToolButton>(controls, "previewResolution")->menu();
}

// Returns a list and not a single title, so that two marks at once, or none, fail the comparison
// as well as a wrong one.
QStringList checkedResolutions(ViewerControls& controls)
{
    // The menu is rebuilt whenever the row is: the current case carries the check mark.
    QStringList checked;
    for (QAction* action : resolutionMenu(controls)->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    return checked;
}

} // namespace

TEST_F(ViewerControlsTest, WithoutABuildProblemTheRowStartsWithTheTruncatedSize)
{
    ViewerControls controls(playback.context());
    // The odd width tells cutting from rounding: 1920.7 must read 1920, where rounding would give
    // 1921.
    controls.setCompositionSize({1920.7, 1080});
    EXPECT_EQ(namedChild<QLabel>(controls, "compositionSize")->text(), QString::fromUtf8("1920 × 1080"));
    // Width comes first even for an upright frame; the sides are not sorted by length.
    EXPECT_EQ(ViewerControls::sizeText({1080, 1920}), QString::fromUtf8("1080 × 1920"));
    // A child of a hidden parent reports itself as not visible, so the check below means something
    // only once the row is shown.
    controls.show();
    EXPECT_FALSE(namedChild<QWidget>(controls, "buildProblem")->isVisible());
    // The problem widget keeps its place at the front of the layout while hidden, which is why the
    // size label is item 1 and not item 0.
    EXPECT_EQ(controls.layout()->itemAt(0)->widget(), namedChild<QWidget>(controls, "buildProblem"));
    EXPECT_EQ(controls.layout()->itemAt(1)->widget(), namedChild<QLabel>(controls, "compositionSize"));
    // The zoom group hears the composition size too.
    EXPECT_EQ(controls.zoomControls()->compositionSize(), QSizeF(1920.7, 1080));
    saveSnapshot(controls, QStringLiteral("viewer-controls"));
    // Grid starts off and masks start on, so the second snapshot has one switch turned each way.
    controls.flip(Toggle::grid);
    controls.flip(Toggle::masks);
    saveSnapshot(controls, QStringLiteral("viewer-controls-toggled"));
}

TEST_F(ViewerControlsTest, AnUnchangedCompositionSizeLeavesTheRowAsItIs)
{
    // The row is told the size after every edit of the document.
    ViewerControls controls(playback.context());
    controls.setCompositionSize({1920, 1080});
    // Counts refreshes of a button from outside. QWidget::setToolTip sends ToolTipChange even when
    // the text stays the same, so a needless refresh is caught although nothing looks different.
    struct TipChanges : QObject {
        int count = 0;
        // The base class answers false, which lets the event travel on to the button; the filter
        // watches and swallows nothing.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            count += event->type() == QEvent::ToolTipChange;
            return QObject::eventFilter(watched, event);
        }
    } tipChanges;
    // Installed after the first size was set, so the refresh that came with that size is not
    // counted. The filter is declared after the controls and thus destroyed before them, and Qt
    // then drops it from the button.
    namedChild<StageIconButton>(controls, "grid")->installEventFilter(&tipChanges);
    for (int i = 0; i < 3; ++i)
        controls.setCompositionSize({1920, 1080});
    EXPECT_EQ(tipChanges.count, 0);

    // The counterpart of the check above: a size that does differ must still reach both the label
    // and the zoom group.
    controls.setCompositionSize({1280, 720});
    EXPECT_EQ(namedChild<QLabel>(controls, "compositionSize")->text(), QString::fromUtf8("1280 × 720"));
    EXPECT_EQ(controls.zoomControls()->compositionSize(), QSizeF(1280, 720));
}

TEST_F(ViewerControlsTest, PreviewResolutionMenuSetsTheControllerAndMarksTheCurrentCase)
{
    ViewerControls controls(playback.context());
    EXPECT_EQ(namedChild<QToolButton>(controls, "previewResolution")->text(), QStringLiteral("Full"));
    QStringList titles;
    for (QAction* action : resolutionMenu(controls)->actions())
        titles << action->text();
    // The order matters as well as the words, since the steps below pick Half by its index, 1.
    EXPECT_EQ(titles, QStringList({QStringLiteral("Full"), QStringLiteral("Half"), QStringLiteral("Third"),
                                   QStringLiteral("Quarter")}));
    EXPECT_EQ(checkedResolutions(controls), QStringList{QStringLiteral("Full")});

    // The spy starts after the row is built, so the count covers just the changes made through the
    // menu.
    QSignalSpy changes(playback.controller, &PlaybackController::previewResolutionChanged);
    resolutionMenu(controls)->actions()[1]->trigger();
    EXPECT_EQ(playback.controller->previewResolution(), PreviewResolution::half);
    EXPECT_EQ(namedChild<QToolButton>(controls, "previewResolution")->text(), QStringLiteral("Half"));
    EXPECT_EQ(checkedResolutions(controls), QStringList{QStringLiteral("Half")});
    EXPECT_EQ(changes.count(), 1);

    // Choosing the current case again sends no second signal, yet the mark must survive.
    // Triggering a checkable action outside an exclusive group unchecks it, so the row can't rely
    // on the signal alone to put the mark right.
    resolutionMenu(controls)->actions()[1]->trigger();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(namedChild<QToolButton>(controls, "previewResolution")->text(), QStringLiteral("Half"));
    EXPECT_EQ(checkedResolutions(controls), QStringList{QStringLiteral("Half")});
}

// The sprite-scene switch is read once and followed when the switch is
// flipped: every drag step asks for it, and the flip takes at once.
TEST_F(ViewerControlsTest, TheSpriteSceneSwitchIsReadOnceAndFollowsAFlip)
{
    clearStageTestSettings();
    // With nothing stored the switch reads as on, the starting point for the flips below.
    EXPECT_TRUE(StageSceneBuilder::isEnabled());
    ViewerControlsSettings& settings = ViewerControlsSettings::shared();
    // Going through the settings object is what counts as a flip: the new value is stored and the
    // scene builder sees it without being told separately.
    settings.setUsesGPUStagePreview(false);
    EXPECT_FALSE(StageSceneBuilder::isEnabled());
    // A write past the switch is not seen until the switch is read again.
    stageTestSettings().setValue(StageSceneBuilder::preferenceKey, true);
    EXPECT_FALSE(StageSceneBuilder::isEnabled());
    // The store already holds true from the write above, while the switch in use is still off. The
    // setter must therefore take effect even when its value equals the stored one.
    settings.setUsesGPUStagePreview(true);
    EXPECT_TRUE(StageSceneBuilder::isEnabled());
    clearStageTestSettings();
}

TEST_F(ViewerControlsTest, SurroundColourReadsSixDigitsElseTheCanvasColour)
{
    // The fallback colour is tied to the palette first, so that the cases below which expect no
    // colour of their own are compared with a known value.
    const QMColor canvas = SurroundColorSwatch::colorForHex(QString());
    EXPECT_EQ(canvas.toQColor(), QMTheme::Palette::canvasBackground());
    struct Case {
        const char* stored;
        std::optional<QMColor> shown; // none: the canvas colour
    };
    // One leading hash and blanks around the text are dropped, and then exactly six hex digits
    // must remain. "ABC" has three, "12345G" ends in a letter that is no digit, and "##000000"
    // still has a hash after the first is gone, so all three fall back to the canvas. In "808080"
    // each pair is hex 80, or 128 of 255.
    const Case cases[] = {
        {"", std::nullopt},
        {"808080", QMColor(128 / 255.0, 128 / 255.0, 128 / 255.0)},
        {"#00FF00", QMColor(0, 1, 0)},
        {" 0000ff ", QMColor(0, 0, 1)},
        {"ABC", std::nullopt},
        {"12345G", std::nullopt},
        {"##000000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(SurroundColorSwatch::colorForHex(QString::fromLatin1(c.stored)), c.shown.value_or(canvas));
    }
}

TEST_F(ViewerControlsTest, SurroundPresetsAndEditsStoreUpperCaseDigitsWithoutHash)
{
    ViewerControls controls(playback.context());
    SurroundColorSwatch* swatch = namedChild<SurroundColorSwatch>(controls, "surroundSwatch");
    QStringList titles;
    // The presets menu is looked up below the swatch and not below the row, because it hangs on
    // the swatch.
    for (QAction* action : namedChild<QMenu>(*swatch, "surroundPresets")->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({QStringLiteral("Reset to Default"), QStringLiteral("Black"),
                                   QStringLiteral("Mid Grey"), QStringLiteral("White")}));

    const QString key = ViewerControlsSettings::surroundColorKey;
    // Same order as the titles above: one index serves for the action to trigger and for the text
    // it must store.
    const QStringList expected{QStringLiteral(""), QStringLiteral("000000"), QStringLiteral("808080"),
                               QStringLiteral("FFFFFF")};
    // Runs backwards so that Reset comes last and has a stored preset to replace. Run first, it
    // would meet settings that the fixture has just cleared.
    for (int i = 3; i >= 0; --i) {
        namedChild<QMenu>(*swatch, "surroundPresets")->actions()[i]->trigger();
        EXPECT_EQ(stored(key).toString(), expected[i]);
    }

    // Half of 255 rounds away from zero; alpha is dropped.
    swatch->chooseColor(QMColor(1, 0.5, 0, 0.3));
    EXPECT_EQ(stored(key).toString(), QStringLiteral("FF8000"));

    // Written past the swatch and with a hash, as a foreign value might be. The swatch reads it
    // all the same, and choosing the very colour it shows stores it again without the hash.
    stageTestSettings().setValue(key, QStringLiteral("#336699"));
    EXPECT_EQ(swatch->color().hexString(), QStringLiteral("336699"));
    swatch->chooseColor(swatch->color());
    EXPECT_EQ(stored(key).toString(), QStringLiteral("336699"));
}

TEST_F(ViewerControlsTest, EditorStateTogglesFlipTheirFlagAndFollowIt)
{
    // One row of the table per switch. `flag` points to the getter in the view state, so a single
    // loop can check six different flags.
    struct Case {
        Toggle toggle;
        const char* symbol;
        bool (StageViewState::*flag)() const;
        bool initially;
        const char* tipWhileOn;
        const char* tipWhileOff;
    };
    // Grid, safe areas, centre guides and transform handles keep one tip in both states, whereas
    // motion paths and masks name what the next click will do. The first three start off, the last
    // three on.
    const Case cases[] = {
        {Toggle::grid, "grid", &StageViewState::showsGrid, false, "Show grid", "Show grid"},
        {Toggle::safeAreas, "viewfinder", &StageViewState::showsSafeAreas, false, "Show safe areas",
         "Show safe areas"},
        {Toggle::centreGuides, "plus.viewfinder", &StageViewState::showsGuides, false, "Show centre guides",
         "Show centre guides"},
        {Toggle::motionPaths, "point.topleft.down.to.point.bottomright.curvepath", &StageViewState::showsMotionPaths,
         true, "Hide motion paths", "Show motion paths (Position keyframe routes)"},
        {Toggle::masks, "circle.dashed", &StageViewState::showsMasks, true, "Hide mask paths", "Show mask paths"},
        {Toggle::transformHandles, "selection.pin.in.out", &StageViewState::showsTransformHandles, true,
         "Show transform handles", "Show transform handles"},
    };
    ViewerControls controls(playback.context());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // The symbol serves as the button's object name too, so the same string finds the button
        // and is checked as its icon.
        auto* button = namedChild<StageIconButton>(controls, c.symbol);
        EXPECT_EQ(button->symbol(), QString::fromUtf8(c.symbol));
        // The click at the end of a pass brings about the state that the following pass expects,
        // which covers both directions of the switch.
        for (bool expected : {c.initially, !c.initially, c.initially}) {
            // The outer parentheses are needed: a call binds more tightly than `.*`, so without
            // them the code would not compile.
            EXPECT_EQ((editor.stageView().*c.flag)(), expected);
            EXPECT_EQ(button->isOn(), expected);
            // The state, the button, the row's own answer and the tip are checked against the same
            // value, so none of them can lag behind the others unnoticed.
            EXPECT_EQ(controls.isToggleOn(c.toggle), expected);
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(expected ? c.tipWhileOn : c.tipWhileOff));
            button->click();
        }
    }
    // A change made elsewhere (a menu command) shows at once.
    editor.stageView().setShowsGrid(true);
    EXPECT_TRUE(namedChild<StageIconButton>(controls, "grid")->isOn());
}

TEST_F(ViewerControlsTest, AHoveredSwitchShowsItsTipInTheStatusBarAndTheTipFollowsTheSwitch)
{
    ViewerControls controls(playback.context());
    StatusTipController tips;
    StatusTipController::install(&controls, &tips);
    auto* masks = controls.findChild<StageIconButton*>(QStringLiteral("circle.dashed"));
    ASSERT_NE(masks, nullptr);
    // Made by hand so that the test does not depend on where the real pointer is. The three points
    // are the local, the scene and the global position.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // sendEvent delivers before it returns, so the tip can be read on the next line without
    // running the event loop.
    QCoreApplication::sendEvent(masks, &enter);
    EXPECT_EQ(tips.tip(), QStringLiteral("Hide mask paths"));
    // The pointer is still inside and no new enter event follows, so the status bar has to pick up
    // the changed tip from the button itself.
    masks->click();
    EXPECT_EQ(tips.tip(), QStringLiteral("Show mask paths"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(masks, &leave);
    // After leaving there is no tip at all, which differs from a tip that is still held but out of
    // date.
    EXPECT_FALSE(tips.tip());
}

TEST_F(ViewerControlsTest, StoredSwitchesFlipTheSettingAndEveryWindowFollows)
{
    // The key is a QString because it comes from the settings class, while the symbol and the tips
    // are UTF-8 literals that are converted where they are compared.
    struct Case {
        const char* symbol;
        QString key;
        const char* tipWhileOn;
        const char* tipWhileOff;
    };
    const Case cases[] = {
        {"ruler", ViewerControlsSettings::smartGuidesKey,
         "Smart guides on \u2014 dragged layers snap to other layers and the frame (hold Ctrl to bypass)",
         "Smart guides off \u2014 dragged layers move freely"},
        {"bolt.fill", ViewerControlsSettings::gpuStagePreviewKey,
         "GPU stage preview on \u2014 drags move cached layers (turn off to render every frame)",
         "GPU stage preview off \u2014 every drag frame is re-rendered"},
    };
    ViewerControls first(playback.context());
    // Another window's controls.
    StagePlayback other{QMTime::fromSeconds(1), false};
    ViewerControls second(other.context());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Nothing stored reads as on.
        EXPECT_TRUE(namedChild<StageIconButton>(first, c.symbol)->isOn());
        // Clicked in the first window and looked for in the second, with no call in between that
        // tells the second one to refresh.
        namedChild<StageIconButton>(first, c.symbol)->click();
        EXPECT_EQ(stored(c.key), QVariant(false));
        EXPECT_EQ(namedChild<StageIconButton>(first, c.symbol)->toolTip(), QString::fromUtf8(c.tipWhileOff));
        EXPECT_FALSE(namedChild<StageIconButton>(second, c.symbol)->isOn());

        // Now the other way round. This click must store true, which it does only if the second
        // row had really taken in the off state; from a stale "on" it would store false again.
        namedChild<StageIconButton>(second, c.symbol)->click();
        EXPECT_EQ(stored(c.key), QVariant(true));
        for (ViewerControls* controls : {&first, &second}) {
            EXPECT_TRUE(namedChild<StageIconButton>(*controls, c.symbol)->isOn());
            EXPECT_EQ(namedChild<StageIconButton>(*controls, c.symbol)->toolTip(), QString::fromUtf8(c.tipWhileOn));
        }
    }
}

TEST_F(ViewerControlsTest, PresentationAndAssistantAskTheWindowAndWaitForIt)
{
    {
        // A window that offers neither.
        ViewerControls controls(playback.context());
        // Both buttons are there but disabled: a service that the window doesn't offer leaves the
        // row's make-up unchanged.
        EXPECT_FALSE(namedChild<StageIconButton>(controls, "present")->isEnabled());
        EXPECT_FALSE(namedChild<StageIconButton>(controls, "assistant")->isEnabled());
    }
    RecordingWindowServices& services = playback.workspace->services;
    // Both flags are set before the second row is built, so that it finds the services on offer
    // from the start and its buttons accept the clicks.
    services.presentable = true;
    services.assistantAvailable = true;
    ViewerControls controls(playback.context());
    namedChild<StageIconButton>(controls, "present")->click();
    namedChild<StageIconButton>(controls, "assistant")->click();
    // The row does neither job itself. It passes the request to the window's services, and the
    // recorder counts one call per click.
    EXPECT_EQ(services.presents, 1);
    EXPECT_EQ(services.assistantShows, 1);
    EXPECT_EQ(namedChild<StageIconButton>(controls, "present")->toolTip(),
              QString::fromUtf8("Present full screen \u2014 Space pauses, Esc returns (Ctrl+Shift+Return)"));
    EXPECT_EQ(namedChild<StageIconButton>(controls, "assistant")->toolTip(), QStringLiteral("Open AI Assistant"));
}

TEST_F(ViewerControlsTest, BuildingBadgeShowsWhileThePlayerBuildsAndLetsClicksThrough)
{
    QWidget stage;
    stage.resize(400, 300);
    // The stage owns the badge as its parent, so the badge is not deleted here.
    auto* badge = new BuildingIndicator(playback.controller, &stage);
    stage.show();
    EXPECT_FALSE(badge->isVisible());
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Starts a build. The checks that follow run before the event loop gets a turn, so the badge
    // must appear within this call and not at some later event.
    playback.controller->update(playback.document->project(), *playback.document->activeComposition());
    EXPECT_TRUE(playback.controller->isBuilding());
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->pos(), QPoint(0, 0));
    // The badge's fill starts 12 points in; a click there still reaches the stage.
    EXPECT_EQ(stage.childAt(QPoint(20, 20)), nullptr);
    saveSnapshot(*badge, QStringLiteral("building-badge"));

    // The build ends while the event loop runs. A timeout stops the test here, since the badge
    // would then rightly still be visible.
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback.controller->isBuilding(); }));
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(ViewerControlsTest, StoredFlagsThatAreNoBooleansReadAsOn)
{
    struct Case {
        QVariant stored;
        bool reads;
    };
    // Real booleans and the text "false" count as they stand. That text matters because a
    // QSettings file in text form hands a stored false back as a string. Anything else, such as
    // "no" or the number 0, is no boolean and reads as the default, on.
    const Case cases[] = {
        {QVariant(), true},
        {QVariant(false), false},
        {QVariant(true), true},
        {QVariant(QStringLiteral("false")), false},
        {QVariant(QStringLiteral("no")), true},
        {QVariant(0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        QSettings settings = stageTestSettings();
        // An invalid QVariant stands for a key that isn't there, so the key is removed instead of
        // being stored with an empty value.
        if (c.stored.isValid())
            settings.setValue(ViewerControlsSettings::smartGuidesKey, c.stored);
        else
            settings.remove(ViewerControlsSettings::smartGuidesKey);
        // Writes the change out before the shared settings object, which does its own reading, is
        // asked for it.
        settings.sync();
        EXPECT_EQ(ViewerControlsSettings::shared().smartGuidesEnabled(), c.reads);
    }
}

TEST_F(ViewerControlsTest, SwatchClickOpensTheColourWheelThatWritesOnlyWhatTheUserPicks)
{
    QWidget window;
    auto* controls = new ViewerControls(playback.context(), &window);
    window.show();
    auto* swatch = namedChild<SurroundColorSwatch>(*controls, "surroundSwatch");
    QTest::mouseClick(swatch, Qt::LeftButton);
    ColorWheelPicker* picker = swatch->picker();
    ASSERT_TRUE(picker->isPresented());
    EXPECT_FALSE(picker->supportsOpacity());
    // The opacity slider is missing altogether and not just disabled, in keeping with a stored
    // colour of six digits.
    EXPECT_EQ(picker->findChild<QWidget*>(QStringLiteral("alphaSlider")), nullptr);
    // Opening shows the canvas colour and stores nothing: the surround still follows the theme.
    EXPECT_FALSE(stageTestSettings().contains(ViewerControlsSettings::surroundColorKey));

    QColorDialog* panel = picker->systemPanel();
    EXPECT_FALSE(panel->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_FALSE(panel->isModal());
    // Changing the dialog's current colour signals the change at once, as picking on the wheel
    // does. The setting is written while the dialog is still open, with no OK needed: 255, 128, 0
    // becomes FF8000.
    panel->setCurrentColor(QColor(255, 128, 0));
    EXPECT_EQ(stored(ViewerControlsSettings::surroundColorKey).toString(), QStringLiteral("FF8000"));
    picker->dismiss();
}

TEST_F(ViewerControlsTest, ALongBuildProblemIsElidedWithTheWholeTextAsItsTip)
{
    // Two layers whose files are gone: the player names both.
    Composition composition = *playback.document->activeComposition();
    std::vector<MediaAsset> assets;
    for (const char* name : {"Alpha camera take with a long name", "Beta camera take with a long name"}) {
        MediaAsset gone;
        gone.name = QString::fromLatin1(name);
        gone.path = QStringLiteral("/nonexistent/%1.mp4").arg(gone.name);
        gone.hasVideoTrack = true;
        // The layer refers to its file by the asset's id alone, so the assets have to travel with
        // the project below for the player to know the names it reports.
        composition.layers.push_back(
            Layer(gone.name, LayerContent::video(gone.id), QMTimeRange(QMTime::zero, QMTime::fromSeconds(1))));
        assets.push_back(gone);
    }
    ViewerControls controls(playback.context());
    controls.setCompositionSize({1920, 1080});
    // The width is fixed at 420 so that two long names can't fit, while the height follows the
    // row's own wish.
    controls.resize(420, controls.sizeHint().height());
    controls.show();
    playback.controller->update(playbackfixtures::projectOf({composition}, assets), composition);
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback.controller->isBuilding(); }));
    ASSERT_TRUE(playback.controller->errorMessage().has_value());
    // Copied, because the label is compared with it twice more after events have run.
    const QString whole = *playback.controller->errorMessage();
    ASSERT_TRUE(whole.startsWith(QStringLiteral("Missing media: Alpha")));
    // Lets the row lay itself out again with the problem label in it; before that the label's
    // width is not the one its text has to fit.
    QCoreApplication::processEvents();

    auto* label = namedChild<QLabel>(controls, "buildProblemLabel");
    ASSERT_TRUE(label->isVisible());
    // Cut short, it ends in an ellipsis, fits its width and tells the rest.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    // Measured with the label's own font against the area inside its margins, so a text that is
    // cut but still too long would fail.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    EXPECT_EQ(label->toolTip(), whole);
    saveSnapshot(controls, QStringLiteral("viewer-controls-missing-media"));

    // With room for it, the whole text shows and needs no tip.
    controls.resize(controls.sizeHint().width() + 40, controls.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(label->text(), whole);
    EXPECT_TRUE(label->toolTip().isEmpty());
}
