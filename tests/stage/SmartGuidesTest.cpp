#include "stage/overlays/SmartGuides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using namespace SmartGuides;

namespace {

const QSizeF canvas(1920, 1080);

Box box(double minX, double maxX, double minY, double maxY)
{
    return Box{minX, maxX, minY, maxY};
}

} // namespace

TEST(SmartGuidesTest, BoxFromCornersAndRows)
{
    EXPECT_FALSE(Box::fromCorners({}).has_value());
    EXPECT_EQ(*Box::fromCorners({{3, 4}}), box(3, 3, 4, 4));
    EXPECT_EQ(*Box::fromCorners({{10, 5}, {-2, 8}, {4, -1}}), box(-2, 10, -1, 8));
    // Touching is not sharing.
    EXPECT_FALSE(box(0, 10, 0, 10).sharesRow(box(20, 30, 10, 20)));
    EXPECT_TRUE(box(0, 10, 0, 10).sharesRow(box(20, 30, 9.9, 20)));
    EXPECT_FALSE(box(0, 10, 0, 10).sharesColumn(box(10, 30, 0, 10)));
    EXPECT_TRUE((Result{QPointF(3, 4), {}, {}}.isEmpty()));
}

TEST(SmartGuidesTest, AlignmentOffsetsFollowTheToleranceAndTheTieOrder)
{
    struct Case {
        const char* name;
        Box moving;
        std::vector<Box> others;
        double tolerance;
        QPointF offset;
    };
    const Case cases[] = {
        // Alone, the left edge 3 units right of the canvas edge.
        {"canvas edge in reach", box(3, 103, 500, 600), {}, 4, {-3, 0}},
        {"canvas edge out of reach", box(3, 103, 500, 600), {}, 2, {0, 0}},
        {"exactly at the tolerance", box(4, 104, 500, 600), {}, 4, {-4, 0}},
        {"just past it", box(4.0001, 104.0001, 500, 600), {}, 4, {0, 0}},
        // Both centres: x mid 960 within 2, y mid 540 within 3.
        {"canvas centre lines", box(862, 1062, 443, 643), {}, 4, {-2, -3}},
        // min at 5 pulls to 0 (-5); max at 1925 pulls to 1920 (-5): the
        // moving box's min wins the tie.
        {"tie: min before max", box(5, 105, 300, 400), {box(110, 200, 700, 800)}, 6, {-5, 0}},
        // A layer's edge 2 away on one side, the canvas 2 away on the
        // other: the canvas comes first.
        {"tie: canvas before layers", box(2, 50, 300, 400), {box(4, 54, 700, 800)}, 4, {-2, 0}},
        // A closer layer line wins over a farther canvas line.
        {"nearest wins", box(6, 50, 300, 400), {box(51, 151, 700, 800)}, 8, {1, 0}},
        // A tolerance of 0 still holds exact coincidences.
        {"zero tolerance", box(0, 100, 300, 400), {}, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const Result r = resolve(c.moving, c.others, canvas, c.tolerance);
        EXPECT_NEAR(r.offset.x(), c.offset.x(), 1e-9) << c.name;
        EXPECT_NEAR(r.offset.y(), c.offset.y(), 1e-9) << c.name;
    }
    // The zero-tolerance coincidence is still shown.
    EXPECT_FALSE(resolve(box(0, 100, 300, 400), {}, canvas, 0).alignments.empty());
    EXPECT_TRUE(resolve(box(3, 103, 500, 600), {}, canvas, 2).alignments.empty());
}

TEST(SmartGuidesTest, GuideLinesSpanTheBoxAndItsTargetAndMerge)
{
    // Against the canvas alone: the line runs over the union of the box and
    // the canvas on the other axis.
    Result r = resolve(box(3, 103, 1050, 1150), {}, canvas, 4);
    ASSERT_EQ(r.alignments.size(), 1u);
    EXPECT_EQ(r.alignments[0].axis, Axis::vertical);
    EXPECT_DOUBLE_EQ(r.alignments[0].value, 0);
    EXPECT_DOUBLE_EQ(r.alignments[0].from, 0);
    EXPECT_DOUBLE_EQ(r.alignments[0].to, 1150);

    // Left edges aligned with another layer's: a line over both boxes.
    r = resolve(box(300, 400, 500, 560), {box(301, 361, 100, 200)}, canvas, 4);
    ASSERT_FALSE(r.alignments.empty());
    EXPECT_EQ(r.alignments[0].axis, Axis::vertical);
    EXPECT_DOUBLE_EQ(r.alignments[0].value, 301);
    EXPECT_DOUBLE_EQ(r.alignments[0].from, 100);
    EXPECT_DOUBLE_EQ(r.alignments[0].to, 560);

    // A zero-width box: its three x lines are one line, merged.
    r = resolve(box(500, 500, 100, 200), {box(500, 600, 700, 800)}, canvas, 1);
    std::vector<Alignment> vertical;
    for (const Alignment& a : r.alignments) {
        if (a.axis == Axis::vertical)
            vertical.push_back(a);
    }
    ASSERT_EQ(vertical.size(), 1u);
    EXPECT_DOUBLE_EQ(vertical[0].from, 100);
    EXPECT_DOUBLE_EQ(vertical[0].to, 800);
}

TEST(SmartGuidesTest, EqualSpacingPullsAndShowsGaps)
{
    // A at 0…100, B at 200…300; dragged 123…173 with nothing to align to on
    // x: centred by +2, gaps 100…125 and 175…200.
    // The moving box's y lines (520, 567, 614) stay out of reach of A's and
    // B's (500, 550, 600) and the canvas's.
    Result r = resolve(box(123, 173, 520, 614), {box(40, 100, 500, 600), box(200, 260, 500, 600)}, canvas, 8);
    EXPECT_DOUBLE_EQ(r.offset.x(), 2);
    ASSERT_EQ(r.spacings.size(), 1u);
    EXPECT_EQ(r.spacings[0].axis, Axis::vertical);
    ASSERT_EQ(r.spacings[0].gaps.size(), 2u);
    EXPECT_EQ(r.spacings[0].gaps[0], Gap(100, 125));
    EXPECT_EQ(r.spacings[0].gaps[1], Gap(175, 200));
    EXPECT_DOUBLE_EQ(r.spacings[0].cross, 567);

    // After both, at the gap they have between them: pulled by 5.
    r = resolve(box(355, 395, 520, 614), {box(40, 100, 500, 600), box(200, 260, 500, 600)}, canvas, 8);
    EXPECT_DOUBLE_EQ(r.offset.x(), 5);
    ASSERT_EQ(r.spacings.size(), 1u);
    EXPECT_EQ(r.spacings[0].gaps[0], Gap(100, 200));
    EXPECT_EQ(r.spacings[0].gaps[1], Gap(260, 360));
    // Exactly the tolerance away: still pulled.
    r = resolve(box(352, 392, 520, 614), {box(40, 100, 500, 600), box(200, 260, 500, 600)}, canvas, 8);
    EXPECT_DOUBLE_EQ(r.offset.x(), 8);
    EXPECT_EQ(r.spacings.size(), 1u);
    // Just out of reach: not pulled, and the unequal gaps show nothing.
    r = resolve(box(350, 390, 520, 614), {box(40, 100, 500, 600), box(200, 260, 500, 600)}, canvas, 8);
    EXPECT_DOUBLE_EQ(r.offset.x(), 0);
    EXPECT_TRUE(r.spacings.empty());
}

TEST(SmartGuidesTest, EqualGapsWithinOneUnitAreShownAndOthersNot)
{
    struct Case {
        double second;
        bool shown;
    };
    // A to B is 100; B to the moving box 99.5, 99 and 100.9.
    for (const Case& c : {Case{362.5, true}, Case{362, false}, Case{363.9, true}}) {
        const std::vector<Box> others{box(37, 100, 513, 611), box(200, 263, 513, 611)};
        const Result r = resolve(box(c.second, c.second + 57, 517, 607), others, canvas, 0);
        EXPECT_EQ(!r.spacings.empty(), c.shown) << c.second;
    }
    // A neighbour that only touches the moving box's bottom is no neighbour.
    const Result touching =
        resolve(box(363, 420, 517, 607), {box(37, 100, 513, 611), box(200, 263, 607, 700)}, canvas, 0);
    EXPECT_TRUE(touching.spacings.empty());
    // Gaps of 0.5 or less never show.
    const Result tight =
        resolve(box(263.5, 300, 517, 607), {box(37, 100, 513, 611), box(100.5, 263, 513, 611)}, canvas, 0);
    EXPECT_TRUE(tight.spacings.empty());
}

TEST(SmartGuidesTest, AlignmentInReachStopsTheSpacingPull)
{
    // The spacing pull would need +2, but the left edge is 3 from a line of
    // a third box out of the row: the alignment wins.
    const std::vector<Box> others{box(40, 100, 500, 600), box(200, 260, 500, 600), box(126, 226, 900, 950)};
    const Result r = resolve(box(123, 173, 520, 614), others, canvas, 8);
    EXPECT_DOUBLE_EQ(r.offset.x(), 3);
}

// The boxes put in order once for a drag snap as a walk over every box in
// its order does: the nearest line within the tolerance (the first of
// equally near ones), and each guide line to the first box it meets.
TEST(SmartGuidesTest, OrderedTargetsSnapAsAWalkOverEveryBox)
{
    const auto lines = [](const Box& b, bool vertical) {
        return vertical ? std::array<double, 3>{b.minX, b.midX(), b.maxX}
                        : std::array<double, 3>{b.minY, b.midY(), b.maxY};
    };
    const Box frame = box(0, canvas.width(), 0, canvas.height());
    unsigned seed = 7;
    const auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(range));
    };
    for (int round = 0; round < 40; ++round) {
        // Boxes on a coarse grid, so that many lines are equal or equally near.
        std::vector<Box> others;
        for (int i = 0; i < 60; ++i) {
            const double x = 40.0 * next(40) + next(3);
            const double y = 30.0 * next(30) + next(3);
            others.push_back(box(x, x + 20.0 * (1 + next(6)), y, y + 15.0 * (1 + next(6))));
        }
        const double x = 20.0 * next(80) + 0.5 * next(20);
        const double y = 15.0 * next(60) + 0.5 * next(20);
        const Box moving = box(x, x + 60, y, y + 45);
        const double tolerance = 1 + next(8);
        const Result result = resolveAmong(moving, Targets(others), canvas, tolerance);
        for (const bool vertical : {true, false}) {
            // The walk: the frame, then every box in order.
            std::optional<double> best;
            for (const double m : lines(moving, vertical)) {
                const auto consider = [&](const Box& target) {
                    for (const double c : lines(target, vertical)) {
                        const double d = c - m;
                        if (std::abs(d) <= tolerance && (!best || std::abs(d) < std::abs(*best)))
                            best = d;
                    }
                };
                consider(frame);
                for (const Box& other : others)
                    consider(other);
            }
            if (best) {
                EXPECT_EQ(vertical ? result.offset.x() : result.offset.y(), *best) << round;
            }
        }
        // Each guide line of the snapped box spans it and the first box it meets.
        const Box snapped = moving.offsetBy(result.offset.x(), result.offset.y());
        for (const Alignment& a : result.alignments) {
            const bool vertical = a.axis == Axis::vertical;
            std::optional<Box> target;
            const auto meets = [&](const Box& b) {
                const auto at = lines(b, vertical);
                return std::any_of(at.begin(), at.end(), [&](double t) { return std::abs(t - a.value) < 0.5; });
            };
            if (meets(frame))
                target = frame;
            for (size_t i = 0; !target && i < others.size(); ++i) {
                if (meets(others[i]))
                    target = others[i];
            }
            ASSERT_TRUE(target) << round;
            const double from = vertical ? std::min(snapped.minY, target->minY) : std::min(snapped.minX, target->minX);
            EXPECT_LE(a.from, from) << round;
        }
    }
}

// The boxes beside a moving one, found by a search over the boxes in order
// along the other axis, are those a walk over every box finds, in the
// boxes' order: boxes of very different sizes (one reaching far back over
// many that start after it), touching edges, empty and negative ones.
TEST(SmartGuidesTest, BoxesBesideAreThoseAWalkOverEveryBoxFinds)
{
    unsigned seed = 11;
    const auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(range));
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<Box> others;
        const int count = next(80);
        for (int i = 0; i < count; ++i) {
            const double x = 16.0 * next(60) - 200;
            const double y = 16.0 * next(40) - 100;
            // Every fourth round the boxes mostly overlap (frame-sized ones).
            const bool large = round % 4 == 0 ? i % 3 != 0 : (i % 17 == 0 || i % 13 == 0);
            const double w = large ? 1200 : 16.0 * next(6);
            const double h = large ? 900 : 16.0 * next(6);
            others.push_back(box(x, x + w, y, y + h));
        }
        const Targets targets(others);
        for (int m = 0; m < 10; ++m) {
            const double x = 8.0 * next(140) - 250;
            const double y = 8.0 * next(100) - 150;
            const Box moving = box(x, x + 8.0 * next(12), y, y + 8.0 * next(12));
            for (const Axis axis : {Axis::vertical, Axis::horizontal}) {
                std::vector<size_t> walked;
                for (size_t i = 0; i < others.size(); ++i) {
                    if (axis == Axis::vertical ? moving.sharesRow(others[i]) : moving.sharesColumn(others[i]))
                        walked.push_back(i);
                }
                EXPECT_EQ(targets.beside(moving, axis), walked) << round << " " << m;
                std::vector<size_t> byLow;
                for (const size_t i : targets.byLow(axis)) {
                    if (std::find(walked.begin(), walked.end(), i) != walked.end())
                        byLow.push_back(i);
                }
                EXPECT_EQ(targets.besideByLow(moving, axis), byLow) << round << " " << m;
            }
        }
    }
}
