#pragma once

// The size of the on-stage text box and of its font: the layer's on-screen
// box grown by 18 points on each side, never smaller than 180 × 56, and the
// layer's font size at the layer's on-screen scale, never below 9 points
// nor above 0.42 of the box height.

#include <QSizeF>

namespace StageTextEditorLayout {

inline constexpr double padding = 18;
inline constexpr QSizeF minimumSize(180, 56);
inline constexpr double maximumFontShare = 0.42;

struct Layout {
    QSizeF panel;
    double fontSize = 0;
    bool operator==(const Layout&) const = default;
};

// `layerBox` in view points, `fontSize` in composition pixels, `pointScale`
// in view points per composition pixel at the layer.
Layout make(const QSizeF& layerBox, double fontSize, double pointScale);

} // namespace StageTextEditorLayout
