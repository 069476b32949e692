#pragma once

// Two shapes side by side; clicks on the stage select one, the other,
// nothing, and the second again; right clicks on the selected shape, the
// other one and bare stage report the menus they open.

#include "diagnostics/SelfTestRunner.h"

#include <QPointF>
#include <QRectF>

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runSelectionGroup(SelfTestRun& run);

// A point of a 1920 × 1080 composition (y up) as a point of the transform
// overlay whose frame is `frame` (y down), the composition centred at the
// scale that fits its height.
QPointF stagePoint(const QPointF& compositionPoint, const QRectF& frame);

} // namespace StageDiagnostics
