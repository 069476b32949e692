#include "ui/state/EditorState.h"
#include "ui/state/TimelineMetrics.h"

#include "document/PropertyAddress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double zoomIn = 1.4;
constexpr double zoomOut = 0.7142857142857143;

} // namespace

TEST(TimelineViewStateTest, ZoomStepsStayWithinTheLimitsAndAreNeverSnapped)
{
    struct Case {
        double from;
        std::vector<double> factors;
        double expected;
    };
    const Case cases[] = {
        {2800, {zoomIn}, 3000},
        {2.5, {zoomOut}, 2},
        {90, {zoomIn, zoomOut}, 89.99999999999999},
        {90, {std::numeric_limits<double>::quiet_NaN()}, 2},
        {90, {std::numeric_limits<double>::infinity()}, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from);
        EditorState editor;
        editor.setPixelsPerSecond(c.from);
        for (double factor : c.factors)
            editor.zoomTimeline(factor);
        EXPECT_EQ(editor.pixelsPerSecond(), c.expected);
    }
}

TEST(TimelineViewStateTest, ZoomAtALimitStillAnnouncesTheAssignment)
{
    EditorState editor;
    editor.setPixelsPerSecond(3000);
    int signals = 0;
    QObject::connect(&editor, &EditorState::pixelsPerSecondChanged, [&] { ++signals; });
    editor.zoomTimeline(zoomIn);
    EXPECT_EQ(editor.pixelsPerSecond(), 3000);
    EXPECT_EQ(signals, 1);
}

TEST(TimelineViewStateTest, ZoomToFitUsesTheWidthBesideTheLayerList)
{
    struct Case {
        QMTime duration;
        double width;
        double expected;
    };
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
    EditorState editor;
    for (TimelineRowHeight preset : allCases<TimelineRowHeight>()) {
        editor.setTimelineRowHeight(points(preset));
        EXPECT_EQ(editor.isShowingTallRows(), preset == TimelineRowHeight::tall) << rawValue(preset).toStdString();
    }
}

TEST(TimelineViewStateTest, PropertyRowsAndCurvesToggleOneKeyAtATime)
{
    EditorState editor;
    const QUuid layer = QUuid::createUuid();

    editor.togglePropertyRows(layer);
    EXPECT_TRUE(editor.isPropertyRowsExpanded(layer));
    editor.togglePropertyRows(layer);
    EXPECT_FALSE(editor.isPropertyRowsExpanded(layer));
    editor.expandPropertyRows(layer);
    editor.expandPropertyRows(layer);
    EXPECT_TRUE(editor.isPropertyRowsExpanded(layer));

    const QString key = PropertyAddress::transform(layer, LayerTransform::Channel::position).key();
    const QString x = key + QStringLiteral("#x");
    const QString y = key + QStringLiteral("#y");
    editor.setGraphCurve(x, false);
    EXPECT_FALSE(editor.isGraphCurveVisible(x));
    EXPECT_TRUE(editor.isGraphCurveVisible(y));
    editor.toggleGraphCurve(y);
    editor.toggleGraphCurve(y);
    EXPECT_TRUE(editor.isGraphCurveVisible(y));

    // Showing a visible curve changes nothing but is still announced.
    int signals = 0;
    QObject::connect(&editor, &EditorState::hiddenGraphCurvesChanged, [&] { ++signals; });
    editor.setGraphCurve(y, true);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(editor.hiddenGraphCurves(), QSet<QString>{x});
    editor.showAllGraphCurves();
    EXPECT_TRUE(editor.hiddenGraphCurves().isEmpty());
}

TEST(TimelineViewStateTest, ShowingAPropertysCurvesSelectsItsLayerOnlyWhenNeeded)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const PropertyAddress opacityOfB = PropertyAddress::transform(b, LayerTransform::Channel::opacity);

    // Another layer selected: the property's layer becomes the only one.
    EditorState editor;
    editor.selectLayer(a);
    editor.setSelectedKeyframes({QUuid::createUuid()});
    editor.setGraphCurve(QStringLiteral("anything#scalar"), false);
    editor.showGraphCurves(opacityOfB);
    EXPECT_EQ(editor.selectedLayerIDs(), QSet<QUuid>{b});
    EXPECT_EQ(editor.primaryLayerID(), b);
    EXPECT_TRUE(editor.selectedKeyframes().isEmpty());
    EXPECT_TRUE(editor.hiddenGraphCurves().isEmpty());
    EXPECT_FALSE(editor.isGraphEditorVisible());

    // A media asset selected instead: it is deselected too.
    editor.selectAsset(QUuid::createUuid());
    editor.showGraphCurves(opacityOfB);
    EXPECT_TRUE(editor.selectedAssetIDs().isEmpty());
    EXPECT_EQ(editor.selectedLayerIDs(), QSet<QUuid>{b});

    // One of three selected layers: the selection and its primary stay.
    editor.selectLayers({c, b, a});
    editor.setSelectedKeyframes({QUuid::createUuid()});
    editor.showGraphCurves(opacityOfB);
    EXPECT_EQ(editor.selectedLayerIDs(), (QSet<QUuid>{a, b, c}));
    EXPECT_EQ(editor.primaryLayerID(), c);
    EXPECT_TRUE(editor.selectedKeyframes().isEmpty());
}
