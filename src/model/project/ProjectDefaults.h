#pragma once

// The fixed values that imported stills and new layers take.

#include "model/animation/QMTime.h"

#include <QString>

namespace ProjectDefaults {

// Five seconds at the default timescale (value 3000000).
inline QMTime stillDuration()
{
    return QMTime(3000000, QMTime::defaultTimescale);
}

// Base names of new text and solid layers.
inline QString textLayerName()
{
    return QStringLiteral("Text");
}

inline QString solidLayerName()
{
    return QStringLiteral("Solid");
}

} // namespace ProjectDefaults
