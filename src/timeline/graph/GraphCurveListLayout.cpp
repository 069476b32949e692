/*
 * Stacks the curve list's rows from top to bottom and writes their texts. The hidden curves are
 * counted first, because that count decides whether a show-all row leads the list and how it is
 * worded; the curve rows then follow in the given order. The scroll offset is already taken off
 * each rectangle, so hit-testing compares a point with the rows directly.
 */
#include "timeline/graph/GraphCurveListLayout.h"

#include "ui/theme/Theme.h"

#include <cmath>

QString GraphCurveListLayout::formatBound(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // Chosen before rounding, so 99.96 is written "100.0" but 100 is written "100".
    if (std::abs(value) < 100)
        return QString::number(value, 'f', 1);
    // Rounded half away from zero; beyond the 64-bit range of whole numbers
    // (2^63, exactly representable) in exponent form instead.
    const double rounded = std::round(value);
    // Strictly less, since converting 2^63 itself to qint64 would overflow; it comes out as
    // "9.22e+18".
    if (std::abs(rounded) < 9223372036854775808.0)
        return QString::number(qint64(rounded));
    return QString::number(value, 'g', 3);
}

QString GraphCurveListLayout::rangeText(const GraphValueRange& range)
{
    return formatBound(range.lower) + QChar(0x2013) + formatBound(range.upper);
}

GraphCurveListLayout GraphCurveListLayout::make(const std::vector<GraphCurve>& curves,
                                                const QSet<QString>& hiddenCurves, double width, double verticalOffset)
{
    GraphCurveListLayout layout;
    std::vector<bool> hidden;
    hidden.reserve(curves.size());
    for (const GraphCurve& curve : curves) {
        // Kept by curve index for the loop below. Only listed curves count, so ids of curves not
        // in the list add nothing.
        hidden.push_back(!hiddenCurves.isEmpty() && hiddenCurves.contains(curve.id()));
        layout.hiddenCount += hidden.back() ? 1 : 0;
    }
    if (curves.empty())
        return layout;
    double y = -verticalOffset;
    if (layout.hiddenCount > 0) {
        Row row;
        row.kind = Row::Kind::showAll;
        row.rect = QRectF(0, y, width, rowHeight);
        if (layout.hiddenCount == int(curves.size()))
            row.title = tr("Show all curves");
        else if (layout.hiddenCount == 1)
            row.title = tr("Show 1 hidden curve");
        else
            row.title = tr("Show %1 hidden curves").arg(layout.hiddenCount);
        row.tip = tr("Show every curve for this layer again");
        layout.rows.push_back(std::move(row));
        y += rowHeight;
    }
    for (size_t i = 0; i < curves.size(); ++i) {
        const GraphCurve& curve = curves[i];
        Row row;
        // A show-all row shifts the positions: rows[1] then holds curve 0, so find the curve
        // through this index.
        row.curve = i;
        row.rect = QRectF(0, y, width, rowHeight);
        row.isVisible = !hidden[i];
        row.title = curve.name();
        row.range = rangeText(curve.valueRange());
        const double inset = QMTheme::Spacing::small;
        row.swatch = QRectF(inset, y + (rowHeight - swatchHitSide) / 2, swatchHitSide, swatchHitSide);
        row.tip = row.isVisible ? tr("Select %1 keyframes").arg(row.title) : tr("Show and select %1").arg(row.title);
        row.swatchTip =
            row.isVisible ? tr("Hide %1 from the graph").arg(row.title) : tr("Show %1 on the graph").arg(row.title);
        layout.rows.push_back(std::move(row));
        y += rowHeight;
    }
    return layout;
}

const GraphCurveListLayout::Row* GraphCurveListLayout::rowAt(const QPointF& point) const
{
    for (const Row& row : rows) {
        // QRectF::contains includes the edges, so a point on the border of two rows goes to the
        // upper one.
        if (row.rect.contains(point))
            return &row;
    }
    return nullptr;
}
