#pragma once

// The left column of the timeline for a composition edited as layers: one
// block per layer, front-most first, each the layer's row and, when its
// property rows are shown, a section header or label row per property item,
// at the heights the track area uses so the two columns line up. Blocks are
// placed at their y less the panel's vertical offset and clipped; only the
// blocks in view have widgets, kept by layer id as the list scrolls. After
// an edit only the blocks whose layer changed are set again, and the
// blocks' places are worked out again only when a layer came, went, moved
// or changed its height: a step that leaves the layers alone (the playhead's)
// costs the list nothing.
//
// A click that no row takes clears the layer selection. Dragging a block
// up or down restacks: the dragged blocks follow the pointer, a drop slot
// marks where they land, and the release makes one "Reorder Layers" step.
// The drag's state is the panel's, which the track area mirrors; a drag
// that loses the mouse without a release moves nothing.

#include "model/project/Composition.h"
#include "timeline/RowSurroundings.h"
#include "timeline/rows/LayerListRow.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

struct Composition;
struct Layer;
class TimelinePanelState;
class WorkspaceContext;

// One layer's block: its row and its property rows.
class LayerListBlock : public QWidget {
    Q_OBJECT

public:
    LayerListBlock(WorkspaceContext& context, const QUuid& layerID, LayerRowTransient& transient,
                   QWidget* parent = nullptr);

    const QUuid& layerID() const { return m_row->layerID(); }
    LayerListRow* row() const { return m_row; }
    const std::vector<QWidget*>& propertyRows() const { return m_propertyRows; }
    // Makes the block another layer's (one that came into view as this
    // one left it), to be set for it: no widget is made or shown anew.
    void retarget(const QUuid& layerID, LayerRowTransient& transient);
    void setBlock(const Layer& layer, qint64 index, double rowHeight, bool expanded);
    // Whether the block was last set for this very layer value (by
    // pointer), at this index and generation; `shown` records that it is.
    bool shows(const std::shared_ptr<const Layer>& layer, qint64 index, quint64 generation) const
    {
        return m_shown == layer && m_shownIndex == index && m_shownGeneration == generation;
    }
    void shown(std::shared_ptr<const Layer> layer, qint64 index, quint64 generation)
    {
        m_shown = std::move(layer);
        m_shownIndex = index;
        m_shownGeneration = generation;
    }
    void setDragging(bool dragging);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    WorkspaceContext& m_context;
    LayerListRow* m_row;
    std::vector<QWidget*> m_propertyRows;
    std::vector<double> m_propertyHeights;
    double m_rowHeight = 0;
    bool m_even = true;
    bool m_dragging = false;
    std::shared_ptr<const Layer> m_shown;
    qint64 m_shownIndex = -1;
    quint64 m_shownGeneration = 0;
};

class TimelineLayerList : public QWidget {
    Q_OBJECT

public:
    TimelineLayerList(WorkspaceContext& context, TimelinePanelState& state, QWidget* parent = nullptr);
    ~TimelineLayerList() override;

    static QString statusTipText();

    // The block of a layer, when it is in view.
    LayerListBlock* block(const QUuid& layerID) const;
    std::vector<LayerListBlock*> blocks() const;
    // Ends a restack drag that lost the mouse: nothing is moved.
    void cancelRestack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class SlotOverlay;

    // Every block is set again and placed anew (the view changed).
    void invalidate();
    // The document changed: what changed for the list is shown.
    void documentChanged();
    // Whether the layers' count, order or heights differ from the blocks'
    // places worked out last, given what changed since their layers.
    bool placesChanged(const Composition& composition, const CowChanges& changes) const;
    void place();
    void ensureTops();
    LayerRowTransient& transient(const QUuid& layerID);
    bool blockPress(LayerListBlock* block, QMouseEvent* event);
    bool blockMove(LayerListBlock* block, QMouseEvent* event);
    bool blockRelease(LayerListBlock* block, QMouseEvent* event);

    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    QHash<QUuid, LayerListBlock*> m_blocks;
    QHash<QUuid, std::shared_ptr<LayerRowTransient>> m_transients;
    SlotOverlay* m_slot;
    bool m_slotShown = false;
    // Hidden (a sequence or the graph editor shows in its place), the list
    // places its blocks once it shows again.
    bool m_placeWhenShown = false;

    bool m_topsDirty = true;
    std::vector<double> m_tops; // one per layer, and the end after the last
    // Where each layer is, by identifier: made from the tops' list when
    // first asked (a restack or a press asks; most edits never do).
    const QHash<QUuid, qint64>& indexes();
    QHash<QUuid, qint64> m_indexes;
    bool m_indexesDirty = true;
    // The layers the blocks show (a copy of their list), and what else they
    // show of the project.
    CowVector<Layer> m_shownLayers;
    RowSurroundings m_surroundings;
    // Rises whenever every block must be set again.
    quint64 m_generation = 1;

    // The press on a block.
    struct Press {
        QUuid layerID;
        qint64 index = 0;
        QPointF start; // in list coordinates
        bool onRow = true;
        bool dragging = false;
    };
    std::optional<Press> m_press;
    bool m_emptyPress = false;
};
