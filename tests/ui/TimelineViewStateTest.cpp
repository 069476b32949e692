/*
 * Checks the view settings of one timeline window: zoom, row height, unfolded property rows and
 * hidden graph curves, together with the editor action that brings a property's curves into view.
 * A setting is changed through its setter and then read back, and some tests also count the change
 * signals. The last test goes through the whole editor state, because showing curves touches the
 * layer, asset and keyframe selections as well as the timeline.
 */
#include "ui/state/EditorState.h"
#include "ui/state/TimelineMetrics.h"
#include "ui/state/TimelineViewState.h"

#include "document/PropertyAddress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double zoomIn = 1.4;
// The nearest double to 1 / 1.4, so a step in followed by a step out nearly cancels.
constexpr double zoomOut = 0.7142857142857143;

} // namespace

TEST(TimelineViewStateTest, ANewWindowHasTheDefaultZoomAndRows)
{
    const TimelineViewState timeline;
    EXPECT_EQ(timeline.pixelsPerSecond(), 90);
    EXPECT_EQ(timeline.timelineRowHeight(), 34);
    EXPECT_TRUE(timeline.isSnappingEnabled());
    EXPECT_TRUE(timeline.expandedPropertyRows().isEmpty());
    EXPECT_FALSE(timeline.isGraphEditorVisible());
    EXPECT_TRUE(timeline.hiddenGraphCurves().isEmpty());
}

TEST(TimelineViewStateTest, ZoomStepsStayWithinTheLimitsAndAreNeverSnapped)
{
    struct Case {
        double from;
        std::vector<double> factors;
        double expected;
    };
    // Results are limited after multiplying: 2800 × 1.4 = 3920 becomes 3000, and 2.5 × 0.714 =
    // 1.79 becomes 2. Going in and out from 90 leaves the rounding error in place, so the
    // comparison below is exact on purpose.
    const Case cases[] = {
        {2800, {zoomIn}, 3000},
        {2.5, {zoomOut}, 2},
        {90, {zoomIn, zoomOut}, 89.99999999999999},
        {90, {std::numeric_limits<double>::quiet_NaN()}, 2},
        {90, {std::numeric_limits<double>::infinity()}, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from);
        TimelineViewState timeline;
        timeline.setPixelsPerSecond(c.from);
        for (double factor : c.factors)
            timeline.zoomTimeline(factor);
        EXPECT_EQ(timeline.pixelsPerSecond(), c.expected);
    }
}

TEST(TimelineViewStateTest, ZoomAtALimitStillAnnouncesTheAssignment)
{
    TimelineViewState timeline;
    timeline.setPixelsPerSecond(3000);
    int signals = 0;
    // Connected after the first assignment, so only the zoom step is counted.
    QObject::connect(&timeline, &TimelineViewState::pixelsPerSecondChanged, [&] { ++signals; });
    timeline.zoomTimeline(zoomIn);
    EXPECT_EQ(timeline.pixelsPerSecond(), 3000);
    // The value was already 3000, so listeners must expect a signal without a change and not treat
    // it as proof of one.
    EXPECT_EQ(signals, 1);
}

TEST(TimelineViewStateTest, ZoomToFitUsesTheWidthBesideTheLayerList)
{
    struct Case {
        QMTime duration;
        double width;
        double expected;
    };
    // The limits apply after fitting: (250 - 240) / 1000 s is 0.01, raised to 2, and 1000 / 0.01 s
    // is 100000, lowered to 3000.
    const Case cases[] = {
        {QMTime::fromSeconds(10), 1240, 100},
        {QMTime::fromSeconds(10), 240, 90},      // no width beside the margin
        {QMTime(), 1240, 90},                    // empty duration
        {QMTime::fromSeconds(1000), 250, 2},     // clamped below
        {QMTime::fromSeconds(0.01), 1240, 3000}, // clamped above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration.seconds() << " s in " << c.width);
        EXPECT_DOUBLE_EQ(TimelineMetrics::zoomToFit(c.duration, c.width), c.expected);
    }
}

TEST(TimelineViewStateTest, TallRowsStartAtTheTallPreset)
{
    TimelineViewState timeline;
    for (TimelineRowHeight preset : allCases<TimelineRowHeight>()) {
        timeline.setTimelineRowHeight(points(preset));
        // Of the presets, only the tall one may count as tall, so a new preset at or above its
        // height would fail here.
        EXPECT_EQ(timeline.isShowingTallRows(), preset == TimelineRowHeight::tall) << rawValue(preset).toStdString();
    }
}

TEST(TimelineViewStateTest, PropertyRowsAndCurvesToggleOneKeyAtATime)
{
    TimelineViewState timeline;
    const QUuid layer = QUuid::createUuid();

    timeline.togglePropertyRows(layer);
    EXPECT_TRUE(timeline.isPropertyRowsExpanded(layer));
    timeline.togglePropertyRows(layer);
    EXPECT_FALSE(timeline.isPropertyRowsExpanded(layer));
    timeline.expandPropertyRows(layer);
    // Expanding twice leaves the rows open, where a second toggle would have closed them.
    timeline.expandPropertyRows(layer);
    EXPECT_TRUE(timeline.isPropertyRowsExpanded(layer));

    const QString key = PropertyAddress::transform(layer, LayerTransform::Channel::position).key();
    // A curve's key is its property's key plus a component suffix, so x and y of one position can
    // be hidden separately.
    const QString x = key + QStringLiteral("#x");
    const QString y = key + QStringLiteral("#y");
    timeline.setGraphCurve(x, false);
    EXPECT_FALSE(timeline.isGraphCurveVisible(x));
    // Only hidden keys are stored, so a curve that was never mentioned counts as visible.
    EXPECT_TRUE(timeline.isGraphCurveVisible(y));
    timeline.toggleGraphCurve(y);
    timeline.toggleGraphCurve(y);
    EXPECT_TRUE(timeline.isGraphCurveVisible(y));

    // Showing a visible curve changes nothing but is still announced.
    int signals = 0;
    QObject::connect(&timeline, &TimelineViewState::hiddenGraphCurvesChanged, [&] { ++signals; });
    timeline.setGraphCurve(y, true);
    EXPECT_EQ(signals, 1);
    // Hiding x survived all the changes to y.
    EXPECT_EQ(timeline.hiddenGraphCurves(), QSet<QString>{x});
    timeline.showAllGraphCurves();
    EXPECT_TRUE(timeline.hiddenGraphCurves().isEmpty());
}

TEST(TimelineViewStateTest, ShowingAPropertysCurvesSelectsItsLayerOnlyWhenNeeded)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const PropertyAddress opacityOfB = PropertyAddress::transform(b, LayerTransform::Channel::opacity);

    // Another layer selected: the property's layer becomes the only one.
    EditorState editor;
    // A reference to the editor's own selection, so the checks below see what showGraphCurves does
    // to it.
    SelectionState& selection = editor.selection();
    selection.selectLayer(a);
    selection.setSelectedKeyframes({QUuid::createUuid()});
    // This key belongs to no property in the test. Its disappearance below shows that all hidden
    // curves are cleared, not just those of the property being shown.
    editor.timelineView().setGraphCurve(QStringLiteral("anything#scalar"), false);
    editor.showGraphCurves(opacityOfB);
    EXPECT_EQ(selection.selectedLayerIDs(), QSet<QUuid>{b});
    EXPECT_EQ(selection.primaryLayerID(), b);
    EXPECT_TRUE(selection.selectedKeyframes().isEmpty());
    EXPECT_TRUE(editor.timelineView().hiddenGraphCurves().isEmpty());
    // Bringing curves into view does not open the graph editor; that stays a separate step for the
    // caller.
    EXPECT_FALSE(editor.timelineView().isGraphEditorVisible());

    // A media asset selected instead: it is deselected too.
    editor.selectAsset(QUuid::createUuid());
    editor.showGraphCurves(opacityOfB);
    EXPECT_TRUE(selection.selectedAssetIDs().isEmpty());
    EXPECT_EQ(selection.selectedLayerIDs(), QSet<QUuid>{b});

    // One of three selected layers: the selection and its primary stay.
    selection.selectLayers({c, b, a});
    selection.setSelectedKeyframes({QUuid::createUuid()});
    editor.showGraphCurves(opacityOfB);
    EXPECT_EQ(selection.selectedLayerIDs(), (QSet<QUuid>{a, b, c}));
    // The first layer in the list became the primary one, and it remains so although the curves
    // belong to b.
    EXPECT_EQ(selection.primaryLayerID(), c);
    // The keyframe selection is dropped even when the layer selection is left alone.
    EXPECT_TRUE(selection.selectedKeyframes().isEmpty());
}
