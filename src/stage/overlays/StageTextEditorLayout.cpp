/*
 * Sizes the on-stage text panel and its font from the layer's on-screen box.
 */
#include "stage/overlays/StageTextEditorLayout.h"

#include <algorithm>

namespace StageTextEditorLayout {

Layout make(const QSizeF& layerBox, double fontSize, double pointScale)
{
    const QSizeF panel(std::max(minimumSize.width(), layerBox.width() + 2 * padding),
                       std::max(minimumSize.height(), layerBox.height() + 2 * padding));
    const double s = std::max(0.01, pointScale);
    // A 20 × 10 box gives a 180 × 56 panel, capping the font at 23.52.
    return Layout{panel, std::max(9.0, std::min(fontSize * s, panel.height() * maximumFontShare))};
}

} // namespace StageTextEditorLayout
