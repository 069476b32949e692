#pragma once

// The media browser's scrolling list of folder rows and asset rows. Rows
// are painted, and made only as they come into view; a row that comes into
// view asks for its thumbnail. The view routes the pointer to the part of
// the row under it (a folder's chevron, icon and name; an asset's
// thumbnail, body and add button), shows each part's tips, opens the rows'
// context menus, drags assets out and takes drops: assets onto folder rows,
// files (handed to the panel) anywhere else. It edits a folder's name in a
// field laid over the row.

#include "library/media/MediaBrowserListModel.h"
#include "library/media/MediaFolderRow.h"
#include "library/media/MediaRow.h"

#include <QListView>
#include <QPointer>
#include <QSet>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class FolderNameField;
class MediaBrowserState;
class QMimeData;
class StatusTipController;

class MediaBrowserListView : public QListView {
    Q_OBJECT

public:
    // What the browser gives the view.
    struct Handlers {
        std::function<MediaFolderRow::Callbacks(const MediaBrowserEntry&)> folder;
        std::function<MediaRow::Callbacks(const MediaBrowserEntry&)> asset;
        // The folders a media row offers in "Move to Folder".
        std::function<std::vector<MediaFolder>()> folders;
        // Files dragged over the list: whether they are taken, and the drop.
        std::function<bool(const QMimeData&)> acceptsFiles;
        std::function<void(bool)> setFilesTargeted;
        std::function<void(const QMimeData&)> dropFiles;
    };

    MediaBrowserListView(MediaBrowserState& state, Handlers handlers, QWidget* parent = nullptr);
    ~MediaBrowserListView() override;

    MediaBrowserListModel& listModel() const { return *m_model; }
    // The rounded background of the row at `index`, in the viewport's
    // coordinates; empty for an invalid index.
    QRectF rowRect(const QModelIndex& index) const;
    FolderNameField* renameField() const { return m_renameField; }

    // The assets whose rows are in view.
    const QSet<QUuid>& rowsInView() const { return m_inView; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    class Delegate;
    friend class Delegate;

    struct Hit {
        const MediaBrowserEntry* entry = nullptr;
        QModelIndex index;
        MediaFolderRow::Part folderPart = MediaFolderRow::Part::none;
        MediaRow::Part assetPart = MediaRow::Part::none;
    };
    Hit hitAt(const QPoint& point) const;

    void hover(const QPoint& point);
    void endHover();
    void startEntryDrag(const MediaBrowserEntry& entry);
    std::optional<QUuid> folderUnder(const QPoint& point) const;
    void endDropTargeting();
    void placeRenameField();
    void noteRowsInView();
    void scheduleRowsInView();

    MediaBrowserState& m_state;
    Handlers m_handlers;
    MediaBrowserListModel* m_model;
    FolderNameField* m_renameField;

    // A press on an asset row, which may become a drag; and on its add button.
    std::optional<QUuid> m_pressedAsset;
    QPoint m_pressPoint;
    std::optional<QUuid> m_pressedAddButton;
    // The part under the pointer and the tip it began.
    QString m_hoverTip;
    std::uint64_t m_tipToken = 0;
    QPointer<StatusTipController> m_tips;
    QSet<QUuid> m_inView;
    bool m_inViewPending = false;
};
