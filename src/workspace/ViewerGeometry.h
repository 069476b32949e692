#pragma once

// How the stage fits a composition into the viewer.

#include <QSizeF>

namespace ViewerGeometry {

// The scale at which the whole composition (pixels) fits into the view
// (points): the smaller of the two side ratios, or 1 when any side is not
// positive.
double fitScale(const QSizeF& viewSize, const QSizeF& compositionSize);

} // namespace ViewerGeometry
