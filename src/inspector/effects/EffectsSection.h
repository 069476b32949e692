#pragma once

// The Effects tab for one layer: the add bar (the "Add Effect" menu with a
// submenu per category, and the "<n> in stack" count), then one card per
// effect in the order they are applied, or "No effects on this layer.".
//
// Cards are kept by effect id across refreshes, so a card keeps its
// collapsed state when the stack is reordered. A card is dragged by its
// body: the drag carries the effect's id as upper-case hyphenated text,
// the dragged card is dimmed and the card under it shows an accent bar on
// its top edge; a drop on another card moves the dragged effect to that
// card's place. However the drag ends, both drag states are empty again
// when it has ended.
//
// Children by object name: "effectsSection", "addEffect", "effectCount",
// "effectsEmpty", cards "effectCard" (see EffectCard.h).

#include "inspector/effects/EffectDropDelegate.h"
#include "model/layer/Layer.h"

#include <QUuid>
#include <QWidget>

#include <vector>

class EffectCard;
struct EffectDescriptor;
class QLabel;
class QToolButton;
class WorkspaceContext;

class EffectsSection : public QWidget {
    Q_OBJECT

public:
    EffectsSection(WorkspaceContext& context, const Layer& layer, const QMTime& time, QWidget* parent = nullptr);
    ~EffectsSection() override;

    void setLayer(const Layer& layer);
    void setTime(const QMTime& time);
    const Layer& layer() const { return m_layer; }
    QToolButton* addMenuButton() const { return m_add; }
    // The cards in their order on screen (effects the catalog lacks have none).
    std::vector<EffectCard*> cards() const;
    EffectCard* card(const QUuid& effectID) const;

    EffectDragState& dragState() { return m_drag; }
    // Shows the dimmed card and the drop bar from the drag state.
    void showDragState();
    // Starts a drag of the card's effect and returns when it has ended.
    void dragCard(EffectCard& card);
    // The drag has ended, wherever: no card stays dragged or marked.
    void endDrag();

    void addEffect(const EffectDescriptor& descriptor);
    void moveEffect(const QUuid& effectID, qint64 toIndex);

private:
    WorkspaceContext& m_context;
    Layer m_layer;
    QMTime m_time;
    EffectDragState m_drag;
    QToolButton* m_add = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_cardList = nullptr;
};
