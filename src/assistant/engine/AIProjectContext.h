#pragma once

// The open project as the model reads it: a fixed block of rules followed by
// a plain-text summary (counts, the active composition with one line per
// layer, the media library, the effects with their parameters, the blend
// modes and the behaviours). The identifiers it lists are the values the
// tools take, and the rules name three tools, so both stay in step with the
// tool schema. Names from the project are inserted as they are.

#include "model/project/QMProject.h"

#include <QString>

namespace AIProjectContext {

// The rules text, then the summary of `project`.
QString systemPrompt(const QMProject& project);

// The summary alone: its lines joined by line feeds, none after the last.
QString build(const QMProject& project);

} // namespace AIProjectContext
