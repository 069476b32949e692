#pragma once

// The row over the timeline's left column, level with the ruler: how many
// layers the composition holds (tracks, for a sequence), arrows that move
// the playhead to the previous or next keyframe of the selected layers (of
// every layer when none is selected), and the snapping switch. It keeps no
// state: everything is derived afresh from the editor state, the
// composition and the playhead. The arrows seek through the window's
// seek-to-time callback.

#include "model/animation/QMTime.h"

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class IconButton;
class IconToggleButton;
class QGraphicsOpacityEffect;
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
    // The last stop strictly before `time`, the first strictly after it.
    static std::optional<QMTime> previousKeyframe(const std::vector<QMTime>& stops, const QMTime& time);
    static std::optional<QMTime> nextKeyframe(const std::vector<QMTime>& stops, const QMTime& time);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    std::vector<QMTime> stops() const;
    void step(bool forward);

    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    std::function<void(const QMTime&)> m_seekToTime;
    QLabel* m_count;
    IconButton* m_previous;
    SymbolLabel* m_glyph;
    IconButton* m_next;
    QGraphicsOpacityEffect* m_previousFade;
    QGraphicsOpacityEffect* m_nextFade;
    IconToggleButton* m_snap;
};
