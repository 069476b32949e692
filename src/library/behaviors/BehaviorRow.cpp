/*
 * Computes a row's geometry and paints from it. height and layout both rest on textHeight, and
 * paint cuts the summary at the width layout gave it, so the measured, placed and drawn lines
 * agree. A caller must therefore ask for the height at the same width it later lays the row out
 * with. partAt tests the same Layout that paint draws from, which keeps the clickable areas on the
 * picture.
 */
#include "library/behaviors/BehaviorRow.h"

#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace BehaviorRow {

namespace {

using namespace QMTheme;

constexpr double insetX = 8;
constexpr double insetY = 6;
constexpr double gap = 8;

const QFont& behaviorSummaryFont()
{
    static const QFont font = systemFont(9);
    return font;
}

// What is left for the text after both insets, the tile, the button and three gaps: 84 in all, so
// a row 284 wide leaves 200. One gap lies between tile and text, the other two between text and
// button. Rows narrower than 84 give 0, not a negative width.
double textWidth(double width)
{
    return std::max(0.0, width - 2 * insetX - tileSide - buttonSide - 3 * gap);
}

// The summary cut into at most two lines of `width`, the second ending in
// an ellipsis when the text goes on.
QStringList summaryLines(const QString& summary, double width)
{
    QStringList lines;
    const QFontMetricsF metrics(behaviorSummaryFont());
    QTextLayout text(summary, behaviorSummaryFont());
    text.beginLayout();
    for (;;) {
        QTextLine line = text.createLine();
        if (!line.isValid())
            break;
        // The width must be set before textLength is read, since it decides where the line breaks.
        line.setLineWidth(width);
        // The second line takes the whole rest of the summary, not just what the layout fitted, so
        // that elidedText can see whether text is left over and add the ellipsis.
        if (lines.size() == 1) {
            lines.append(metrics.elidedText(summary.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(summary.mid(line.textStart(), line.textLength()).trimmed());
    }
    text.endLayout();
    return lines;
}

// Name height, plus 1 of space and the summary lines if there are any. With a name of 15 and two
// lines of 11 this gives 15 + 1 + 22 = 38. layout subtracts the same 1 again, so the two must
// change together.
double textHeight(const Behavior& behavior, double width)
{
    const double nameHeight = QFontMetricsF(Typography::labelStrong()).height();
    const qsizetype lines = behavior.summary.isEmpty() ? 0 : summaryLines(behavior.summary, textWidth(width)).size();
    if (lines == 0)
        return nameHeight;
    return nameHeight + 1 + double(lines) * QFontMetricsF(behaviorSummaryFont()).height();
}

} // namespace

double height(const Behavior& behavior, double width)
{
    // The tallest of tile, button and text decides. A text of 38 gives 38 + 12 = 50; a name of 15
    // alone gives 22 + 12 = 34, because the tile is taller.
    return std::max({tileSide, buttonSide, textHeight(behavior, width)}) + 2 * insetY;
}

Layout layout(const QRectF& row, const Behavior& behavior)
{
    Layout l;
    l.row = row;
    const double centre = row.center().y();
    l.tile = QRectF(row.left() + insetX, centre - tileSide / 2, tileSide, tileSide);
    l.applyButton = QRectF(row.right() - insetX - buttonSide, centre - buttonSide / 2, buttonSide, buttonSide);
    const double x = l.tile.right() + gap;
    const double width = textWidth(row.width());
    const double top = centre - textHeight(behavior, row.width()) / 2;
    const double nameHeight = QFontMetricsF(Typography::labelStrong()).height();
    l.name = QRectF(x, top, width, nameHeight);
    // Without a summary the rectangle stays null, which paint takes as the sign to draw none.
    if (!behavior.summary.isEmpty())
        l.summary = QRectF(x, top + nameHeight + 1, width, textHeight(behavior, row.width()) - nameHeight - 1);
    return l;
}

Part partAt(const Layout& layout, const QPointF& point)
{
    if (!layout.row.contains(point))
        return Part::none;
    // The button lies inside the row, so it has to be tested before the rest counts as body.
    if (layout.applyButton.contains(point))
        return Part::applyButton;
    return Part::body;
}

void paint(QPainter& painter, const Layout& l, const Behavior& behavior, bool isSelected, bool isCompatible)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isCompatible ? 1.0 : incompatibleOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isSelected ? Palette::accentMuted() : Palette::panelElevated());
    painter.drawRoundedRect(l.row, Radius::small, Radius::small);

    painter.setBrush(Palette::panelElevated());
    painter.drawRoundedRect(l.tile, Radius::small, Radius::small);
    SymbolIcon::paint(painter, behavior.systemImage, l.tile, 12,
                      isCompatible ? Palette::accent() : Palette::textTertiary());

    painter.setFont(Typography::labelStrong());
    painter.setPen(isCompatible ? Palette::textPrimary() : Palette::textTertiary());
    painter.drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(painter.font()).elidedText(behavior.name, Qt::ElideRight, l.name.width()));
    if (!l.summary.isEmpty()) {
        painter.setFont(behaviorSummaryFont());
        painter.setPen(Palette::textTertiary());
        const double lineHeight = QFontMetricsF(behaviorSummaryFont()).height();
        double y = l.summary.top();
        for (const QString& line : summaryLines(behavior.summary, l.summary.width())) {
            painter.drawText(QRectF(l.summary.left(), y, l.summary.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
            y += lineHeight;
        }
    }

    // setOpacity replaces the earlier value and does not multiply with it, so the row's fading is
    // included here: 0.55 * 0.35 = 0.1925.
    if (!isCompatible)
        painter.setOpacity(incompatibleOpacity * disabledButtonOpacity);
    SymbolIcon::paint(painter, QStringLiteral("plus"), l.applyButton, 9, Palette::textSecondary());
    painter.restore();
}

QString rowTip(bool isCompatible)
{
    return isCompatible ? QCoreApplication::translate(
               "BehaviorRow", "Double-click to apply to the selected layers · or drag onto a layer")
                        : QCoreApplication::translate("BehaviorRow", "Does not apply to the selected layers");
}

QString nameTip(const Behavior& behavior)
{
    return behavior.name + QCoreApplication::translate("BehaviorRow", " — drag onto a clip or double-click to apply");
}

QString buttonTooltip(bool isCompatible)
{
    return isCompatible ? QCoreApplication::translate("BehaviorRow", "Apply to selected layer(s)")
                        : QCoreApplication::translate("BehaviorRow", "Not for this layer type");
}

} // namespace BehaviorRow
