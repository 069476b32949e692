#pragma once

// Trace notes of the stage and its interactions, written only while the
// diagnostics switches are on: QM_STAGE_DEBUG or QM_STAGE_SELFTEST equal to
// "1". Messages are built only then, so notes cost nothing in normal use.

#include "platform/log/SystemLog.h"

#include <QString>

#include <concepts>
#include <type_traits>
#include <utility>

namespace StageDiagnostics {

// Read on every call, so a switch set while the program runs takes effect.
bool isEnabled();

// `makeMessage` returns the note's text; it is called only when enabled.
template <std::invocable F>
    requires std::convertible_to<std::invoke_result_t<F>, QString>
void note(F&& makeMessage)
{
    if (isEnabled())
        SystemLog::write(QString(std::forward<F>(makeMessage)()));
}

} // namespace StageDiagnostics
