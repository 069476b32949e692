/*
 * Computes the scale that fits a composition inside a view.
 */
#include "workspace/ViewerGeometry.h"

#include <algorithm>

namespace ViewerGeometry {

double fitScale(const QSizeF& viewSize, const QSizeF& compositionSize)
{
    const bool allPositive =
        viewSize.width() > 0 && viewSize.height() > 0 && compositionSize.width() > 0 && compositionSize.height() > 0;
    if (!allPositive)
        return 1;
    // A 1000 × 500 view and a 2000 × 2000 composition give min(0.5, 0.25) = 0.25.
    return std::min(viewSize.width() / compositionSize.width(), viewSize.height() / compositionSize.height());
}

} // namespace ViewerGeometry
