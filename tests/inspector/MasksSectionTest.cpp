// The masks section and the path keyframe row: adding, toggling, inverting
// and deleting masks with their effect on the mask selection, crop mode and
// the status message; cards kept by mask id; the keyframe row's count,
// stopwatch, marker and frame-snapped lookup.

#include "InspectorFixtures.h"

#include "inspector/masks/MaskPathKeyframeRow.h"
#include "inspector/masks/MasksSection.h"
#include "ui/controls/SharedControls.h"
#include "ui/keyframes/KeyframeMarker.h"
#include "ui/state/EditorState.h"

#include "support/NamedChild.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Reads the names from the cards' labels in card order, so comparing the result with a list checks
// the order and the number of cards as well.
QStringList cardNames(const MasksSection& section)
{
    QStringList names;
    for (const MaskCard* card : section.cards())
        names << namedChild<QLabel>(*card, "maskName")->text();
    return names;
}

// The section is handed a layer by value of the moment: after edits to the document the test
// passes the layer in again with setLayer before it reads the cards.
TEST(MasksSection, AddToggleInvertAndDelete)
{
    InspectorFixture f;
    EditorState& editor = f.workspace.editor();
    StageViewState& stage = editor.stageView();
    MasksSection section(f.workspace.context, f.layer(), QMTime::zero);
    // The section is never shown here, so isVisible would be false for its children whatever their
    // state. isHidden tells whether the widget itself was hidden.
    EXPECT_FALSE(namedChild<QWidget>(section, "masksEmpty")->isHidden());
    EXPECT_TRUE(section.cards().empty());
    QStringList items;
    for (const QAction* action : section.addMenuButton()->menu()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Rectangle"), QStringLiteral("Ellipse")}));

    // Adding ends crop mode; the add message replaces "Crop applied.".
    editor.beginCropping(f.layerID());
    // Position 1 is "Ellipse" in the list just compared, which is why the status message below
    // speaks of an ellipse mask.
    section.addMenuButton()->menu()->actions().at(1)->trigger();
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Add Mask"));
    ASSERT_EQ(f.layer().masks.size(), 1u);
    const QUuid first = f.layer().masks[0].id;
    EXPECT_EQ(stage.selectedMaskID(), first);
    EXPECT_EQ(stage.selectedMaskVertexIndex(), 0);
    EXPECT_FALSE(stage.isCropping());
    // An assertion that ends the test, because the next line dereferences the optional.
    ASSERT_TRUE(editor.statusMessage());
    EXPECT_TRUE(editor.statusMessage()->startsWith(QStringLiteral("Added ellipse mask — click a node to")));

    // Called directly instead of through the menu. The setLayer after it is followed by cards for
    // both masks, the menu's and this one.
    section.addMask(MaskShapePreset::rectangle);
    section.setLayer(f.layer());
    EXPECT_EQ(cardNames(section), (QStringList{QStringLiteral("Mask 1"), QStringLiteral("Mask 2")}));
    EXPECT_TRUE(namedChild<QWidget>(section, "masksEmpty")->isHidden());
    const QUuid second = f.layer().masks[1].id;
    // Kept to compare the pointer after the first mask is deleted: the same card object has to
    // move to the front.
    MaskCard* secondCard = section.cards()[1];
    // The highlight follows the mask selection, and adding a mask selects it, so the first card
    // has lost its highlight.
    EXPECT_TRUE(secondCard->isHighlighted());
    EXPECT_FALSE(section.cards()[0]->isHighlighted());

    // Toggles write the negation of what the card shows.
    namedChild<IconToggleButton>(*section.cards()[0], "maskEnabled")->click();
    // The click was on the first card while the second mask is selected: a card's buttons act on
    // its own mask, not on the selection.
    EXPECT_FALSE(f.layer().masks[0].isEnabled);
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Toggle Mask"));
    namedChild<IconToggleButton>(*section.cards()[0], "maskInverted")->click();
    EXPECT_TRUE(f.layer().masks[0].inverted);
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Invert Mask"));

    // Deleting another mask keeps the selection; deleting the selected one
    // clears it. The next mask takes the count plus one: a repeated name.
    namedChild<IconButton>(*section.cards()[0], "maskDelete")->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Delete Mask"));
    EXPECT_EQ(stage.selectedMaskID(), second);
    section.setLayer(f.layer());
    EXPECT_EQ(section.cards().front(), secondCard) << "the card is kept by mask id";
    // One mask is left, the one named "Mask 2", so the new name is 1 + 1 = 2 again. Names are
    // therefore no key to a mask; ids are.
    section.addMask(MaskShapePreset::rectangle);
    section.setLayer(f.layer());
    EXPECT_EQ(cardNames(section), (QStringList{QStringLiteral("Mask 2"), QStringLiteral("Mask 2")}));
    // Adding the rectangle moved the selection to the new mask. It is put back on the second one
    // so that the deletion below hits the selected mask.
    stage.setSelectedMaskID(second);
    section.deleteMask(second);
    EXPECT_EQ(stage.selectedMaskID(), std::nullopt);
    section.setLayer(f.layer());
    EXPECT_FALSE(section.cards().front()->isHighlighted());
    EXPECT_NE(section.cards().front()->maskID(), first);
}

// The mask is in the composition before the project is made, so the undo stack starts empty and
// the last check can show that editing on stage adds no step.
TEST(MasksSection, EditOnStageSelectsTheLayerAndNamesAreText)
{
    Composition shown = inspectorComposition();
    // A QLabel left to detect its format would show this name as bold text. text() returns the raw
    // string either way, so the check of the format is the one that proves the tags are shown.
    const LayerMask mask(MaskPath::rectangle({100, 100}), QStringLiteral("<b>bold</b>"));
    shown.layers.mutableAt(0).masks = {mask};
    InspectorFixture f(shown);
    EditorState& editor = f.workspace.editor();
    MasksSection section(f.workspace.context, f.layer(), QMTime::zero);
    auto* name = namedChild<QLabel>(section, "maskName");
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<b>bold</b>"));

    // Masks are switched off first, so that finding them shown afterwards is the button's doing.
    editor.stageView().setShowsMasks(false);
    namedChild<QPushButton>(section, "editMaskOnStage")->click();
    EXPECT_EQ(editor.stageView().selectedMaskID(), mask.id);
    EXPECT_EQ(editor.stageView().selectedMaskVertexIndex(), 0);
    EXPECT_TRUE(editor.stageView().showsMasks());
    EXPECT_EQ(editor.selection().primaryLayerID(), f.layerID());
    EXPECT_TRUE(editor.timelineView().expandedPropertyRows().contains(f.layerID()));
    EXPECT_EQ(editor.statusMessage(), std::optional<QString>(QStringLiteral(
                                          "Click a node · drag handles to curve · double-click for smooth/sharp")));
    EXPECT_TRUE(section.cards().front()->isHighlighted());
    // Selecting, expanding rows and showing masks are view state, and none of it may become an
    // undo step.
    EXPECT_FALSE(f.workspace.undo.canUndo());
}

// Unlike the section, the row is given an address and a time. Its count and marker are read again
// after each edit with no call to hand it the new layer.
TEST(MaskPathKeyframeRow, CountStopwatchMarkerAndSnappedLookup)
{
    EXPECT_EQ(MaskPathKeyframeRow::countText(0), QStringLiteral("0 keyframes"));
    EXPECT_EQ(MaskPathKeyframeRow::countText(1), QStringLiteral("1 keyframe"));
    EXPECT_EQ(MaskPathKeyframeRow::countText(2), QStringLiteral("2 keyframes"));

    Composition shown = inspectorComposition();
    const LayerMask mask(MaskPath::rectangle({100, 100}));
    shown.layers.mutableAt(0).masks = {mask};
    InspectorFixture f(shown);
    const PropertyAddress address = PropertyAddress::maskPath(f.layerID(), mask.id);
    // A third of the way into frame 3: snaps to frame 3.
    const QMTime between = frameTime(3) + QMTime(1, 90);
    MaskPathKeyframeRow row(f.workspace.context, address, between);
    auto* count = namedChild<QLabel>(row, "maskKeyframeCount");
    EXPECT_EQ(count->text(), QStringLiteral("0 keyframes"));
    EXPECT_FALSE(row.isAnimated());
    EXPECT_FALSE(row.marker()->look().isFilled);
    EXPECT_EQ(row.keyframeButtonTip(), QStringLiteral("Add path keyframe at playhead"));

    // The row's time is still between two frames. The keyframe has to be written at the snapped
    // time, which the check against frame 3 below confirms.
    namedChild<QMPlainButton>(row, "maskKeyframeButton")->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Add Keyframe"));
    EXPECT_EQ(count->text(), QStringLiteral("1 keyframe"));
    EXPECT_TRUE(row.isAnimated());
    EXPECT_TRUE(row.marker()->look().isFilled);
    EXPECT_EQ(row.keyframeButtonTip(), QStringLiteral("Remove path keyframe"));
    EXPECT_EQ(f.layer().masks[0].path.keyframes.front().time, frameTime(3));

    // The marker takes the keyframe's easing shape.
    AnimatedProperty path = f.layer().masks[0].path;
    // The change goes through the document and not through the row, so the marker can show it only
    // by following the document.
    f.workspace.document.setKeyframeInterpolation(address, path.keyframes.front().id, InterpolationMode::hold,
                                                  f.workspace.undo);
    EXPECT_EQ(row.marker()->look().mode, InterpolationMode::hold);

    // The time has not changed since the first click. The same snapping finds the keyframe at
    // frame 3, so this click removes it instead of adding a second one nearby.
    namedChild<QMPlainButton>(row, "maskKeyframeButton")->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Delete Keyframe"));
    EXPECT_EQ(count->text(), QStringLiteral("0 keyframes"));

    // The stopwatch on an animated path removes every keyframe at once.
    for (const qint64 frame : {0, 10, 20}) {
        // The path has no keyframes when the loop begins and the three frames differ, so each
        // toggle adds one. A toggle at a frame that already had one would remove it.
        row.setTime(frameTime(frame));
        row.toggleKeyframe();
    }
    EXPECT_EQ(count->text(), QStringLiteral("3 keyframes"));
    namedChild<IconButton>(row, "maskStopwatch")->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Remove Animation"));
    EXPECT_FALSE(f.layer().masks[0].path.isAnimated());
    EXPECT_EQ(namedChild<IconButton>(row, "maskStopwatch")->help(), QStringLiteral("Enable path keyframes"));

    // A mask that is gone: nothing to change.
    f.workspace.undo.removeAll();
    // A newly created id matches no mask of the layer, which stands for a mask deleted while its
    // row still exists.
    MaskPathKeyframeRow gone(f.workspace.context, PropertyAddress::maskPath(f.layerID(), QUuid::createUuid()),
                             QMTime::zero);
    gone.toggleAnimation();
    gone.toggleKeyframe();
    EXPECT_FALSE(f.workspace.undo.canUndo());
    EXPECT_EQ(namedChild<QLabel>(gone, "maskKeyframeCount")->text(), QStringLiteral("0 keyframes"));
}

} // namespace
