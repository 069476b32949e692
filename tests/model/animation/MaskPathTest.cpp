/*
 * Checks the geometry, Qt path conversion, interpolation, comparison and JSON form of a mask path,
 * which holds a closed flag and an ordered list of vertices. A vertex has a point and two tangents
 * stored as offsets from that point. The rectangle and ellipse factories supply known shapes,
 * painterPath turns vertices into cubic curves, and interpolated blends two paths vertex by vertex
 * if their closed flags and vertex counts agree. Vertex order matters throughout, since it sets
 * both the outline and the pairing of vertices in a blend.
 */
#include "model/animation/MaskPath.h"

#include "model/DecodeFailure.h"
#include "support/MaskPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds a path of plain corners: a vertex made from a point alone has zero tangents, so the
// curves between vertices draw as straight lines.
MaskPath corners(bool closed, std::vector<QMPoint> pts)
{
    MaskPath path(closed);
    for (const QMPoint& p : pts)
        path.vertices.emplace_back(p);
    return path;
}

TEST(MaskPath, DefaultIsTheEmptyClosedPath)
{
    const MaskPath path;
    EXPECT_TRUE(path.closed);
    EXPECT_TRUE(path.vertices.empty());
    // Tangents are offsets, so zero means a corner at (1, 2), not a handle at the origin.
    EXPECT_EQ(MaskVertex(QMPoint(1, 2)).inTangent, QMPoint::zero);
    EXPECT_EQ(MaskVertex(QMPoint(1, 2)).outTangent, QMPoint::zero);
}

TEST(MaskPath, Rectangle)
{
    // Corners run from (inset, inset) along x first, then up. For 100 by 50 with inset 10 the far
    // corner is (100 - 10, 50 - 10) = (90, 40). A negative inset counts as 0, which is why -5
    // gives the full rectangle.
    struct Case {
        QMSize size;
        double inset;
        std::vector<QMPoint> expected;
    } cases[] = {
        {{100, 50}, 0, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {{100, 50}, 10, {{10, 10}, {90, 10}, {90, 40}, {10, 40}}},
        {{100, 50}, -5, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        // Too small for the inset: one unit wide and high beyond the inset.
        {{10, 10}, 8, {{8, 8}, {9, 8}, {9, 9}, {8, 9}}},
        {{0, 0}, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << " inset " << c.inset);
        const MaskPath rect = MaskPath::rectangle(c.size, c.inset);
        EXPECT_TRUE(rect.closed);
        EXPECT_EQ(points(rect), c.expected);
        for (const MaskVertex& v : rect.vertices) {
            EXPECT_EQ(v.inTangent, QMPoint::zero);
            EXPECT_EQ(v.outTangent, QMPoint::zero);
        }
    }
    EXPECT_EQ(MaskPath::rectangle({100, 50}), MaskPath::rectangle({100, 50}, 0));
}

TEST(MaskPath, EllipseTouchesTheEdgesCounterClockwiseFromTheBottom)
{
    const MaskPath e = MaskPath::ellipse({200, 100});
    // Stops the test here on a wrong count, because the loop below indexes four vertices.
    ASSERT_EQ(e.vertices.size(), 4u);
    EXPECT_TRUE(e.closed);
    EXPECT_EQ(points(e), (std::vector<QMPoint>{{100, 0}, {200, 50}, {100, 100}, {0, 50}}));

    // Half the width and half the height times 0.5522847498: 100 gives 55.22847498 and 50 gives
    // 27.61423749.
    const double kx = 55.22847498;
    const double ky = 27.61423749;
    const struct {
        // In and out tangents are opposite at each vertex, which keeps the outline smooth there.
        // At the bottom vertex the out tangent points to +x, towards the right-hand vertex that
        // follows.
        QMPoint in, out;
    } tangents[] = {{{-kx, 0}, {kx, 0}}, {{0, -ky}, {0, ky}}, {{kx, 0}, {-kx, 0}}, {{0, ky}, {0, -ky}}};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Compared within a few units in the last place, since the literals above may round
        // differently from the product.
        EXPECT_DOUBLE_EQ(e.vertices[k].inTangent.x, tangents[k].in.x);
        EXPECT_DOUBLE_EQ(e.vertices[k].inTangent.y, tangents[k].in.y);
        EXPECT_DOUBLE_EQ(e.vertices[k].outTangent.x, tangents[k].out.x);
        EXPECT_DOUBLE_EQ(e.vertices[k].outTangent.y, tangents[k].out.y);
    }
    // The ten-digit constant, not 4(√2 − 1)/3, which differs in the 11th digit.
    EXPECT_EQ(MaskPath::ellipse({2, 2}).vertices[0].outTangent.x, 0.5522847498);
}

TEST(MaskPath, PainterPathShapes)
{
    using E = QPainterPath::ElementType;
    // A cubic curve takes three path elements: C holds the first control point, then two D hold
    // the second control point and the end. The open triangle has two curves, 1 + 2 * 3 = 7
    // elements, and the closed one has three, 1 + 3 * 3 = 10.
    const E M = QPainterPath::MoveToElement;
    const E C = QPainterPath::CurveToElement;
    const E D = QPainterPath::CurveToDataElement;
    const std::vector<QMPoint> triangle{{0, 0}, {10, 0}, {5, 8}};
    struct Case {
        const char* name;
        MaskPath path;
        std::vector<E> elements;
    } cases[] = {
        {"empty", MaskPath(), {}},
        {"one vertex, open", corners(false, {{3, 4}}), {M}},
        // A lone move and its close have no element of their own in the path.
        {"one vertex, closed", corners(true, {{3, 4}}), {M}},
        {"open triangle", corners(false, triangle), {M, C, D, D, C, D, D}},
        {"closed triangle", corners(true, triangle), {M, C, D, D, C, D, D, C, D, D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = c.path.painterPath();
        // A new QPainterPath uses the odd-even rule, so this passes only if painterPath sets the
        // rule itself, for the empty path too.
        EXPECT_EQ(path.fillRule(), Qt::WindingFill);
        // Setting the fill rule gives even an empty path a lone move to (0, 0).
        if (c.elements.empty()) {
            EXPECT_TRUE(path.isEmpty());
            EXPECT_LE(path.elementCount(), 1);
            continue;
        }
        std::vector<E> types;
        for (int i = 0; i < path.elementCount(); ++i)
            types.push_back(path.elementAt(i).type);
        EXPECT_EQ(types, c.elements);
    }

    // The closing curve returns to the first vertex; corners draw straight.
    const QPainterPath closed = corners(true, triangle).painterPath();
    // Index 9 is the last of the ten elements, the end point of the closing curve.
    EXPECT_EQ(QPointF(closed.elementAt(9)), QPointF(0, 0));
    // (5, 3) lies inside the triangle. (1, 7) lies within its bounding box but outside it: at x =
    // 1 the left edge is only 1.6 high.
    EXPECT_TRUE(closed.contains(QPointF(5, 3)));
    EXPECT_FALSE(closed.contains(QPointF(1, 7)));
}

TEST(MaskPath, PainterPathControlPointsComeFromTheTangents)
{
    // Every tangent coordinate is different, so swapping in with out, or x with y, would change an
    // expected point.
    const MaskPath path(true, {MaskVertex({0, 0}, {-1, -2}, {3, 4}), MaskVertex({10, 0}, {5, 6}, {7, 8})});
    const QPainterPath p = path.painterPath();
    ASSERT_EQ(p.elementCount(), 7);
    // Control points are the vertex plus its tangent: the second vertex's in tangent gives (10 +
    // 5, 0 + 6) = (15, 6), and its out tangent gives (10 + 7, 0 + 8) = (17, 8).
    const QPointF expected[] = {
        {0, 0},                     // move to the first point
        {3, 4},  {15, 6},  {10, 0}, // first out, second in, second point
        {17, 8}, {-1, -2}, {0, 0},  // last out, first in, back to the first point
    };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(QPointF(p.elementAt(i)), expected[i]) << i;
    // y stays up: nothing is flipped or moved.
    EXPECT_EQ(MaskPath::rectangle({100, 50}).painterPath().boundingRect(), QRectF(0, 0, 100, 50));
}

TEST(MaskPath, InterpolationBlendsVerticesOfMatchingPaths)
{
    // Tangents blend by the same formula as points, and a progress outside 0 to 1 extrapolates. At
    // 1.5 the x of the out tangent is 4 + (8 - 4) * 1.5 = 10.
    const MaskPath a(false, {MaskVertex({0, 0}, {0, 0}, {4, -8})});
    const MaskPath b(false, {MaskVertex({100, 0}, {-20, 40}, {8, -8})});
    struct Case {
        double t;
        MaskVertex expected;
    } cases[] = {
        {0.25, MaskVertex({25, 0}, {-5, 10}, {5, -8})},
        {1.5, MaskVertex({150, 0}, {-30, 60}, {10, -8})},
        {-0.5, MaskVertex({-50, 0}, {10, -20}, {2, -8})},
        {0, a.vertices[0]},
        {1, b.vertices[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const MaskPath r = a.interpolated(b, c.t);
        // Both inputs are open, so this would catch a result that kept the default closed flag.
        EXPECT_FALSE(r.closed);
        ASSERT_EQ(r.vertices.size(), 1u);
        EXPECT_EQ(r.vertices[0], c.expected);
    }
    // Two empty closed paths match as well; the blend has nothing to do and must stay empty and
    // closed.
    EXPECT_EQ(MaskPath().interpolated(MaskPath(), 0.3), MaskPath());
}

TEST(MaskPath, InterpolationBetweenDifferentShapesSwitchesAtHalf)
{
    // Each partner breaks one condition for blending: five has an extra vertex, and openFour has
    // the same vertices but another closed flag.
    const MaskPath four = MaskPath::rectangle({10, 10});
    MaskPath five = four;
    five.vertices.emplace_back(QMPoint(5, 12));
    MaskPath openFour = four;
    openFour.closed = false;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        // A reference, so the paths named in the table must outlive it.
        const MaskPath& to;
        double t;
        bool expectTarget;
    } cases[] = {
        {five, 0.49, false}, {five, 0.5, true},       {five, 1, true},       {five, nan, true},
        {five, -3, false},   {openFour, 0.49, false}, {openFour, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // Expects one of the inputs whole, never a mixture. NaN gives the target here, as a test
        // of t < 0.5 would, since comparisons with NaN are false. PropertyValue is held to the
        // opposite result for NaN.
        EXPECT_EQ(four.interpolated(c.to, c.t), c.expectTarget ? c.to : four);
    }
}

TEST(MaskPath, EqualityAndHashing)
{
    const MaskPath a = MaskPath::ellipse({30, 20});
    MaskPath b = MaskPath::ellipse({30, 20});
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Each step changes one thing, the closed flag, the vertex count or a single tangent
    // coordinate, and b is reset from a in between so that the differences do not add up.
    b.closed = false;
    EXPECT_NE(a, b);
    b = a;
    b.vertices.pop_back();
    EXPECT_NE(a, b);
    b = a;
    b.vertices[2].inTangent.y += 1;
    EXPECT_NE(a, b);
    // -0 and 0 are equal coordinates and must hash alike.
    EXPECT_EQ(corners(true, {{-0.0, 1}}), corners(true, {{0.0, 1}}));
    EXPECT_EQ(qHash(corners(true, {{-0.0, 1}})), qHash(corners(true, {{0.0, 1}})));
}

TEST(MaskPath, JsonRoundTripAndForm)
{
    // Open, with a full vertex and one whose tangents are left at zero, so the trip covers a flag
    // that is not the default as well as fractions and negative numbers.
    const MaskPath path(false, {MaskVertex({1.5, -2}, {0.25, 3}, {-4, 5}), MaskVertex({7, 8})});
    // QJsonObject keeps its keys sorted, hence i, o, p. Zero tangents are written out, and the
    // failures below show that the reader requires them.
    EXPECT_EQ(jsonText(toJson(path.vertices[1])),
              QStringLiteral(R"({"i":{"x":0,"y":0},"o":{"x":0,"y":0},"p":{"x":7,"y":8}})"));
    EXPECT_EQ(fromJson<MaskPath>(parseJson(jsonText(toJson(path)))), path);
    // These sizes give tangents with long fractions, which must survive the trip through text to
    // the last bit, as the equality allows no tolerance.
    const MaskPath ellipse = MaskPath::ellipse({123.4, 56.7});
    EXPECT_EQ(fromJson<MaskPath>(parseJson(jsonText(toJson(ellipse)))), ellipse);
    EXPECT_EQ(fromJson<MaskPath>(parseJson(QStringLiteral(R"({"c":true,"v":[],"extra":1})"))), MaskPath());
    EXPECT_EQ(fromJson<MaskVertex>(
                  parseJson(QStringLiteral(R"({"p":{"x":1,"y":2},"i":{"x":0,"y":0},"o":{"x":0,"y":0},"q":7})"))),
              MaskVertex({1, 2}));
}

TEST(MaskPath, JsonReadingFailures)
{
    using K = DecodeError::Kind;
    // A valid vertex. Placed before a broken one it shifts the reported index to 1, and at the end
    // of the test it must read without error.
    const QString v = QStringLiteral(R"({"p":{"x":1,"y":2},"i":{"x":0,"y":0},"o":{"x":0,"y":0}})");
    // Each row gives the input, the kind of error and the path to the failing member, with array
    // positions written as strings. A second vertex without "o" is reported at v, 1, o. Null in a
    // required place counts as missing, while a value of the wrong JSON type is a mismatch.
    expectDecodeFailures<MaskPath>({
        {QStringLiteral(R"({"c":true})"), K::KeyNotFound, {QStringLiteral("v")}},
        {QStringLiteral(R"({"c":null,"v":[]})"), K::KeyNotFound, {QStringLiteral("c")}},
        {QStringLiteral(R"({"c":1,"v":[]})"), K::TypeMismatch, {QStringLiteral("c")}},
        {QStringLiteral(R"({"c":true,"v":{}})"), K::TypeMismatch, {QStringLiteral("v")}},
        {QStringLiteral(R"({"c":true,"v":[)") + v + QStringLiteral(R"(,{"p":{"x":1,"y":2},"i":{"x":0,"y":0}}]})"),
         K::KeyNotFound,
         {QStringLiteral("v"), QStringLiteral("1"), QStringLiteral("o")}},
        {QStringLiteral(R"({"c":true,"v":[{"p":{"x":1},"i":{"x":0,"y":0},"o":{"x":0,"y":0}}]})"),
         K::KeyNotFound,
         {QStringLiteral("v"), QStringLiteral("0"), QStringLiteral("p"), QStringLiteral("y")}},
        {QStringLiteral(R"({"c":true,"v":[{"p":null,"i":{"x":0,"y":0},"o":{"x":0,"y":0}}]})"),
         K::KeyNotFound,
         {QStringLiteral("v"), QStringLiteral("0"), QStringLiteral("p")}},
        {QStringLiteral(R"({"c":true,"v":[{"p":[1,2],"i":{"x":0,"y":0},"o":{"x":0,"y":0}}]})"),
         K::TypeMismatch,
         {QStringLiteral("v"), QStringLiteral("0"), QStringLiteral("p")}},
    });
    EXPECT_EQ(fromJson<MaskPath>(parseJson(QStringLiteral(R"({"c":false,"v":[)") + v + QStringLiteral("]}"))),
              MaskPath(false, {MaskVertex({1, 2})}));
}

} // namespace
