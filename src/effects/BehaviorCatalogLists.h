#pragma once

// What the behaviour catalog is written with: the track builders for the
// common shapes of track, and the eleven category lists. Only the catalog
// (and its tests) use these.

#include "effects/Behavior.h"

#include "model/animation/QMPoint.h"

#include <vector>

namespace BehaviorBuilders {

// Every key made here is a Bézier key carrying the given curve, except the
// last key of typeOn, which is linear without handles.

// Opacity from `from` to `to` percent, absolute.
BehaviorTrack opacityTrack(double from, double to, BezierHandles curve = BezierHandles::decelerate);
// A position offset from `from` to `to` composition pixels.
BehaviorTrack positionOffset(QMPoint from, QMPoint to = QMPoint::zero,
                             BezierHandles curve = BezierHandles::decelerate);

// One key of a uniform scale: the value is the percentage on both axes.
struct ScaleKey {
    double progress;
    double value;
    BezierHandles handles;
};
// Uniform scale keys, absolute, in the order given.
BehaviorTrack scaleCurve(const std::vector<ScaleKey>& keys);
// Rotation from `from` to `to` degrees, absolute.
BehaviorTrack rotationAbsolute(double from, double to, BezierHandles curve = BezierHandles::decelerate);
// Text reveal from 0 to 100 percent.
BehaviorTrack typeOn(BezierHandles curve);
// A Gaussian blur whose radius goes from `from` to `to`.
BehaviorEffect blur(double from, double to, BezierHandles curve = BezierHandles::decelerate);

} // namespace BehaviorBuilders

// The category lists, each a new list on every call, every behaviour with
// the category of its list.
namespace BehaviorCatalogLists {

std::vector<Behavior> entrance();
std::vector<Behavior> exit();
std::vector<Behavior> emphasis();
std::vector<Behavior> motion();
std::vector<Behavior> opacity();
std::vector<Behavior> scale();
std::vector<Behavior> rotation();
std::vector<Behavior> crop();
std::vector<Behavior> effects();
std::vector<Behavior> audio();
std::vector<Behavior> text();

} // namespace BehaviorCatalogLists
