#pragma once

// One behaviour of the catalog as a row of the behaviours panel: an icon
// tile, the name over a summary of at most two lines, and a "+" that
// applies it. A painted row: this file lays it out, paints it, says which
// part lies under a point and names its tips. A row whose behaviour does
// not suit the selection is drawn faded, its "+" more faded still and
// disabled; its double click and drag still work.

#include "effects/Behavior.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace BehaviorRow {

inline constexpr double tileSide = 22;
inline constexpr double buttonSide = 22;
inline constexpr double incompatibleOpacity = 0.55;
inline constexpr double disabledButtonOpacity = 0.35;

enum class Part { none, applyButton, body };

struct Layout {
    QRectF row;
    QRectF tile;
    QRectF name;
    QRectF summary;
    QRectF applyButton;
};

// The row's height at `width`, its insets included.
double height(const Behavior& behavior, double width);
Layout layout(const QRectF& row, const Behavior& behavior);
Part partAt(const Layout& layout, const QPointF& point);

void paint(QPainter& painter, const Layout& layout, const Behavior& behavior, bool isSelected, bool isCompatible);

// The tip on the row, by compatibility; the tip around the row, from the
// name; the apply button's tooltip.
QString rowTip(bool isCompatible);
QString nameTip(const Behavior& behavior);
QString buttonTooltip(bool isCompatible);

} // namespace BehaviorRow
