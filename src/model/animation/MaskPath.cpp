/*
 * Builds mask outlines, converts them to painter paths, blends them and maps them to and from
 * JSON. Tangents are stored as offsets from their vertex, so they are added to the point only when
 * curves are drawn and can be blended on their own. The closed flag decides whether a last curve
 * joins the final vertex to the first, and it must match, as must the vertex count, before two
 * paths blend vertex by vertex.
 */
#include "model/animation/MaskPath.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// The circle-to-cubic tangent factor, as the ten-digit constant rather than
// 4(√2 − 1)/3, so stored ellipses keep their exact tangents.
constexpr double kappa = 0.5522847498;

// `t` is not clamped: from 0 to 10, a `t` of 1.2 gives 12, which lets overshooting progress carry
// through to the outline.
QMPoint lerp(const QMPoint& a, const QMPoint& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

} // namespace

MaskPath MaskPath::rectangle(const QMSize& size, double inset)
{
    // A 100 by 50 size with inset 10 gives corners from (10, 10) to (90, 40). With inset 60 both
    // far edges would fall before the near ones, so the `i + 1` floor takes over and leaves a
    // square of side 1 at (60, 60).
    const double i = std::max(0.0, inset);
    const double right = std::max(i + 1, size.width - i);
    const double top = std::max(i + 1, size.height - i);
    return MaskPath(true, {
                              MaskVertex({i, i}),
                              MaskVertex({right, i}),
                              MaskVertex({right, top}),
                              MaskVertex({i, top}),
                          });
}

MaskPath MaskPath::ellipse(const QMSize& size)
{
    const double rx = size.width / 2;
    const double ry = size.height / 2;
    const double cx = size.width / 2;
    const double cy = size.height / 2;
    const double kx = rx * kappa;
    const double ky = ry * kappa;
    // Vertices run bottom, right, top, left with y up. For 200 by 100, `kx` is about 55.23 and
    // `ky` about 27.61: the first curve leaves (100, 0) towards (155.23, 0) and reaches (200, 50)
    // from (200, 22.39). Opposite tangents at each vertex keep the joins smooth.
    return MaskPath(true, {
                              MaskVertex({cx, cy - ry}, {-kx, 0}, {kx, 0}),
                              MaskVertex({cx + rx, cy}, {0, -ky}, {0, ky}),
                              MaskVertex({cx, cy + ry}, {kx, 0}, {-kx, 0}),
                              MaskVertex({cx - rx, cy}, {0, ky}, {0, -ky}),
                          });
}

QPainterPath MaskPath::painterPath() const
{
    QPainterPath path;
    // Set before the early returns, so empty and single-vertex paths carry the rule too; a
    // `QPainterPath` otherwise starts with odd-even filling.
    path.setFillRule(Qt::WindingFill);
    if (vertices.empty())
        return path;

    const MaskVertex& first = vertices.front();
    path.moveTo(first.point.toPointF());
    if (vertices.size() == 1) {
        if (closed)
            path.closeSubpath();
        return path;
    }

    // Corner segments are cubic too (their control points sit on the
    // vertices, so they draw straight): one element kind for every segment.
    auto curve = [&path](const MaskVertex& a, const MaskVertex& b) {
        path.cubicTo((a.point + a.outTangent).toPointF(), (b.point + b.inTangent).toPointF(), b.point.toPointF());
    };
    for (size_t k = 0; k + 1 < vertices.size(); ++k)
        curve(vertices[k], vertices[k + 1]);
    if (closed) {
        // The joining segment needs its own cubic to use the last outgoing and first incoming
        // tangents; `closeSubpath` alone would join with a straight line. Three vertices give
        // three curves when closed and two when open.
        curve(vertices.back(), first);
        path.closeSubpath();
    }
    return path;
}

MaskPath MaskPath::interpolated(const MaskPath& target, double progress) const
{
    // Equal counts are also what makes indexing `target.vertices` with `k` valid below. A NaN
    // progress fails the comparison and picks `target`.
    if (vertices.size() != target.vertices.size() || closed != target.closed)
        return progress < 0.5 ? *this : target;

    MaskPath result(closed);
    result.vertices.reserve(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        const MaskVertex& a = vertices[k];
        const MaskVertex& b = target.vertices[k];
        result.vertices.emplace_back(lerp(a.point, b.point, progress), lerp(a.inTangent, b.inTangent, progress),
                                     lerp(a.outTangent, b.outTangent, progress));
    }
    return result;
}

QJsonValue toJson(const MaskVertex& vertex)
{
    return QJsonObject{
        {QStringLiteral("p"), toJson(vertex.point)},
        {QStringLiteral("i"), toJson(vertex.inTangent)},
        {QStringLiteral("o"), toJson(vertex.outTangent)},
    };
}

// All three members are required, although the constructor would default the tangents to zero.
template <>
MaskVertex fromJson<MaskVertex>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const QMPoint point = json::required(obj, QLatin1String("p"), fromJson<QMPoint>);
    const QMPoint inTangent = json::required(obj, QLatin1String("i"), fromJson<QMPoint>);
    const QMPoint outTangent = json::required(obj, QLatin1String("o"), fromJson<QMPoint>);
    return MaskVertex(point, inTangent, outTangent);
}

QJsonValue toJson(const MaskPath& path)
{
    return QJsonObject{
        {QStringLiteral("c"), path.closed},
        {QStringLiteral("v"), json::toArray(path.vertices, [](const MaskVertex& v) { return toJson(v); })},
    };
}

template <>
MaskPath fromJson<MaskPath>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const bool closed = json::required(obj, QLatin1String("c"), json::boolean);
    std::vector<MaskVertex> vertices = json::required(
        obj, QLatin1String("v"), [](const json::Value& v) { return json::arrayOf(v, fromJson<MaskVertex>); });
    return MaskPath(closed, std::move(vertices));
}
