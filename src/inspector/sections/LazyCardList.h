#pragma once

// A column of cards, one per item, of which only the cards in view are
// made: a layer with thousands of masks or hundreds of effects costs, when
// it is selected, what the few cards on screen cost. Each item is named by a
// key; the owner says how to make an item's card, how to refresh a card
// that is kept for the same key, and which kind of card an item gets (cards
// of one kind are of one height, so the height of cards not yet made is
// known once one of the kind has been measured).
//
// Inside a scroll area the cards that come within a screen's height of the
// visible part are made, and those more than two screens away are let go
// (unless the owner keeps them: a card being dragged, say, or one holding
// the keyboard focus or the mouse). A list never put in a scroll area
// makes every card. The list lays the cards out itself, one below the other, each as
// wide as the list; its size hint is the height of them all, measured or
// estimated, and working it out never makes a card.

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractScrollArea;

class LazyCardList : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // Makes the card of the item at `index`; the list takes it.
        std::function<QWidget*(size_t index)> make;
        // Shows the newest state of the item at `index` on its kept card.
        std::function<void(QWidget* card, size_t index)> refresh;
        // The kind of card the item at `index` gets (say, the effect's kind
        // and whether its card is folded).
        std::function<QString(size_t index)> kind;
        // Whether a made card must stay although it is out of view.
        std::function<bool(const QUuid& key)> keep;
    };

    LazyCardList(Hooks hooks, int spacing, QWidget* parent = nullptr);
    ~LazyCardList() override;

    // The items in order. Cards whose key stays are kept and refreshed (at
    // their new place); the others go.
    void setKeys(const std::vector<QUuid>& keys);
    size_t count() const { return m_items.size(); }
    // The cards made now, in the items' order.
    std::vector<QWidget*> cards() const;
    // The card of the item with `key`, when it is made.
    QWidget* card(const QUuid& key) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Item {
        QUuid key;
        QWidget* card = nullptr;
        int height = -1; // as last measured; -1 until made
    };

    // The part of the list (in its own coordinates) in which cards are made,
    // and the part beyond which made cards are let go.
    void bands(int& makeTop, int& makeBottom, int& keepTop, int& keepBottom) const;
    int estimatedHeight(size_t index) const;
    int measure(QWidget* card) const;
    void findScrollArea();
    // Makes and lets go of cards for what is in view, and places them.
    void populate();
    void schedulePopulate();
    // Measures the made cards again and places every card.
    void relayout();
    void release(Item& item);

    Hooks m_hooks;
    int m_spacing;
    std::vector<Item> m_items;
    QHash<QString, int> m_kindHeights;
    int m_contentHeight = 0;
    int m_widthHint = 0;
    QPointer<QAbstractScrollArea> m_scrollArea;
    QPointer<QWidget> m_viewport;
    // Once in a scroll area, a list taken out of it (a section being let
    // go) makes no more cards.
    bool m_wasScrolled = false;
    bool m_populateScheduled = false;
    bool m_populating = false;
};
