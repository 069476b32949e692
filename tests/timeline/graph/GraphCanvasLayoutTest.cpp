// What the graph editor's canvas lays out from its inputs: the plot
// rectangle, the grid, the samples of each line and the editable segments.

#include "timeline/graph/GraphCanvasLayout.h"
#include "ui/keyframes/KeyframeFixtures.h"
#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

TEST(GraphCanvasLayoutTest, SamplesFollowTheContentWidthWithinLimits)
{
    // One sample for every two points of width, rounded down: 301 gives 150 and 3999 gives 1999.
    // Results are held between 16 and 2000, so a width of 20 gives 16 instead of 10, and 10000
    // gives 2000 instead of 5000. An infinite width falls back to the minimum, not to the cap.
    const struct {
        double width;
        int samples;
    } cases[] = {{300, 150},
                 {301, 150},
                 {20, 16},
                 {0, 16},
                 {10000, 2000},
                 {3999, 1999},
                 {std::numeric_limits<double>::infinity(), 16}};
    for (const auto& entry : cases)
        EXPECT_EQ(GraphCanvasLayout::sampleCount(entry.width), entry.samples) << entry.width;
}

TEST(GraphCanvasLayoutTest, ThePlotKeepsItsPaddingAndTheGridQuartersIt)
{
    GraphCanvasInputs inputs;
    inputs.width = 300;
    inputs.height = 200;
    const GraphCanvasLayout layout = GraphCanvasLayout::make(inputs, {}, std::nullopt, QRectF(0, 0, 300, 200));
    // 16 points stay free above and below, leaving 200 - 32 = 168. A quarter of that is 42, which
    // gives grid lines at 16, 58, 100, 142 and 184, both edges included.
    EXPECT_EQ(layout.plot.rect, QRectF(0, 16, 300, 168));
    EXPECT_EQ(layout.gridLines, (std::vector<double>{16, 58, 100, 142, 184}));
    // A low canvas still gets a plot 12 high, running past its bottom.
    inputs.height = 30;
    // With a height of 30 the padding would leave -2, so the minimum of 12 applies and the plot
    // ends at 28, inside what would be the bottom padding.
    EXPECT_EQ(GraphCanvasLayout::plotFor(inputs).rect, QRectF(0, 16, 300, 12));
}

TEST(GraphCanvasLayoutTest, LinesAreSampledOverThePlotRangeWhereTheyShow)
{
    GraphCanvasInputs inputs;
    inputs.curves = {GraphCurve(PropertyAddress::audioVolume(QUuid::createUuid()), GraphComponent::scalar,
                                keyframefixtures::numbers({0, 100, 50}), QMTheme::Palette::Channel::audio())};
    inputs.pixelsPerSecond = 100;
    inputs.plotRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(3));
    inputs.width = 300;
    inputs.height = 200;
    // All on show: every one of the 150 steps.
    const GraphCanvasLayout whole = GraphCanvasLayout::make(inputs, {}, std::nullopt, QRectF(0, 0, 300, 200));
    // 150 steps need 151 points, as the path also holds its starting point.
    ASSERT_EQ(whole.lines[0].elementCount(), 151);
    // The value 0 sits 14/128 of the way up from the plot's bottom at 184. That fits a range from
    // -14 to 114, the values 0 to 100 with 14 added at either end.
    EXPECT_EQ(QPointF(whole.lines[0].elementAt(0)), QPointF(0, 184 - 14.0 / 128 * 168));
    EXPECT_NEAR(whole.lines[0].elementAt(150).x, 300, 1e-6);

    // A wide timeline scrolled far: only the steps on show, and one beyond
    // each edge, with points where the whole line would have them.
    inputs.width = 30000;
    // The range grows with the width, so 300 s at 100 points per second still fill the 30000
    // points.
    inputs.plotRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(300));
    const GraphCanvasLayout part = GraphCanvasLayout::make(inputs, {}, std::nullopt, QRectF(15000, 0, 300, 200));
    const QPainterPath& line = part.lines[0];
    ASSERT_GE(line.elementCount(), 2);
    EXPECT_LE(line.elementAt(0).x, 15000);
    EXPECT_GE(line.elementAt(line.elementCount() - 1).x, 15300);
    // The 300 visible points take about 20 steps, plus one beyond each edge. The bound is loose,
    // but far below the 2001 points of the whole line.
    EXPECT_LT(line.elementCount(), 40);
    // The full width would ask for 15000 samples and is capped at 2000, so a step is 30000 / 2000
    // = 15 points. Steps taken from the visible part alone would be smaller and would shift the
    // points while scrolling.
    EXPECT_NEAR(line.elementAt(1).x - line.elementAt(0).x, 15, 1e-6);
}

TEST(GraphCanvasLayoutTest, HandlesShowForSelectedBezierKeyframesWithAFollowingKeyframe)
{
    AnimatedProperty property = keyframefixtures::numbers({0, 10, 20, 30}, InterpolationMode::bezier);
    // Set before the curve is built from the property, so that the curve sees the linear mode.
    property.keyframes[1].mode = InterpolationMode::linear;
    const GraphCurve curve(PropertyAddress::audioVolume(QUuid::createUuid()), GraphComponent::scalar, property,
                           QMTheme::Palette::Channel::audio());
    const std::vector<Keyframe>& k = property.keyframes;
    // Reduces the segments to the IDs of their first keyframes, since that is the keyframe whose
    // mode and selection decide.
    const auto segmentStarts = [&](QSet<QUuid> selected) {
        std::vector<QUuid> starts;
        for (const GraphSegment& segment : GraphCanvasLayout::editableSegments(curve, selected))
            starts.push_back(segment.from.id);
        return starts;
    };
    EXPECT_TRUE(segmentStarts({}).empty());
    // The linear keyframe and the last one start no segment.
    EXPECT_EQ(segmentStarts({k[0].id, k[1].id, k[2].id, k[3].id}), (std::vector<QUuid>{k[0].id, k[2].id}));
    // Selecting one keyframe gives just the segment that starts there, not the one that leads up
    // to it.
    EXPECT_EQ(segmentStarts({k[2].id}), std::vector<QUuid>{k[2].id});
}

// A layout made from an earlier one takes over what did not change and is
// the layout made afresh, whatever changed: one curve's keyframes, its
// colour, the selection, the held ranges or the plot.
TEST(GraphCanvasLayoutTest, ALayoutFromAnEarlierOneIsTheLayoutMadeAfresh)
{
    // A new ID for each curve keeps their addresses apart, although they all stand for the same
    // kind of property.
    const auto curve = [](std::vector<double> values, QColor color) {
        return GraphCurve(PropertyAddress::audioVolume(QUuid::createUuid()), GraphComponent::scalar,
                          keyframefixtures::numbers(values, InterpolationMode::bezier), color);
    };
    GraphCanvasInputs inputs;
    inputs.curves = {curve({0, 100, 50}, Qt::red), curve({10, 20, 30}, Qt::green), curve({5, 5, 80}, Qt::blue)};
    inputs.pixelsPerSecond = 100;
    inputs.plotRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(3));
    inputs.width = 300;
    inputs.height = 200;
    const QRectF visible(0, 0, 300, 200);
    QSet<QUuid> selected{inputs.curves[1].keyframes()[0].id, inputs.curves[2].keyframes()[1].id};
    // Without a value no ranges are held. Entries are keyed by curve ID, so one curve can be held
    // while the others follow their keyframes.
    std::optional<QHash<QString, GraphValueRange>> held;

    // The sizes are asserted before the loops index both layouts. keptLines is left out because it
    // tells how a layout was made, which differs between the two by design.
    const auto expectSame = [](const GraphCanvasLayout& a, const GraphCanvasLayout& b, const char* name) {
        EXPECT_EQ(a.ranges, b.ranges) << name;
        ASSERT_EQ(a.lines.size(), b.lines.size()) << name;
        for (size_t c = 0; c < a.lines.size(); ++c)
            EXPECT_EQ(a.lines[c], b.lines[c]) << name << " line " << c;
        ASSERT_EQ(a.markers.size(), b.markers.size()) << name;
        for (size_t m = 0; m < a.markers.size(); ++m) {
            EXPECT_EQ(a.markers[m].curve, b.markers[m].curve) << name;
            EXPECT_EQ(a.markers[m].keyframe, b.markers[m].keyframe) << name;
            EXPECT_EQ(a.markers[m].centre, b.markers[m].centre) << name;
            EXPECT_EQ(a.markers[m].isSelected, b.markers[m].isSelected) << name;
        }
        ASSERT_EQ(a.handles.size(), b.handles.size()) << name;
        for (size_t h = 0; h < a.handles.size(); ++h) {
            // Handles are compared by curve address, starting keyframe and the positions of both
            // knobs.
            EXPECT_EQ(a.handles[h].address(), b.handles[h].address()) << name;
            EXPECT_EQ(a.handles[h].segment().from, b.handles[h].segment().from) << name;
            EXPECT_EQ(a.handles[h].knobPosition(GraphEasingHandles::Knob::out),
                      b.handles[h].knobPosition(GraphEasingHandles::Knob::out))
                << name;
            EXPECT_EQ(a.handles[h].knobPosition(GraphEasingHandles::Knob::in),
                      b.handles[h].knobPosition(GraphEasingHandles::Knob::in))
                << name;
        }
    };

    // The steps change the shared inputs in place and build on each other, so their order matters:
    // the last two expect two lines because a curve has been removed by then. An entry in kept
    // tells whether that curve's line was taken over from the earlier layout. Colour and selection
    // leave the lines alone, while moved keyframes or a new plot height force new ones.
    const struct {
        const char* name;
        std::function<void()> change;
        std::vector<bool> kept;
    } steps[] = {
        {"a keyframe of the middle curve moved",
         [&] { inputs.curves[1].property.keyframes[1].value = PropertyValue::fromDouble(25); },
         {true, false, true}},
        {"nothing changed", [] {}, {true, true, true}},
        {"ranges held, then a keyframe moved past them",
         [&] {
             held = QHash<QString, GraphValueRange>{{inputs.curves[2].id(), GraphValueRange{0, 200}}};
             inputs.curves[2].property.keyframes[2].value = PropertyValue::fromDouble(300);
         },
         {true, true, false}},
        {"the held range kept while its curve moves on",
         [&] { inputs.curves[2].property.keyframes[0].value = PropertyValue::fromDouble(-40); },
         {true, true, false}},
        {"a colour changed", [&] { inputs.curves[0].color = Qt::yellow; }, {true, true, true}},
        {"the selection changed", [&] { selected = {inputs.curves[0].keyframes()[1].id}; }, {true, true, true}},
        {"a curve gone", [&] { inputs.curves.erase(inputs.curves.begin()); }, {false, false}},
        {"a taller plot", [&] { inputs.height = 260; }, {false, false}},
    };
    // A copy, because the steps modify inputs itself and the earlier layout has to be paired with
    // the inputs it was made from.
    GraphCanvasInputs before = inputs;
    GraphCanvasLayout earlier = GraphCanvasLayout::make(inputs, selected, held, visible);
    for (const auto& step : steps) {
        step.change();
        const GraphCanvasLayout made =
            GraphCanvasLayout::make(inputs, selected, held, visible, GraphCanvasLayout::Earlier{before, earlier});
        // The second layout gets no earlier one, so it is computed in full and serves as the
        // reference.
        expectSame(made, GraphCanvasLayout::make(inputs, selected, held, visible), step.name);
        // Equal layouts alone would not show that anything was reused, so the reuse is checked
        // separately.
        EXPECT_EQ(made.keptLines, step.kept) << step.name;
        // Both are replaced together. Each layout then builds on the one before, so a mistake in
        // reuse would carry on into later steps.
        before = inputs;
        earlier = made;
    }
}

TEST(GraphCanvasLayoutTest, HugeFiniteValuesStayInsideThePlot)
{
    // The distance from -largest to largest overflows a double to infinity, and dividing by it or
    // subtracting it would give positions that are zero or not a number.
    const double largest = std::numeric_limits<double>::max();
    const GraphCurve curve(PropertyAddress::audioPan(QUuid::createUuid()), GraphComponent::scalar,
                           keyframefixtures::numbers({largest, -largest, 1e308}), QMTheme::Palette::Channel::audio());
    GraphCanvasInputs inputs;
    inputs.curves = {curve};
    inputs.plotRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(2));
    inputs.width = 300;
    inputs.height = 200;
    const GraphCanvasLayout layout = GraphCanvasLayout::make(inputs, {}, std::nullopt, QRectF(0, 0, 300, 200));
    for (const GraphCanvasLayout::Marker& marker : layout.markers)
        EXPECT_TRUE(std::isfinite(marker.centre.y()));
    const QRectF bounds = layout.lines[0].boundingRect();
    // Comparisons with a value that is not a number are false, so such a bound fails here too. 16
    // and 184 are the plot's top and bottom for a height of 200.
    EXPECT_TRUE(bounds.top() >= 16 && bounds.bottom() <= 184);
}

} // namespace
