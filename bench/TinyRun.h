#pragma once

// QM_BENCH_TINY=1 (scripts/bench-once.py sets it, for the run the tests make
// of every benchmark program in the sanitizer build): the programs make
// their inputs a small fraction of the measured size and run each case
// once, which shows that they still start and work; the figures of such a
// run mean nothing.

#include <QtGlobal>

namespace benchsupport {

inline bool tinyRun()
{
    static const bool tiny = qEnvironmentVariableIntValue("QM_BENCH_TINY") != 0;
    return tiny;
}

// `measured` in a measuring run, `tiny` in a tiny one.
template <class T>
T sized(T measured, T tiny)
{
    return tinyRun() ? tiny : measured;
}

} // namespace benchsupport
