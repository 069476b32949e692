#pragma once

// The corner points of a mask path, in order, for comparing outlines
// without their tangents.

#include "model/animation/MaskPath.h"

#include <vector>

inline std::vector<QMPoint> points(const MaskPath& path)
{
    std::vector<QMPoint> result;
    for (const MaskVertex& v : path.vertices)
        result.push_back(v.point);
    return result;
}
