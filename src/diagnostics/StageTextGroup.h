#pragma once

// A text layer alone on the stage: a double click on its box opens on-stage
// editing (not cropping), typed letters reach its text, and the window's
// Paste command puts the clipboard's text into it.

#include "diagnostics/SelfTestRunner.h"

class QWindow;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runStageTextGroup(SelfTestRun& run);

// The class of the window's focus widget: "Optional(<class>)", or "nil".
QString firstResponderText(const QWindow* window);

} // namespace StageDiagnostics
