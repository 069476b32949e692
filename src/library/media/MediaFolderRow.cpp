/*
 * Draws and hit-tests the folder row from plain values, keeping no state between calls. layout()
 * turns the row's rectangle into one rectangle per part, and both paint() and partAt() take that
 * Layout, so what is drawn and what answers to the pointer agree as long as the caller passes the
 * same one to both. The Part that partAt() finds then selects the text in tooltip() and
 * statusTip(). contextMenu() stands apart from this path: it only reads the entry and wires menu
 * items to the caller's callbacks.
 */
#include "library/media/MediaFolderRow.h"

#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

namespace MediaFolderRow {

namespace {

using namespace QMTheme;

constexpr double padding = Spacing::small;
constexpr double lineGap = 2;

// The row's texts, translated in the context "MediaFolderRow".
struct FolderRowText {
    Q_DECLARE_TR_FUNCTIONS(MediaFolderRow)
};

} // namespace

// Places the parts from left to right, each starting where the one before it ends plus a gap. The
// chevron and the icon are squares centred on the row: in a row from 0 to 44 the centre is 22, so
// they run from 22 - 14 = 8 to 36.
Layout layout(const QRectF& row)
{
    Layout l;
    l.row = row;
    const double top = row.center().y() - disclosureWidth / 2;
    l.chevron = QRectF(row.left() + padding, top, disclosureWidth, disclosureWidth);
    l.folderIcon = QRectF(l.chevron.right() + Spacing::small, top, disclosureWidth, disclosureWidth);
    const double nameLeft = l.folderIcon.right() + Spacing::small;
    // The name column takes what is left of the width. In a row too narrow for it the width stops
    // at 0 instead of turning negative, and a rectangle without width contains no point, so
    // partAt() then finds no name.
    l.nameColumn = QRectF(nameLeft, row.top() + padding, std::max(0.0, row.right() - padding - nameLeft),
                          row.height() - 2 * padding);
    return l;
}

Part partAt(const Layout& layout, const QPointF& point)
{
    // Tested first because the squares have a fixed size and can stick out of a very narrow or low
    // row; points out there must not count as hits.
    if (!layout.row.contains(point))
        return Part::none;
    if (layout.chevron.contains(point))
        return Part::chevron;
    if (layout.folderIcon.contains(point))
        return Part::folderIcon;
    if (layout.nameColumn.contains(point))
        return Part::nameColumn;
    // What remains is the padding and the gaps between the parts.
    return Part::background;
}

QString countText(int assetCount)
{
    return assetCount == 1 ? FolderRowText::tr("%1 item").arg(assetCount)
                           : FolderRowText::tr("%1 items").arg(assetCount);
}

QString chevronSymbol(bool isExpanded)
{
    return isExpanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
}

QString folderSymbol(bool isExpanded)
{
    return isExpanded ? QStringLiteral("folder.fill") : QStringLiteral("folder");
}

// Paints back to front: background, chevron, icon plate with its symbol, then the two text lines.
// The painter's state is saved and restored, so pens, fonts and hints set here do not reach the
// next row.
void paint(QPainter& painter, const Layout& l, const MediaBrowserEntry& entry, bool isTargeted, bool isRenaming)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::panelElevated();
    // A drag over the row wins over selection. A selected row uses the same colour at 0.7 of its
    // alpha (0.5 would become 0.35), which keeps it weaker than the drop highlight.
    if (isTargeted) {
        fill = Palette::accentMuted();
    } else if (entry.isSelected) {
        fill = Palette::accentMuted();
        fill.setAlphaF(fill.alphaF() * 0.7);
    }
    painter.setPen(isTargeted ? QPen(Palette::accent(), 1.5) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    // The inset is half of the 1.5 wide outline, so the stroke stays inside the row. It applies
    // without an outline too, so the background keeps its size when a drag enters.
    painter.drawRoundedRect(l.row.adjusted(0.75, 0.75, -0.75, -0.75), Radius::small, Radius::small);

    SymbolIcon::paint(painter, chevronSymbol(entry.isExpanded), l.chevron, 11, Palette::textSecondary());
    // Drops the pen, since the outline of a targeted row would otherwise be drawn around the
    // icon's plate as well.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::panelBackground());
    painter.drawRoundedRect(l.folderIcon, 4, 4);
    SymbolIcon::paint(painter, folderSymbol(entry.isExpanded), l.folderIcon, 14, Palette::accent());

    // Renaming leaves out the count along with the name.
    if (!isRenaming) {
        const QFont nameFont = Typography::labelStrong();
        const QFont countFont = Typography::label();
        const QFontMetricsF nameMetrics(nameFont);
        const QFontMetricsF countMetrics(countFont);
        // Both lines are centred as one block. With font heights of 16 and 14 the block is 16 + 2
        // + 14 = 32 high, so around a centre of 22 the name runs from 6 to 22 and the count from
        // 24 to 38. Only the left edge and width come from the name column; its height matters to
        // partAt() alone.
        const double textHeight = nameMetrics.height() + lineGap + countMetrics.height();
        const QRectF nameRect(l.nameColumn.left(), l.row.center().y() - textHeight / 2, l.nameColumn.width(),
                              nameMetrics.height());
        const QRectF countRect(l.nameColumn.left(), nameRect.bottom() + lineGap, l.nameColumn.width(),
                               countMetrics.height());
        painter.setFont(nameFont);
        painter.setPen(Palette::textPrimary());
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(entry.folder.name, Qt::ElideRight, nameRect.width()));
        painter.setFont(countFont);
        painter.setPen(Palette::textTertiary());
        painter.drawText(countRect, Qt::AlignLeft | Qt::AlignVCenter, countText(entry.assetCount));
    }
    painter.restore();
}

// Only the chevron has a hover text of its own; the other parts borrow their status tip. A part
// outside the row gives an empty string.
QString tooltip(const MediaBrowserEntry& entry, Part part)
{
    switch (part) {
    case Part::chevron:
        return entry.isExpanded ? FolderRowText::tr("Collapse folder") : FolderRowText::tr("Expand folder");
    case Part::folderIcon:
    case Part::nameColumn:
    case Part::background:
        return statusTip(entry, part);
    case Part::none:
        break;
    }
    return {};
}

QString statusTip(const MediaBrowserEntry& entry, Part part)
{
    switch (part) {
    case Part::folderIcon:
        return entry.isExpanded ? FolderRowText::tr("Collapse this folder") : FolderRowText::tr("Expand this folder");
    case Part::nameColumn:
        return FolderRowText::tr("Click to make this the drop target for imports · double-click to rename");
    case Part::chevron:
    case Part::background:
        return FolderRowText::tr("Click the arrow or folder to expand — drop media here to organise it");
    case Part::none:
        break;
    }
    return {};
}

QString renameTip()
{
    return FolderRowText::tr("Type a new name, then press Return");
}

// Builds the menu but does not show it; the caller does that, and the menu lives until it or its
// parent is deleted. The first title is fixed from the entry's state at this moment, so a new menu
// is needed after the folder opens or closes.
QMenu* contextMenu(const MediaBrowserEntry& entry, const Callbacks& callbacks, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mediaFolderMenu"));
    const auto add = [menu](const QString& title, const std::function<void()>& action) {
        QAction* item = menu->addAction(title);
        // The callback is captured by copy, so the menu still works after the Callbacks passed in
        // are gone. An unset callback leaves an item that does nothing, as calling an empty
        // std::function would throw.
        QObject::connect(item, &QAction::triggered, menu, [action] {
            if (action)
                action();
        });
        return item;
    };
    add(entry.isExpanded ? FolderRowText::tr("Collapse") : FolderRowText::tr("Expand"), callbacks.onToggle);
    add(FolderRowText::tr("Rename"), callbacks.startRenaming);
    menu->addSeparator();
    add(FolderRowText::tr("Delete Folder"), callbacks.onDelete);
    return menu;
}

} // namespace MediaFolderRow
