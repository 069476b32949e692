/*
 * Draws the guide lines and the marked gaps of a snapping result. plan maps the result through
 * m_geometry into lines, bars, caps and label boxes in view points, without needing a painter;
 * paint then strokes that plan, lines first and gaps above them.
 */
#include "stage/overlays/SmartGuideOverlay.h"

#include "ui/theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double labelInsetX = 3;
constexpr double labelInsetY = 1;

// Used both to measure the labels in plan and to draw them in paint; with two different fonts the
// text would no longer fit its box.
QFont labelFont()
{
    return QMTheme::systemFont(9, QFont::DemiBold);
}

} // namespace

QString SmartGuideOverlay::gapLabel(const SmartGuides::Gap& gap)
{
    // std::round takes halves away from zero.
    return QString::number(qint64(std::round(gap.second - gap.first)));
}

SmartGuideOverlay::Plan SmartGuideOverlay::plan() const
{
    using SmartGuides::Axis;
    Plan plan;
    for (const SmartGuides::Alignment& a : m_result.alignments) {
        // A horizontal alignment holds its y in `value` and its x range in `from` and `to`;
        // otherwise the roles are swapped.
        if (a.axis == Axis::horizontal) {
            // One mapped y serves both ends, which keeps the line level. The 0 only fills the
            // other coordinate, so this relies on a view that does not turn the axes.
            const double y = m_geometry.viewPoint({0, a.value}).y();
            plan.lines.emplace_back(m_geometry.viewPoint({a.from, a.value}).x(), y,
                                    m_geometry.viewPoint({a.to, a.value}).x(), y);
        } else {
            const double x = m_geometry.viewPoint({a.value, 0}).x();
            plan.lines.emplace_back(x, m_geometry.viewPoint({a.value, a.from}).y(), x,
                                    m_geometry.viewPoint({a.value, a.to}).y());
        }
    }
    const QFontMetricsF metrics(labelFont());
    const double half = capLength / 2;
    for (const SmartGuides::Spacing& spacing : m_result.spacings) {
        for (const SmartGuides::Gap& gap : spacing.gaps) {
            // The axis names the edges that bound the gap, not its direction: between vertical
            // edges the gap runs along x, with `cross` as its y.
            const bool alongX = spacing.axis == Axis::vertical;
            const QPointF a = alongX ? m_geometry.viewPoint({gap.first, spacing.cross})
                                     : m_geometry.viewPoint({spacing.cross, gap.first});
            const QPointF b = alongX ? m_geometry.viewPoint({gap.second, spacing.cross})
                                     : m_geometry.viewPoint({spacing.cross, gap.second});
            const QPointF m((a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5);
            GapMark mark;
            mark.bar = QLineF(a, b);
            if (alongX)
                mark.caps = {QLineF(a.x(), a.y() - half, a.x(), a.y() + half),
                             QLineF(b.x(), b.y() - half, b.x(), b.y() + half)};
            else
                mark.caps = {QLineF(a.x() - half, a.y(), a.x() + half, a.y()),
                             QLineF(b.x() - half, b.y(), b.x() + half, b.y())};
            mark.label = gapLabel(gap);
            const QSizeF text(metrics.horizontalAdvance(mark.label), metrics.height());
            // The insets count on both sides: a text of 12 by 11 gets a box of 18 by 13.
            const QSizeF size(text.width() + 2 * labelInsetX, text.height() + 2 * labelInsetY);
            // Over a bar along x the label is lifted by labelRise, up being the smaller y; on a
            // bar along y it sits on the middle.
            const QPointF centre = alongX ? QPointF(m.x(), m.y() - labelRise) : m;
            mark.labelRect =
                QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
            plan.gaps.push_back(std::move(mark));
        }
    }
    return plan;
}

void SmartGuideOverlay::paint(QPainter& painter) const
{
    const Plan drawing = plan();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen pen(QMTheme::Palette::smartGuide(), 1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const QLineF& line : drawing.lines)
        painter.drawLine(line);
    painter.setFont(labelFont());
    for (const GapMark& mark : drawing.gaps) {
        // Set anew for each gap, because the previous one ended with the pen of the label text.
        painter.setPen(pen);
        painter.drawLine(mark.bar);
        painter.drawLine(mark.caps[0]);
        painter.drawLine(mark.caps[1]);
        // Without an outline the filled shape keeps to labelRect.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QMTheme::Palette::smartGuide());
        painter.drawRoundedRect(mark.labelRect, labelRadius, labelRadius);
        painter.setPen(QMTheme::Palette::onAccent());
        painter.setBrush(Qt::NoBrush);
        painter.drawText(mark.labelRect, Qt::AlignCenter, mark.label);
    }
    painter.restore();
}
