/*
 * Paints effect section headers and curve label rows straight onto the widget, with no child
 * widgets. The setters copy what a row shows into its fields and ask for a repaint; the paint
 * events read only those fields, so a label row needs nothing from its curve after it is set. The
 * header's drawing is a static function that gets its band and title as arguments, so another
 * widget can draw the same header without having one.
 */
#include "timeline/rows/TimelinePropertyLabelRows.h"

#include "ui/controls/StatusTip.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Fills the last point inside the band, so the rule adds nothing to the row's height: a band from
// 0 to 24 gets it from 23 to 24.
void paintBottomRule(QPainter& painter, const QRectF& band)
{
    QColor rule = QMTheme::Palette::divider();
    rule.setAlphaF(0.35);
    painter.fillRect(QRectF(band.left(), band.bottom() - 1, band.width(), 1), rule);
}

} // namespace

// ---- TimelinePropertySectionHeader ----

TimelinePropertySectionHeader::TimelinePropertySectionHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("propertySectionHeader"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TimelinePropertySectionHeader::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    update();
}

void TimelinePropertySectionHeader::paintBand(QPainter& painter, const QRectF& band, const QString& title)
{
    // The painter can be another widget's, so the font and pen set below are put back by the
    // matching restore.
    painter.save();
    QColor fill = QMTheme::Palette::panelElevated();
    fill.setAlphaF(0.35);
    painter.fillRect(band, fill);
    paintBottomRule(painter, band);
    const int side = SymbolIcon::pixelSize(QMTheme::Metrics::Symbol::small);
    const double left = band.left() + iconInset;
    SymbolIcon::paint(painter, QStringLiteral("camera.filters"), QRectF(left, band.top(), side, band.height()), 9,
                      QMTheme::Palette::textTertiary());
    const double textLeft = left + side + QMTheme::Spacing::tight;
    const double room = band.right() - QMTheme::Spacing::small - textLeft;
    // In a band too narrow for text the room is zero or negative, and the title is left out.
    if (room > 0) {
        painter.setFont(QMTheme::Typography::labelStrong());
        painter.setPen(QMTheme::Palette::textSecondary());
        const QString shown = painter.fontMetrics().elidedText(title, Qt::ElideRight, int(room));
        painter.drawText(QRectF(textLeft, band.top(), room, band.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    painter.restore();
}

void TimelinePropertySectionHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBand(painter, QRectF(rect()), m_title);
}

// ---- TimelinePropertyLabelRow ----

TimelinePropertyLabelRow::TimelinePropertyLabelRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("propertyLabelRow"));
}

void TimelinePropertyLabelRow::setCurve(const GraphCurve& curve, bool indented)
{
    const QString name = curve.name();
    const int count = int(curve.keyframes().size());
    // Compared before m_name is overwritten, so the status tip is set again only for a new name.
    // The repaint is asked for regardless, since the colour, count or indent may change under the
    // same name.
    if (name != m_name)
        applyStatusTip(this, name);
    m_name = name;
    m_color = curve.color;
    m_count = count;
    m_indented = indented;
    update();
}

void TimelinePropertyLabelRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF row(rect());
    QColor background = QMTheme::Palette::panelBackground();
    background.setAlphaF(0.65);
    painter.fillRect(row, background);
    paintBottomRule(painter, row);

    painter.setRenderHint(QPainter::Antialiasing);
    const double left = swatchLeft();
    QPainterPath swatch;
    // Centred in the row's height: a row 24 high puts the 12-point swatch at 6.
    swatch.addRoundedRect(QRectF(left, (row.height() - 12) / 2, 3, 12), 1, 1);
    painter.fillPath(swatch, m_color);

    // The count is shown whole at the right end; the name gets what is left.
    painter.setFont(QMTheme::Typography::value());
    const QString count = QString::number(m_count);
    const double right = row.width() - QMTheme::Spacing::small;
    // Measured while the count's font is set; after the switch to the name's font below, the width
    // would be wrong.
    const double countWidth = painter.fontMetrics().horizontalAdvance(count);
    painter.setPen(QMTheme::Palette::textTertiary());
    painter.drawText(QRectF(right - countWidth, 0, countWidth, row.height()), Qt::AlignRight | Qt::AlignVCenter,
                     count);
    const double nameLeft = left + 3 + QMTheme::Spacing::tight;
    const double room = right - countWidth - QMTheme::Spacing::tight - nameLeft;
    if (room > 0) {
        painter.setFont(QMTheme::Typography::label());
        painter.setPen(QMTheme::Palette::textSecondary());
        const QString shown = painter.fontMetrics().elidedText(m_name, Qt::ElideRight, int(room));
        painter.drawText(QRectF(nameLeft, 0, room, row.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}
