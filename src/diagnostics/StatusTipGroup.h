#pragma once

// A rectangle alone on the stage, then the pointer rested on four targets
// in turn (the layer's box, one of its scale handles, an inspector row, a
// library row): after each rest, the status tip the window shows.

#include "diagnostics/SelfTestRunner.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runStatusTipGroup(SelfTestRun& run);

// Rests the pointer at a point of the stage's transform overlay (y down)
// and writes "tips: <label> → <tip>", or "tips: <label> — no window".
SelfTestTask<void> tipAtStagePoint(std::optional<QPointF> overlayPoint, QString label);
// The same at a window location (y up); nothing without a window.
SelfTestTask<void> tipInWindow(QPointF windowPoint, QString label);

// The tip the active window's status bar shows, or "<none>".
QString shownStatusTip();

} // namespace StageDiagnostics
