// The keyframe rows of an expanded layer in the track area: clicking,
// single and group drags with their clamps and frame snapping, the glyph's
// menu, cancelled drags, and the section header beside them.

#include "TimelineFixtures.h"

#include "timeline/keyframes/KeyframeDragGroup.h"
#include "timeline/keyframes/TimelinePropertyKeyframeRow.h"
#include "timeline/keyframes/TimelinePropertySectionRow.h"
#include "ui/controls/ModifierKeys.h"

#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The times are given in seconds and land on whole frames at 30 frames a second: the pair {1, 0.2}
// becomes a keyframe at frame 30 with the value 0.2.
AnimatedProperty keyedAtPairs(std::initializer_list<std::pair<double, double>> keys)
{
    AnimatedProperty property = AnimatedProperty::fromDouble(0);
    std::vector<Keyframe> keyframes;
    // The rounding keeps each time a whole frame, so the tests can compare results exactly with
    // frame(…) and seconds(…).
    for (const auto& [time, value] : keys)
        keyframes.emplace_back(frame(qint64(std::lround(time * 30))), PropertyValue::fromDouble(value));
    property.setKeyframes(keyframes);
    return property;
}

// Two layers over 0 … 5 s: the first with opacity keyframes at 1 s and 2 s
// and rotation keyframes at 3 s and 4 s, the second with opacity at 2 s.
Composition keyedComposition()
{
    Composition shown = composition(2);
    // The composition is longer than its layers, which end at 5 s. A group dragged far right
    // therefore shows which end stops it: it runs on to 10 s, past the layers' own end.
    shown.duration = seconds(10);
    for (size_t i = 0; i < shown.layers.size(); ++i)
        shown.layers.mutableAt(i).timeRange = QMTimeRange::fromStartEnd(QMTime::zero, seconds(5));
    shown.layers.mutableAt(0).transform.opacity = keyedAtPairs({{1, 0.2}, {2, 0.8}});
    shown.layers.mutableAt(0).transform.rotation = keyedAtPairs({{3, 0}, {4, 90}});
    shown.layers.mutableAt(1).transform.opacity = keyedAtPairs({{2, 1}});
    return shown;
}

// The panel over the keyed composition with both layers expanded. Rows are found by layer index
// and curve name, and points are worked out from times, so a test can ask where 1 s lies even when
// no keyframe is there any longer.
class KeyframeFixture : public PanelFixture {
public:
    KeyframeFixture() : PanelFixture(keyedComposition())
    {
        for (const Layer& layer : shown().layers)
            editor().timelineView().expandPropertyRows(layer.id);
        // The rows of the expanded layers have to be laid out before slot() can find them.
        settle();
    }

    // The keyframe row of a curve, by its name, on a layer.
    const TrackRowSlot& slot(int layer, const QString& name)
    {
        // The kind is tested first, because the curve is asked of the property item just for rows
        // of that kind. A name that is not found throws, which fails the test at its cause.
        for (const TrackRowSlot& row : trackArea().rows().rows()) {
            if (row.kind == TrackRowSlot::Kind::propertyCurve && row.layerIndex == layer
                && row.propertyItem->curve()->name() == name)
                return row;
        }
        throw std::runtime_error("no row " + name.toStdString());
    }
    TimelinePropertyKeyframeRow& row(int layer, const QString& name)
    {
        return *dynamic_cast<TimelinePropertyKeyframeRow*>(trackArea().item(slot(layer, name).key()));
    }
    const Keyframe& keyframe(int layer, const QString& name, size_t index)
    {
        // This is a reference into the curve's own keyframes. The tests copy the id out of it
        // before they edit, as an edit replaces what an index stands for.
        return row(layer, name).curve()->keyframes()[index];
    }
    // The glyph's centre in the viewport.
    QPoint glyph(int layer, const QString& name, const QMTime& time)
    {
        const TrackRowSlot& row = slot(layer, name);
        // The row's top is a place in the content and no scroll offset is taken off, so the point
        // is right while the track area is scrolled to its top.
        return QPoint(int(std::lround(state().metrics().x(time))), int(row.top + row.height / 2));
    }
    void click(const QPoint& at, Qt::KeyboardModifiers keys = {})
    {
        // The mouse event itself carries no modifiers. The held source answers for the keyboard
        // until this function returns, which covers the click and the settling after it.
        ModifierKeys::ScopedSource held([keys] { return keys; });
        QTest::mouseClick(&viewport(), Qt::LeftButton, {}, at);
        settle();
    }
    // The distance is covered in two moves, a small one of 1 point sideways and 2 down, then the
    // rest. The last move and the release share one point, so the whole drag measures exactly `dx`
    // from the press. Without the release the gesture stays open for the test to go on with.
    void drag(const QPoint& from, int dx, bool release = true)
    {
        QTest::mousePress(&viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&viewport(), from + QPoint(dx > 0 ? 1 : -1, 2));
        QTest::mouseMove(&viewport(), from + QPoint(dx, 0));
        if (release)
            QTest::mouseRelease(&viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
        settle();
    }
    QSet<QUuid> selected() { return editor().selection().selectedKeyframes(); }
    QMTime opacityTime(int layer, size_t index) { return keyframe(layer, QStringLiteral("Opacity"), index).time; }
    QMTime timeOf(int layer, const QUuid& id)
    {
        // The search goes by id, as a drag can carry a keyframe past another and so change its
        // index; opacityTime() reads by index instead.
        for (const Keyframe& each : row(layer, opacity).curve()->keyframes()) {
            if (each.id == id)
                return each.time;
        }
        throw std::runtime_error("no keyframe");
    }

    const QString opacity = QStringLiteral("Opacity");
    const QString rotation = QStringLiteral("Rotation");
};

} // namespace

TEST(KeyframeRowTest, ClicksSelectWithShiftOrCtrlTogglingAndLeaveThePlayhead)
{
    KeyframeFixture fixture;
    const QUuid first = fixture.keyframe(0, fixture.opacity, 0).id;
    const QUuid second = fixture.keyframe(0, fixture.opacity, 1).id;
    const QPoint firstAt = fixture.glyph(0, fixture.opacity, seconds(1));
    const QPoint secondAt = fixture.glyph(0, fixture.opacity, seconds(2));
    const QMTime playhead = fixture.workspace.playback().currentTime();
    // The steps build on one another, so their order matters: each expected set follows from the
    // selection the step before it left.
    struct Step {
        QPoint at;
        Qt::KeyboardModifiers keys;
        QSet<QUuid> selected;
    };
    // Shift and Ctrl both toggle here, alone or together: {first}, then Shift on the second adds
    // it, Ctrl on the first removes it, and both keys on the first add it again. The last point is
    // 8 points right of the glyph, within the half width of 9, and 10 below it, still inside the
    // 22-point row.
    const Step steps[] = {
        {firstAt, {}, {first}},
        {secondAt, Qt::ShiftModifier, {first, second}},
        {firstAt, Qt::ControlModifier, {second}},
        {firstAt, Qt::ShiftModifier | Qt::ControlModifier, {first, second}},
        {secondAt, {}, {second}},
        // The hit box is 18 points wide around the glyph.
        {firstAt + QPoint(8, 10), {}, {first}},
    };
    for (const Step& step : steps) {
        fixture.click(step.at, step.keys);
        EXPECT_EQ(fixture.selected(), step.selected);
    }
    EXPECT_EQ(fixture.workspace.playback().currentTime(), playhead);
    // Selecting is no edit of the document, so it leaves no undo step.
    EXPECT_FALSE(fixture.workspace.undo.canUndo());
}

TEST(KeyframeRowTest, DragsRetimeAloneOrAsAGroupClampedAndSnapped)
{
    struct Case {
        const char* what;
        bool groupWithOtherLayer;
        // In points from the glyph at 1 s, which is frame 30. Snapping goes down to the frame
        // below: 2 points right is 30.67 and gives frame 30 again, while 2 points left is 29.33
        // and gives frame 29.
        int dx;
        QMTime first;
        // A group keeps its spacing, since one clamped shift serves all its keyframes. 400 points
        // left would be 4.4 s, but the one at 1 s can go back by 1 s, so the other ends at 1 s.
        // 2000 points right is cut to the 8 s that the one at 2 s has left, which puts the first
        // at 9 s.
        QMTime otherLayer;
        // Null where the drag changes nothing and so must leave no step.
        const char* undoName;
    };
    // 90 points per second: 3 points per frame, 45 points half a second.
    const Case cases[] = {
        {"alone, half a second right", false, 45, seconds(1.5), seconds(2), "Move Keyframe"},
        {"alone, under a frame right stays", false, 2, seconds(1), seconds(2), nullptr},
        {"alone, under a frame left goes a frame back", false, -2, frame(29), seconds(2), "Move Keyframe"},
        {"alone, far left stops at zero", false, -400, QMTime::zero, seconds(2), "Move Keyframe"},
        {"group, half a second right", true, 45, seconds(1.5), seconds(2.5), "Move Keyframes"},
        {"group, far left: the earliest stops at zero", true, -400, QMTime::zero, seconds(1), "Move Keyframes"},
        {"group, far right: the latest stops at the end", true, 2000, seconds(9), seconds(10), "Move Keyframes"},
    };
    for (const Case& each : cases) {
        // A fresh fixture for each case gives it the same times and an empty undo history.
        KeyframeFixture fixture;
        const QUuid first = fixture.keyframe(0, fixture.opacity, 0).id;
        const QUuid other = fixture.keyframe(1, fixture.opacity, 0).id;
        fixture.editor().selection().setSelectedKeyframes(each.groupWithOtherLayer ? QSet<QUuid>{first, other}
                                                                                   : QSet<QUuid>{});
        fixture.drag(fixture.glyph(0, fixture.opacity, seconds(1)), each.dx);
        EXPECT_EQ(fixture.timeOf(0, first), each.first) << each.what;
        EXPECT_EQ(fixture.timeOf(1, other), each.otherLayer) << each.what;
        // An unselected keyframe became the selection.
        EXPECT_TRUE(fixture.selected().contains(first)) << each.what;
        UndoManager& undo = fixture.workspace.undo;
        if (!each.undoName) {
            EXPECT_FALSE(undo.canUndo()) << each.what;
            continue;
        }
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(each.undoName)) << each.what;
        // One undo takes back the whole drag, on both layers when a group was moved.
        undo.undo();
        EXPECT_EQ(fixture.timeOf(0, first), seconds(1)) << each.what;
        EXPECT_EQ(fixture.timeOf(1, other), seconds(2)) << each.what;
        EXPECT_FALSE(fixture.workspace.document.isInteracting()) << each.what;
    }
}

TEST(KeyframeRowTest, AKeyframePassedOverIsRemovedAndUndoBringsItBack)
{
    KeyframeFixture fixture;
    // The 1 s keyframe dragged past the 2 s one, to 2.5 s.
    fixture.drag(fixture.glyph(0, fixture.opacity, seconds(1)), 90, false);
    // The first leg ended 90 points right, on the 2 s keyframe itself, with the button still down.
    // This one goes on to 135 points, 1.5 s from the start. The glyph's point is reckoned from the
    // time 1 s, so it is still where the press was.
    QTest::mouseMove(&fixture.viewport(), fixture.glyph(0, fixture.opacity, seconds(1)) + QPoint(135, 0));
    QTest::mouseRelease(&fixture.viewport(), Qt::LeftButton, {},
                        fixture.glyph(0, fixture.opacity, seconds(1)) + QPoint(135, 0));
    fixture.settle();
    ASSERT_EQ(fixture.row(0, fixture.opacity).curve()->keyframes().size(), 1u);
    EXPECT_EQ(fixture.opacityTime(0, 0), seconds(2.5));
    // The retiming and the removal are one step, so a single undo restores both keyframes.
    fixture.workspace.undo.undo();
    ASSERT_EQ(fixture.row(0, fixture.opacity).curve()->keyframes().size(), 2u);
    EXPECT_EQ(fixture.opacityTime(0, 0), seconds(1));
    EXPECT_EQ(fixture.opacityTime(0, 1), seconds(2));
}

TEST(KeyframeRowTest, ACancelledDragEndsAsAReleaseAndTheNextDragStartsAfresh)
{
    KeyframeFixture fixture;
    const QPoint at = fixture.glyph(0, fixture.opacity, seconds(1));
    fixture.drag(at, 45, false);
    EXPECT_TRUE(fixture.workspace.document.isInteracting());
    // Cancelling closes the interaction and keeps the keyframe at 1.5 s as an undoable step.
    fixture.trackArea().cancelGesture();
    EXPECT_FALSE(fixture.workspace.document.isInteracting());
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Move Keyframe"));
    // The button comes up after the gesture has ended. This must add no step of its own, or the
    // undos below would not match the two drags.
    QTest::mouseRelease(&fixture.viewport(), Qt::LeftButton, {}, at + QPoint(45, 0));
    fixture.settle();

    // The same keyframe again: a new interaction from its new place.
    fixture.drag(fixture.glyph(0, fixture.opacity, seconds(1.5)), 45);
    // Half a second on from 1.5 s. A drag that still held its first origin of 1 s would end at 1.5
    // s instead.
    EXPECT_EQ(fixture.opacityTime(0, 0), seconds(2));
    EXPECT_FALSE(fixture.workspace.document.isInteracting());
    fixture.workspace.undo.undo();
    EXPECT_EQ(fixture.opacityTime(0, 0), seconds(1.5));
    fixture.workspace.undo.undo();
    EXPECT_EQ(fixture.opacityTime(0, 0), seconds(1));
}

TEST(KeyframeRowTest, TheGlyphMenuOffersEasingsAndDeletesByTime)
{
    KeyframeFixture fixture;
    TimelinePropertyKeyframeRow& row = fixture.row(0, fixture.rotation);
    const TrackRowSlot& slot = fixture.slot(0, fixture.rotation);
    const QPointF onGlyph(fixture.state().metrics().x(seconds(3)), slot.top + 11);
    EXPECT_EQ(row.contextMenu(onGlyph + QPointF(40, 0), nullptr), nullptr);
    EXPECT_EQ(row.statusTipAt(onGlyph), TimelinePropertyKeyframeRow::glyphStatusTipText());
    // A keyframe of another curve is selected, so that deleting by the menu can be told apart from
    // deleting the selection.
    fixture.editor().selection().setSelectedKeyframes({fixture.keyframe(0, fixture.opacity, 0).id});
    std::unique_ptr<QMenu> menu(row.contextMenu(onGlyph, nullptr));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("easing.linear")), nullptr);
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("easing.openGraphEditor")), nullptr);
    menu->findChild<QAction*>(QStringLiteral("keyframeMenu.delete"))->trigger();
    fixture.settle();
    // Only the right-clicked keyframe goes; the selection is left alone.
    EXPECT_EQ(fixture.row(0, fixture.rotation).curve()->keyframes().size(), 1u);
    EXPECT_EQ(fixture.row(0, fixture.opacity).curve()->keyframes().size(), 2u);
    EXPECT_EQ(fixture.selected().size(), 1);
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Delete Keyframe"));
    // The point is 30 points from where the deleted glyph was and 60 from the one at 4 s, so the
    // row's own text shows. The row was fetched before the deletion: the test relies on the edit
    // keeping its item.
    EXPECT_EQ(row.toolTipAt(onGlyph + QPointF(30, 0)), TimelinePropertyKeyframeRow::statusTipText(*row.curve()));
    EXPECT_EQ(row.statusTipAt(onGlyph + QPointF(30, 0)), TimelinePropertyKeyframeRow::statusTipText(*row.curve()));
}

TEST(KeyframeRowTest, TheGroupHoldsTheSelectedKeyframesOfEveryLayerAndAlwaysTheAnchor)
{
    const Composition shown = keyedComposition();
    // The two vectors own the curves that the anchor and the other references below point into, so
    // they must outlive them.
    const std::vector<GraphCurve> first = GraphCurve::curves(shown.layers[0]);
    const std::vector<GraphCurve> second = GraphCurve::curves(shown.layers[1]);
    const Keyframe& anchor = first[0].keyframes()[0];
    const Keyframe& rotation = first[1].keyframes()[1];
    const Keyframe& elsewhere = second[0].keyframes()[0];
    struct Case {
        QSet<QUuid> selection;
        const Composition* composition;
        int size;
    };
    // An id that belongs to no keyframe adds nothing, so four selected ids give a group of three.
    // Without a composition to search, the group is the anchor alone.
    const Case cases[] = {
        {{}, &shown, 1},
        {{anchor.id}, &shown, 1},
        {{rotation.id, elsewhere.id}, &shown, 1}, // the anchor is not selected
        {{anchor.id, rotation.id, elsewhere.id, QUuid::createUuid()}, &shown, 3},
        {{anchor.id, rotation.id}, nullptr, 1},
    };
    for (const Case& each : cases) {
        const QHash<KeyframeRef, QMTime> group =
            KeyframeDragGroup::origins(each.selection, anchor, first[0].address, each.composition);
        EXPECT_EQ(group.size(), each.size);
        // A missing key would give a default time here, so this also shows that the anchor is in
        // the group, with its time before the drag.
        EXPECT_EQ(group.value(KeyframeRef(first[0].address, anchor.id)), anchor.time);
    }
}
