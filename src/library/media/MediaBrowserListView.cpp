/*
 * Draws the rows through a delegate and handles the pointer, drags, drops and the rename field
 * itself, with the base view left to do layout and scrolling. Each pointer event goes through
 * hitAt(), which names the row and the part under the point, and then calls what the handlers give
 * for that row. Which folder is being renamed or targeted lives in the shared state, whose signals
 * bring the view up to date. Presses are remembered by asset id, because rows may be replaced
 * before the release. Thumbnails are requested as rows come into view.
 */
#include "library/media/MediaBrowserListView.h"

#include "library/media/FolderNameField.h"
#include "library/media/MediaBrowserState.h"
#include "media/ThumbnailService.h"
#include "ui/controls/StatusTip.h"
#include "ui/drag/MediaAssetDrag.h"
#include "ui/theme/Theme.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace {

using namespace QMTheme;

// The list's inset around its rows and the gap between two rows.
constexpr int inset = int(Spacing::small);
// The gap is part of each item's height but not of the row's rectangle, so a point can lie on an
// item and yet hit no row.
constexpr int gap = int(Spacing::tight);

int rowHeight(const MediaBrowserEntry& entry)
{
    return entry.kind == MediaBrowserEntry::Kind::folder ? MediaFolderRow::height : MediaRow::height;
}

// The row's background inside the rectangle the list gives its item: the
// list's inset at the sides (and above the first row), the rows of an open
// folder indented.
QRectF rowIn(const QRect& item, int row, const MediaBrowserEntry& entry)
{
    const double left = inset + (entry.isIndented ? MediaRow::indent : 0);
    const double top = row == 0 ? inset : 0;
    return QRectF(item.left() + left, item.top() + top, std::max(0.0, item.width() - left - inset), rowHeight(entry));
}

} // namespace

// Paints and measures rows from the model's entries. It keeps no state of its own and reads the
// view's: target, rename and pressed button.
class MediaBrowserListView::Delegate : public QAbstractItemDelegate {
public:
    explicit Delegate(MediaBrowserListView* view) : QAbstractItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const MediaBrowserEntry* entry = m_view->m_model->entry(index);
        if (!entry)
            return;
        // The same rectangle that hitAt() uses, so what is drawn and what can be clicked line up.
        const QRectF row = rowIn(option.rect, index.row(), *entry);
        const MediaBrowserState& state = m_view->m_state;
        if (entry->kind == MediaBrowserEntry::Kind::folder) {
            MediaFolderRow::paint(*painter, MediaFolderRow::layout(row), *entry,
                                  state.targetedFolderID() == entry->folder.id,
                                  state.renamingFolderID() == entry->folder.id);
            return;
        }
        // The thumbnail is looked up at every paint but not requested here; noteRowsInView() does
        // that, and thumbnailsChanged repaints the viewport.
        MediaRow::paint(*painter, MediaRow::layout(row, *entry), *entry,
                        ThumbnailService::shared().thumbnail(entry->asset.id),
                        m_view->m_pressedAddButton == entry->asset.id);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const MediaBrowserEntry* entry = m_view->m_model->entry(index);
        if (!entry)
            return {};
        const int last = m_view->m_model->rowCount() - 1;
        // The first item adds the inset above it, and the last swaps its gap for the inset below.
        // A single row thus takes its height plus two insets; three rows take their heights, two
        // insets and two gaps.
        const int height =
            (index.row() == 0 ? inset : 0) + rowHeight(*entry) + gap + (index.row() == last ? inset - gap : 0);
        // Follows the viewport's width, so the items must be laid out again on a resize, which the
        // Adjust mode set in the constructor does.
        return QSize(m_view->viewport()->width(), height);
    }

private:
    MediaBrowserListView* m_view;
};

// The state is held by reference and must outlive the view. The rename field is a child of the
// viewport, so it shares the coordinates of visualRect() and can be placed straight over a row.
MediaBrowserListView::MediaBrowserListView(MediaBrowserState& state, Handlers handlers, QWidget* parent)
    : QListView(parent), m_state(state), m_handlers(std::move(handlers)), m_model(new MediaBrowserListModel(this)),
      m_renameField(new FolderNameField(viewport()))
{
    setObjectName(QStringLiteral("mediaList"));
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    // Selection is carried by the entries' isSelected, so the item view must not keep a second
    // one.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Folder and asset rows have their own heights, and the first and last items add the inset, so
    // one size cannot stand for all.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::SinglePass);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves would arrive only while a button is held, and hovering would show
    // neither tip nor cursor.
    setMouseTracking(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Drags are started by mouseMoveEvent(); the base view's own would need a selection.
    setDragEnabled(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    m_renameField->hide();

    // textEdited comes from typing and not from setText(), so filling the field from the draft
    // does not write the draft back.
    connect(m_renameField, &QLineEdit::textEdited, &m_state, &MediaBrowserState::setDraftName);
    connect(m_renameField, &FolderNameField::submitted, this, [this](const QString& text) {
        // The row is looked up afresh, as it may have moved or gone since renaming began. Renaming
        // ends in either case, with the callback run first while the state still names the folder.
        const std::optional<QUuid> id = m_state.renamingFolderID();
        const QModelIndex index = id ? m_model->indexOf(*id) : QModelIndex();
        const MediaBrowserEntry* entry = m_model->entry(index);
        if (entry && m_handlers.folder) {
            const MediaFolderRow::Callbacks callbacks = m_handlers.folder(*entry);
            if (callbacks.onRename)
                callbacks.onRename(text);
        }
        m_state.endRenaming();
    });
    connect(m_renameField, &FolderNameField::cancelled, &m_state, &MediaBrowserState::endRenaming);
    connect(&m_state, &MediaBrowserState::renamingFolderIDChanged, this, [this] {
        if (m_state.renamingFolderID()) {
            m_renameField->setText(m_state.draftName());
            m_renameField->selectAll();
        }
        // Order matters: the text is filled in first, then the field is placed and shown, and only
        // then can it take the focus. If the folder has no row, the field stays hidden and is not
        // focused.
        placeRenameField();
        if (m_state.renamingFolderID() && m_renameField->isVisible())
            m_renameField->setFocus(Qt::OtherFocusReason);
        viewport()->update();
    });
    connect(&m_state, &MediaBrowserState::targetedFolderIDChanged, viewport(), qOverload<>(&QWidget::update));
    // A reset can change which rows are in view, so thumbnails are checked again. A plain data
    // change keeps the same rows in the same order and needs only the field put back in place.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        placeRenameField();
        scheduleRowsInView();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { placeRenameField(); });
    connect(&ThumbnailService::shared(), &ThumbnailService::thumbnailsChanged, viewport(),
            qOverload<>(&QWidget::update));
}

MediaBrowserListView::~MediaBrowserListView()
{
    // Ends a status tip still showing when the view goes away, since no leave event would do it
    // afterwards.
    endHover();
}

QRectF MediaBrowserListView::rowRect(const QModelIndex& index) const
{
    const MediaBrowserEntry* entry = m_model->entry(index);
    if (!entry)
        return {};
    return rowIn(visualRect(index), index.row(), *entry);
}

MediaBrowserListView::Hit MediaBrowserListView::hitAt(const QPoint& point) const
{
    Hit hit;
    const QModelIndex index = indexAt(point);
    const MediaBrowserEntry* entry = m_model->entry(index);
    if (!entry)
        return hit;
    // Only the part matching the row's kind is filled in; the other keeps its default of none,
    // which is why the test for the gap needs both to be none.
    const QRectF row = rowRect(index);
    if (entry->kind == MediaBrowserEntry::Kind::folder)
        hit.folderPart = MediaFolderRow::partAt(MediaFolderRow::layout(row), point);
    else
        hit.assetPart = MediaRow::partAt(MediaRow::layout(row, *entry), point);
    if (hit.folderPart == MediaFolderRow::Part::none && hit.assetPart == MediaRow::Part::none)
        return hit; // the gap between rows
    // Points into the model's rows, so a hit must not be kept beyond a change of entries.
    hit.entry = entry;
    hit.index = index;
    return hit;
}

// ---- The pointer. ----

void MediaBrowserListView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position().toPoint());
    if (!hit.entry)
        return;
    if (hit.entry->kind == MediaBrowserEntry::Kind::folder) {
        // Folder rows act on the press itself: the chevron and the icon toggle, the name column
        // selects. They arm no drag.
        const MediaFolderRow::Callbacks callbacks = m_handlers.folder(*hit.entry);
        if (hit.folderPart == MediaFolderRow::Part::chevron || hit.folderPart == MediaFolderRow::Part::folderIcon) {
            if (callbacks.onToggle)
                callbacks.onToggle();
        } else if (hit.folderPart == MediaFolderRow::Part::nameColumn && callbacks.onSelect) {
            callbacks.onSelect();
        }
        return;
    }
    // A copy, since hit.entry points into rows that a change of entries replaces.
    const MediaBrowserEntry entry = *hit.entry;
    if (hit.assetPart == MediaRow::Part::addButton) {
        // The button of a missing asset does not arm, but still swallows the press, so the row is
        // neither selected nor dragged by it.
        if (!entry.isMissing) {
            m_pressedAddButton = entry.asset.id;
            viewport()->update();
        }
        return;
    }
    // The drag is armed before onSelect runs, and by id, so it survives a rebuild of the rows
    // caused by the selection.
    m_pressedAsset = entry.asset.id;
    m_pressPoint = event->position().toPoint();
    const MediaRow::Callbacks callbacks = m_handlers.asset(entry);
    if (callbacks.onSelect)
        callbacks.onSelect();
}

void MediaBrowserListView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint point = event->position().toPoint();
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 4
    // down starts the drag, while 6 and 3 does not.
    if (m_pressedAsset && event->buttons().testFlag(Qt::LeftButton)
        && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex index = m_model->indexOf(*m_pressedAsset);
        // Cleared before the drag runs, so one press starts at most one drag and a vanished row
        // leaves nothing armed.
        m_pressedAsset.reset();
        if (const MediaBrowserEntry* entry = m_model->entry(index)) {
            // Copied because exec() runs an event loop in which the model may take new rows while
            // the drag is still going on.
            const MediaBrowserEntry dragged = *entry;
            startEntryDrag(dragged);
        }
        return;
    }
    hover(point);
}

void MediaBrowserListView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Disarms the drag on any release, also one that ends a press on a row without moving.
    m_pressedAsset.reset();
    if (!m_pressedAddButton)
        return;
    const QUuid pressed = *m_pressedAddButton;
    // Cleared and repainted before the hit test, so the button no longer looks pressed even when
    // the release lands elsewhere.
    m_pressedAddButton.reset();
    viewport()->update();
    const Hit hit = hitAt(event->position().toPoint());
    // The release must land on the button of the same asset; sliding off it, or onto another row's
    // button, cancels the click.
    if (!hit.entry || hit.assetPart != MediaRow::Part::addButton || hit.entry->asset.id != pressed)
        return;
    const MediaRow::Callbacks callbacks = m_handlers.asset(*hit.entry);
    if (callbacks.onAdd)
        callbacks.onAdd();
}

// Qt sends the second press of a quick pair here instead of to mousePressEvent(), so parts that
// act as buttons must pass it on or every second fast click would be lost.
void MediaBrowserListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position().toPoint());
    if (!hit.entry)
        return;
    if (hit.entry->kind == MediaBrowserEntry::Kind::folder) {
        // The first click has already selected the folder, so the second only has to start the
        // renaming.
        if (hit.folderPart == MediaFolderRow::Part::nameColumn) {
            const MediaFolderRow::Callbacks callbacks = m_handlers.folder(*hit.entry);
            if (callbacks.startRenaming)
                callbacks.startRenaming();
            return;
        }
        // The chevron and the icon are buttons: a second click is one more.
        mousePressEvent(event);
        return;
    }
    // Passed on as a press, so the release that follows adds the asset once more.
    if (hit.assetPart == MediaRow::Part::addButton) {
        mousePressEvent(event);
        return;
    }
    // Anywhere else on an asset's row, a double click adds the asset without waiting for a
    // release.
    const MediaRow::Callbacks callbacks = m_handlers.asset(*hit.entry);
    if (callbacks.onAdd)
        callbacks.onAdd();
}

void MediaBrowserListView::contextMenuEvent(QContextMenuEvent* event)
{
    const Hit hit = hitAt(event->pos());
    if (!hit.entry)
        return;
    event->accept();
    QMenu* menu = nullptr;
    if (hit.entry->kind == MediaBrowserEntry::Kind::folder)
        menu = MediaFolderRow::contextMenu(*hit.entry, m_handlers.folder(*hit.entry), this);
    else
        menu = MediaRow::contextMenu(*hit.entry, m_handlers.folders(), m_handlers.asset(*hit.entry), this);
    // popup() returns at once, so the menu cannot be deleted here and has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool MediaBrowserListView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        // Tooltips depend on the part under the pointer, which the model's roles cannot tell, so
        // they are handled here and not passed to the base view.
        const Hit hit = hitAt(help->pos());
        QString text;
        if (hit.entry) {
            text = hit.entry->kind == MediaBrowserEntry::Kind::folder
                     ? MediaFolderRow::tooltip(*hit.entry, hit.folderPart)
                     : MediaRow::tooltip(*hit.entry, hit.assetPart);
        }
        // Moving from a part with a tip to one without must take the old tip down.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    case QEvent::Leave:
        // No further move arrives once the pointer is outside, so the status tip has to end here.
        endHover();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void MediaBrowserListView::hover(const QPoint& point)
{
    const Hit hit = hitAt(point);
    QString tip;
    if (hit.entry) {
        tip = hit.entry->kind == MediaBrowserEntry::Kind::folder
                ? MediaFolderRow::statusTip(*hit.entry, hit.folderPart)
                : MediaRow::statusTip(*hit.entry, hit.assetPart);
    }
    // The open hand marks rows that can be dragged; folder rows and gaps return to the default
    // cursor.
    if (hit.entry && hit.entry->kind == MediaBrowserEntry::Kind::asset)
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->unsetCursor();
    // Moves within one part give the same text, so the running tip is left alone instead of being
    // ended and begun again at every move.
    if (tip == m_hoverTip)
        return;
    // The old tip ends before the new one begins, since there is just one token to remember.
    endHover();
    m_hoverTip = tip;
    if (tip.isEmpty())
        return;
    m_tips = StatusTipController::forWidget(this);
    m_tipToken = m_tips->begin(tip);
}

void MediaBrowserListView::endHover()
{
    // An empty m_hoverTip means that no tip is running, so a second call, as from a leave followed
    // by the destructor, ends nothing twice.
    if (m_tips && !m_hoverTip.isEmpty())
        m_tips->end(m_tipToken);
    m_hoverTip.clear();
    m_tipToken = 0;
}

void MediaBrowserListView::startEntryDrag(const MediaBrowserEntry& entry)
{
    // Made on the heap and not deleted here: Qt disposes of the drag object once the drag is over.
    auto* drag = new QDrag(this);
    drag->setMimeData(MediaAssetDrag{entry.asset.id}.mimeData());
    const std::unique_ptr<QWidget> preview(
        MediaRow::dragPreview(entry.asset, ThumbnailService::shared().thumbnail(entry.asset.id)));
    // The widget is rendered to a pixmap and is not itself shown; the hot spot then puts the
    // pointer at the centre of the image.
    const QPixmap image = preview->grab();
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// ---- Drops: assets onto folder rows, files anywhere. ----

std::optional<QUuid> MediaBrowserListView::folderUnder(const QPoint& point) const
{
    // Gives nothing for an asset row and for the gap below a folder, so neither counts as a drop
    // target.
    const Hit hit = hitAt(point);
    if (!hit.entry || hit.entry->kind != MediaBrowserEntry::Kind::folder)
        return std::nullopt;
    return hit.entry->folder.id;
}

void MediaBrowserListView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Asset drags are tested before files, so data that carries both is treated as assets.
    if (data && MediaAssetDrag::isCarriedBy(*data)) {
        // Taken for now, so that the drag's moves come; only folder rows take the drop.
        m_state.setTargetedFolderID(folderUnder(event->position().toPoint()));
        event->acceptProposedAction();
        return;
    }
    if (data && m_handlers.acceptsFiles && m_handlers.acceptsFiles(*data)) {
        m_handlers.setFilesTargeted(true);
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void MediaBrowserListView::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data && MediaAssetDrag::isCarriedBy(*data)) {
        const std::optional<QUuid> folder = folderUnder(event->position().toPoint());
        // Set on every move, also to none, so the highlight follows the pointer off a folder row.
        m_state.setTargetedFolderID(folder);
        if (folder)
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    if (data && m_handlers.acceptsFiles && m_handlers.acceptsFiles(*data)) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void MediaBrowserListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Leaving does not tell what was dragged, so both kinds of targeting are ended.
    endDropTargeting();
    event->accept();
}

void MediaBrowserListView::dropEvent(QDropEvent* event)
{
    // A drop comes without a leave event, so the highlights are cleared here first, whichever way
    // the drop then goes.
    endDropTargeting();
    const QMimeData* data = event->mimeData();
    if (!data) {
        event->ignore();
        return;
    }
    if (MediaAssetDrag::isCarriedBy(*data)) {
        const QModelIndex index = indexAt(event->position().toPoint());
        const MediaBrowserEntry* entry = m_model->entry(index);
        // indexAt() also finds a folder in the gap below its row; the call to folderUnder()
        // rejects that, in line with the highlight.
        if (!entry || entry->kind != MediaBrowserEntry::Kind::folder || !folderUnder(event->position().toPoint())) {
            event->ignore();
            return;
        }
        // Taken at once; each payload moves its asset later, on its own.
        const std::function<void(const std::vector<QUuid>&)> move = m_handlers.folder(*entry).onDropAssets;
        // The lambda holds its own copy of the callback, as the entry may be gone from the model
        // by the time a payload arrives. Dropping 3 assets can therefore give three moves of one
        // id each.
        MediaAssetDrag::load(*data, this, [move](const QUuid& id) {
            if (move)
                move({id});
        });
        event->acceptProposedAction();
        return;
    }
    if (m_handlers.acceptsFiles && m_handlers.acceptsFiles(*data)) {
        m_handlers.dropFiles(*data);
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void MediaBrowserListView::endDropTargeting()
{
    m_state.setTargetedFolderID(std::nullopt);
    if (m_handlers.setFilesTargeted)
        m_handlers.setFilesTargeted(false);
}

// ---- Layout: the rename field and the rows in view. ----

void MediaBrowserListView::scrollContentsBy(int dx, int dy)
{
    // The base view scrolls first, because the field is placed from visualRect(), which must
    // already give the new positions.
    QListView::scrollContentsBy(dx, dy);
    placeRenameField();
    scheduleRowsInView();
}

void MediaBrowserListView::resizeEvent(QResizeEvent* event)
{
    // Again the base view goes first, so that the field and the check of rows work from the new
    // size.
    QListView::resizeEvent(event);
    placeRenameField();
    scheduleRowsInView();
}

void MediaBrowserListView::updateGeometries()
{
    QListView::updateGeometries();
    // Row positions can change without a scroll or a resize, as after a new layout, and the field
    // has to follow.
    placeRenameField();
}

void MediaBrowserListView::placeRenameField()
{
    const std::optional<QUuid> id = m_state.renamingFolderID();
    const QModelIndex index = id ? m_model->indexOf(*id) : QModelIndex();
    const MediaBrowserEntry* entry = m_model->entry(index);
    // The field is hidden when no folder is being renamed and also when the folder has no row. In
    // the second case the renaming itself is ended too, but from the event loop, as this may be
    // running inside a model reset or the state's own signal.
    if (!entry || entry->kind != MediaBrowserEntry::Kind::folder) {
        // Read before hide(), since hiding a widget takes the focus from it.
        const bool hadFocus = m_renameField->hasFocus();
        m_renameField->hide();
        if (hadFocus)
            m_renameField->clearFocus();
        // The folder's row is gone (deleted, or hidden by a search): so is its field.
        if (id && m_model->rowCount() >= 0 && !entry)
            QTimer::singleShot(0, &m_state, [state = &m_state, id] {
                // Compared again because another renaming may have begun meanwhile, which must not
                // be ended. Several queued calls for one folder do no harm: the first ends the
                // renaming and the rest find another id.
                if (state->renamingFolderID() == id)
                    state->endRenaming();
            });
        return;
    }
    const QRectF column = MediaFolderRow::layout(rowRect(index)).nameColumn;
    const int height = m_renameField->sizeHint().height();
    // Centred on the name column: with its centre at 50 and a field 21 high, the top is 50 - 10.5
    // = 39.5, cut to 39.
    m_renameField->setGeometry(
        QRect(int(column.left()), int(column.center().y() - height / 2.0), int(column.width()), height));
    // Shown only after it has been placed, so it does not flash up at its former position.
    m_renameField->show();
}

void MediaBrowserListView::scheduleRowsInView()
{
    // Scrolls, resizes and resets that come in a burst share one check, run when control is back
    // in the event loop.
    if (m_inViewPending)
        return;
    m_inViewPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the check, so a change made during it can schedule the next one.
        m_inViewPending = false;
        noteRowsInView();
    });
}

void MediaBrowserListView::noteRowsInView()
{
    QSet<QUuid> now;
    const int bottom = viewport()->height();
    // Starts at the item on the viewport's top edge and walks down. An empty list gives an invalid
    // index at once, and so does the step past the last row, which ends the loop.
    for (QModelIndex index = indexAt(QPoint(viewport()->width() / 2, 0)); index.isValid();
         index = m_model->index(index.row() + 1)) {
        // In a viewport 300 high, an item whose top is at 299 still counts, and one at 300 ends
        // the walk.
        if (visualRect(index).top() >= bottom)
            break;
        const MediaBrowserEntry* entry = m_model->entry(index);
        if (!entry || entry->kind != MediaBrowserEntry::Kind::asset)
            continue;
        now.insert(entry->asset.id);
        // Each time a row comes into view it asks for its thumbnail.
        if (!m_inView.contains(entry->asset.id))
            ThumbnailService::shared().requestThumbnail(entry->asset);
    }
    // Replaced, not added to, so rows that left the view are forgotten and ask again on their
    // return. Going from A and B in view to B and C requests only C; scrolling back then requests
    // A.
    m_inView = std::move(now);
}
