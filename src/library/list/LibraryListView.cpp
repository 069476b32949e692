/*
 * Passes a list's painting and pointer events on to the virtual methods its subclass supplies. The
 * delegate hands each row to paintRow and rowSize; a left press is offered to controlAt first and
 * reaches m_dragStart and QListView only where no control lies. Moves and releases go through
 * m_dragStart, which tells whether a drag has used them up, while viewportEvent keeps the status
 * tip in step with the pointer.
 */
#include "library/list/LibraryListView.h"

#include "ui/controls/RegionStatusTip.h"
#include "ui/theme/Theme.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

class LibraryListView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(LibraryListView& view) : QStyledItemDelegate(&view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_view.paintRow(*painter, option.rect, index);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return m_view.rowSize(index);
    }

private:
    LibraryListView& m_view;
};

LibraryListView::LibraryListView(QAbstractItemModel* rows, QWidget* parent)
    : QListView(parent), m_tip(std::make_unique<RegionStatusTip>(viewport()))
{
    // setModel does not take ownership; parenting the model to the view is what deletes it along
    // with the view.
    rows->setParent(this);
    setModel(rows);
    setItemDelegate(new Delegate(*this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QMTheme::Palette::panelBackground());
    setPalette(colours);
    // The rows the tip was about are gone.
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { m_tip->setText(QString()); });
}

LibraryListView::~LibraryListView() = default;

void LibraryListView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<Control> control = controlAt(event->position())) {
            // Accepted even when the action is empty, so a press on a disabled control neither
            // starts a drag nor counts as a click on the row.
            event->accept();
            // The action may rebuild the rows, the control with them.
            if (const std::function<void()> action = control->action)
                action();
            return;
        }
    }
    m_dragStart.press(*event);
    QListView::mousePressEvent(event);
}

void LibraryListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStart.move(*event))
        QListView::mouseMoveEvent(event);
}

void LibraryListView::mouseReleaseEvent(QMouseEvent* event)
{
    // After a drag the release is kept from QListView, which could otherwise take it for a click
    // on the row.
    if (m_dragStart.release()) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void LibraryListView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuAt(event->pos());
    if (!menu)
        return;
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool LibraryListView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverMove: {
        const QPoint point = event->type() == QEvent::MouseMove
                               ? static_cast<QMouseEvent*>(event)->position().toPoint()
                               : static_cast<QHoverEvent*>(event)->position().toPoint();
        m_tip->setText(tipAt(point));
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        // No move follows once the pointer has left or the list is hidden, so the tip is cleared
        // here.
        m_tip->setText(QString());
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}
