#pragma once

// Whether values handed to an editing operation can be stored. The project
// file has no form for NaN or infinity, and such a number compares unequal
// to itself, so the operations refuse it before it reaches the project.

#include "model/animation/QMColor.h"
#include "model/animation/QMPoint.h"

#include <cmath>
#include <initializer_list>

inline bool allFinite(std::initializer_list<double> numbers)
{
    for (double n : numbers) {
        if (!std::isfinite(n))
            return false;
    }
    return true;
}

inline bool isFinite(const QMPoint& p)
{
    return allFinite({p.x, p.y});
}

inline bool isFinite(const QMSize& s)
{
    return allFinite({s.width, s.height});
}

inline bool isFinite(const QMColor& c)
{
    return allFinite({c.red, c.green, c.blue, c.alpha});
}
