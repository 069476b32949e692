#pragma once

// The clip frames: a blue test movie laid as the only clip of a new
// sequence "Frame Seq"; after the timeline has shown it, the head and tail
// frames its bar asked for are read from the clip-frame cache and described.

#include "diagnostics/SelfTestRunner.h"

#include <utility>

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runClipFramesGroup(SelfTestRun& run);

// The source times of a clip's head and tail frames, in seconds: the source
// start, and that plus max(0, duration − 0.05).
std::pair<double, double> edgeFrameTimes(double sourceStart, double duration);

} // namespace StageDiagnostics
