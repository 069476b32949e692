#pragma once

// The timeline of a document window, below the viewer: a header row (the
// layer-list header beside the ruler) over a body row (the left column
// beside the scrolling track area), with the playhead drawn across both and
// the toolbar in the panel's header. The whole body takes drops of
// behaviours, media, compositions and files. The panel is built from the
// window's context; its view state (scroll offsets, visible size, drop
// highlight, snap guide, restack drag) lives in its TimelinePanelState.

#include "timeline/TimelinePanelParts.h"
#include "ui/controls/SharedControls.h"

#include <memory>

class PlayheadGrabStrip;
class PlayheadOverlay;
class DropHighlight;
class ScrubPlayer;
class TimelineDrops;
class TimelinePanelState;
class TimelineRulerWiring;
class TimelineScrub;
class TimelineTrackArea;
class WorkspaceContext;

// The header row, the body row and the overlays across them, laid out by
// hand: the playhead must cross the ruler and the rows, and the drop target
// is the whole of it.
class TimelineBody : public QWidget {
    Q_OBJECT

public:
    TimelineBody(WorkspaceContext& context, TimelinePanelState& state, TimelineScrub& scrub, TimelineDrops& drops,
                 TimelineRulerCallbacks& ruler, const TimelinePanelParts& parts, QWidget* parent = nullptr);

    TimelineTrackArea* trackArea() const { return m_trackArea; }
    // Ends every gesture that holds the mouse: the window went inactive, the
    // panel was hidden, or the mouse was taken without a release.
    void cancelGestures();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void layOut();
    void showLeftColumn();

    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    TimelineDrops& m_drops;
    QWidget* m_layerListHeader;
    QWidget* m_ruler;
    QWidget* m_layerList;
    QWidget* m_trackList;
    QWidget* m_graphList;
    TimelineTrackArea* m_trackArea;
    PlayheadOverlay* m_playhead;
    PlayheadGrabStrip* m_grabStrip;
    DropHighlight* m_dropHighlight;
};

class TimelinePanel : public PanelContainer {
    Q_OBJECT

public:
    explicit TimelinePanel(WorkspaceContext& context, QWidget* parent = nullptr);
    // With the pieces given (tests and later parts of the timeline), and a
    // scrub player other than the window's controller when one is given.
    TimelinePanel(WorkspaceContext& context, const TimelinePanelParts& parts,
                  std::unique_ptr<ScrubPlayer> scrubPlayer = {}, QWidget* parent = nullptr);
    ~TimelinePanel() override;

    // The object names of the panel's state, scrub and drop handling.
    static constexpr const char* stateName = "timelinePanelState";
    static constexpr const char* scrubName = "timelineScrub";
    static constexpr const char* dropsName = "timelineDrops";

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<ScrubPlayer> m_scrubPlayer;
    TimelinePanelState* m_state;
    TimelineScrub* m_scrub;
    TimelineDrops* m_drops;
    std::unique_ptr<TimelineRulerWiring> m_rulerWiring;
    TimelineBody* m_body;
};
