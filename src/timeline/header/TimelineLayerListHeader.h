#pragma once

// The row over the timeline's left column, level with the ruler: how many
// layers the composition holds (tracks, for a sequence), arrows that move
// the playhead to the previous or next keyframe of the selected layers (of
// every layer when none is selected), and the snapping switch. Everything
// is derived from the editor state, the composition and the playhead; the
// keyframe times are kept per layer and found again only for the layers
// that changed, so that a playhead step or an edit of one layer costs the
// same for any project. The arrows seek through the window's seek-to-time
// callback.

#include "model/animation/QMTime.h"
#include "model/layer/Layer.h"
#include "platform/value/CowVector.h"

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class IconButton;
class IconToggleButton;
class QLabel;
class SymbolLabel;
class TimelinePanelState;
class WorkspaceContext;
struct Composition;

class TimelineLayerListHeader : public QWidget {
    Q_OBJECT

public:
    // The opacity of an arrow with nowhere to go.
    static constexpr double disabledOpacity = 0.35;

    // `seekToTime` none: the window's (the context's) seek.
    TimelineLayerListHeader(WorkspaceContext& context, TimelinePanelState& state,
                            std::function<void(const QMTime&)> seekToTime = {}, QWidget* parent = nullptr);

    // "1 LAYER", "0 LAYERS", "3 TRACKS".
    static QString countText(const Composition& composition);
    // The keyframe times of the candidate layers' curves, ascending, each once.
    static std::vector<QMTime> keyframeTimes(const Composition& composition, const QSet<QUuid>& selectedLayers);
    // Those of one layer's curves, in curve order.
    static std::vector<QMTime> keyframeTimes(const Layer& layer);
    // The last stop strictly before `time`, the first strictly after it.
    static std::optional<QMTime> previousKeyframe(const std::vector<QMTime>& stops, const QMTime& time);
    static std::optional<QMTime> nextKeyframe(const std::vector<QMTime>& stops, const QMTime& time);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    const std::vector<QMTime>& stops();
    void step(bool forward);

    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    std::function<void(const QMTime&)> m_seekToTime;
    QLabel* m_count;
    IconButton* m_previous;
    SymbolLabel* m_glyph;
    IconButton* m_next;
    IconToggleButton* m_snap;

    // The keyframe times of each layer last seen, by its index, with the
    // layer value they were found in (one of m_stopsLayers, which keeps it,
    // so that its address names no other value). Those of a layer that is
    // no candidate (not selected while others are: copies beside selected
    // layers) are found only once it is one.
    struct LayerTimes {
        const Layer* layer = nullptr;
        std::vector<QMTime> times;
        bool known = false;
    };
    std::vector<LayerTimes> m_layerTimes;
    // The stops for the layers and the selection last seen, and how many
    // of the candidate layers' keyframes lie at each, so that an edit of
    // one layer changes only its own.
    std::optional<CowVector<Layer>> m_stopsLayers;
    QSet<QUuid> m_stopsSelection;
    std::map<QMTime, int> m_stopCounts;
    std::vector<QMTime> m_stops;
};
