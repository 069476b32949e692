#pragma once

// What the library's painted lists (the behaviours and the trees of the
// project and the files) share: a QListView of rows painted by the list,
// without a selection, scrolled by pixels, that answers the pointer itself.
// A left press on a control of a row (an add button, a disclosure chevron)
// runs the control and is no click on the row; any other press may start
// the row's drag (RowDragStart); each part of a row shows its own status
// tip while the pointer is over it; a right-click opens the row's menu.
// Each list says how its rows look and where their parts are.

#include "library/list/RowDragStart.h"

#include <QListView>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QPainter;
class RegionStatusTip;

class LibraryListView : public QListView {
    Q_OBJECT

public:
    ~LibraryListView() override;

protected:
    // A control of a row: what a click on it runs; empty while it is
    // disabled.
    struct Control {
        std::function<void()> action;
    };

    // Shows `rows`, which the view takes.
    LibraryListView(QAbstractItemModel* rows, QWidget* parent);

    // The row at `index` in its item rectangle `item`, and that rectangle's
    // size.
    virtual void paintRow(QPainter& painter, const QRect& item, const QModelIndex& index) const = 0;
    virtual QSize rowSize(const QModelIndex& index) const = 0;
    // The control of a row under `point`; none elsewhere.
    virtual std::optional<Control> controlAt(const QPointF& point) const = 0;
    // The status tip at `point`; empty for none.
    virtual QString tipAt(const QPoint& point) const = 0;
    // The menu of the row under `point`, made for it; none where there is
    // none.
    virtual QMenu* menuAt(const QPoint& point) = 0;

    RegionStatusTip& rowTip() const { return *m_tip; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Delegate;

    std::unique_ptr<RegionStatusTip> m_tip;
    RowDragStart m_dragStart{*this};
};
