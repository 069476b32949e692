#pragma once

// The header row of one media folder in the media browser: the disclosure
// chevron, the folder icon, the name with the number of items, and behind
// them a background that shows whether the folder is the selected one (the
// target of imports and dropped files) or lies under a drag of assets. A
// painted row: this file lays it out, paints it, says which part lies under
// a point and what each part's tips are, and makes its context menu. The
// row changes nothing itself: every action leaves through a callback the
// browser gives it. While the folder is renamed, a field covers the name.

#include "library/media/MediaBrowserContents.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QMenu;
class QPainter;
class QWidget;

namespace MediaFolderRow {

// The width of the chevron's square; the browser indents the rows of an
// open folder by this and the gap after it.
inline constexpr double disclosureWidth = 28;
inline constexpr int height = 44;

struct Callbacks {
    std::function<void()> onToggle;
    std::function<void()> onSelect;
    // The name typed, exactly as typed.
    std::function<void(const QString&)> onRename;
    std::function<void()> onDelete;
    // Called once per dropped payload, with its one identifier.
    std::function<void(const std::vector<QUuid>&)> onDropAssets;
    // Opens the name for editing ("Rename", a double click on the name).
    std::function<void()> startRenaming;
};

enum class Part { none, chevron, folderIcon, nameColumn, background };

struct Layout {
    QRectF row;
    QRectF chevron;
    QRectF folderIcon;
    QRectF nameColumn;
};

Layout layout(const QRectF& row);
Part partAt(const Layout& layout, const QPointF& point);

// "1 item", "0 items", "12 items"
QString countText(int assetCount);
// The chevron's and the folder icon's symbols.
QString chevronSymbol(bool isExpanded);
QString folderSymbol(bool isExpanded);

// `isTargeted` while assets are dragged over the row; `isRenaming` leaves
// the name to the field that covers it.
void paint(QPainter& painter, const Layout& layout, const MediaBrowserEntry& entry, bool isTargeted, bool isRenaming);

QString tooltip(const MediaBrowserEntry& entry, Part part);
QString statusTip(const MediaBrowserEntry& entry, Part part);
// The tip of the field the name is edited in.
QString renameTip();

QMenu* contextMenu(const MediaBrowserEntry& entry, const Callbacks& callbacks, QWidget* parent);

} // namespace MediaFolderRow
