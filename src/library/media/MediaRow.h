#pragma once

// The row of one media asset in the media browser: a thumbnail, the name, a
// line of media facts (or a "Missing" mark), an add button and, for video
// and audio, the length. A painted row: this file lays it out, paints it,
// says which part lies under a point and what each part's tips are, and
// makes its context menu and its drag image. The row changes nothing
// itself: every action leaves through a callback the browser gives it.

#include "library/media/MediaBrowserContents.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QPainter;
class QWidget;

namespace MediaRow {

// The row's height, its padding included.
inline constexpr int height = 48;
// How far rows inside an open folder are indented: the folder row's
// disclosure column and the gap after it.
inline constexpr double indent = 36;

struct Callbacks {
    std::function<void()> onSelect;
    // A double click, the add button, "Add to Timeline".
    std::function<void()> onAdd;
    // "Preview…"; without it the menu has no such entry.
    std::function<void()> onPreview;
    std::function<void()> onRelink;
    std::function<void()> onRemove;
    // "Move to Folder": none is the library root. Without it the menu has
    // no such submenu.
    std::function<void(const std::optional<QUuid>&)> onMoveToFolder;
};

enum class Part { none, thumbnail, addButton, body };

struct Layout {
    QRectF row;
    QRectF thumbnail;
    QRectF text;
    QRectF addButton;
    QRectF duration; // empty for stills
};

// Where the parts of a row lie inside `row`, the rectangle of its rounded
// background.
Layout layout(const QRectF& row, const MediaBrowserEntry& entry);
Part partAt(const Layout& layout, const QPointF& point);

// Whole minutes and seconds, truncated: "0:59", "62:05".
QString durationText(const QMTime& duration);

// `thumbnail` as the service has it, if at all; `addPressed` while the
// add button is held down.
void paint(QPainter& painter, const Layout& layout, const MediaBrowserEntry& entry,
           const std::optional<QImage>& thumbnail, bool addPressed);

// The texts of a part: its hover text (tooltip) and its status-bar tip.
QString tooltip(const MediaBrowserEntry& entry, Part part);
QString statusTip(const MediaBrowserEntry& entry, Part part);

// The row's context menu, offering `folders` (in that order) as targets of
// "Move to Folder". Its actions call the callbacks.
QMenu* contextMenu(const MediaBrowserEntry& entry, const std::vector<MediaFolder>& folders, const Callbacks& callbacks,
                   QWidget* parent);

// What is dragged along under the pointer: the thumbnail (or the kind's
// symbol) and the name.
QWidget* dragPreview(const MediaAsset& asset, const std::optional<QImage>& thumbnail);

} // namespace MediaRow
