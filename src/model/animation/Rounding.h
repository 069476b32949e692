#pragma once

// Rounding of floating-point counts (seconds, frames, ticks, colour steps) to
// integers: nearest, halves away from zero. Values outside the 64-bit range
// saturate and a NaN gives 0, so no caller can be made to abort.

#include <QtGlobal>

#include <cmath>
#include <limits>

inline qint64 saturatingInt64(double r)
{
    if (std::isnan(r))
        return 0;
    if (r >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (r < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

inline qint64 roundToInt64(double v)
{
    return saturatingInt64(std::round(v));
}
