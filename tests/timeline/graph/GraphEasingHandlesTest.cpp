// The easing knobs of a selected Bézier keyframe: where they sit, how a
// point becomes a control fraction, and how a knob drag reshapes the
// segment's easing as one undo step.

#include "GraphEditorFixture.h"

#include "ui/controls/StatusTip.h"

namespace {

using namespace keyframefixtures;
using Knob = GraphEasingHandles::Knob;

class GraphEasingHandlesTest : public GraphEditorTest {
protected:
    // Opacity keyframes at 0, 1 and 2 s, all Bézier without stored handles;
    // the canvas shows 100 points per second and the range −14…114.
    void openWith(const std::vector<double>& values, std::optional<BezierHandles> handles = std::nullopt)
    {
        Layer solid = clip(0, 10, LayerKind::solid);
        solid.transform.opacity = numbers(values, InterpolationMode::bezier, handles);
        layerID = solid.id;
        open({solid});
    }
    const std::vector<Keyframe>& keys() const { return layer(layerID).transform.opacity.keyframes; }
    void selectKeyframes(std::initializer_list<int> indices)
    {
        QSet<QUuid> ids;
        for (int i : indices)
            ids.insert(keys()[size_t(i)].id);
        workspace->editor().selection().setSelectedKeyframes(ids);
    }
    QPointF knob(size_t handles, Knob which) const { return *layout().handles.at(handles).knobPosition(which); }

    QUuid layerID;
};

TEST_F(GraphEasingHandlesTest, ASmoothSegmentsKnobsSitAtAThirdAndTwoThirdsOnTheKeyframesLevels)
{
    openWith({0, 100, 50});
    EXPECT_TRUE(layout().handles.empty());
    selectKeyframes({0});
    const GraphCanvasLayout laid = layout();
    ASSERT_EQ(laid.handles.size(), 1u);
    const GraphEasingHandles::Anchors anchors = *laid.handles[0].anchors();
    EXPECT_EQ(anchors.from, QPointF(0, 184 - 14.0 / 128 * 168));
    EXPECT_EQ(anchors.to, QPointF(100, 184 - 114.0 / 128 * 168));
    EXPECT_NEAR(knob(0, Knob::out).x(), 33, 1e-9);
    EXPECT_DOUBLE_EQ(knob(0, Knob::out).y(), anchors.from.y());
    EXPECT_NEAR(knob(0, Knob::in).x(), 67, 1e-9);
    EXPECT_DOUBLE_EQ(knob(0, Knob::in).y(), anchors.to.y());
}

TEST(GraphEasingHandlesControlTest, PointsBecomeClampedFractionsOfTheSegmentsBox)
{
    // A rising segment: y grows downwards, so the second keyframe lies higher.
    const GraphEasingHandles::Anchors rising{{0, 100}, {100, 20}};
    const GraphEasingHandles::Anchors falling{{0, 20}, {100, 100}};
    const GraphEasingHandles::Anchors level{{0, 50}, {100, 50.3}};
    const GraphEasingHandles::Anchors upright{{10, 100}, {10.4, 20}};
    const QMPoint fallback{0.25, 0.75};
    const struct {
        GraphEasingHandles::Anchors anchors;
        QPointF point;
        QMPoint control;
    } cases[] = {
        {rising, {50, 60}, {0.5, 0.5}},    {rising, {150, 60}, {1, 0.5}}, // past the second keyframe
        {rising, {-30, 60}, {0, 0.5}},                                    // before the first
        {rising, {50, -400}, {0.5, 2}},                                   // far past the second's level
        {rising, {50, 500}, {0.5, -1}},                                   // far past the first's, the other way
        {falling, {50, 80}, {0.5, 0.75}},  // towards the lower second keyframe: towards 1
        {level, {40, -300}, {0.4, 0.75}},  // no height to take a fraction of
        {upright, {300, 60}, {0.25, 0.5}}, // no width either
    };
    for (const auto& entry : cases) {
        const QMPoint control = GraphEasingHandles::control(entry.point, entry.anchors, fallback);
        EXPECT_NEAR(control.x, entry.control.x, 1e-9) << entry.point.x() << ", " << entry.point.y();
        EXPECT_NEAR(control.y, entry.control.y, 1e-9) << entry.point.x() << ", " << entry.point.y();
    }
}

TEST_F(GraphEasingHandlesTest, AKnobFollowsThePointerFromWhereItWasGrabbedAsOneUndoStep)
{
    openWith({0, 100, 50});
    selectKeyframes({0});
    const QPointF outKnob = knob(0, Knob::out);
    const QPointF grab = outKnob + QPointF(3, -2);
    drag(*canvas, grab, QPointF(20, -30), false);
    EXPECT_TRUE(workspace->document.isInteracting());
    // Redrawn from the written handles, the knob is still under the pointer.
    const QPointF moved = knob(0, Knob::out);
    EXPECT_NEAR(moved.x(), outKnob.x() + 20, 1e-6);
    EXPECT_NEAR(moved.y(), outKnob.y() - 30, 1e-6);
    release(*canvas, grab + QPointF(20, -30));

    const Keyframe& first = keys()[0];
    ASSERT_TRUE(first.handles);
    EXPECT_NEAR(first.handles->outControl.x, 0.53, 1e-9);
    EXPECT_NEAR(first.handles->outControl.y, 30 / (114.0 / 128 * 168 - 14.0 / 128 * 168), 1e-9);
    // The other control as it was, and nothing else written.
    EXPECT_EQ(first.handles->inControl, BezierHandles::smooth.inControl);
    EXPECT_FALSE(keys()[1].handles);
    EXPECT_EQ(workspace->undo.undoActionName(), QStringLiteral("Adjust Easing"));
    workspace->undo.undo();
    EXPECT_FALSE(keys()[0].handles);
    EXPECT_EQ(keys()[0].mode, InterpolationMode::bezier);
    EXPECT_FALSE(workspace->undo.canUndo());
}

TEST_F(GraphEasingHandlesTest, KnobsClampAtTheSegmentsBoxAndEqualValuesKeepTheirHeight)
{
    openWith({40, 40, 50}, BezierHandles{{0.3, 0.2}, {0.7, 0.9}});
    selectKeyframes({0});
    // Level keyframes: a vertical drag changes nothing, a horizontal one
    // only x, and far to the right it stops at 1.
    const QPointF outKnob = knob(0, Knob::out);
    drag(*canvas, outKnob, QPointF(0, -60));
    EXPECT_EQ(keys()[0].handles->outControl, (QMPoint{0.3, 0.2}));
    drag(*canvas, outKnob, QPointF(400, -60));
    EXPECT_EQ(keys()[0].handles->outControl, (QMPoint{1, 0.2}));
    EXPECT_EQ(keys()[0].handles->inControl, (QMPoint{0.7, 0.9}));
}

TEST_F(GraphEasingHandlesTest, ADragBackToItsStartLeavesNoStepAndEachSegmentHasItsOwnKnobs)
{
    openWith({0, 100, 50});
    selectKeyframes({0, 1});
    ASSERT_EQ(layout().handles.size(), 2u);
    const QPointF inKnob = knob(1, Knob::in);
    press(*canvas, inKnob);
    move(*canvas, inKnob + QPointF(10, 10));
    move(*canvas, inKnob);
    release(*canvas, inKnob);
    EXPECT_FALSE(workspace->document.isInteracting());
    // The handles went from none to the smooth ones written out, which is a
    // change of the project: one step. Then a second drag there and back
    // changes nothing and leaves none.
    workspace->undo.removeAll();
    press(*canvas, inKnob);
    move(*canvas, inKnob + QPointF(10, 10));
    move(*canvas, inKnob);
    release(*canvas, inKnob);
    EXPECT_FALSE(workspace->undo.canUndo());

    // Dragging the second segment's knob writes only its first keyframe.
    drag(*canvas, inKnob, QPointF(-10, 0));
    EXPECT_EQ(keys()[1].handles->inControl.x, 0.57);
    EXPECT_FALSE(keys()[0].handles);
}

TEST_F(GraphEasingHandlesTest, AMarkerOverAKnobTakesThePress)
{
    // The out control at the first keyframe puts its knob under the marker.
    openWith({0, 100}, BezierHandles::linear);
    selectKeyframes({0});
    const QPointF marker = layout().markers[0].centre;
    EXPECT_EQ(knob(0, Knob::out), marker);
    drag(*canvas, marker, QPointF(0, -20));
    EXPECT_EQ(keys()[0].handles, BezierHandles::linear);
    EXPECT_GT(keys()[0].value.doubleValue().value(), 0);
    EXPECT_EQ(workspace->undo.undoActionName(), QStringLiteral("Edit Keyframe"));
}

TEST_F(GraphEasingHandlesTest, MarkersAndKnobsTellWhatTheyDoInTheStatusBar)
{
    openWith({0, 100, 50});
    selectKeyframes({0});
    StatusTipController* tips = StatusTipController::forWidget(canvas.get());
    move(*canvas, layout().markers[1].centre, Qt::NoButton);
    EXPECT_EQ(tips->tip(),
              QStringLiteral("Drag to retime and revalue \u00B7 Shift or Ctrl click to select several \u00B7 "
                             "right-click for easing"));
    move(*canvas, knob(0, Knob::in), Qt::NoButton);
    EXPECT_EQ(tips->tip(), QStringLiteral("Drag to shape the ease in and out of this keyframe"));
    EXPECT_EQ(canvas->toolTip(), QStringLiteral("Drag to shape the ease in and out of this keyframe"));
    move(*canvas, QPointF(250, 100), Qt::NoButton);
    EXPECT_FALSE(tips->tip());
}

} // namespace
