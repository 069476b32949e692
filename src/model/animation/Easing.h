#pragma once

// How a segment between two keyframes eases: the interpolation mode of its
// earlier keyframe and, for Bézier segments, the easing handles.

#include "model/animation/EnumTraits.h"
#include "model/animation/QMPoint.h"

#include <optional>

enum class InterpolationMode { linear, hold, easeIn, easeOut, easeInOut, bezier };

template <>
struct EnumTraits<InterpolationMode> {
    static constexpr EnumCase<InterpolationMode> cases[] = {
        {InterpolationMode::linear, "linear", "Linear"},
        {InterpolationMode::hold, "hold", "Hold"},
        {InterpolationMode::easeIn, "easeIn", "Ease In"},
        {InterpolationMode::easeOut, "easeOut", "Ease Out"},
        {InterpolationMode::easeInOut, "easeInOut", "Ease In & Out"},
        {InterpolationMode::bezier, "bezier", "Bezier"},
    };
};

// The two inner control points of an easing curve from (0, 0) to (1, 1);
// x is time progress, y eased progress (which may leave 0…1).
struct BezierHandles {
    QMPoint outControl;
    QMPoint inControl;

    constexpr BezierHandles(QMPoint outControl, QMPoint inControl) : outControl(outControl), inControl(inControl) {}

    static const BezierHandles smooth;
    static const BezierHandles decelerate;
    static const BezierHandles glide;
    static const BezierHandles accelerate;
    static const BezierHandles overshoot;
    static const BezierHandles linear;
    static const BezierHandles anticipate;

    bool operator==(const BezierHandles&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(outControl);
        h.add(inControl);
    }
};

inline constexpr BezierHandles BezierHandles::smooth{{0.33, 0}, {0.67, 1}};
inline constexpr BezierHandles BezierHandles::decelerate{{0.16, 1}, {0.3, 1}};
inline constexpr BezierHandles BezierHandles::glide{{0.25, 0.9}, {0.2, 1}};
inline constexpr BezierHandles BezierHandles::accelerate{{0.6, 0}, {0.9, 0.25}};
inline constexpr BezierHandles BezierHandles::overshoot{{0.18, 1.32}, {0.36, 1}};
inline constexpr BezierHandles BezierHandles::linear{{0, 0}, {1, 1}};
inline constexpr BezierHandles BezierHandles::anticipate{{0.5, -0.45}, {0.75, 0.1}};

QM_DECLARE_HASH(BezierHandles)

QJsonValue toJson(const BezierHandles& handles);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const BezierHandles& handles);
template <>
BezierHandles fromJson<BezierHandles>(const json::Value& json);

namespace Easing {

// The eased progress of a segment for a time progress t (clamped to 0…1
// first). Only Bézier curves with handles outside 0…1 leave that range.
double apply(InterpolationMode mode, const std::optional<BezierHandles>& handles, double t);

// The height of the easing curve with control points (x1, y1), (x2, y2) at x;
// exactly 0 for x <= 0 (or NaN) and 1 for x >= 1.
double cubicBezier(double x, double x1, double y1, double x2, double y2);

} // namespace Easing
