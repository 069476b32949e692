#pragma once

// The assistant's tools without a model: ten fixed calls handed to the tool
// executor on the open project, as one turn would make them; each answer is
// a line "ai: <answer>", then what the calls built on the "AI Ball" layer
// ("ai: result …"), the answer to a call with an unknown property
// ("ai: unknown property → …") and the size of the project description the
// assistant would send ("ai: context bytes=<n>").

#include "diagnostics/SelfTestRunner.h"

#include <QString>

struct Layer;
struct Composition;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runAssistantToolGroup(SelfTestRun& run);

// "ai: result …" for the ball layer as it is now (none: gone) and the active
// composition.
QString assistantResultLine(const Layer* ball, const Composition* active);

} // namespace StageDiagnostics
