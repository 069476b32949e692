#pragma once

// The packaging check: a 64 × 64 orange still written as
// "selftest-still.png" in the private temporary folder and imported into the
// open project (without undo), the project packaged as "SelfTest" into that
// folder, the package's project file and README read back, the packaged
// project opened as a document of its own and its media resolved. Three
// lines ("package: copied=…", "package: reopened …", "package: resolved …"),
// or "package: failed <reason>" when packaging or reading back fails.

#include "diagnostics/SelfTestRunner.h"

#include <QImage>
#include <QString>

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runPackageGroup(SelfTestRun& run);

// The still the group imports.
QImage packageStill();

// The non-empty lines of a text, split at line feeds.
qint64 nonEmptyLineCount(const QString& text);

} // namespace StageDiagnostics
