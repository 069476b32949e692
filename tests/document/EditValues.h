#pragma once

// Test support: the values and names several document tests write their
// edits with.

#include "model/layer/Layer.h"
#include "support/Seconds.h"

#include <QDateTime>

#include <limits>

namespace {

// A modification time no test run can reach.
const QDateTime longAgo = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

using Channel = LayerTransform::Channel;
using Edge = LayerCrop::Edge;

inline QMTimeRange range(double start, double end)
{
    return QMTimeRange::fromStartEnd(seconds(start), seconds(end));
}

} // namespace
