#pragma once

// Test support: a time written in seconds, defined once for every test file
// that spells its times so.

#include "model/animation/QMTime.h"

inline QMTime seconds(double s)
{
    return QMTime::fromSeconds(s);
}
