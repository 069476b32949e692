/*
 * Assembles the timeline from its parts and connects them. The panel creates the shared state, the
 * scrub, the drop handler and the ruler wiring, then lends them to the body, which builds the
 * child widgets, places them and receives drags. Construction runs from the lent objects to the
 * body, and destruction takes the body first. Gestures under way are cancelled when the window
 * loses activation or the panel is hidden.
 */
#include "timeline/TimelinePanel.h"

#include "document/ProjectDocument.h"
#include "timeline/drops/TimelineDropPayloads.h"
#include "timeline/drops/TimelineDrops.h"
#include "timeline/gestures/TimelineScrub.h"
#include "timeline/overlays/DropHighlight.h"
#include "timeline/overlays/PlayheadOverlay.h"
#include "timeline/ruler/TimelineRulerWiring.h"
#include "timeline/TimelinePanelState.h"
#include "timeline/track/TimelineTrackArea.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

// ---- TimelineBody ----

TimelineBody::TimelineBody(WorkspaceContext& context, TimelinePanelState& state, TimelineScrub& scrub,
                           TimelineDrops& drops, TimelineRulerCallbacks& ruler, const TimelinePanelParts& parts,
                           QWidget* parent)
    : QWidget(parent), m_context(context), m_state(state), m_drops(drops)
{
    setObjectName(QLatin1String(TimelinePartNames::body));
    setAcceptDrops(true);
    // Bottom to top: the rows, the header row in front of them, then the
    // playhead, its grab strip and the drop highlight.
    m_layerList = parts.layerList(context, state);
    m_trackList = parts.trackList(context, state);
    m_graphList = parts.graphPropertyList(context, state);
    m_trackArea = new TimelineTrackArea(context, state, scrub, parts, this);
    m_layerListHeader = parts.layerListHeader(context, state);
    m_ruler = parts.ruler(context, state, ruler);
    // The factories are given no parent, so this step makes the body the owner of these widgets.
    for (QWidget* part : {m_layerList, m_trackList, m_graphList, m_layerListHeader, m_ruler})
        part->setParent(this);
    m_layerListHeader->raise();
    m_ruler->raise();
    // The playhead comes before its grab strip because the strip's constructor takes it; the
    // playhead is told of the strip afterwards.
    m_playhead = new PlayheadOverlay(state, context.playback(), scrub, this);
    m_grabStrip = new PlayheadGrabStrip(state, scrub, m_playhead, this);
    m_playhead->setGrabStrip(m_grabStrip);
    m_dropHighlight = new DropHighlight(state, this);

    const TimelineViewState& view = context.editor().timelineView();
    connect(&view, &TimelineViewState::isGraphEditorVisibleChanged, this, &TimelineBody::showLeftColumn);
    // Whether the composition is a sequence can change with the project, so the choice of column
    // is made again on each project change as well as when the graph editor is toggled.
    connect(&context.document(), &ProjectDocument::projectChanged, this, &TimelineBody::showLeftColumn);
    showLeftColumn();
}

// Shows exactly one of the three left columns. The graph list wins whenever the graph editor is
// visible, even for a sequence; otherwise a sequence gets the track list and other compositions
// the layer list.
void TimelineBody::showLeftColumn()
{
    const bool graph = m_context.editor().timelineView().isGraphEditorVisible();
    const bool sequence = m_state.composition().isSequence();
    m_graphList->setVisible(graph);
    m_trackList->setVisible(!graph && sequence);
    m_layerList->setVisible(!graph && !sequence);
}

void TimelineBody::layOut()
{
    const int list = int(TimelinePanelState::listWidth);
    const int ruler = int(TimelinePanelState::rulerHeight);
    // One pixel is left free between the columns for the divider that paintEvent draws. The widths
    // and heights derived here stop at zero when the body is smaller than the list or the ruler.
    const int right = list + 1;
    const int rightWidth = std::max(0, width() - right);
    const int rowsHeight = std::max(0, height() - ruler);
    m_layerListHeader->setGeometry(0, 0, list, ruler);
    m_ruler->setGeometry(right, 0, rightWidth, ruler);
    // Hidden columns are placed too, so showLeftColumn can switch between them without a new
    // layout.
    for (QWidget* column : {m_layerList, m_trackList, m_graphList})
        column->setGeometry(0, ruler, list, rowsHeight);
    m_trackArea->setGeometry(right, ruler, rightWidth, rowsHeight);
    // The playhead starts at the top of the body, so it spans the ruler as well as the rows.
    m_playhead->setGeometry(right, 0, rightWidth, height());
    m_dropHighlight->setGeometry(rect());
    m_playhead->raise();
    m_grabStrip->raise();
    // Raised last, so the highlight lies above the playhead and its grab strip.
    m_dropHighlight->raise();
}

void TimelineBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TimelineBody::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QMTheme::Palette::trackBackground());
    // The dividers beside the left column, in the header row and the body row.
    const int list = int(TimelinePanelState::listWidth);
    painter.fillRect(QRect(list, 0, 1, height()), QMTheme::Palette::divider());
}

void TimelineBody::cancelGestures()
{
    m_trackArea->cancelGesture();
    m_grabStrip->cancel();
}

void TimelineBody::dragEnterEvent(QDragEnterEvent* event)
{
    // While the enter event stays unaccepted, Qt delivers no move or drop for this drag, and the
    // highlight is not turned on.
    if (!event->mimeData() || !TimelineDropPayloads::isAccepted(*event->mimeData()))
        return;
    event->acceptProposedAction();
    m_state.setDropTargeted(true);
}

void TimelineBody::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && TimelineDropPayloads::isAccepted(*event->mimeData()))
        event->acceptProposedAction();
}

void TimelineBody::dragLeaveEvent(QDragLeaveEvent*)
{
    m_state.setDropTargeted(false);
}

void TimelineBody::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight is cleared here, whether or not the
    // payload is then taken.
    m_state.setDropTargeted(false);
    if (event->mimeData() && m_drops.acceptDrop(*event->mimeData(), event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// ---- TimelinePanel ----

TimelinePanel::TimelinePanel(WorkspaceContext& context, QWidget* parent)
    : TimelinePanel(context, TimelinePanelParts::standard(), {}, parent)
{
}

// A null `scrubPlayer` selects the player that drives the context's playback. It is settled in the
// initializer list because the scrub made in the body of the constructor needs it.
TimelinePanel::TimelinePanel(WorkspaceContext& context, const TimelinePanelParts& parts,
                             std::unique_ptr<ScrubPlayer> scrubPlayer, QWidget* parent)
    : PanelContainer(tr("Timeline"), QStringLiteral("square.stack.3d.down.right"), nullptr, nullptr, parent),
      m_scrubPlayer(scrubPlayer ? std::move(scrubPlayer) : std::make_unique<PlaybackScrubPlayer>(context.playback()))
{
    m_state = new TimelinePanelState(context, this);
    m_state->setObjectName(QLatin1String(stateName));
    m_scrub = new TimelineScrub(*m_scrubPlayer, this);
    m_scrub->setObjectName(QLatin1String(scrubName));
    m_drops = new TimelineDrops(context, *m_state, this);
    m_drops->setObjectName(QLatin1String(dropsName));
    m_rulerWiring = std::make_unique<TimelineRulerWiring>(context.document(), context.undoManager(), *m_scrub);
    setAccessory(parts.toolbar(context, *m_state));
    // The toolbar takes the header's free width: its first controls follow
    // the title, its last ones stand at the right end.
    if (auto* row = qobject_cast<QBoxLayout*>(header()->layout()))
        row->setStretchFactor(accessory(), 1);
    // Made after the objects it borrows, since the body keeps references to the state and the drop
    // handler.
    m_body = new TimelineBody(context, *m_state, *m_scrub, *m_drops, *m_rulerWiring, parts);
    setContent(m_body);
}

// Members are destroyed before QObject deletes the remaining children, so without the explicit
// delete the body would outlive the ruler wiring and the scrub player. Deleting a child also takes
// it off its parent's list, so it is not deleted twice.
TimelinePanel::~TimelinePanel()
{
    // The body's gestures end before the scrub and the wiring they report to.
    delete m_body;
}

bool TimelinePanel::event(QEvent* event)
{
    // A gesture may never see its mouse release once the window is inactive, so it is ended here;
    // the event still goes on to the base class.
    if (event->type() == QEvent::WindowDeactivate)
        m_body->cancelGestures();
    return PanelContainer::event(event);
}

void TimelinePanel::hideEvent(QHideEvent* event)
{
    m_body->cancelGestures();
    PanelContainer::hideEvent(event);
}
