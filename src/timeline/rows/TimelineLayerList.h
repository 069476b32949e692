#pragma once

// The left column of the timeline for a composition edited as layers: one
// block per layer, front-most first, each the layer's row and, when its
// property rows are shown, a section header or label row per property item,
// at the heights the track area uses so the two columns line up. Blocks are
// placed at their y less the panel's vertical offset and clipped; only the
// blocks in view have widgets, kept by layer id as the list scrolls.
//
// A click that no row takes clears the layer selection. Dragging a block
// up or down restacks: the dragged blocks follow the pointer, a drop slot
// marks where they land, and the release makes one "Reorder Layers" step.
// The drag's state is the panel's, which the track area mirrors; a drag
// that loses the mouse without a release moves nothing.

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
    void setBlock(const Layer& layer, qint64 index, const Composition& composition, double rowHeight, bool expanded);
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
    // The content y of a layer's block (before the vertical offset).
    std::optional<double> blockTop(const QUuid& layerID);
    // Ends a restack drag that lost the mouse: nothing is moved.
    void cancelRestack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class SlotOverlay;

    void invalidate();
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

    bool m_topsDirty = true;
    std::vector<double> m_tops; // one per layer, and the end after the last
    QHash<QUuid, qint64> m_indexes;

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
