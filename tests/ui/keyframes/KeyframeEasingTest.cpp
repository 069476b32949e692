// The easing menu, the easing bar and the glyph legend: what they mark for
// shared, mixed and vanished keyframes, what a choice writes, and the
// legend's order.

#include "support/Snapshot.h"
#include "support/TestWorkspace.h"
#include "ui/keyframes/KeyframeEasingBar.h"
#include "ui/keyframes/KeyframeEasingMenu.h"
#include "ui/keyframes/KeyframeFixtures.h"
#include "ui/keyframes/KeyframeGlyphLegend.h"
#include "ui/keyframes/KeyframeMarker.h"
#include "ui/controls/SharedControls.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace keyframefixtures;

// Has to differ from BezierHandles::smooth, or the tests could not tell a reset from handles left
// alone.
const BezierHandles custom{{0.1, 0.4}, {0.8, 0.7}};

// Each test calls open() first: until then there is no workspace, and the helpers that read the
// document would dereference null. Menus and bars work on the workspace's context, and the results
// are read back from its document.
class KeyframeEasingTest : public testing::Test {
protected:
    // One layer whose opacity has `opacity` and whose rotation has `rotation`.
    void open(const AnimatedProperty& opacity, const AnimatedProperty& rotation = {})
    {
        Layer layer = clip(0, 10, LayerKind::solid);
        // The id is kept because the addresses and the later lookups in the document are built
        // from it.
        layerID = layer.id;
        layer.transform.opacity = opacity;
        // Without keyframes given, the layer keeps the rotation that clip() set up.
        if (rotation.isAnimated())
            layer.transform.rotation = rotation;
        workspace = std::make_unique<TestWorkspace>(projectWith({layer}));
    }

    PropertyAddress opacity() const { return PropertyAddress::transform(layerID, LayerTransform::Channel::opacity); }
    PropertyAddress rotation() const { return PropertyAddress::transform(layerID, LayerTransform::Channel::rotation); }
    // Looks the layer up in the document at each call, so a test sees the state after the latest
    // edit or undo. Every address other than opacity() is answered with the rotation.
    const AnimatedProperty& property(const PropertyAddress& address) const
    {
        const Layer& layer = *workspace->document.activeComposition()->layer(layerID);
        return address == opacity() ? layer.transform.opacity : layer.transform.rotation;
    }
    std::vector<KeyframeRef> refsOf(const PropertyAddress& address) const { return refs(address, property(address)); }

    // The menu's items as "name:symbol", separators as "-", disabled text as "(text)".
    static QStringList items(const QMenu& menu)
    {
        QStringList result;
        // The order of the branches matters: a disabled item is written as "(text)" even if it has
        // a symbol, and an item without the symbolName property is written as its bare text.
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator())
                result << QStringLiteral("-");
            else if (!action->isEnabled())
                result << QStringLiteral("(%1)").arg(action->text());
            else if (action->property("symbolName").isValid())
                result << action->text() + QStringLiteral(":") + action->property("symbolName").toString();
            else
                result << action->text();
        }
        return result;
    }

    // Finds the item by object name, so the tests do not depend on its text or place. A failed
    // assertion leaves this helper only; the calling test runs on.
    void trigger(QMenu& menu, const QString& name)
    {
        QAction* action = menu.findChild<QAction*>(name);
        ASSERT_TRUE(action) << name.toStdString();
        action->trigger();
    }

    QUuid layerID;
    std::unique_ptr<TestWorkspace> workspace;
};

TEST_F(KeyframeEasingTest, BezierKeyframesWhateverTheirHandlesMarkEasyEaseWhichResetsThemInOneStep)
{
    // All five keyframes share the bezier mode with handles of their own, so the mark for Easy
    // Ease has to come from the mode alone.
    open(numbers({0, 10, 20, 30, 40}, InterpolationMode::bezier, custom));
    const std::vector<KeyframeRef> all = refsOf(opacity());
    QMenu menu;
    KeyframeEasingMenu::fill(menu, workspace->context, all);
    EXPECT_EQ(items(menu),
              (QStringList{QStringLiteral("Easy Ease:checkmark"), QStringLiteral("Ease In:circle.dotted"),
                           QStringLiteral("Ease Out:circle.dotted"), QStringLiteral("Linear:circle.dotted"),
                           QStringLiteral("Hold:circle.dotted")}));

    trigger(menu, QStringLiteral("easing.easyEase"));
    // Easy Ease writes the handles as well as the mode: the mode was bezier already, so the
    // handles are the visible change.
    for (const Keyframe& keyframe : property(opacity()).keyframes) {
        EXPECT_EQ(keyframe.mode, InterpolationMode::bezier);
        EXPECT_EQ(keyframe.handles, BezierHandles::smooth);
    }
    EXPECT_EQ(workspace->undo.undoActionName(), QStringLiteral("Set Easing"));
    // One undo must bring back all five keyframes. That nothing is left to undo afterwards shows
    // the choice was recorded as a single step.
    workspace->undo.undo();
    EXPECT_EQ(property(opacity()).keyframes[3].handles, custom);
    EXPECT_FALSE(workspace->undo.canUndo());
}

TEST_F(KeyframeEasingTest, MixedModesMarkNothingAndAChoiceMakesThemShareIt)
{
    // numbers() makes both keyframes linear; changing the second to hold leaves the selection
    // without a shared mode.
    AnimatedProperty mixed = numbers({0, 10});
    mixed.keyframes[1].mode = InterpolationMode::hold;
    open(mixed, numbers({0, 90}, InterpolationMode::easeInOut));
    QMenu menu;
    KeyframeEasingMenu::fill(menu, workspace->context, refsOf(opacity()));
    EXPECT_FALSE(items(menu).join(QStringLiteral(" ")).contains(QStringLiteral("checkmark")));
    trigger(menu, QStringLiteral("easing.hold"));
    EXPECT_EQ(property(opacity()).keyframes[0].mode, InterpolationMode::hold);
    EXPECT_EQ(property(opacity()).keyframes[1].mode, InterpolationMode::hold);
    // A second menu is filled after the edit to read the new marks. Hold is the last item because
    // no graph editor callback is passed.
    QMenu again;
    KeyframeEasingMenu::fill(again, workspace->context, refsOf(opacity()));
    EXPECT_EQ(items(again).last(), QStringLiteral("Hold:checkmark"));

    // Ease in & out is no preset: nothing is marked for it.
    QMenu easeInOut;
    KeyframeEasingMenu::fill(easeInOut, workspace->context, refsOf(rotation()));
    EXPECT_FALSE(items(easeInOut).join(QStringLiteral(" ")).contains(QStringLiteral("checkmark")));
}

TEST_F(KeyframeEasingTest, LinearKeepsTheStoredHandlesAndARepeatedChoiceLeavesNoStep)
{
    open(numbers({0, 10, 20}, InterpolationMode::bezier, custom), numbers({0, 90}));
    QMenu menu;
    KeyframeEasingMenu::fill(menu, workspace->context, refsOf(opacity()));
    // Unlike Easy Ease, this choice changes the mode and leaves the handles in place.
    trigger(menu, QStringLiteral("easing.linear"));
    EXPECT_EQ(property(opacity()).keyframes[0].mode, InterpolationMode::linear);
    EXPECT_EQ(property(opacity()).keyframes[0].handles, custom);
    // Drops the step just recorded, so that the check at the end of the test speaks for the
    // repeated choice alone.
    workspace->undo.removeAll();

    QMenu linear;
    KeyframeEasingMenu::fill(linear, workspace->context, refsOf(rotation()));
    // The rotation is linear already. Choosing Linear again must neither raise the revision nor
    // add an undo step.
    const qint64 revision = workspace->document.revision();
    trigger(linear, QStringLiteral("easing.linear"));
    EXPECT_EQ(workspace->document.revision(), revision);
    EXPECT_FALSE(workspace->undo.canUndo());
}

TEST_F(KeyframeEasingTest, VanishedKeyframesAreSkippedAndNoKeyframesLeaveOneTextItem)
{
    open(numbers({0, 10}, InterpolationMode::hold));
    std::vector<KeyframeRef> withGone = refsOf(opacity());
    // A reference with a fresh id matches no keyframe in the document. The mark is decided by the
    // two that exist, both on hold.
    withGone.emplace_back(opacity(), QUuid::createUuid());
    QMenu menu;
    KeyframeEasingMenu::fill(menu, workspace->context, withGone);
    EXPECT_EQ(items(menu).last(), QStringLiteral("Hold:checkmark"));
    QMenu gone;
    KeyframeEasingMenu::fill(gone, workspace->context, {KeyframeRef(opacity(), QUuid::createUuid())});
    EXPECT_FALSE(items(gone).join(QStringLiteral(" ")).contains(QStringLiteral("checkmark")));
    // With every reference gone the presets are still listed and can be triggered, but there is
    // nothing to write and so nothing to undo.
    trigger(gone, QStringLiteral("easing.linear"));
    EXPECT_FALSE(workspace->undo.canUndo());

    int opened = 0;
    QMenu empty;
    // The callback is passed on purpose: with no keyframes even the graph editor item is left out,
    // and the disabled text stands alone.
    KeyframeEasingMenu::fill(empty, workspace->context, {}, [&] { ++opened; });
    EXPECT_EQ(items(empty), QStringList{QStringLiteral("(No keyframe at the playhead)")});
}

TEST_F(KeyframeEasingTest, TheGraphEditorItemFollowsADividerOnlyWhenAskedFor)
{
    open(numbers({0, 10}));
    QMenu plain;
    KeyframeEasingMenu::fill(plain, workspace->context, refsOf(opacity()));
    EXPECT_EQ(plain.actions().size(), 5);
    EXPECT_EQ(plain.actions().last()->objectName(), QStringLiteral("easing.hold"));

    int opened = 0;
    QMenu menu;
    KeyframeEasingMenu::fill(menu, workspace->context, refsOf(opacity()), [&] { ++opened; });
    // Five presets, a separator and the graph editor item. The assertion guards the fixed indices
    // 5 and 6 used next.
    ASSERT_EQ(menu.actions().size(), 7);
    EXPECT_TRUE(menu.actions()[5]->isSeparator());
    // 0x2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(menu.actions()[6]->text().endsWith(QChar(0x2026)));
    trigger(menu, QStringLiteral("easing.openGraphEditor"));
    EXPECT_EQ(opened, 1);
}

TEST_F(KeyframeEasingTest, TheBarTurnsOnTheSharedPresetAndIsFadedWithoutKeyframes)
{
    open(numbers({0, 10}, InterpolationMode::easeIn));
    KeyframeEasingBar bar(workspace->context);
    const auto button = [&](const char* name) { return bar.findChild<IconToggleButton*>(QLatin1String(name)); };
    // Collects every button that is on, so that a second one lit by mistake fails the comparison
    // too.
    const auto onButtons = [&] {
        QStringList on;
        for (const IconToggleButton* toggle : bar.findChildren<IconToggleButton*>()) {
            if (toggle->isOn())
                on << toggle->objectName();
        }
        return on;
    };
    // Every button of the bar is drawn at one opacity.
    const auto opacityOf = [&] {
        // A set folds equal opacities into one entry: all at 0.4 gives 0.4, while a mix of 0.4 and
        // 1.0, or no buttons at all, gives -1, which matches no expected value.
        std::set<double> shown;
        for (const IconToggleButton* toggle : bar.findChildren<IconToggleButton*>())
            shown.insert(toggle->opacity());
        return shown.size() == 1 ? *shown.begin() : -1.0;
    };
    // The state before any setRefs(): an empty selection disables the bar, fades it and leaves all
    // buttons off.
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(), 0.4);
    EXPECT_TRUE(onButtons().isEmpty());

    bar.setRefs(refsOf(opacity()));
    EXPECT_TRUE(bar.isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(), 1.0);
    EXPECT_EQ(onButtons(), QStringList{QStringLiteral("easing.easeIn")});
    // Gives the bar its laid-out size before the snapshot is taken, as it was never shown.
    bar.adjustSize();
    saveSnapshot(bar, QStringLiteral("keyframe-easing-bar"));
    EXPECT_EQ(button("easing.easyEase")->systemImage(),
              QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"));
    EXPECT_EQ(button("easing.hold")->toolTip(), QStringLiteral("Hold"));

    // A click applies the preset; the bar follows the document.
    button("easing.easyEase")->click();
    EXPECT_EQ(workspace->undo.undoActionName(), QStringLiteral("Set Easing"));
    // setRefs() is not called again, neither here nor after the undo: the bar has to pick up the
    // new mode from the document by itself.
    EXPECT_EQ(onButtons(), QStringList{QStringLiteral("easing.easyEase")});
    workspace->undo.undo();
    EXPECT_EQ(onButtons(), QStringList{QStringLiteral("easing.easeIn")});
}

TEST(KeyframeGlyphLegendTest, ListsTheSixModesTwoToARowUnderItsHeading)
{
    KeyframeGlyphLegend legend;
    auto* grid = qobject_cast<QGridLayout*>(legend.layout());
    ASSERT_TRUE(grid);
    QStringList cells;
    // Row 0 holds the heading, so the modes start at row 1. Reading each row from left to right
    // gives linear and hold, ease in and ease out, then ease in and out and bezier.
    for (int row = 1; row <= 3; ++row) {
        for (int column = 0; column < 2; ++column)
            cells << grid->itemAtPosition(row, column)->widget()->objectName();
    }
    EXPECT_EQ(cells, (QStringList{QStringLiteral("legend.linear"), QStringLiteral("legend.hold"),
                                  QStringLiteral("legend.easeIn"), QStringLiteral("legend.easeOut"),
                                  QStringLiteral("legend.easeInOut"), QStringLiteral("legend.bezier")}));
    auto* heading = qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget());
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), QStringLiteral("KEYFRAME SHAPES"));
    // The marker sits inside the cell's widget, so it is looked up there; this ties the drawn
    // shape to the mode its cell is named for.
    const auto* marker = legend.findChild<QWidget*>(QStringLiteral("legend.easeIn"))->findChild<KeyframeMarker*>();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->look().mode, InterpolationMode::easeIn);
    EXPECT_EQ(marker->look().size, 7);
    EXPECT_EQ(legend.toolTip(), QStringLiteral("A keyframe's shape shows how the value leaves it"));
    // The width is fixed and the height follows the size hint, which gives the snapshot a definite
    // size without showing the widget.
    legend.resize(220, legend.sizeHint().height());
    saveSnapshot(legend, QStringLiteral("keyframe-glyph-legend"));
}

} // namespace
