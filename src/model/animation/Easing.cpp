/*
 * Turns linear progress through a segment into eased progress, and stores the handles of custom
 * curves as JSON. Preset modes are closed formulas. A Bézier curve gives both x and y in terms of
 * a parameter s, so cubicBezier() first solves x(s) for the given time and then evaluates y at
 * that s.
 */
#include "model/animation/Easing.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

QJsonValue toJson(const BezierHandles& handles)
{
    return QJsonObject{
        {QStringLiteral("outControl"), toJson(handles.outControl)},
        {QStringLiteral("inControl"), toJson(handles.inControl)},
    };
}

void writeJson(JsonStream& stream, const BezierHandles& handles)
{
    // Written in key order, inControl first, because QJsonObject sorts its keys and the two texts
    // must match.
    ObjectWriter(stream).member("inControl", handles.inControl).member("outControl", handles.outControl);
}

template <>
BezierHandles fromJson<BezierHandles>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const QMPoint outControl = json::required(obj, QLatin1String("outControl"), fromJson<QMPoint>);
    const QMPoint inControl = json::required(obj, QLatin1String("inControl"), fromJson<QMPoint>);
    return {outControl, inControl};
}

namespace Easing {

namespace {

constexpr double tolerance = 1e-6;
constexpr double smallestBisectionStep = 1e-9;
constexpr int newtonIterations = 8;

// One coordinate of the curve from 0 to 1 with inner control values p1, p2.
double bezierValue(double s, double p1, double p2)
{
    const double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

double bezierSlope(double s, double p1, double p2)
{
    const double r = 1 - s;
    return 3 * r * r * p1 + 6 * r * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

// The curve parameter at which x(s) reaches x. Newton's method converges in
// a few steps on ordinary curves; bisection is the bounded fallback for flat
// slopes and for Newton runs that do not settle.
double solveCurveX(double x, double x1, double x2)
{
    double s = x;
    for (int i = 0; i < newtonIterations; ++i) {
        const double err = bezierValue(s, x1, x2) - x;
        if (std::abs(err) < tolerance)
            return s;
        const double d = bezierSlope(s, x1, x2);
        // Dividing by a nearly flat slope would throw s far away, so bisection takes over.
        if (std::abs(d) < tolerance)
            break;
        s -= err / d;
    }

    // Starts afresh from x, since Newton steps may have left 0…1. Halving relies on x(s) rising
    // with s, which holds for x1 and x2 within 0…1.
    s = x;
    double lo = 0;
    double hi = 1;
    while (lo < hi) {
        const double v = bezierValue(s, x1, x2);
        if (std::abs(v - x) < tolerance)
            return s;
        if (v < x)
            lo = s;
        else
            hi = s;
        const double mid = (lo + hi) / 2;
        // Ends the search once steps become negligible, even if the tolerance was not met.
        if (std::abs(mid - s) < smallestBisectionStep)
            return s;
        s = mid;
    }
    return s;
}

} // namespace

double apply(InterpolationMode mode, const std::optional<BezierHandles>& handles, double t)
{
    // Clamped to 0…1; a NaN counts as the segment's start.
    t = t > 0 ? std::min(t, 1.0) : 0.0;

    switch (mode) {
    case InterpolationMode::linear:
        return t;
    case InterpolationMode::hold:
        return t < 1 ? 0.0 : 1.0;
    // Fast at first, then settling: t = 0.5 gives 0.875, where easeOut gives 0.125.
    case InterpolationMode::easeIn:
        return 1 - std::pow(1 - t, 3.0);
    case InterpolationMode::easeOut:
        return std::pow(t, 3.0);
    case InterpolationMode::easeInOut:
        return t < 0.5 ? 4 * std::pow(t, 3.0) : 1 - std::pow(2 - 2 * t, 3.0) / 2;
    case InterpolationMode::bezier: {
        // A Bézier segment without handles uses the smooth curve.
        const BezierHandles& h = handles ? *handles : BezierHandles::smooth;
        return cubicBezier(t, h.outControl.x, h.outControl.y, h.inControl.x, h.inControl.y);
    }
    }
    return t;
}

double cubicBezier(double x, double x1, double y1, double x2, double y2)
{
    // The negated tests catch NaN and leave the solver only x strictly between 0 and 1.
    if (!(x > 0))
        return 0;
    if (!(x < 1))
        return 1;
    // For the smooth handles, x = 0.5 solves to s = 0.5, where y is 0.375 + 0.125 = 0.5.
    return bezierValue(solveCurveX(x, x1, x2), y1, y2);
}

} // namespace Easing
