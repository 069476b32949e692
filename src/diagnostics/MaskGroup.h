#pragma once

// The mask feather check: the active composition made transparent and its
// layers replaced by one opaque white solid with a rectangle mask inset 200
// pixels; with the mask's feather at 0 and then at 80, after a pause, the
// alpha of seven pixels on the frame's middle row across the mask's left
// edge: "mask: feather=<f> alpha across left edge (mask edge at x=200): …".

#include "diagnostics/SelfTestRunner.h"

#include <QString>

namespace StageDiagnostics {

struct FrameBytes;

SelfTestTask<GroupEnd> runMaskGroup(SelfTestRun& run);

// The line for one feather value: the alpha at the sampled columns of the
// middle row, "?" for a column outside the frame.
QString maskEdgeLine(double feather, const FrameBytes& frame);

} // namespace StageDiagnostics
