#pragma once

// The export check: the first second of the active composition written with
// each of the two presets that keep an alpha channel, through the export
// session the queue uses (nothing is queued), into the private temporary
// folder. One line per movie, "export: <id> ok <path> <bytes>B" or
// "export: <id> failed <reason>", the ProRes line first.

#include "diagnostics/SelfTestRunner.h"

#include <QString>

struct ExportPreset;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runExportGroup(SelfTestRun& run);

// "qm-alpha-<id>.<extension>".
QString alphaMovieName(const QString& presetID, const QString& extension);

} // namespace StageDiagnostics
