#pragma once

// The end of the self-test: the help window read back and the assistant
// window shown; the presentation opened, toggled with Space and closed with
// Escape.

#include "diagnostics/SelfTestRunner.h"

#include <QString>

class QTextDocument;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runHelpCheck(SelfTestRun& run);
SelfTestTask<GroupEnd> runPresentationCheck(SelfTestRun& run);

// "<title> | sections=<level-2 headings>" of a help page.
QString helpPageText(const QTextDocument& page);

} // namespace StageDiagnostics
