/*
 * Checks how a point on the stage finds its layer, from the bare geometry up to selection by
 * clicking. The first tests call the polygon functions with hand-made corners; the next ones ask
 * for the layer at a point, which depends on the layer's transform, parent, time range and state.
 * The last ones go through the overlay, where a click passes the repeat filter before it changes
 * the selection. Corners are in view points, listed from the bottom-left by way of the
 * bottom-right, and layer 0 is the topmost.
 */
#include "stage/overlays/StageHitTest.h"

#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

using namespace stageoverlay;
using namespace StageHitTest;

namespace {

const std::vector<QPointF> square{{100, 100}, {200, 100}, {200, 200}, {100, 200}};

// Takes its argument by value, so the shared square keeps its order for the other tests.
std::vector<QPointF> reversed(std::vector<QPointF> points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

} // namespace

TEST(StageHitTestTest, PointInConvexQuadTakesEitherWindingEdgesAndCorners)
{
    struct Case {
        QPointF point;
        bool inside;
    };
    // The border belongs to the quad: x = 100 is inside, x = 99.9 is not. Both windings must agree
    // because a flipped layer lists its corners the other way round.
    const Case cases[] = {
        {{150, 150}, true},   {{100, 150}, true},    {{100, 100}, true},  {{200, 200}, true},
        {{99.9, 150}, false}, {{150, 200.1}, false}, {{300, 300}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointInConvexQuad(c.point, square), c.inside) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(pointInConvexQuad(c.point, reversed(square)), c.inside) << "reversed";
    }
    // A diamond (a square turned by 45°): inside its bounds but outside it.
    const std::vector<QPointF> diamond{{150, 100}, {200, 150}, {150, 200}, {100, 150}};
    EXPECT_TRUE(pointInConvexQuad({150, 150}, diamond));
    // The diamond holds points whose distances from (150, 150) on the two axes add up to at most
    // 50. For (105, 105) they are 45 + 45 = 90.
    EXPECT_FALSE(pointInConvexQuad({105, 105}, diamond));
    // Degenerate quads decide nothing and count as outside; other counts never hit.
    const std::vector<QPointF> point(4, QPointF(150, 150));
    EXPECT_FALSE(pointInConvexQuad({150, 150}, point));
    const std::vector<QPointF> line{{100, 100}, {200, 100}, {300, 100}, {150, 100}};
    // The point lies on the line through all four corners, so it is on neither side of any edge.
    // Taking "on no wrong side" as inside would let a collapsed layer catch clicks.
    EXPECT_FALSE(pointInConvexQuad({150, 100}, line));
    // The point is well within this triangle, so it is the count of three corners alone that makes
    // the answer no.
    EXPECT_FALSE(pointInConvexQuad({150, 150}, {{100, 100}, {200, 100}, {150, 200}}));
}

TEST(StageHitTestTest, InsetExpandAndHitShape)
{
    // Zero or negative amounts, and fewer than three corners, give the polygon back unchanged.
    EXPECT_EQ(insetConvexPolygon(square, 0), square);
    EXPECT_EQ(insetConvexPolygon(square, -3), square);
    const std::vector<QPointF> pair{{0, 0}, {10, 10}};
    EXPECT_EQ(insetConvexPolygon(pair, 5), pair);
    // Each corner moves 20 along the line to the centre.
    const std::vector<QPointF> inset = insetConvexPolygon(square, 20 * std::sqrt(2.0));
    EXPECT_NEAR(inset[0].x(), 120, 1e-9);
    EXPECT_NEAR(inset[0].y(), 120, 1e-9);
    EXPECT_NEAR(inset[2].x(), 180, 1e-9);
    // An inset beyond every vertex puts them all on the centre.
    for (const QPointF& p : insetConvexPolygon(square, 500))
        EXPECT_EQ(p, QPointF(150, 150));
    const std::vector<QPointF> grown = expand(square, 50 * std::sqrt(2.0));
    EXPECT_NEAR(grown[0].x(), 50, 1e-9);
    EXPECT_NEAR(grown[2].y(), 250, 1e-9);
    EXPECT_EQ(expand(pair, 10), pair);
    EXPECT_TRUE(quadHitShape(pair, 0).isEmpty());
    EXPECT_TRUE(quadHitShape(square, 0).contains(QPointF(150, 150)));
    // The point is inside the square, but the second argument takes a border away and it no longer
    // counts.
    EXPECT_FALSE(quadHitShape(square, 40).contains(QPointF(105, 105)));
}

TEST(StageHitTestTest, RotationHandleSitsBeyondTheTopEdge)
{
    // Top edge (200, 250)–(400, 250), bottom at y = 350.
    const std::vector<QPointF> upright{{200, 350}, {400, 350}, {400, 250}, {200, 250}};
    // The handle stands 26 points outside the edge between corners 2 and 3: 250 - 26 = 224. In the
    // turned quad that edge is at x = 350, which gives 376.
    EXPECT_EQ(rotationHandlePoint(upright, {300, 250}), QPointF(300, 224));
    // Turned a quarter: the old top edge now faces right.
    const std::vector<QPointF> turned{{250, 400}, {250, 200}, {350, 200}, {350, 400}};
    const QPointF handle = rotationHandlePoint(turned, {350, 300});
    EXPECT_NEAR(handle.x(), 376, 1e-9);
    EXPECT_NEAR(handle.y(), 300, 1e-9);
    // A quad of zero size: straight up.
    EXPECT_EQ(rotationHandlePoint(std::vector<QPointF>(4, QPointF(10, 40)), {10, 40}), QPointF(10, 14));
    // Without corners there is no edge to point away from, so the fallback is the same as for a
    // quad of zero size: 40 - 26 = 14.
    EXPECT_EQ(rotationHandlePoint({}, {10, 40}), QPointF(10, 14));
}

TEST(StageHitTestTest, LayerAtTakesTheTopmostHittableLayer)
{
    // Composition y up; view y = 300 − y.
    Layer top = solid(150, 150, 100, 100, QStringLiteral("Top"));
    Layer below = solid(170, 150, 100, 100, QStringLiteral("Below"));
    Stage s({top, below});
    // At a scale of 1 and a view as large as the composition, view and composition points differ
    // only in the direction of y. Top covers x from 100 to 200 and Below from 120 to 220, so 210
    // can only hit Below.
    const auto hitName = [&](const QPointF& point, const QMTime& t = QMTime::zero) {
        const Layer* layer = layerAt(point, s.composition, s.document().project(), t,
                                     ViewerGeometry(compositionSize, compositionSize, 1.0));
        return layer ? layer->name : QStringLiteral("none");
    };
    EXPECT_EQ(hitName({150, 150}), QStringLiteral("Top"));
    EXPECT_EQ(hitName({210, 150}), QStringLiteral("Below"));
    EXPECT_EQ(hitName({10, 10}), QStringLiteral("none"));

    struct Case {
        const char* name;
        std::function<void(Layer&)> change;
        QString hit;
        double seconds = 0;
    };
    // A range of one second from the given start. Its end is excluded: at t = 1 a layer from 0 to
    // 1 is gone and one from 1 to 2 has just begun.
    const auto from = [](double start) { return QMTimeRange(QMTime::fromSeconds(start), QMTime::fromSeconds(1)); };
    // Each change is made to Top alone, and (150, 150) lies in both layers. "Below" therefore
    // means that Top was passed over, not that the search ended there.
    const Case cases[] = {
        {"hidden", [](Layer& l) { l.isEnabled = false; }, QStringLiteral("Below")},
        {"locked", [](Layer& l) { l.isLocked = true; }, QStringLiteral("Below")},
        {"at its end time", [&](Layer& l) { l.timeRange = from(0); }, QStringLiteral("Below"), 1},
        {"at its start time", [&](Layer& l) { l.timeRange = from(1); }, QStringLiteral("Top"), 1},
        {"turned 45°", [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(45); },
         QStringLiteral("Top")},
        {"flipped", [](Layer& l) { l.transform.flipHorizontally = true; }, QStringLiteral("Top")},
        {"scaled to nothing", [](Layer& l) { l.transform.scale = AnimatedProperty::fromPoint(0, 0); },
         QStringLiteral("Below")},
        {"audio", [](Layer& l) { l.content = LayerContent::audio(QUuid::createUuid()); }, QStringLiteral("Below")},
    };
    for (const Case& c : cases) {
        // Each case changes a copy, so a change can't leak into the next case or into the stage.
        Composition changed = s.composition;
        c.change(changed.layers.mutableAt(0));
        const QMTime t = QMTime::fromSeconds(c.seconds);
        const Layer* layer = layerAt({150, 150}, changed, s.document().project(), t,
                                     ViewerGeometry(compositionSize, compositionSize, 1.0));
        EXPECT_EQ(layer ? layer->name : QStringLiteral("none"), c.hit) << c.name;
    }
    // Turned by 45°, the corner of its bounds is no longer inside it.
    Composition turned = s.composition;
    turned.layers.mutableAt(0).transform.rotation = AnimatedProperty::fromDouble(45);
    turned.layers.mutableAt(1).isEnabled = false;
    // The turned layer reaches 50 × √2, about 70.7, from its centre, counted as the sum of both
    // axes. The point is at 45 + 45 = 90, though it was inside before the turn.
    EXPECT_EQ(layerAt({105, 105}, turned, s.document().project(), QMTime::zero,
                      ViewerGeometry(compositionSize, compositionSize, 1.0)),
              nullptr);
}

TEST(StageHitTestTest, LayerAtFollowsTheParentChain)
{
    // Unparented, the child would sit around the canvas's bottom-left corner.
    Layer parent = solid(300, 200, 20, 20, QStringLiteral("Parent"));
    // A disabled parent can't be hit, but its transform must still carry the child.
    parent.isEnabled = false;
    Layer child = solid(20, 20, 40, 40, QStringLiteral("Child"));
    child.parentLayerID = parent.id;
    Stage s({child, parent});
    const ViewerGeometry geometry(compositionSize, compositionSize, 1.0);
    const std::optional<std::vector<QPointF>> corners =
        layerCorners(s.layer(0), s.composition, s.document().project(), QMTime::zero, geometry);
    ASSERT_TRUE(corners);
    // Corners 0 and 2 are opposite each other, so their midpoint is the layer's centre whatever
    // the transform does.
    const QPointF centre = ((*corners)[0] + (*corners)[2]) / 2;
    EXPECT_GT(centre.x(), 100) << "moved by its parent";
    const Layer* hit = layerAt(centre, s.composition, s.document().project(), QMTime::zero, geometry);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, QStringLiteral("Child"));
    // This is where the child's own position (20, 20) would be without the parent: y = 300 - 20 =
    // 280.
    EXPECT_EQ(layerAt({20, 280}, s.composition, s.document().project(), QMTime::zero, geometry), nullptr);
}

TEST(StageHitTestTest, CanvasClicksSelectWithShiftAndCtrlAndFilterRepeats)
{
    Stage s({solid(50, 150, 60, 60, QStringLiteral("A")), solid(150, 150, 60, 60, QStringLiteral("B")),
             solid(250, 150, 60, 60, QStringLiteral("C")), solid(350, 150, 60, 60, QStringLiteral("D"))});
    const auto at = [](double x) { return QPointF(x, 150); };
    // Goes through the layers in stacking order, because the selected IDs are a set and have no
    // order to compare.
    const auto selected = [&] {
        QStringList names;
        for (int i = 0; i < 4; ++i) {
            if (s.editor().selection().selectedLayerIDs().contains(s.layer(i).id))
                names << s.layer(i).name;
        }
        return names.join(QLatin1Char(','));
    };
    s.click(at(150));
    EXPECT_EQ(selected(), QStringLiteral("B"));
    s.modifiers = Qt::ShiftModifier;
    // Shift takes the whole run between the selected B and the clicked D, so C comes along.
    s.click(at(350));
    EXPECT_EQ(selected(), QStringLiteral("B,C,D"));
    s.modifiers = Qt::ControlModifier;
    s.click(at(250));
    EXPECT_EQ(selected(), QStringLiteral("B,C,D")) << "a selected layer's box takes the click: its body has no click";
    s.overlay->handleCanvasClick(at(250), Qt::ControlModifier);
    EXPECT_EQ(selected(), QStringLiteral("B,D")) << "Ctrl on a selected layer removes it";
    s.now += 1;
    s.click(at(50));
    EXPECT_EQ(selected(), QStringLiteral("A,B,D"));
    // The same click reported twice: the filter drops the repeat.
    s.overlay->handleCanvasClick(at(250), Qt::ControlModifier);
    s.overlay->handleCanvasClick(at(250), Qt::ControlModifier);
    // Ctrl toggles, so a repeat that got through would take C out again and leave A,B,D.
    EXPECT_EQ(selected(), QStringLiteral("A,B,C,D"));

    // Repeat window and distance, on the injected clock.
    struct Case {
        double after;
        double dx;
        bool handled;
    };
    // A click is a repeat if it comes less than 0.3 s after the last one and at most 3 points
    // away. The distance counts in both directions, as the case with -3.1 shows.
    for (const Case& c : {Case{0.29, 3, false}, Case{0.29, 3.1, true}, Case{0.3, 0, true}, Case{0.1, -3.1, true}}) {
        const CanvasClick last{at(10), 0};
        EXPECT_EQ(last.shouldHandle(at(10) + QPointF(c.dx, 0), c.after), c.handled) << c.after << " " << c.dx;
    }
    // The point and the time here are both zero. A fresh record must not look like an earlier
    // click at that very spot.
    EXPECT_TRUE(CanvasClick().shouldHandle(QPointF(), 0)) << "the first click is always handled";

    // Empty canvas with modifiers clears, leaves crop mode and text editing.
    s.click(at(150));
    s.editor().beginCropping(s.layer(1).id);
    s.modifiers = Qt::ShiftModifier;
    // x = 100 is in the gap between A, which ends at 80, and B, which starts at 120.
    s.click(at(100));
    EXPECT_EQ(selected(), QStringLiteral(""));
    EXPECT_FALSE(s.editor().stageView().isCropping());
    EXPECT_EQ(s.editor().statusMessage(), QStringLiteral("Crop applied."));

    // A drag across empty canvas changes nothing.
    s.modifiers = Qt::NoModifier;
    s.click(at(150));
    // The way starts left of A, which begins at x = 20, and its 4 points make it a drag rather
    // than a click.
    s.drag(at(10), at(14), 2);
    EXPECT_EQ(selected(), QStringLiteral("B"));
}

TEST(StageHitTestTest, CanvasClickDiagnosticsOnlyWhenSwitchedOn)
{
    Stage s({solid(150, 150, 60, 60)});
    QStringList lines;
    {
        const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
        lines = stderrLinesOf([&] { s.click({150, 150}); });
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("canvas click at (150, 150) layerHit=true")))
        << lines.join(QLatin1Char('|')).toStdString();
    // The variable is no longer set here, so the click must leave no line.
    lines = stderrLinesOf([&] { s.click({10, 10}); });
    EXPECT_TRUE(lines.filter(QStringLiteral("canvas click")).isEmpty());
}
