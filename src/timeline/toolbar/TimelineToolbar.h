#pragma once

// The row of controls in the timeline panel's header: the "+" menu, split
// at the playhead, a marker at the playhead, the snapping switch, the
// easing presets for the keyframes in question while the graph editor is
// shown, the switch between clip bars and the graph editor, the row height
// and the zoom. It keeps no state of its own: every control reads and
// writes the editor state, the player or the document, and follows them.

#include "document/PropertyAddress.h"
#include "model/animation/QMTime.h"
#include "model/project/LayerLookup.h"
#include "timeline/TimelinePanelState.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <vector>

class DividerLine;
class IconButton;
class IconToggleButton;
class KeyframeEasingBar;
class QAction;
class QMenu;
class QToolButton;
class TimelinePanelState;
class WorkspaceContext;
struct Composition;

class TimelineToolbar : public QWidget {
    Q_OBJECT

public:
    TimelineToolbar(WorkspaceContext& context, TimelinePanelState& state, QWidget* parent = nullptr);

    // The keyframes the easing presets act on: of the selected layers (all
    // layers when none is), the selected keyframes, or with none selected
    // those at `playhead` (already aligned to the frame grid); each keyframe
    // once, under the first curve that holds it.
    static std::vector<KeyframeRef> selectedKeyframeRefs(const Composition& composition,
                                                         const QSet<QUuid>& selectedLayers,
                                                         const QSet<QUuid>& selectedKeyframes, const QMTime& playhead);
    // The same from the curves of each layer as the panel keeps them.
    static std::vector<KeyframeRef> selectedKeyframeRefs(const std::vector<TimelinePanelState::LayerCurves>& layers,
                                                         const QSet<QUuid>& selectedLayers,
                                                         const QSet<QUuid>& selectedKeyframes, const QMTime& playhead);

    // The split button's tip, with the window's chord for the command when
    // the window has its menu action.
    QString splitTip() const;

    // Fills the row-height menu with the presets, each marked "checkmark"
    // when it is the editor's row height, else "circle".
    void fillRowHeightMenu(QMenu& menu);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void refreshEasing();
    void refreshSplitTip();
    void split();
    void addMarker();

    WorkspaceContext& m_context;
    TimelinePanelState& m_state;
    IconButton* m_split;
    IconToggleButton* m_snap;
    DividerLine* m_separator;
    KeyframeEasingBar* m_easing;
    IconToggleButton* m_graph;
    QToolButton* m_rowHeight;
    QPointer<QAction> m_splitCommand;
    // Where the selected layers stand, for the easing presets' keyframes.
    LayerLookup m_selectedLayers;
};
