#pragma once

// The scrolling view of a library tree: a flat list of the visible rows, in
// depth-first order over the expanded nodes, each painted by
// LibraryTreeRow. The owner builds the rows and hands them over with the
// node ids; the view answers the pointer: a click on a chevron toggles, a
// click on the "+" runs its action, and every other click, double click,
// context menu and drag leaves through the handlers with the row's id. Each
// part of a row shows its own status tip while the pointer is over it.

#include "library/list/LibraryListModel.h"
#include "library/list/LibraryListView.h"
#include "library/tree/LibraryTreeRow.h"

#include <functional>
#include <vector>

class QMenu;
class QMimeData;

struct LibraryTreeEntry {
    QString id;
    LibraryTreeRow row;
    // The tip of the row's body.
    QString statusTip;
    bool isDraggable = false;
};

// Rows found by their node's id; a draggable row drags what the owner makes
// for its id.
class LibraryTreeModel : public LibraryListModel<LibraryTreeEntry> {
    Q_OBJECT

public:
    static constexpr int idRole = Qt::UserRole + 1;

    using MakeDragData = std::function<QMimeData*(const QString& id)>;

    explicit LibraryTreeModel(QObject* parent = nullptr);

    void setDragData(MakeDragData make) { m_makeDragData = std::move(make); }

    QVariant data(const QModelIndex& index, int role) const override;
    QStringList mimeTypes() const override;

protected:
    bool isSameRow(const LibraryTreeEntry& a, const LibraryTreeEntry& b) const override { return a.id == b.id; }
    const QString* rowID(const LibraryTreeEntry& entry) const override { return &entry.id; }
    bool isDraggable(const LibraryTreeEntry& entry) const override { return entry.isDraggable; }
    QMimeData* dragData(const LibraryTreeEntry& entry) const override;

private:
    MakeDragData m_makeDragData;
};

class LibraryTreeView : public LibraryListView {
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
    void paintRow(QPainter& painter, const QRect& item, const QModelIndex& index) const override;
    QSize rowSize(const QModelIndex& index) const override;
    std::optional<Control> controlAt(const QPointF& point) const override;
    QString tipAt(const QPoint& point) const override;
    QMenu* menuAt(const QPoint& point) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRowsInView();
    void tellRowsInView();

    struct Hit {
        const LibraryTreeEntry* entry = nullptr;
        LibraryTreeRow::Part part = LibraryTreeRow::Part::none;
    };
    Hit hitAt(const QPoint& point) const;
    QRectF paintedRect(const QModelIndex& index) const;

    Handlers m_handlers;
    LibraryTreeModel* m_model;
    bool m_rowsInViewPending = false;
};
