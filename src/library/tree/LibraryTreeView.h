#pragma once

// The scrolling view of a library tree: a flat list of the visible rows, in
// depth-first order over the expanded nodes, each painted by
// LibraryTreeRow. The owner builds the rows and hands them over with the
// node ids; the view answers the pointer: a click on a chevron toggles, a
// click on the "+" runs its action, and every other click, double click,
// context menu and drag leaves through the handlers with the row's id. Each
// part of a row shows its own status tip while the pointer is over it.

#include "library/tree/LibraryTreeRow.h"
#include "library/tree/RowDragStart.h"

#include <QAbstractListModel>
#include <QListView>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QMimeData;
class RegionStatusTip;

struct LibraryTreeEntry {
    QString id;
    LibraryTreeRow row;
    // The tip of the row's body.
    QString statusTip;
    bool isDraggable = false;
};

class LibraryTreeModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int idRole = Qt::UserRole + 1;

    using MakeDragData = std::function<QMimeData*(const QString& id)>;

    explicit LibraryTreeModel(QObject* parent = nullptr);

    void setEntries(std::vector<LibraryTreeEntry> entries);
    const std::vector<LibraryTreeEntry>& entries() const { return m_entries; }
    const LibraryTreeEntry* entry(const QModelIndex& index) const;
    // The row of the node `id`, -1 when it is not shown.
    int rowOf(const QString& id) const;
    void setDragData(MakeDragData make) { m_makeDragData = std::move(make); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    std::vector<LibraryTreeEntry> m_entries;
    MakeDragData m_makeDragData;
};

class LibraryTreeView : public QListView {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void(const QString& id)> click;
        std::function<void(const QString& id)> doubleClick;
        // Fills the row's context menu; an empty menu is not shown.
        std::function<void(const QString& id, QMenu& menu)> contextMenu;
        // The ids of the rows in view, told after the rows or the view
        // changed (once the change has settled).
        std::function<void(const std::vector<QString>& ids)> rowsInView;
    };

    // Space between rows, and around the column.
    static constexpr int rowSpacing = 2;
    static constexpr int columnPadding = 8;

    explicit LibraryTreeView(Handlers handlers, QWidget* parent = nullptr);
    ~LibraryTreeView() override;

    LibraryTreeModel& treeModel() const { return *m_model; }
    // The painted rectangle of the row of `id`, in the viewport; empty when
    // the row is not shown.
    QRectF rowRect(const QString& id) const;
    // The menu `contextMenu` fills for the row `id` (for tests and the
    // keyboard); none when it would be empty.
    QMenu* makeContextMenu(const QString& id, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRowsInView();
    void tellRowsInView();

    class Delegate;

    struct Hit {
        const LibraryTreeEntry* entry = nullptr;
        LibraryTreeRow::Part part = LibraryTreeRow::Part::none;
    };
    Hit hitAt(const QPoint& point) const;
    QRectF paintedRect(const QModelIndex& index) const;

    Handlers m_handlers;
    LibraryTreeModel* m_model;
    std::unique_ptr<RegionStatusTip> m_tip;
    RowDragStart m_dragStart{*this};
    bool m_rowsInViewPending = false;
};
