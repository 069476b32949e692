// The graph editor inside the timeline panel: the curve list in the left
// column and the canvas over the track area's viewport, fed from the panel's
// state, and a marker drag through the scrolled canvas.

#include "../TimelineFixtures.h"

#include "support/PaintLog.h"
#include "support/Snapshot.h"

#include "timeline/graph/GraphEditorCanvas.h"
#include "timeline/graph/GraphEditorPropertyList.h"
#include "ui/state/EditorState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// A timeline panel with its graph editor switched on. The widgets are looked up by object name at
// each call rather than kept, because the canvas goes away when the graph editor is hidden.
struct GraphPanel {
    explicit GraphPanel(const Composition& shown, QSize size = QSize(1000, 340)) : fixture(shown, size)
    {
        fixture.editor().timelineView().setGraphEditorVisible(true);
        fixture.settle();
    }

    // Null when the panel has no canvas, which the tests check for. list() has no such answer: it
    // dereferences what it finds, so the list must exist even while it is hidden.
    GraphEditorCanvas* canvas() const
    {
        return fixture.panel->findChild<GraphEditorCanvas*>(QLatin1String(TimelinePartNames::graphCanvas));
    }
    GraphEditorPropertyList& list() const
    {
        return *fixture.panel->findChild<GraphEditorPropertyList*>(
            QLatin1String(TimelinePartNames::graphPropertyList));
    }
    std::vector<QString> canvasCurveIDs() const
    {
        std::vector<QString> ids;
        for (const GraphCurve& curve : canvas()->inputs().curves)
            ids.push_back(curve.id());
        return ids;
    }
    std::vector<QString> listCurveIDs() const
    {
        std::vector<QString> ids;
        for (const GraphCurve& curve : list().curves())
            ids.push_back(curve.id());
        return ids;
    }
    // The IDs to expect, taken from the layer itself and not through the panel, in the order the
    // curves are made.
    static std::vector<QString> idsOf(const Layer& layer)
    {
        std::vector<QString> ids;
        for (const GraphCurve& curve : GraphCurve::curves(layer))
            ids.push_back(curve.id());
        return ids;
    }

    PanelFixture fixture;
};

void send(QWidget& widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // `at` is in the widget's own coordinates, so a point from a layout must have the scroll
    // offset taken off first.
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(GraphEditorInPanelTest, TheListAndCanvasTakeTheLeftColumnAndTheRowsFedFromThePanel)
{
    Composition shown = composition(3);
    // The first and last layers are animated and the middle one is left as it comes. The expected
    // IDs below leave it out, so it must add no curve.
    animate(shown.layers.mutableAt(0));
    Layer& animated = shown.layers.mutableAt(2);
    animate(animated);
    animated.transform.opacity.keyframes[0].mode = InterpolationMode::bezier;
    animated.transform.position = AnimatedProperty::fromPoint(100, 80);
    animated.transform.position.setKeyframes(
        {Keyframe(QMTime::zero, PropertyValue::fromPoint({100, 80}), InterpolationMode::easeInOut),
         Keyframe(QMTime::fromSeconds(1.5), PropertyValue::fromPoint({400, 20}), InterpolationMode::easeOut),
         Keyframe(QMTime::fromSeconds(3), PropertyValue::fromPoint({250, 200}), InterpolationMode::hold)});
    GraphPanel graph(shown);
    PanelFixture& fixture = graph.fixture;
    const Layer& first = fixture.shown().layers[0];
    // `last` is read until the end of the test. After this point the test changes view and
    // selection state, not the document.
    const Layer& last = fixture.shown().layers[2];

    ASSERT_NE(graph.canvas(), nullptr);
    EXPECT_TRUE(graph.canvas()->isVisible());
    EXPECT_EQ(graph.canvas()->parentWidget(), &fixture.viewport());
    EXPECT_EQ(graph.canvas()->geometry(), fixture.viewport().rect());
    EXPECT_TRUE(graph.list().isVisible());
    // The layer list is expected to be hidden, not removed: the lookup is dereferenced and must
    // find it.
    EXPECT_FALSE(fixture.panel->findChild<QWidget*>(QLatin1String(TimelinePartNames::layerList))->isVisible());

    // No layer selected: every layer's curves, top layer first.
    std::vector<QString> all = GraphPanel::idsOf(first);
    for (const QString& id : GraphPanel::idsOf(last))
        all.push_back(id);
    // Without this, two empty lists would compare equal and the checks below would prove nothing.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(graph.listCurveIDs(), all);
    EXPECT_EQ(graph.canvasCurveIDs(), all);
    const GraphCanvasInputs& inputs = graph.canvas()->inputs();
    // The expected values come from the timeline's own state, so the graph is held to the same
    // scale, duration and content size as the rest of the panel.
    const TimelineMetrics metrics = fixture.state().metrics();
    EXPECT_EQ(inputs.plotRange, QMTimeRange(QMTime::zero, fixture.state().timelineDuration()));
    EXPECT_EQ(inputs.width, metrics.contentWidth());
    EXPECT_EQ(inputs.height, fixture.state().contentHeight());
    EXPECT_EQ(inputs.pixelsPerSecond, metrics.pixelsPerSecond);

    // A selected layer narrows both; a hidden curve leaves the canvas only.
    fixture.editor().selection().selectLayer(last.id);
    const std::vector<QString> lastIDs = GraphPanel::idsOf(last);
    // There is no settle() after the selection, so the list has to hold the new curves as soon as
    // selectLayer() returns. The same goes for the hidden curve below.
    EXPECT_EQ(graph.listCurveIDs(), lastIDs);
    fixture.editor().timelineView().setGraphCurve(lastIDs.back(), false);
    EXPECT_EQ(graph.listCurveIDs(), lastIDs);
    EXPECT_EQ(graph.canvasCurveIDs(), std::vector<QString>(lastIDs.begin(), lastIDs.end() - 1));

    // What a person sees: several curves, one hidden, a selected Bézier
    // keyframe with its knobs, and the legend under the list.
    fixture.editor().selection().setSelectedKeyframes({last.transform.opacity.keyframes[0].id});
    fixture.settle();
    saveSnapshot(*fixture.panel, QStringLiteral("graph-editor-in-timeline"));

    // Zooming widens the content the canvas is handed.
    fixture.editor().timelineView().setPixelsPerSecond(400);
    fixture.settle();
    EXPECT_EQ(graph.canvas()->inputs().width, fixture.state().metrics().contentWidth());
    EXPECT_EQ(graph.canvas()->inputs().pixelsPerSecond, 400);

    // Hiding the graph editor brings the rows and the layer list back.
    fixture.editor().timelineView().setGraphEditorVisible(false);
    fixture.settle();
    EXPECT_EQ(fixture.trackArea().graphCanvas(), nullptr);
    EXPECT_NE(fixture.trackArea().item(TrackRowLayout::clipKey(last.id)), nullptr);
    EXPECT_FALSE(graph.list().isVisible());
    // After the first settle() the track area no longer reports a canvas, but the lookup by name
    // is checked after a second one, which gives the old widget time to go.
    fixture.settle();
    EXPECT_EQ(graph.canvas(), nullptr);
}

TEST(GraphEditorInPanelTest, ScrollingMovesTheCanvasAndTheListAndADragMeasuresInContent)
{
    Composition shown = composition(1);
    shown.layers.mutableAt(0).transform.opacity.setKeyframes(
        {Keyframe(QMTime::zero, PropertyValue::fromDouble(0)), Keyframe(seconds(1), PropertyValue::fromDouble(10))});
    // Low enough that the graph's least height scrolls.
    GraphPanel graph(shown, QSize(1000, 190));
    PanelFixture& fixture = graph.fixture;
    fixture.editor().timelineView().setPixelsPerSecond(300);
    fixture.settle();
    TimelineTrackArea& area = fixture.trackArea();
    // With nothing to scroll, the vertical offset would be 0 and the test would pass without
    // trying it.
    ASSERT_GT(area.verticalScrollBar()->maximum(), 0);
    area.horizontalScrollBar()->setValue(150);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    // The 150 is written out instead of read back from the bar: if the content were too narrow to
    // scroll that far, the next check would fail.
    const QPointF offset(150, area.verticalScrollBar()->maximum());
    EXPECT_EQ(graph.canvas()->inputs().offset, offset);
    // The list shares just the vertical part of the offset; its rows do not move sideways with
    // time.
    EXPECT_EQ(graph.list().verticalOffset(), offset.y());

    // The opacity's keyframe at 1 s, where the scrolled canvas shows it.
    const Layer& layer = fixture.shown().layers[0];
    // A copy, because the drag edits the document and the ID is compared afterwards.
    const Keyframe keyframe = layer.transform.opacity.keyframes[1];
    GraphEditorCanvas& canvas = *graph.canvas();
    // Made from the canvas's own inputs with nothing selected and no frozen ranges, so the markers
    // come out in content coordinates, where the canvas has them before the drag.
    const GraphCanvasLayout laid =
        GraphCanvasLayout::make(canvas.inputs(), {}, std::nullopt, QRectF(offset, QSizeF(canvas.size())));
    std::optional<QPointF> at;
    for (const GraphCanvasLayout::Marker& marker : laid.markers) {
        if (marker.keyframe.id == keyframe.id)
            at = marker.centre - offset;
    }
    ASSERT_TRUE(at);
    // The press must land on a part of the canvas that shows, though sendEvent() would deliver it
    // anywhere.
    ASSERT_TRUE(canvas.rect().contains(at->toPoint()));

    send(canvas, QEvent::MouseButtonPress, *at, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 3; ++step)
        send(canvas, QEvent::MouseMove, *at + QPointF(30 * step, 0), Qt::NoButton, Qt::LeftButton);
    // Released where the last move ended, 3 × 30 = 90 to the right, so the release adds no
    // distance of its own.
    send(canvas, QEvent::MouseButtonRelease, *at + QPointF(90, 0), Qt::LeftButton, Qt::NoButton);

    // 90 points at 300 points a second: 0.3 s later.
    const Keyframe& moved = fixture.shown().layers[0].transform.opacity.keyframes[1];
    EXPECT_EQ(moved.id, keyframe.id);
    // 1 s and 0.3 s make 1.3 s, which is frame 39 at 30 frames a second. Had the scroll offset
    // leaked into the distance, the time would be another.
    EXPECT_EQ(moved.time, frame(39));
    EXPECT_EQ(fixture.workspace.undo.undoActionName(), QStringLiteral("Edit Keyframe"));
    EXPECT_EQ(fixture.editor().selection().selectedKeyframes(), QSet<QUuid>{keyframe.id});
}

// A step of a keyframe drag repaints the columns the keyframe's curve
// changed in, not the whole canvas, though the panel rebuilds after every
// edit of the document.
TEST(GraphEditorInPanelTest, ADragStepRepaintsWhatItChangedOfTheCanvas)
{
    Composition shown = composition(2);
    shown.duration = seconds(10);
    // Nine keyframes a second apart on each layer. The first layer's values run 0, 37, 74, 11, 48
    // and so on, so the curve rises and falls all along and a needless repaint would have
    // something to cover.
    for (size_t i = 0; i < 2; ++i) {
        std::vector<Keyframe> keyframes;
        for (int k = 0; k <= 8; ++k)
            keyframes.emplace_back(seconds(k), PropertyValue::fromDouble((k * 37 + int(i) * 11) % 100));
        shown.layers.mutableAt(i).transform.opacity.setKeyframes(keyframes);
    }
    GraphPanel graph(shown);
    PanelFixture& fixture = graph.fixture;
    GraphEditorCanvas& canvas = *graph.canvas();
    const QPointF offset = canvas.inputs().offset;
    const GraphCanvasLayout laid =
        GraphCanvasLayout::make(canvas.inputs(), {}, std::nullopt, QRectF(offset, QSizeF(canvas.size())));
    // The keyframe at 3 s, with the value 11. Its neighbours are a second away on either side in a
    // composition of 10 s, so a small move leaves most of the curve as it was.
    const Keyframe& keyframe = fixture.shown().layers[0].transform.opacity.keyframes[3];
    std::optional<QPointF> at;
    for (const GraphCanvasLayout::Marker& marker : laid.markers) {
        if (marker.keyframe.id == keyframe.id)
            at = marker.centre - offset;
    }
    ASSERT_TRUE(at);

    send(canvas, QEvent::MouseButtonPress, *at, Qt::LeftButton, Qt::LeftButton);
    // The drag begins and settles before the log is installed, so what the press and first move
    // repaint is not counted against the steps.
    send(canvas, QEvent::MouseMove, *at + QPointF(4, 6), Qt::NoButton, Qt::LeftButton);
    fixture.settle();
    PaintLog log;
    canvas.installEventFilter(&log);
    for (int step = 1; step <= 3; ++step) {
        send(canvas, QEvent::MouseMove, *at + QPointF(4 + step, 6 + 2 * step), Qt::NoButton, Qt::LeftButton);
        // Settled after each step, so that its repaint is logged by itself and not merged with the
        // next one's.
        fixture.settle();
    }
    // Taken off before the release, whose own repaint is not under test. The last step was at (4 +
    // 3, 6 + 6), so the release at (7, 12) moves nothing further.
    canvas.removeEventFilter(&log);
    send(canvas, QEvent::MouseButtonRelease, *at + QPointF(7, 12), Qt::LeftButton, Qt::NoButton);

    // Without a single paint the loop below would check nothing and pass.
    ASSERT_FALSE(log.painted.empty());
    for (const QRect& painted : log.painted) {
        EXPECT_LT(painted.width(), canvas.width() / 2);
        // The steps go at most 7 across and 12 down from the marker's first place, so a margin of
        // 12 around that place is enough for each repaint to touch.
        EXPECT_TRUE(painted.intersects(QRectF(*at, QSizeF(1, 1)).toAlignedRect().adjusted(-12, -12, 12, 12)));
    }
}

} // namespace
