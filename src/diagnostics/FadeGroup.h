#pragma once

// The fade gestures: a rectangle clip in a new sequence "Fade Test" gets a
// 0.5 s fade-in; its fade-in handle is then dragged to the right, and its
// left edge, each with the values before and after written.

#include "diagnostics/SelfTestRunner.h"

#include <QPointF>
#include <QRectF>

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runFadeGroup(SelfTestRun& run);

// The drags' presses as points of the stage overlay whose window frame is
// `overlay` (y down): the fade-in handle of a 0.5 s fade at the timeline
// zoom `pixelsPerSecond`, 8 points below the bar's top; and 3 points inside
// the bar's left end at its vertical middle.
QPointF fadeHandleDragStart(const QRectF& clipFrame, double pixelsPerSecond, const QRectF& overlay);
QPointF fadeTrimDragStart(const QRectF& clipFrame, const QRectF& overlay);

} // namespace StageDiagnostics
