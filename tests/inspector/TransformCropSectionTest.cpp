// The transform and crop sections: each control through the document, with
// its undo step and the cases that leave none; crop clamping and crop mode.

#include "InspectorFixtures.h"

#include "inspector/panel/InspectorPanel.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "inspector/transform/CropSection.h"
#include "inspector/transform/TransformSection.h"
#include "ui/controls/NumericField.h"
#include "ui/controls/SharedControls.h"
#include "ui/state/EditorState.h"

#include "support/NamedChild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Channel = LayerTransform::Channel;

// Drives the transform and crop sections through their own child widgets and checks what each
// action leaves behind: the layer in the document, the name of the latest undo step and the state
// of the widgets. An InspectorFixture supplies the workspace whose context each section edits
// through, and f.layer() reads the result back. One undo history runs through a whole test, so it
// is emptied before a check that an action records nothing. This helper appends a second solid
// layer, so tests can show that the neighbour stays as it was or takes part in crop mode.
Composition twoLayers()
{
    Composition shown = inspectorComposition();
    Layer second = LayerFactory::solidLayer(QMColor::black, shown, QMTime::zero);
    second.name = QStringLiteral("Second");
    shown.layers.push_back(second);
    return shown;
}

// The first row with the title wins. A title that matches nothing throws instead of returning
// null, so a renamed row fails the test with its name in the message.
AnimatablePropertyRow* rowTitled(const QWidget& section, const QString& title)
{
    for (AnimatablePropertyRow* row : section.findChildren<AnimatablePropertyRow*>())
        if (row->title() == title)
            return row;
    throw std::runtime_error("no row " + title.toStdString());
}

// Setting a QLineEdit's text from code emits no editingFinished, so commitText has to follow to
// enter the value. Rows with one field per axis need fieldName, as the anchor row does with
// "propertyFieldX".
void type(AnimatablePropertyRow* row, const QString& text, const char* fieldName = "propertyField")
{
    auto* field = namedChild<NumericField>(*row, fieldName);
    field->editBox()->setText(text);
    field->commitText();
}

TEST(TransformSection, FlipsBlendAndResetTouchOnlyThisLayer)
{
    Composition shown = twoLayers();
    // Both flips start on, so one click has to write false, and the untouched axis still reads
    // true afterwards.
    shown.layers.mutableAt(0).transform.flipHorizontally = true;
    shown.layers.mutableAt(0).transform.flipVertically = true;
    InspectorFixture f(shown);
    const QUuid other = f.composition().layers[1].id;
    // Both layers are selected on purpose: an edit applied to the whole selection would change the
    // second layer and fail the checks on it below.
    f.workspace.editor().selection().selectLayers({f.layerID(), other});
    TransformSection section(f.workspace.context, f.layer(), QMTime::zero);

    // A flip writes the negation of what the button shows.
    namedChild<IconToggleButton>(section, "flipHorizontal")->click();
    EXPECT_FALSE(f.layer().transform.flipHorizontally);
    EXPECT_TRUE(f.layer().transform.flipVertically);
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Flip Layer"));

    auto* blend = namedChild<QComboBox>(section, "blendMode");
    ASSERT_EQ(blend->count(), 10);
    EXPECT_EQ(blend->itemText(0), QStringLiteral("Normal"));
    EXPECT_EQ(blend->itemText(9), QStringLiteral("Add"));
    EXPECT_EQ(blend->width(), 150);
    section.chooseBlendMode(QMBlendMode::screen);
    EXPECT_EQ(f.layer().blendMode, QMBlendMode::screen);
    EXPECT_EQ(f.composition().layers[1].blendMode, QMBlendMode::normal);
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Set Blend Mode"));

    // The section is handed the edited layer before its widgets are read; the combo and the flip
    // button are expected to match that layer.
    section.setLayer(f.layer());
    EXPECT_EQ(blend->currentText(), QStringLiteral("Screen"));
    EXPECT_FALSE(namedChild<IconToggleButton>(section, "flipHorizontal")->isOn());
    // With the history emptied, canUndo can turn true only through the next call.
    f.workspace.undo.removeAll();
    section.chooseBlendMode(QMBlendMode::screen);
    EXPECT_FALSE(f.workspace.undo.canUndo()) << "the mode already set";

    // Reset: centred, keyframes gone, flips kept; a second reset is no step.
    f.workspace.document.setAnimated(true, f.transform(Channel::rotation), frameTime(3), f.workspace.undo);
    namedChild<QPushButton>(section, "resetTransform")->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Reset Transform"));
    const LayerTransform& t = f.layer().transform;
    EXPECT_FALSE(t.rotation.isAnimated());
    // The expected centre is worked out from the composition's size, so the test holds for
    // whatever size the fixture uses.
    EXPECT_EQ(t.position.baseValue,
              PropertyValue::fromPoint({f.composition().size.width / 2, f.composition().size.height / 2}));
    EXPECT_TRUE(t.flipVertically);
    EXPECT_EQ(f.composition().layers[1].transform.flipVertically, false);
    f.workspace.undo.removeAll();
    section.resetTransform();
    EXPECT_FALSE(f.workspace.undo.canUndo());
}

TEST(TransformSection, RowsAndTheAnchorRowsStepName)
{
    InspectorFixture f;
    TransformSection section(f.workspace.context, f.layer(), QMTime::zero);
    QStringList titles;
    // findChildren follows the order in which children were added, so this list fixes the order of
    // the rows as well as their titles.
    for (AnimatablePropertyRow* row : section.findChildren<AnimatablePropertyRow*>())
        titles << row->title();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Position"), QStringLiteral("Scale"), QStringLiteral("Rotation"),
                                   QStringLiteral("Anchor"), QStringLiteral("Opacity"), QStringLiteral("Skew")}));
    EXPECT_EQ(namedChild<AnimatablePropertyRow>(section, "transform.opacity")->title(), QStringLiteral("Opacity"));
    // Only the X field is committed, yet the step is named after the row and not the axis.
    type(rowTitled(section, QStringLiteral("Anchor")), QStringLiteral("0.25"), "propertyFieldX");
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Set Anchor"));
}

TEST(CropSection, EdgesAreClampedAndResetLeavesNoStepWhenClear)
{
    InspectorFixture f;
    CropSection section(f.workspace.context, f.layerID(), QMTime::zero);
    section.resetCrop();
    EXPECT_FALSE(f.workspace.undo.canUndo()) << "a crop already clear";

    struct Case {
        const char* row;
        QString typed;
        double stored;
    };
    // The cases run in turn on one layer, and their order matters. 20000 is cut to 16384; Left
    // then becomes 30, so that -5, raised to 0, is a real change from 30 and not a repeat of the
    // starting value.
    for (const Case& c : {Case{"Top", QStringLiteral("20000"), 16384}, Case{"Left", QStringLiteral("30"), 30},
                          Case{"Left", QStringLiteral("-5"), 0}}) {
        type(rowTitled(section, QString::fromUtf8(c.row)), c.typed);
        EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Set ") + QString::fromUtf8(c.row));
        // Comparing with a std::string compares characters, not pointers. Any row other than
        // "Left" is checked against the top edge, so a case for another edge needs its own mapping
        // here.
        const LayerCrop::Edge edge = c.row == std::string("Left") ? LayerCrop::Edge::left : LayerCrop::Edge::top;
        EXPECT_EQ(f.layer().crop[edge].baseValue, PropertyValue::fromDouble(c.stored)) << c.row;
    }

    // A keyframed right edge gives the reset more than plain numbers to clear, and lets the undo
    // below show that keyframes come back too.
    f.workspace.document.setAnimated(true, PropertyAddress::crop(f.layerID(), LayerCrop::Edge::right), frameTime(2),
                                     f.workspace.undo);
    namedChild<QPushButton>(section, "resetCrop")->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Reset Crop"));
    EXPECT_EQ(f.layer().crop, LayerCrop::zero());
    f.workspace.undo.undo();
    EXPECT_TRUE(f.layer().crop.right.isAnimated());
}

TEST(CropSection, CropModeMovesBetweenLayers)
{
    InspectorFixture f(twoLayers());
    EditorState& editor = f.workspace.editor();
    const QUuid other = f.composition().layers[1].id;
    CropSection section(f.workspace.context, f.layerID(), QMTime::zero);
    auto* button = namedChild<QPushButton>(section, "cropMode");

    // Crop mode is on, but for the other layer, so this section's button still offers to start.
    editor.beginCropping(other);
    EXPECT_EQ(button->text(), QStringLiteral("Crop on Stage"));
    // The message is cleared so that the check after the click sees only what the click itself
    // reports.
    editor.setStatusMessage(std::nullopt);
    button->click();
    // Taking crop mode over from another layer also makes this layer the whole selection, and it
    // does not count as finishing a crop.
    EXPECT_EQ(editor.stageView().croppingLayerID(), f.layerID());
    EXPECT_EQ(editor.selection().selectedLayerIDs(), QSet<QUuid>{f.layerID()});
    EXPECT_NE(editor.statusMessage(), std::optional<QString>(QStringLiteral("Crop applied.")));
    EXPECT_EQ(button->text(), QStringLiteral("Done Cropping"));

    button->click();
    EXPECT_FALSE(editor.stageView().isCropping());
    EXPECT_EQ(editor.statusMessage(), std::optional<QString>(QStringLiteral("Crop applied.")));
    EXPECT_EQ(button->text(), QStringLiteral("Crop on Stage"));
    // Entering and leaving crop mode without moving an edge records no undo step.
    EXPECT_FALSE(f.workspace.undo.canUndo());
}

} // namespace
