/*
 * Lays out the timeline's tools in one row and keeps them in step with the editor. A click on a
 * toggle changes the view state alone; the view's signal then leads back to refresh(), which sets
 * the buttons, so a change made elsewhere shows in the same way. refreshEasing() is the narrower
 * path, taken when keyframes, the document or the playhead change, and it hands the easing bar the
 * keyframes its presets act on. With keyframes selected those are the ones meant, otherwise those
 * standing at the playhead; with no layer selected, all layers count.
 */
#include "timeline/toolbar/TimelineToolbar.h"

#include "document/ProjectDocument.h"
#include "model/project/Composition.h"
#include "playback/PlaybackController.h"
#include "timeline/TimelinePanelState.h"
#include "timeline/toolbar/TimelineAddLayerMenu.h"
#include "ui/actions/SplitAtPlayhead.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/keyframes/GraphCurve.h"
#include "ui/keyframes/KeyframeEasingBar.h"
#include "ui/state/EditorState.h"
#include "ui/state/TimelineMetrics.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

namespace {

// 1 / 1.4, as the nearest double.
constexpr double toolbarZoomOut = 1 / 1.4;
constexpr double toolbarZoomIn = 1.4;

// The window's action named `name`: its own, or one its menus show (the
// menu bar's actions belong to the application's command table).
QAction* windowCommandAction(const QWidget* window, const QString& name)
{
    // findChild searches the whole tree below the window, not just its direct children.
    if (auto* own = window->findChild<QAction*>(name))
        return own;
    // A menu lists the actions it shows whoever their parent is, which is how one owned outside
    // the window is still found. The first match wins, and no match gives null.
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name)
                return action;
        }
    }
    return nullptr;
}

} // namespace

TimelineToolbar::TimelineToolbar(WorkspaceContext& context, TimelinePanelState& state, QWidget* parent)
    : QWidget(parent), m_context(context), m_state(state)
{
    setObjectName(QStringLiteral("timelineToolbar"));
    EditorState& editor = context.editor();
    // The handlers below capture the view state that this reference names, not the local name
    // itself, so they stay valid after the constructor returns. The view state must outlive the
    // toolbar's buttons.
    TimelineViewState& view = editor.timelineView();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(QMTheme::PixelSpacing::small);

    row->addWidget(TimelineAddLayerMenu::makeButton(context, this));

    // The tip has no shortcut yet: the command is looked up in showEvent, once the toolbar is part
    // of a window.
    m_split = new IconButton(
        QStringLiteral("scissors"), splitTip(), [this] { split(); }, this);
    m_split->setObjectName(QStringLiteral("timelineSplitButton"));
    row->addWidget(m_split);
    auto* marker = new IconButton(
        QStringLiteral("bookmark"), tr("Add marker at playhead"), [this] { addMarker(); }, this);
    marker->setObjectName(QStringLiteral("timelineMarkerButton"));
    row->addWidget(marker);
    m_snap = new IconToggleButton(
        QStringLiteral("arrow.left.and.right"), view.isSnappingEnabled(),
        tr("Snap clips to playhead, markers and edges"),
        [&view] { view.setSnappingEnabled(!view.isSnappingEnabled()); }, this);
    m_snap->setObjectName(QStringLiteral("timelineSnapButton"));
    row->addWidget(m_snap);

    m_separator = new DividerLine(Qt::Vertical, this);
    m_separator->setObjectName(QStringLiteral("timelineEasingSeparator"));
    m_separator->setFixedSize(QMTheme::PixelSpacing::hairline, QMTheme::Metrics::toolbarDividerHeight);
    row->addWidget(m_separator);
    m_easing = new KeyframeEasingBar(context, this);
    m_easing->setObjectName(QStringLiteral("timelineEasingBar"));
    row->addWidget(m_easing);

    row->addSpacing(QMTheme::PixelSpacing::tight);
    row->addStretch(1);

    // Made with an empty tip, because the text depends on the state; refresh() at the end of the
    // constructor supplies it.
    m_graph = new IconToggleButton(
        QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), view.isGraphEditorVisible(), QString(),
        [&view] { view.setGraphEditorVisible(!view.isGraphEditorVisible()); }, this);
    m_graph->setObjectName(QStringLiteral("timelineGraphEditorToggle"));
    row->addWidget(m_graph);

    m_rowHeight = new QToolButton(this);
    m_rowHeight->setObjectName(QStringLiteral("timelineRowHeightButton"));
    m_rowHeight->setIcon(SymbolIcon::icon(QStringLiteral("rectangle.grid.1x2")));
    m_rowHeight->setIconSize(QSize(SymbolIcon::pixelSize(QMTheme::Metrics::Symbol::standard),
                                   SymbolIcon::pixelSize(QMTheme::Metrics::Symbol::standard)));
    m_rowHeight->setAutoRaise(true);
    m_rowHeight->setPopupMode(QToolButton::InstantPopup);
    m_rowHeight->setFixedSize(QMTheme::Metrics::Timeline::rowHeightButtonWidth, int(QMTheme::Metrics::iconButton));
    m_rowHeight->setFocusPolicy(Qt::NoFocus);
    // The pull-down arrow is left out.
    m_rowHeight->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    applyStatusTip(m_rowHeight, tr("Track height \u2014 Tall shows value curves on clips"));
    auto* heights = new QMenu(m_rowHeight);
    heights->setObjectName(QStringLiteral("timelineRowHeightMenu"));
    // Rebuilt at each opening, so the checkmark follows a row height that was changed elsewhere.
    // The direct call below gives the menu its items before the first opening.
    connect(heights, &QMenu::aboutToShow, this, [this, heights] { fillRowHeightMenu(*heights); });
    m_rowHeight->setMenu(heights);
    fillRowHeightMenu(*heights);
    row->addWidget(m_rowHeight);

    auto* zoom = new QHBoxLayout;
    zoom->setSpacing(QMTheme::PixelSpacing::minimal);
    // Captures the constructor's locals by reference, which holds because it is called only while
    // the constructor runs. The handler itself is moved into the button.
    const auto zoomButton = [&](const char* symbol, const QString& tip, const char* name, std::function<void()> act) {
        auto* button = new IconButton(QString::fromLatin1(symbol), tip, std::move(act), this);
        button->setObjectName(QLatin1String(name));
        zoom->addWidget(button);
    };
    zoomButton("minus.magnifyingglass", tr("Zoom the timeline out"), "timelineZoomOut",
               [&view] { view.zoomTimeline(toolbarZoomOut); });
    zoomButton("arrow.left.and.right.square", tr("Fit the composition duration to the window"), "timelineZoomFit",
               [this] { m_state.fitToWindow(); });
    zoomButton("plus.magnifyingglass", tr("Zoom the timeline in"), "timelineZoomIn",
               [&view] { view.zoomTimeline(toolbarZoomIn); });
    row->addLayout(zoom);

    const SelectionState& selection = editor.selection();
    // Signals that affect a button's state go to refresh(). The playhead and the document can
    // change very often, so they go to refreshEasing(), which returns at once while the graph
    // editor is hidden.
    connect(&selection, &SelectionState::selectedLayerIDsChanged, this, &TimelineToolbar::refresh);
    connect(&selection, &SelectionState::selectedKeyframesChanged, this, &TimelineToolbar::refreshEasing);
    connect(&view, &TimelineViewState::isSnappingEnabledChanged, this, &TimelineToolbar::refresh);
    connect(&view, &TimelineViewState::isGraphEditorVisibleChanged, this, &TimelineToolbar::refresh);
    connect(&context.document(), &ProjectDocument::projectChanged, this, &TimelineToolbar::refreshEasing);
    connect(&context.playback(), &PlaybackController::currentTimeChanged, this, &TimelineToolbar::refreshEasing);
    // Comes last because it touches the split, snap and graph buttons, the separator and the
    // easing bar, which must all exist by then.
    refresh();
}

// Gathers the curves first, and just for the layers that count, since curves need not be built for
// layers the other overload would skip. An empty set of selected layers stands for all of them:
// with layers A, B and C and only B selected, one entry is built; with none selected, three.
std::vector<KeyframeRef> TimelineToolbar::selectedKeyframeRefs(const Composition& composition,
                                                               const QSet<QUuid>& selectedLayers,
                                                               const QSet<QUuid>& selectedKeyframes,
                                                               const QMTime& playhead)
{
    std::vector<TimelinePanelState::LayerCurves> layers;
    for (size_t i = 0; i < composition.layers.size(); ++i) {
        if (selectedLayers.isEmpty() || selectedLayers.contains(composition.layers[i].id))
            layers.push_back({composition.layers.sharedAt(i), GraphCurve::curves(composition.layers[i])});
    }
    return selectedKeyframeRefs(layers, selectedLayers, selectedKeyframes, playhead);
}

namespace {

// The keyframes of one layer's curves the presets act on, each once.
void addEasingRefs(const TimelinePanelState::LayerCurves& layer, const QSet<QUuid>& selectedKeyframes,
                   const QMTime& playhead, QSet<QUuid>& taken, std::vector<KeyframeRef>& refs)
{
    // With keyframes selected, the playhead plays no part; with none, a keyframe qualifies when
    // its time equals the playhead exactly. For example, with nothing selected and the playhead at
    // 2 s, a curve with keyframes at 1 s, 2 s and 3 s yields the middle one.
    for (const GraphCurve& curve : layer.curves) {
        for (const Keyframe& keyframe : curve.keyframes()) {
            const bool qualifies =
                selectedKeyframes.isEmpty() ? keyframe.time == playhead : selectedKeyframes.contains(keyframe.id);
            if (!qualifies || taken.contains(keyframe.id))
                continue;
            // A keyframe id met again in a later curve is skipped, so its reference keeps the
            // address of the first curve that held it. The caller owns the set, which makes this
            // hold across layers too.
            taken.insert(keyframe.id);
            refs.emplace_back(curve.address, keyframe.id);
        }
    }
}

} // namespace

std::vector<KeyframeRef>
TimelineToolbar::selectedKeyframeRefs(const std::vector<TimelinePanelState::LayerCurves>& layers,
                                      const QSet<QUuid>& selectedLayers, const QSet<QUuid>& selectedKeyframes,
                                      const QMTime& playhead)
{
    // The references come out in the order of the layers, then of their curves and keyframes. The
    // caller compares whole lists, so a steady order matters.
    std::vector<KeyframeRef> refs;
    QSet<QUuid> taken;
    for (const TimelinePanelState::LayerCurves& layer : layers) {
        if (!selectedLayers.isEmpty() && !selectedLayers.contains(layer.layer->id))
            continue;
        addEasingRefs(layer, selectedKeyframes, playhead, taken, refs);
    }
    return refs;
}

QString TimelineToolbar::splitTip() const
{
    if (m_splitCommand) {
        // Read anew on each call, so a changed shortcut shows up. A command without a shortcut
        // falls through to the plain text.
        const QKeySequence chord = m_splitCommand->shortcut();
        if (!chord.isEmpty())
            return tr("Split at playhead (%1)").arg(chord.toString(QKeySequence::NativeText));
    }
    return tr("Split at playhead");
}

// Looks the command up here because window() may not yet lead to the final window during
// construction. If it is not found, the next show tries again.
void TimelineToolbar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshSplitTip();
}

void TimelineToolbar::refreshSplitTip()
{
    // The window's menu action, once the toolbar stands in a window.
    if (!m_splitCommand) {
        m_splitCommand = windowCommandAction(window(), QLatin1String(LayerSplitting::commandID));
        // Connected when the command is found; while it is held, later calls skip the lookup, so
        // connections do not pile up. A change of the action, such as a new shortcut, then runs
        // this method again.
        if (m_splitCommand)
            connect(m_splitCommand, &QAction::changed, this, &TimelineToolbar::refreshSplitTip);
    }
    applyStatusTip(m_split, splitTip());
}

void TimelineToolbar::refresh()
{
    const EditorState& editor = m_context.editor();
    const TimelineViewState& view = editor.timelineView();
    m_split->setEnabled(editor.selection().hasSelection());
    m_snap->setOn(view.isSnappingEnabled());
    const bool graph = view.isGraphEditorVisible();
    m_graph->setOn(graph);
    // The tip names what the next click does, not what is shown now.
    applyStatusTip(m_graph, graph ? tr("Show clip bars") : tr("Show value graphs, to shape easing by hand"));
    m_separator->setVisible(graph);
    m_easing->setVisible(graph);
    // Needed when the graph editor has just been opened: while it was hidden refreshEasing()
    // returned early, so the bar may still hold old keyframes.
    refreshEasing();
}

void TimelineToolbar::refreshEasing()
{
    // Gathered only while the presets are shown.
    if (!m_context.editor().timelineView().isGraphEditorVisible())
        return;
    const SelectionState& selection = m_context.editor().selection();
    // addEasingRefs compares times for equality, so a playhead between two frames would miss a
    // keyframe that stands on a frame.
    const QMTime playhead = m_context.document().frameSnapped(m_context.playback().currentTime());
    const std::vector<TimelinePanelState::LayerCurves>& curves = m_state.curvesByLayer();
    std::vector<KeyframeRef> refs;
    if (selection.selectedLayerIDs().isEmpty()) {
        // The empty set stands for every layer here.
        refs = selectedKeyframeRefs(curves, {}, selection.selectedKeyframes(), playhead);
    } else {
        // Only the selected layers' curves, found where they stood: a step of
        // a drag costs the layers in question, not the composition's.
        QSet<QUuid> taken;
        // The indices are those of the composition's layers and are used on the curves list as
        // well, so both must run in the same order. The check below skips an index past the end of
        // that list.
        for (const size_t index : m_selectedLayers.indicesOf(m_state.composition(), selection.selectedLayerIDs())) {
            if (index < curves.size())
                addEasingRefs(curves[index], selection.selectedKeyframes(), playhead, taken, refs);
        }
    }
    // The bar reads the keyframes' shared easing again after every change of
    // the document by itself; it is handed the keyframes only when they are
    // others.
    if (refs != m_easing->refs())
        m_easing->setRefs(std::move(refs));
}

void TimelineToolbar::fillRowHeightMenu(QMenu& menu)
{
    menu.clear();
    TimelineViewState& view = m_context.editor().timelineView();
    for (TimelineRowHeight height : allCases<TimelineRowHeight>()) {
        const double value = points(height);
        // An exact comparison, which holds for a height that was set from this menu, as the same
        // points() value is stored and compared. A height that matches no case leaves every item
        // with a circle.
        const bool isCurrent = view.timelineRowHeight() == value;
        QAction* item = menu.addAction(
            SymbolIcon::icon(isCurrent ? QStringLiteral("checkmark") : QStringLiteral("circle")), displayName(height));
        item->setObjectName(rawValue(height));
        // Keeps the icon's name beside the icon, since a QIcon made from a drawn symbol cannot be
        // relied on to tell its name.
        item->setData(isCurrent ? QStringLiteral("checkmark") : QStringLiteral("circle"));
        // The menu is the connection's context, and clear() deletes the action at the next
        // filling, so old handlers do not linger.
        connect(item, &QAction::triggered, &menu, [&view, value] { view.setTimelineRowHeight(value); });
    }
}

void TimelineToolbar::split()
{
    LayerSplitting::splitAtPlayhead(m_context);
}

// Differs from refreshEasing(), which snaps the same time to a frame before using it.
void TimelineToolbar::addMarker()
{
    // The playhead as it stands, not aligned to a frame.
    m_context.document().addCompositionMarker(m_context.playback().currentTime(), QString(), m_context.undoManager());
}
