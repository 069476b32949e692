/*
 * Turns a layer's curves into the list of rows under it, and measures the block from that same
 * list, so rows and heights cannot drift apart. Effect curves have their label split in two: one
 * part titles the header, the other the row.
 */
#include "timeline/TimelineLayout.h"

#include "model/layer/Layer.h"
#include "ui/state/TimelineViewState.h"

#include <QCoreApplication>
#include <QSet>

QString TimelinePropertyItem::id() const
{
    // The row holds either a section or a curve, so without a section the curve pointer below is
    // not null.
    if (const Section* s = section())
        return QStringLiteral("section:") + s->id;
    return curve()->id();
}

namespace TimelineLayout {

std::vector<GraphCurve> propertyCurves(const Layer& layer)
{
    return GraphCurve::curves(layer);
}

std::vector<TimelinePropertyItem> propertyItems(const Layer& layer)
{
    std::vector<TimelinePropertyItem> items;
    QSet<QUuid> seen;
    for (GraphCurve& curve : GraphCurve::curves(layer)) {
        const std::optional<QUuid> effect = curve.address.effectID();
        if (!effect) {
            items.emplace_back(std::move(curve));
            continue;
        }
        // The header goes in at the effect's first curve and later ones are not moved up to it, so
        // the grouping relies on an effect's curves arriving next to each other.
        if (!seen.contains(*effect)) {
            seen.insert(*effect);
            items.emplace_back(TimelinePropertyItem::Section{effect->toString(QUuid::WithoutBraces).toUpper(),
                                                             effectSectionTitle(curve)});
        }
        // This must follow the header, whose title is read from the full label. "Blur › Radius"
        // gives the header "Blur" and the row "Radius".
        curve.label = parameterOnlyLabel(curve);
        items.emplace_back(std::move(curve));
    }
    return items;
}

bool isExpanded(const QUuid& layerID, const TimelineViewState& view)
{
    return view.isPropertyRowsExpanded(layerID);
}

double blockHeight(const Layer& layer, double rowHeight, const TimelineViewState& view)
{
    if (!isExpanded(layer.id, view))
        return rowHeight;
    // With a row height of 30, one effect with two animated parameters gives 30 + 18 + 22 + 22 =
    // 92.
    double height = rowHeight;
    for (const TimelinePropertyItem& item : propertyItems(layer))
        height += item.height();
    return height;
}

QString effectSectionTitle(const GraphCurve& curve)
{
    if (curve.label) {
        const qsizetype at = curve.label->indexOf(GraphCurve::effectLabelSeparator());
        if (at >= 0)
            return curve.label->left(at);
    }
    return QCoreApplication::translate("TimelineLayout", "Effect");
}

QString parameterOnlyLabel(const GraphCurve& curve)
{
    if (curve.label) {
        const QString separator = GraphCurve::effectLabelSeparator();
        const qsizetype at = curve.label->indexOf(separator);
        if (at >= 0)
            return curve.label->mid(at + separator.size());
    }
    return curve.name();
}

} // namespace TimelineLayout
