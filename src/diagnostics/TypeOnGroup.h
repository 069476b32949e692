#pragma once

// The type-on group: the active composition is emptied and made opaque
// black, one white text "TYPEWRITER TEST" gets the typewriter behaviour,
// and three frames of the reveal (0.35 s, 0.7 s, 1.4 s) are measured: how
// many pixels are lit and which columns they span. It stops the run when
// it cannot add its text.

#include "diagnostics/GroupMath.h"
#include "diagnostics/SelfTestRunner.h"

#include <QString>

class PlaybackController;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runTypeOnGroup(SelfTestRun& run);

// The lit pixels of the frame at `seconds` of the player's current plan;
// none when there is no plan or no frame.
std::optional<LitPixels> litPixelsAt(const PlaybackController& playback, double seconds);

// The group's two lines from its three measurements.
QString typeOnCountsLine(const std::optional<LitPixels> (&measured)[3]);
QString typeOnEdgesLine(const std::optional<LitPixels> (&measured)[3]);

} // namespace StageDiagnostics
