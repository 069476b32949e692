#pragma once

// A rectangle alone on the stage, in crop mode: dragging the middle of its
// bottom edge upwards raises the bottom crop; then the context menus over
// the layer and over bare canvas, every title written.

#include "diagnostics/SelfTestRunner.h"

#include <QPointF>

#include <optional>
#include <vector>

struct Composition;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runStageUIGroup(SelfTestRun& run);

// The middle of the first two recorded box corners (the layer's bottom
// edge as drawn); none unless exactly four corners are given.
std::optional<QPointF> bottomEdgeMiddle(const std::vector<QPointF>& corners);

// The layer's bottom crop at time zero; 0 without the composition or the
// layer.
double bottomCropOf(const Composition* composition, const QUuid& layerID);

} // namespace StageDiagnostics
