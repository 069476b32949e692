#pragma once

// The Effects tab for one layer: the add bar (the "Add Effect" menu with a
// submenu per category, and the "<n> in stack" count), then one card per
// effect in the order they are applied, or "No effects on this layer.".
//
// Only the cards in view are made (see LazyCardList), so a stack of
// hundreds of effects costs what the few cards on screen cost. Cards are
// kept by effect id across refreshes, and whether a card is folded is kept
// by effect id for as long as the section lives, also while its card is
// out of view, so a card keeps its collapsed state when the stack is
// reordered or scrolled away and back. A card is dragged by its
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

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <vector>

class EffectCard;
class LazyCardList;
class PresetSourceCache;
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
    // The cards made, in their order on screen (effects the catalog lacks
    // have none; effects far out of view have none yet).
    std::vector<EffectCard*> cards() const;
    EffectCard* card(const QUuid& effectID) const;

    EffectDragState& dragState() { return m_drag; }
    // The layer picture the cards' preset strips share.
    const std::shared_ptr<PresetSourceCache>& presetSources() const { return m_presetSources; }
    // Shows the dimmed card and the drop bar from the drag state.
    void showDragState();
    // Starts a drag of the card's effect and returns when it has ended.
    void dragCard(EffectCard& card);
    // The drag has ended, wherever: no card stays dragged or marked.
    void endDrag();

    void addEffect(const EffectDescriptor& descriptor);
    void moveEffect(const QUuid& effectID, qint64 toIndex);

private:
    EffectCard* makeCard(size_t shownIndex);

    WorkspaceContext& m_context;
    Layer m_layer;
    QMTime m_time;
    EffectDragState m_drag;
    // The place in the stack of each effect that has a card, in order.
    std::vector<size_t> m_shown;
    QSet<QUuid> m_folded;
    std::shared_ptr<PresetSourceCache> m_presetSources;
    QToolButton* m_add = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_empty = nullptr;
    LazyCardList* m_cardList = nullptr;
};
