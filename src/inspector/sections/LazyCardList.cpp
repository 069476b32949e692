/*
 * Stacks cards vertically but creates only those near the visible part of an enclosing scroll
 * area, standing in measured or estimated heights for the rest. setKeys matches items to keys;
 * populate then makes and releases cards by the bands around the viewport, and relayout measures,
 * places and shows them and updates the total height. Scrolling calls populate directly, while
 * size, move, show and layout changes post one merged event for it. The make, refresh and kind
 * hooks get positions in the key list, so the owner's data must already be in the new order when
 * setKeys is called.
 */
#include "inspector/sections/LazyCardList.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {

// The height of a card of a kind not measured yet, before any card is.
constexpr int firstEstimate = 120;
// Cards are made this many screens beyond the visible part, and let go
// beyond this many.
constexpr double makeMargin = 0.5;
// Wider than the make margin, so that scrolling back and forth over an edge does not keep making
// and releasing the same card.
constexpr double keepMargin = 2;
// Making cards changes the heights below them, and so what is in view; a
// few passes settle it.
constexpr int populatePasses = 4;

QEvent::Type populateEventType()
{
    // Static because each registerEventType call hands out another number; the posted and the
    // compared type must be the same.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Releasing such a card would drop the focus or break off a drag in it, so populate keeps it
// wherever it has scrolled to.
bool holdsInput(const QWidget* card)
{
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* grabber = QWidget::mouseGrabber();
    return (focus && (focus == card || card->isAncestorOf(focus)))
        || (grabber && (grabber == card || card->isAncestorOf(grabber)));
}

} // namespace

LazyCardList::LazyCardList(Hooks hooks, int spacing, QWidget* parent)
    : QWidget(parent), m_hooks(std::move(hooks)), m_spacing(spacing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

LazyCardList::~LazyCardList() = default;

void LazyCardList::setKeys(const std::vector<QUuid>& keys)
{
    QHash<QUuid, Item> old;
    for (Item& item : m_items)
        old.insert(item.key, item);
    std::vector<Item> items;
    items.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        auto found = old.find(keys[i]);
        if (found == old.end()) {
            items.push_back(Item{keys[i]});
            continue;
        }
        items.push_back(found.value());
        // Taken out so that a repeated key gets an item of its own, and what remains in old are
        // the items to release.
        old.erase(found);
    }
    for (Item& gone : old)
        release(gone);
    m_items = std::move(items);
    // Only after m_items holds the new order, since a kept card may now stand at another index.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].card)
            m_hooks.refresh(m_items[i].card, i);
    populate();
}

std::vector<QWidget*> LazyCardList::cards() const
{
    std::vector<QWidget*> made;
    for (const Item& item : m_items)
        if (item.card)
            made.push_back(item.card);
    return made;
}

// Null both for an unknown key and for one whose card is not made at the moment.
QWidget* LazyCardList::card(const QUuid& key) const
{
    for (const Item& item : m_items)
        if (item.key == key)
            return item.card;
    return nullptr;
}

QSize LazyCardList::sizeHint() const
{
    return QSize(m_widthHint, m_contentHeight);
}

QSize LazyCardList::minimumSizeHint() const
{
    return QSize(0, m_contentHeight);
}

bool LazyCardList::event(QEvent* event)
{
    if (event->type() == populateEventType()) {
        // Cleared first, so a request raised while populating posts another event.
        m_populateScheduled = false;
        populate();
        return true;
    }
    if (event->type() == QEvent::LayoutRequest) {
        // A card's size hint changed (it folded, say).
        relayout();
        schedulePopulate();
        return true;
    }
    return QWidget::event(event);
}

bool LazyCardList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        schedulePopulate();
    return QWidget::eventFilter(watched, event);
}

void LazyCardList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    schedulePopulate();
}

void LazyCardList::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    schedulePopulate();
}

void LazyCardList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    schedulePopulate();
}

void LazyCardList::schedulePopulate()
{
    if (m_populateScheduled)
        return;
    m_populateScheduled = true;
    QCoreApplication::postEvent(this, new QEvent(populateEventType()));
}

void LazyCardList::findScrollArea()
{
    QAbstractScrollArea* found = nullptr;
    for (QWidget* w = parentWidget(); w && !found; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        // A widget inside the area but outside its viewport does not scroll with it, so that area
        // is passed over.
        if (area && area->viewport()->isAncestorOf(this))
            found = area;
    }
    if (found == m_scrollArea)
        return;
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    if (m_scrollArea)
        disconnect(m_scrollArea->verticalScrollBar(), nullptr, this, nullptr);
    m_scrollArea = found;
    m_viewport = found ? found->viewport() : nullptr;
    if (!found)
        return;
    m_wasScrolled = true;
    m_viewport->installEventFilter(this);
    // Cards come into view with the scroll, before the next paint.
    connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyCardList::populate);
}

void LazyCardList::bands(int& makeTop, int& makeBottom, int& keepTop, int& keepBottom) const
{
    // Never in a scroll area: the whole range counts as near, so every card is made and none let
    // go.
    if ((!m_scrollArea || !m_viewport) && !m_wasScrolled) {
        makeTop = keepTop = INT_MIN;
        makeBottom = keepBottom = INT_MAX;
        return;
    }
    if (!m_scrollArea || !m_viewport || !isVisible()) {
        // Nothing is in view; cards made already stay until it is known
        // where the list is shown.
        makeTop = 0;
        // Card tops start at 0, so this empty band makes none.
        makeBottom = 0;
        keepTop = INT_MIN;
        keepBottom = INT_MAX;
        return;
    }
    const QWidget* viewport = m_viewport;
    const int top = mapFrom(viewport, QPoint(0, 0)).y();
    const int screen = viewport->height();
    // With a viewport 800 high scrolled 1000 into the list, cards reaching into 600…2200 are made
    // and those wholly outside −600…3400 are let go.
    makeTop = top - int(screen * makeMargin);
    makeBottom = top + screen + int(screen * makeMargin);
    keepTop = top - int(screen * keepMargin);
    keepBottom = top + screen + int(screen * keepMargin);
}

int LazyCardList::estimatedHeight(size_t index) const
{
    if (const auto found = m_kindHeights.constFind(m_hooks.kind(index)); found != m_kindHeights.constEnd())
        return found.value();
    if (m_kindHeights.isEmpty())
        return firstEstimate;
    qint64 sum = 0;
    for (const int height : m_kindHeights)
        sum += height;
    // Mean over kinds, not over cards: 100 and 151 give 125.
    return int(sum / m_kindHeights.size());
}

int LazyCardList::measure(QWidget* card) const
{
    const int width = this->width();
    if (card->hasHeightForWidth() && width > 0)
        return std::max(card->heightForWidth(width), card->minimumSizeHint().height());
    return std::max(card->sizeHint().height(), card->minimumSizeHint().height());
}

void LazyCardList::populate()
{
    // Making or placing cards can move the scroll bar, whose signal calls straight back here; the
    // flag turns such calls away while the items are being walked.
    if (m_populating)
        return;
    m_populating = true;
    findScrollArea();
    for (int pass = 0; pass < populatePasses; ++pass) {
        int makeTop = 0, makeBottom = 0, keepTop = 0, keepBottom = 0;
        bands(makeTop, makeBottom, keepTop, keepBottom);
        bool changed = false;
        int y = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            Item& item = m_items[i];
            const int height = item.height >= 0 ? item.height : estimatedHeight(i);
            const int top = y;
            const int bottom = y + height;
            if (!item.card && bottom > makeTop && top < makeBottom) {
                item.card = m_hooks.make(i);
                // setParent leaves the card hidden; relayout shows it once it has its place.
                item.card->setParent(this);
                item.height = measure(item.card);
                m_kindHeights.insert(m_hooks.kind(i), item.height);
                m_widthHint = std::max(m_widthHint, item.card->sizeHint().width());
                changed = true;
            } else if (item.card && (bottom <= keepTop || top >= keepBottom) && !holdsInput(item.card)
                       && !(m_hooks.keep && m_hooks.keep(item.key))) {
                release(item);
                changed = true;
            }
            // Uses the new measurement for the cards below: one estimated at 120 and measured at
            // 300 pushes the next 180 down.
            y += (item.height >= 0 ? item.height : height) + m_spacing;
        }
        relayout();
        if (!changed)
            break;
    }
    m_populating = false;
}

void LazyCardList::relayout()
{
    const int width = this->width();
    int y = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        if (item.card) {
            item.height = measure(item.card);
            m_kindHeights.insert(m_hooks.kind(i), item.height);
        }
        const int height = item.height >= 0 ? item.height : estimatedHeight(i);
        if (item.card) {
            const QRect place(0, y, width, height);
            if (item.card->geometry() != place)
                item.card->setGeometry(place);
            if (item.card->isHidden())
                item.card->show();
        }
        y += height + m_spacing;
    }
    // No gap after the last: three cards of 100 with spacing 8 give 324 − 8 = 316.
    const int contentHeight = m_items.empty() ? 0 : y - m_spacing;
    if (contentHeight != m_contentHeight) {
        m_contentHeight = contentHeight;
        updateGeometry();
    }
}

void LazyCardList::release(Item& item)
{
    if (!item.card)
        return;
    // Hidden at once but deleted from the event loop, so a handler still running inside the card
    // can finish. item.height stays, which keeps the cards below from jumping.
    item.card->hide();
    item.card->deleteLater();
    item.card = nullptr;
}
