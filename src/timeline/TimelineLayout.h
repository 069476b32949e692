#pragma once

// Which rows an expanded layer shows under its own row in the timeline, in
// which order, under which titles and at which heights, and the heights of
// each layer's block and of all the rows together, so that the left column,
// the track area, scrolling and hit testing agree on where every block
// begins and ends. The rows come from the layer's animated channels; effect
// parameters are grouped under one header per effect.

#include "ui/keyframes/GraphCurve.h"

#include <QString>

#include <algorithm>
#include <variant>
#include <vector>

class TimelineViewState;

// One row of an expanded layer: an effect's section header or one curve.
class TimelinePropertyItem {
public:
    struct Section {
        // The effect instance's identifier, upper case without braces.
        QString id;
        QString title;
    };

    static constexpr double sectionHeight = 18;
    static constexpr double curveHeight = 22;

    explicit TimelinePropertyItem(Section section) : m_row(std::move(section)) {}
    explicit TimelinePropertyItem(GraphCurve curve) : m_row(std::move(curve)) {}

    const Section* section() const { return std::get_if<Section>(&m_row); }
    const GraphCurve* curve() const { return std::get_if<GraphCurve>(&m_row); }
    // "section:" and the effect identifier, or the curve's own identifier:
    // the two kinds never collide.
    QString id() const;
    double height() const { return section() ? sectionHeight : curveHeight; }

private:
    std::variant<Section, GraphCurve> m_row;
};

namespace TimelineLayout {

// The height of a curve row.
inline constexpr double propertyRowHeight = TimelinePropertyItem::curveHeight;

// The layer's curves, exactly as the graph editor lists them.
std::vector<GraphCurve> propertyCurves(const Layer& layer);
// The rows under the expanded layer: each effect's header before its first
// parameter (whose row shows the parameter's name alone), every other curve
// as it is.
std::vector<TimelinePropertyItem> propertyItems(const Layer& layer);
bool isExpanded(const QUuid& layerID, const TimelineViewState& view);
// The row height alone for a collapsed layer or one without property rows,
// else the row height and the heights of all its rows.
double blockHeight(const Layer& layer, double rowHeight, const TimelineViewState& view);
// The sum of the blocks and one empty row below them, at least `minimum`.
template <class Layers>
double contentHeight(const Layers& layers, double rowHeight, const TimelineViewState& view, double minimum)
{
    double total = rowHeight;
    for (const Layer& layer : layers)
        total += blockHeight(layer, rowHeight, view);
    return std::max(total, minimum);
}

// The parts of an effect curve's label, "<effect> › <parameter>": the
// effect's name ("Effect" without a separator) and the parameter's name
// (the curve's name without one). Split at the first separator.
QString effectSectionTitle(const GraphCurve& curve);
QString parameterOnlyLabel(const GraphCurve& curve);

} // namespace TimelineLayout
