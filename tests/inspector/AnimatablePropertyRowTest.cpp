// The property row: its editor by kind, how edits are written (base value
// or keyframe, one undo step per gesture and its name), a missing property,
// and the keyframe controls with their menu.

#include "InspectorFixtures.h"

#include "inspector/properties/AnimatablePropertyRow.h"
#include "inspector/properties/PropertyKeyframeControls.h"
#include "inspector/properties/ValueSlider.h"
#include "ui/controls/NumericField.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/SwitchControl.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/keyframes/KeyframeMarker.h"

#include "support/NamedChild.h"
#include "support/Snapshot.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Channel = LayerTransform::Channel;

// The title is passed separately from the address because the two can differ, and some undo names
// come from one and some from the other. Rows work on the fixture's workspace, so tests declare
// the fixture first and it is destroyed after them.
std::unique_ptr<AnimatablePropertyRow> makeRow(InspectorFixture& f, const QString& title,
                                               const PropertyAddress& address, PropertyEditorKind kind,
                                               QMTime time = QMTime::zero)
{
    return std::make_unique<AnimatablePropertyRow>(f.workspace.context, title, address, std::move(kind), time);
}

// Separators are given a placeholder instead of being skipped, so a position in this list is also
// the position in menu.actions(). The menu test uses an index found here to reach the action
// itself.
QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

TEST(PropertyEditorKind, ReadyMadeKindsAndOrderedRanges)
{
    // std::get throws if the kind holds another editor, so this line also checks that opacity is
    // edited with a slider.
    const auto opacity = std::get<PropertyEditorKind::Slider>(PropertyEditorKind::opacity().editor);
    EXPECT_EQ(opacity.range.lower, 0);
    EXPECT_EQ(opacity.range.upper, 100);
    EXPECT_EQ(opacity.suffix, QStringLiteral("%"));
    struct Case {
        PropertyEditorKind kind;
        std::optional<QString> suffix;
        double sensitivity;
        qint64 decimals;
    };
    // Unit points are dragged far more finely than pixels, 0.002 against 1 per step, and so need
    // three decimals for a small drag to show at all.
    for (const Case& c : {Case{PropertyEditorKind::percentPoint(), QStringLiteral("%"), 0.5, 1},
                          Case{PropertyEditorKind::pixelPoint(), QStringLiteral("px"), 1.0, 1},
                          Case{PropertyEditorKind::unitPoint(), std::nullopt, 0.002, 3}}) {
        const auto point = std::get<PropertyEditorKind::Point>(c.kind.editor);
        EXPECT_EQ(point.suffix, c.suffix);
        EXPECT_EQ(point.sensitivity, c.sensitivity);
        EXPECT_EQ(point.decimals, c.decimals);
    }
    // The bounds are given the wrong way round on purpose: 10 and -10 must come out as -10 to 10,
    // so that later clamping has a lower bound that is really the lower one.
    const auto reversed = std::get<PropertyEditorKind::Number>(
        PropertyEditorKind::number(PropertyEditorKind::Range{10, -10}, 1, std::nullopt, 0).editor);
    EXPECT_EQ(reversed.range->lower, -10);
    EXPECT_EQ(reversed.range->upper, 10);
}

TEST(AnimatablePropertyRow, EachKindShowsItsEditorTunedAsTheKindSays)
{
    InspectorFixture f;
    auto opacity = makeRow(f, QStringLiteral("Opacity"), f.transform(Channel::opacity), PropertyEditorKind::opacity());
    auto* slider = namedChild<ValueSlider>(*opacity, "propertySlider");
    auto* field = namedChild<NumericField>(*opacity, "propertyField");
    EXPECT_EQ(slider->toolTip(), QStringLiteral("Drag to set Opacity"));
    EXPECT_EQ(field->dragSensitivity(), 0.5);
    EXPECT_EQ(field->decimals(), 1);
    EXPECT_EQ(field->suffix(), QStringLiteral("%"));
    // Typing 150 goes past the slider's range, and the value that reaches the document is the
    // upper bound of 100.
    commitTyped(field, QStringLiteral("150"));
    EXPECT_EQ(f.layer().transform.opacity.doubleValueAt(QMTime::zero), 100);

    auto rotation =
        makeRow(f, QStringLiteral("Rotation"), f.transform(Channel::rotation), PropertyEditorKind::angle());
    auto* angle = namedChild<NumericField>(*rotation, "propertyField");
    EXPECT_EQ(angle->suffix(), QStringLiteral("°"));
    EXPECT_EQ(angle->dragSensitivity(), 0.5);
    // Unlike opacity, rotation carries no range, so the optional is empty.
    EXPECT_FALSE(angle->range());

    auto position =
        makeRow(f, QStringLiteral("Position"), f.transform(Channel::position), PropertyEditorKind::pixelPoint());
    auto* x = namedChild<NumericField>(*position, "propertyFieldX");
    auto* y = namedChild<NumericField>(*position, "propertyFieldY");
    // Y is read before X is edited. The document holds the point as one value, so committing X has
    // to write Y along with it, and this is the Y that must come back.
    const double shownY = y->value();
    commitTyped(x, QStringLiteral("30"));
    EXPECT_EQ(f.layer().transform.position.pointValueAt(QMTime::zero), QMPoint(30, shownY));
    EXPECT_EQ(x->value(), 30);

    auto shadow = makeRow(f, QStringLiteral("Color"), f.effect(0, "color"), PropertyEditorKind::color());
    EXPECT_EQ(namedChild<ColorWheelPicker>(*shadow, "propertySwatch")->toolTip(), QStringLiteral("Set Color"));
    auto edges = makeRow(f, QStringLiteral("Invert"), f.effect(1, "invert"), PropertyEditorKind::toggle());
    EXPECT_EQ(namedChild<SwitchControl>(*edges, "propertySwitch")->toolTip(), QStringLiteral("Turn Invert on or off"));
}

TEST(AnimatablePropertyRow, GesturesAreOneUndoStepNamedAfterTheTitle)
{
    InspectorFixture f;
    UndoManager& undo = f.workspace.undo;
    auto row = makeRow(f, QStringLiteral("Opacity"), f.transform(Channel::opacity), PropertyEditorKind::opacity());
    auto* slider = namedChild<ValueSlider>(*row, "propertySlider");
    // At this width the slider has a 100 pixel track with 6 pixels of margin at each end, so one
    // pixel is one percent. The press at 26 means 20, and the release at 86 means 80, the value
    // expected below. Changing the width or the margin breaks that arithmetic.
    slider->resize(112, 18);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(6 + 20, 9));
    for (int x = 30; x <= 86; x += 8)
        QTest::mouseMove(slider, QPoint(x, 9));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(86, 9));
    EXPECT_EQ(f.layer().transform.opacity.doubleValueAt(QMTime::zero), 80);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Opacity"));
    undo.undo();
    // The drag made a press, eight moves and a release, yet a single undo empties the stack, which
    // proves they were merged into one step.
    EXPECT_FALSE(undo.canUndo());

    // An arrow-key step in a field.
    namedChild<NumericField>(*row, "propertyField")->nudge(-1, false);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Opacity"));

    // One-shot writes are named after the property, once per change.
    auto edges = makeRow(f, QStringLiteral("Flip"), f.effect(1, "invert"), PropertyEditorKind::toggle());
    auto* toggle = namedChild<SwitchControl>(*edges, "propertySwitch");
    // The two clicks return the switch to where it began, but they are separate gestures and must
    // not be merged or cancelled out.
    toggle->click();
    toggle->click();
    // The row's title is "Flip", so this tells the two sources of the name apart: a one-shot write
    // uses the property's own display name, while the slider and field gestures above use the
    // title.
    const QString name = QStringLiteral("Set ") + f.effect(1, "invert").displayName();
    EXPECT_EQ(undo.undoActionName(), name);
    undo.undo();
    // One step has been undone and the same name is still on top, so the first click was recorded
    // as a step of its own.
    EXPECT_EQ(undo.undoActionName(), name);
}

TEST(AnimatablePropertyRow, WritesBaseValueOrKeyframeByModeAndKeyframes)
{
    InspectorFixture f;
    const PropertyAddress rotation = f.transform(Channel::rotation);
    auto row = makeRow(f, QStringLiteral("Rotation"), rotation, PropertyEditorKind::angle(), frameTime(15));
    auto* field = namedChild<NumericField>(*row, "propertyField");

    commitTyped(field, QStringLiteral("50")); // mode off, no keyframes: base value
    EXPECT_FALSE(f.layer().transform.rotation.isAnimated());
    EXPECT_EQ(f.layer().transform.rotation.doubleValueAt(QMTime::zero), 50);
    // isVisibleTo asks whether the button would appear if the row were shown. The row is never
    // shown here, so isVisible would be false whatever the button's state.
    EXPECT_FALSE(namedChild<QWidget>(*row, "keyframeButton")->isVisibleTo(row.get()));

    f.workspace.editor().setAnimationModeEnabled(true); // mode on: first keyframe, base follows
    commitTyped(field, QStringLiteral("60"));
    // Fatal, because the next line indexes the first keyframe.
    ASSERT_EQ(f.layer().transform.rotation.keyframes.size(), 1u);
    EXPECT_EQ(f.layer().transform.rotation.keyframes[0].time, frameTime(15));

    f.workspace.editor().setAnimationModeEnabled(false); // keyframes exist: keyed even with the mode off
    // The row's time is set slightly past frame 40, yet the keyframe is expected at frame 40
    // itself, so a playhead between frames does not leave keyframes off the frame grid.
    row->setTime(frameTime(40) + QMTime(1, 600));
    commitTyped(field, QStringLiteral("70"));
    // The count grows from one to two: the edit at the new time adds a keyframe and leaves the one
    // at frame 15 alone.
    EXPECT_EQ(f.layer().transform.rotation.keyframes.size(), 2u);
    EXPECT_TRUE(f.layer().transform.rotation.hasKeyframeAt(frameTime(40)));
}

TEST(AnimatablePropertyRow, AMissingPropertyTakesNoSpace)
{
    InspectorFixture f;
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    // Spacing and margins are zero so that the position measured at the end is made up of widget
    // heights alone; any height taken by the row would push the last widget below 10.
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* above = new QWidget;
    above->setFixedHeight(10);
    layout->addWidget(above);
    // The address names an effect with a newly created id, which the layer cannot contain, so the
    // row has no property to show. The layout hands the row to the column, which deletes it.
    layout->addWidget(new AnimatablePropertyRow(
        f.workspace.context, QStringLiteral("Gone"),
        PropertyAddress::effectParameter(f.layerID(), QUuid::createUuid(), QStringLiteral("x")),
        PropertyEditorKind::angle(), QMTime::zero));
    auto* below = new QWidget;
    below->setFixedHeight(10);
    layout->addWidget(below);
    // The stretch absorbs the rest of the 200 pixel column; without it the layout could spread the
    // spare height between the widgets and move the one being measured.
    layout->addStretch(1);
    column.resize(300, 200);
    // Showing the column activates its layout. Before that, the child positions are not yet
    // meaningful.
    column.show();
    EXPECT_EQ(below->y(), 10);
}

TEST(PropertyKeyframeControls, LooksTipsAndClicks)
{
    InspectorFixture f;
    UndoManager& undo = f.workspace.undo;
    const PropertyAddress scale = f.transform(Channel::scale);
    auto row = makeRow(f, QStringLiteral("Scale"), scale, PropertyEditorKind::percentPoint(), frameTime(10));
    auto* stopwatch = namedChild<QMPlainButton>(*row, "stopwatch");
    auto* button = namedChild<QMPlainButton>(*row, "keyframeButton");
    // Measured before the property is animated and compared again once the keyframe button has
    // appeared: the title must not shift sideways when animation is switched on.
    const int titleX = namedChild<QWidget>(*row, "inspectorRowTitle")->mapTo(row.get(), QPoint()).x();
    EXPECT_EQ(stopwatch->toolTip(), QStringLiteral("Animate this property"));

    // Enabling animation puts the first keyframe at the row's current time, frame 10, which is why
    // the marker is filled straight away.
    stopwatch->click();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Enable Animation"));
    ASSERT_EQ(f.layer().transform.scale.keyframes.size(), 1u);
    EXPECT_EQ(stopwatch->toolTip(), QStringLiteral("Remove animation"));
    // The row itself is never shown, so the test asks for the button's own hidden flag rather than
    // for its visibility on screen.
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(button->findChild<KeyframeMarker*>()->look().isFilled);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Remove this keyframe — right-click to change its easing"));
    // Lets the layout settle with the button now present, so the title's position is the new one
    // and not a leftover.
    row->adjustSize();
    EXPECT_EQ(namedChild<QWidget>(*row, "inspectorRowTitle")->mapTo(row.get(), QPoint()).x(), titleX);

    // The single keyframe is at frame 10, so at frame 20 the marker is hollow and the button
    // offers to add. The same button then adds and, on the second click, deletes, depending on
    // whether a keyframe exists at the row's time.
    row->setTime(frameTime(20));
    EXPECT_FALSE(button->findChild<KeyframeMarker*>()->look().isFilled);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Add a keyframe at the playhead"));
    button->click();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Keyframe"));
    button->click();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Keyframe"));

    // The keyframe at frame 10 is still there at this point, so the stopwatch acts on the
    // animation as a whole and not just on the current time.
    stopwatch->click();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Animation"));
    EXPECT_FALSE(f.layer().transform.scale.isAnimated());
    EXPECT_TRUE(button->isHidden());
}

// Counts the events of one kind a widget receives.
class EventCount : public QObject {
public:
    // The filter is installed on the widget, which does not own it. Qt drops a filter when the
    // filter object is destroyed, so the counter can safely go out of scope before the widget.
    EventCount(QWidget* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        // The base implementation returns false, so the event goes on to the widget and counting
        // does not change its behaviour.
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
};

TEST(PropertyKeyframeControls, ARefreshThatChangesNothingSetsNothingAgain)
{
    // The rows refresh after every edit of the document, a drag's steps
    // included: what they show stays as it is until it changes.
    InspectorFixture f;
    const PropertyAddress scale = f.transform(Channel::scale);
    auto row = makeRow(f, QStringLiteral("Scale"), scale, PropertyEditorKind::percentPoint(), frameTime(10));
    auto* stopwatch = namedChild<QMPlainButton>(*row, "stopwatch");
    auto* button = namedChild<QMPlainButton>(*row, "keyframeButton");
    stopwatch->click();
    // The counters are attached after the click, so the tooltips changed by turning animation on
    // are not included. QWidget sends ToolTipChange for each setToolTip call, even with an
    // unchanged text, which is what makes a redundant refresh visible as a count.
    const EventCount stopwatchTips(stopwatch, QEvent::ToolTipChange);
    const EventCount keyframeTips(button, QEvent::ToolTipChange);
    for (int i = 0; i < 3; ++i)
        row->refresh();
    EXPECT_EQ(stopwatchTips.count, 0);
    EXPECT_EQ(keyframeTips.count, 0);

    // A change still shows.
    row->setTime(frameTime(20));
    // Exactly one: moving from the keyframe at 10 to the empty frame 20 sets the new tip once. The
    // counters are never reset, so this is the total since they were attached.
    EXPECT_EQ(keyframeTips.count, 1);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Add a keyframe at the playhead"));
    EXPECT_FALSE(button->findChild<KeyframeMarker*>()->look().isFilled);
    stopwatch->click();
    EXPECT_EQ(stopwatchTips.count, 1);
    EXPECT_EQ(stopwatch->toolTip(), QStringLiteral("Animate this property"));
    EXPECT_TRUE(button->isHidden());
}

TEST(PropertyKeyframeControls, MenuContentAndNavigation)
{
    InspectorFixture f;
    const PropertyAddress position = f.transform(Channel::position);
    const PropertyAddress scale = f.transform(Channel::scale);
    // Both properties get keyframes at frames 10 and 20. A row at 10 then has a next keyframe but
    // no previous one, a row at 20 the reverse, and a row at 15 has both.
    for (const PropertyAddress& address : {position, scale}) {
        f.workspace.document.toggleKeyframe(address, frameTime(10), f.workspace.undo);
        f.workspace.document.toggleKeyframe(address, frameTime(20), f.workspace.undo);
    }
    // The callback below captures this list by reference, so it is declared before the row and
    // outlives it.
    std::vector<QMTime> seeks;
    auto row = makeRow(f, QStringLiteral("Position"), position, PropertyEditorKind::pixelPoint(), frameTime(10));
    row->setSeekToTime([&](const QMTime& t) { seeks.push_back(t); });

    std::unique_ptr<QMenu> menu = row->keyframeMenu();
    const QStringList texts = actionTexts(*menu);
    const qsizetype heading = texts.indexOf(QStringLiteral("Spatial Interpolation"));
    ASSERT_GE(heading, 0);
    // The heading is an ordinary disabled action: it labels the group and cannot be chosen.
    EXPECT_FALSE(menu->actions()[heading]->isEnabled());
    EXPECT_EQ(texts.mid(heading + 1, 3),
              QStringList({QStringLiteral("Linear"), QStringLiteral("Auto Bezier"), QStringLiteral("Bezier")}));
    // One check mark throughout: the easing preset's is the spatial mode's.
    const QAction* easingMark = nullptr;
    // The two groups record the current choice differently: an easing item through its symbolName
    // property, a spatial item through true in its data.
    const QAction* spatialMark = nullptr;
    for (const QAction* action : menu->actions()) {
        if (action->objectName().startsWith(QStringLiteral("easing."))
            && action->property("symbolName") == QStringLiteral("checkmark"))
            easingMark = action;
        if (action->objectName().startsWith(QStringLiteral("spatial.")) && action->data().toBool())
            spatialMark = action;
    }
    // Both pointers are dereferenced next, so a missing mark has to end the test here.
    ASSERT_TRUE(easingMark && spatialMark);
    // QIcon has no equality operator, so both marks are rendered at the same size and compared
    // pixel by pixel.
    EXPECT_EQ(spatialMark->icon().pixmap(16).toImage(), easingMark->icon().pixmap(16).toImage());
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("easing.openGraphEditor")));
    EXPECT_EQ(texts.last(), QStringLiteral("Go to Next Keyframe"));
    EXPECT_FALSE(namedChild<QAction>(*menu, "previousKeyframe")->isEnabled());
    // The menu does not move the playhead itself; it calls the function given to setSeekToTime
    // with the next keyframe's time, here frame 20.
    namedChild<QAction>(*menu, "nextKeyframe")->trigger();
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(seeks[0], frameTime(20));

    // Choosing a spatial mode is one step.
    namedChild<QAction>(*menu, "spatial.bezier")->trigger();
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Set Spatial Interpolation"));

    auto scaleRow = makeRow(f, QStringLiteral("Scale"), scale, PropertyEditorKind::percentPoint(), frameTime(10));
    // Scale has keyframes at the same times as position, so the absence of this section comes from
    // the property and not from the row's time. The temporary menu lives until the end of the
    // expression, and the texts are copied out of it by then.
    EXPECT_EQ(actionTexts(*scaleRow->keyframeMenu()).indexOf(QStringLiteral("Spatial Interpolation")), -1);

    // Between the keyframes: only the two navigation items.
    scaleRow->setTime(frameTime(15));
    std::unique_ptr<QMenu> between = scaleRow->keyframeMenu();
    EXPECT_EQ(actionTexts(*between),
              QStringList({QStringLiteral("Go to Previous Keyframe"), QStringLiteral("Go to Next Keyframe")}));
    scaleRow->setTime(frameTime(20));
    // On the last keyframe the item stays in the menu but is disabled, mirroring the previous item
    // on the first one.
    EXPECT_FALSE(namedChild<QAction>(*scaleRow->keyframeMenu(), "nextKeyframe")->isEnabled());

    // The graph editor item opens the graph editor.
    namedChild<QAction>(*row->keyframeMenu(), "easing.openGraphEditor")->trigger();
    EXPECT_TRUE(f.workspace.editor().timelineView().isGraphEditorVisible());
}

} // namespace
