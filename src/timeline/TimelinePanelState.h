#pragma once

// The view state of one timeline panel and the values derived from it: the
// scroll offsets and visible size of the track area, whether a drag hovers
// over the panel, the snap guide, the restack drag of the layer list; and,
// derived from the window's editor state and active composition, the row
// height, the time-to-x metrics, the height of the scrolled content and the
// graph editor's curves. What walks every layer (the content's end and
// height) is worked out again only when the layers or the unfolded rows
// changed, so that a playhead step costs the same for any project. Nothing
// of it is stored in the editor state or the project; it lives and dies with
// the panel.
//
// The offsets and the visible size are written only by the track area; the
// left column, the ruler and the playhead follow them.

#include "model/project/Composition.h"
#include "model/project/ContentEndTracker.h"
#include "timeline/rows/LayerReorderState.h"
#include "ui/keyframes/GraphCurve.h"
#include "ui/state/TimelineMetrics.h"
#include "ui/theme/Theme.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

class EditorState;
class WorkspaceContext;

class TimelinePanelState : public QObject {
    Q_OBJECT

public:
    // The width of the left column and of the layer-list header.
    static constexpr double listWidth = QMTheme::Metrics::layerListWidth;
    // The height of the header row: ruler and layer-list header.
    static constexpr double rulerHeight = QMTheme::Metrics::timelineRulerHeight;

    explicit TimelinePanelState(WorkspaceContext& context, QObject* parent = nullptr);

    WorkspaceContext& context() const { return m_context; }
    // The active composition; an empty one while the project has none. A
    // reference into the project, valid until the next edit.
    const Composition& composition() const;

    double horizontalOffset() const { return m_horizontalOffset; }
    double verticalOffset() const { return m_verticalOffset; }
    // Stores the offsets, never below zero.
    void setOffsets(double horizontal, double vertical);
    const QSizeF& viewportSize() const { return m_viewportSize; }
    void setViewportSize(const QSizeF& size);
    bool isDropTargeted() const { return m_isDropTargeted; }
    void setDropTargeted(bool targeted);
    const std::optional<QMTime>& snapGuideTime() const { return m_snapGuideTime; }
    void setSnapGuideTime(const std::optional<QMTime>& time);
    const std::optional<LayerReorderState>& reorder() const { return m_reorder; }
    void setReorder(const std::optional<LayerReorderState>& reorder);

    double rowHeight() const;
    // From the editor's zoom and the composition: it covers the later of
    // the duration and the last layer's end, and is never narrower than the
    // visible track area.
    TimelineMetrics metrics() const;
    // The height of the scrolled content: the graph editor's (the visible
    // height, at least 120), a sequence's tracks and one empty row, or the
    // layer blocks and one empty row; never less than the visible height.
    double contentHeight() const;
    // The curves of each layer, in stacking order, with the layer value they
    // were found in: found again only for the layers that changed since the
    // last call, so that an edit of one layer or a playhead step does not
    // lay out every layer's curves.
    struct LayerCurves {
        std::shared_ptr<const Layer> layer;
        std::vector<GraphCurve> curves;
    };
    const std::vector<LayerCurves>& curvesByLayer() const;
    // The curves of the selected layers, else of every layer, top layer
    // first; valid until the next call or edit.
    const std::vector<GraphCurve>& availableGraphCurves() const;
    // Those the user has not hidden in the graph editor's list.
    std::vector<GraphCurve> visibleGraphCurves() const;
    // The later of the duration and the last layer's end.
    QMTime timelineDuration() const;

    // Zooms so that the composition fills the visible track area; nothing
    // until the track area has reported a width.
    void fitToWindow();

Q_SIGNALS:
    void offsetsChanged();
    void viewportSizeChanged();
    void isDropTargetedChanged();
    void snapGuideTimeChanged();
    void reorderChanged();

private:
    EditorState& editor() const;
    // The sum of the layers' blocks (their rows and unfolded property rows).
    double blocksHeight(const Composition& shown) const;

    WorkspaceContext& m_context;
    double m_horizontalOffset = 0;
    double m_verticalOffset = 0;
    QSizeF m_viewportSize{0, 0};
    bool m_isDropTargeted = false;
    std::optional<QMTime> m_snapGuideTime;
    std::optional<LayerReorderState> m_reorder;

    // What was worked out for the layers last seen: a copy of their list,
    // which tells in constant time whether they are still the same.
    struct HeightMemo {
        CowVector<Layer> layers;
        double rowHeight = 0;
        quint64 unfoldings = 0;
        double blocks = 0;
    };
    mutable ContentEndTracker m_contentEnd;
    mutable std::optional<HeightMemo> m_heightMemo;
    mutable std::optional<CowVector<Layer>> m_curvesLayers;
    mutable std::vector<LayerCurves> m_layerCurves;
    // The entries of m_layerCurves replaced since the available curves were
    // last worked out, unless the stack itself changed.
    mutable std::vector<size_t> m_replacedCurves;
    mutable bool m_restackedCurves = true;
    // The available curves last worked out, with the layers and the layer
    // selection they were worked out from and the indices of the layers
    // that give curves, ascending: the timeline's curve list and canvas both
    // ask for them after one change, and an edit of one layer changes at
    // most its own place among them.
    struct AvailableMemo {
        CowVector<Layer> layers;
        QSet<QUuid> selection;
        std::vector<size_t> givers;
        std::vector<GraphCurve> curves;
    };
    mutable std::optional<AvailableMemo> m_available;
    // Counts the changes to the unfolded property rows.
    quint64 m_unfoldings = 0;
};
