/*
 * Measures, lays out, hit-tests and paints one tree row from its plain fields. `height()` takes
 * the tallest part, `layout()` centres the parts' rectangles on that height, and `paint()` draws
 * into them while `partAt()` tests a point against them. Measuring and painting share the font
 * helpers below, so a font has to change there and not at a single use, or the text would no
 * longer fit its rectangle.
 */
#include "library/tree/LibraryTreeRow.h"

#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

using namespace QMTheme;

// Applied above and below, so it adds 10 to the height of a top-level row and 6 to that of a
// nested one.
double verticalPadding(qint64 depth)
{
    return depth == 0 ? 5 : 3;
}
constexpr double trailingPadding = 6;
constexpr double textGap = 6;
constexpr double thumbnailGap = 4;
// Taken off the text's width even when there is neither badge nor accessory.
constexpr double leastGap = 4;
constexpr double accessoryGap = 4;
constexpr double lineGap = 1;

QFont treeTitleFont(qint64 depth)
{
    QFont font = depth == 0 ? Typography::labelStrong() : Typography::label();
    font.setWeight(depth == 0 ? QFont::DemiBold : QFont::Medium);
    return font;
}

const QFont& treeSubtitleFont()
{
    static const QFont font = systemFont(9);
    return font;
}

const QFont& treeBadgeFont()
{
    // The theme's face of equal-width digits, as its value font.
    static const QFont font = [] {
        QFont f = Typography::value();
        f.setPixelSize(9);
        f.setWeight(QFont::Medium);
        return f;
    }();
    return font;
}

// Used by both `height()` and `layout()`, so that the space reserved for the text is the space it
// is placed in.
double textColumnHeight(const LibraryTreeRow& row)
{
    double height = QFontMetricsF(treeTitleFont(row.depth)).height();
    if (row.hasSubtitleLine())
        height += lineGap + QFontMetricsF(treeSubtitleFont()).height();
    return height;
}

// The text is drawn centred, so the extra 10 and 2 leave 5 at each side and 1 above and below: a
// text 20 wide makes a badge 30 wide.
QSizeF badgeSize(const QString& text)
{
    const QFontMetricsF metrics(treeBadgeFont());
    return QSizeF(metrics.horizontalAdvance(text) + 10, metrics.height() + 2);
}

} // namespace

// The chevron's 22 is the floor even for rows that cannot expand, so rows do not change height
// with their chevron. A nested row with a thumbnail and text no taller than 24 comes to 24 + 2 * 3
// = 30.
double LibraryTreeRow::height() const
{
    double tallest = chevronHeight;
    tallest = std::max(tallest, thumbnail ? thumbnailHeight : 0.0);
    tallest = std::max(tallest, textColumnHeight(*this));
    if (badge)
        tallest = std::max(tallest, badgeSize(*badge).height());
    if (accessory)
        tallest = std::max(tallest, accessorySide);
    return tallest + 2 * verticalPadding(depth);
}

// Works from both ends towards the text, which gets what is left. At width 300 and depth 2,
// without a thumbnail, the chevron starts at 28, the icon at 42 and the text at 64. An accessory
// then takes 276 to 294, a badge 30 wide takes 242 to 272, and the text is 242 - 4 - 64 = 174
// wide.
LibraryTreeRow::Geometry LibraryTreeRow::layout(double width) const
{
    Geometry g;
    const double rowHeight = height();
    g.row = QRectF(0, 0, width, rowHeight);
    const double centre = rowHeight / 2;
    const auto centred = [centre](double x, double w, double h) { return QRectF(x, centre - h / 2, w, h); };

    double x = double(std::max<qint64>(depth, 0)) * indentPerLevel;
    if (isExpandable)
        g.chevron = centred(x, chevronColumn, chevronHeight);
    // The column is kept for rows without a chevron too, so that icons of the same depth line up.
    x += chevronColumn;
    if (thumbnail) {
        g.icon = centred(x, thumbnailWidth, thumbnailHeight);
        x += thumbnailWidth + thumbnailGap;
    } else {
        g.icon = centred(x, iconColumn, chevronHeight);
        x += iconColumn;
    }
    x += textGap;

    // The trailing end, from the right: padding, accessory, badge, least gap.
    double right = width - trailingPadding;
    if (accessory) {
        g.accessory = centred(right - accessorySide, accessorySide, accessorySide);
        right -= accessorySide + accessoryGap;
    }
    if (badge) {
        const QSizeF size = badgeSize(*badge);
        g.badge = centred(right - size.width(), size.width(), size.height());
        right -= size.width();
    }
    // In a narrow row the difference can be negative; the text then gets no width rather than an
    // inverted rectangle.
    const double textWidth = std::max(0.0, right - leastGap - x);
    const double titleHeight = QFontMetricsF(treeTitleFont(depth)).height();
    const double top = centre - textColumnHeight(*this) / 2;
    g.title = QRectF(x, top, textWidth, titleHeight);
    if (hasSubtitleLine())
        g.subtitle = QRectF(x, top + titleHeight + lineGap, textWidth, QFontMetricsF(treeSubtitleFont()).height());
    return g;
}

// `geometry` must come from `layout()` of this same row, and `point` is relative to the row's top
// left. The accessory answers only inside its own square, unlike the chevron.
LibraryTreeRow::Part LibraryTreeRow::partAt(const Geometry& geometry, const QPointF& point) const
{
    if (!geometry.row.contains(point))
        return Part::none;
    // The whole disclosure column answers, from the row's top to its bottom.
    if (isExpandable) {
        const QRectF column(geometry.chevron.left(), geometry.row.top(), chevronColumn, geometry.row.height());
        if (column.contains(point))
            return Part::chevron;
    }
    if (accessory && geometry.accessory.contains(point))
        return Part::accessory;
    return Part::body;
}

QString LibraryTreeRow::statusTip(Part part) const
{
    switch (part) {
    case Part::chevron:
        return isExpanded ? QCoreApplication::translate("LibraryTreeRow", "Collapse")
                          : QCoreApplication::translate("LibraryTreeRow", "Expand");
    case Part::accessory:
        return accessory ? accessory->statusTip : QString();
    case Part::none:
    case Part::body:
        break;
    }
    return QString();
}

// The first match wins: a selected folder with a warning gets the warning colour. Used only when
// the row has no thumbnail.
QColor LibraryTreeRow::iconColor() const
{
    if (isWarning)
        return Palette::warning();
    if (isSelected)
        return Palette::accent();
    if (isFolder || depth == 0)
        return withAlpha(Palette::accent(), 0.9);
    return Palette::textSecondary();
}

QColor LibraryTreeRow::rowBackground() const
{
    return depth == 0 ? withAlpha(Palette::panelElevated(), 0.55) : QColor(Qt::transparent);
}

// Only the width and the top left of `rect` are used; the vertical extent comes from `height()`.
// The painter's state is restored at the end, so one painter can serve many rows.
void LibraryTreeRow::paint(QPainter& painter, const QRectF& rect) const
{
    const Geometry g = layout(rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QColor fill = isSelected ? Palette::accentMuted() : rowBackground();
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(g.row, Radius::small, Radius::small);
    }

    if (isExpandable) {
        SymbolIcon::paint(painter, isExpanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                          g.chevron, 8, Palette::textTertiary());
    }

    // A thumbnail that is set but null draws neither image nor symbol, while `layout()` still
    // reserves its frame, so the title stays put. The null check also keeps zero sizes out of the
    // divisions below.
    if (thumbnail && !thumbnail->isNull()) {
        // Fill the frame, keeping the aspect ratio; what overflows is cut.
        const QSizeF image = thumbnail->size();
        // The larger ratio covers the frame: a 64 by 64 image in the 32 by 24 frame is scaled by
        // 0.5 to 32 by 32, and 4 are cut at the top and at the bottom.
        const double scale = std::max(g.icon.width() / image.width(), g.icon.height() / image.height());
        const QSizeF drawn = image * scale;
        const QRectF target(g.icon.center().x() - drawn.width() / 2, g.icon.center().y() - drawn.height() / 2,
                            drawn.width(), drawn.height());
        QPainterPath clip;
        clip.addRoundedRect(g.icon, 3, 3);
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(target, *thumbnail);
        painter.restore();
    } else if (!thumbnail) {
        SymbolIcon::paint(painter, systemImage, g.icon, 11, iconColor());
    }

    painter.setFont(treeTitleFont(depth));
    painter.setPen(isWarning ? Palette::warning() : Palette::textPrimary());
    // Read after `setFont`, so the text is elided by the font it is drawn in.
    const QFontMetricsF titleMetrics(painter.font());
    painter.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     titleMetrics.elidedText(title, Qt::ElideRight, g.title.width()));
    if (hasSubtitleLine()) {
        painter.setFont(treeSubtitleFont());
        painter.setPen(Palette::textTertiary());
        const QFontMetricsF metrics(painter.font());
        painter.drawText(g.subtitle, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(*subtitle, Qt::ElideRight, g.subtitle.width()));
    }

    if (badge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::panelElevated());
        // A radius of half the height gives fully round ends.
        painter.drawRoundedRect(g.badge, g.badge.height() / 2, g.badge.height() / 2);
        painter.setFont(treeBadgeFont());
        painter.setPen(Palette::textTertiary());
        painter.drawText(g.badge, Qt::AlignCenter | Qt::TextSingleLine, *badge);
    }

    if (accessory)
        SymbolIcon::paint(painter, accessory->systemImage, g.accessory, 9, Palette::textSecondary());
    painter.restore();
}
