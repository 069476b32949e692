/*
 * Turns a layer's graph curves into strip glyphs, keyframe references and context menu items.
 * Every collector walks the curves in order and remembers the ids it has taken, so the first curve
 * holding a shared keyframe supplies its colour or address. stripMarkers prepares what paintStrip
 * later draws, while fillMenuSection builds its curves afresh and feeds them to allRefs and
 * refsAt.
 */
#include "timeline/track/ClipKeyframes.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "timeline/track/ClipBarGeometry.h"
#include "ui/keyframes/KeyframeEasingMenu.h"
#include "ui/keyframes/KeyframeGlyph.h"
#include "ui/state/EditorState.h"
#include "ui/state/TimelineMetrics.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace ClipKeyframes {

std::vector<StripMarker> stripMarkers(const std::vector<GraphCurve>& curves, const QMTimeRange& clipRange)
{
    std::vector<StripMarker> markers;
    QSet<QUuid> taken;
    for (const GraphCurve& curve : curves) {
        for (const Keyframe& keyframe : curve.keyframes()) {
            // Both ends count as inside, so a keyframe exactly on the clip's end still gets a
            // glyph.
            if (keyframe.time < clipRange.start || keyframe.time > clipRange.end())
                continue;
            if (taken.contains(keyframe.id))
                continue;
            taken.insert(keyframe.id);
            markers.push_back({keyframe.id, keyframe.time, keyframe.mode, curve.color});
        }
    }
    return markers;
}

void paintStrip(QPainter& painter, const std::vector<StripMarker>& markers, const QPointF& barOrigin, double lineY,
                const TimelineMetrics& metrics, const QMTime& clipStart, const QSet<QUuid>& selected)
{
    if (markers.empty())
        return;
    // Subtracting the clip start's position leaves an offset within the bar, so barOrigin alone
    // decides where the strip lands in the painter.
    const double x0 = metrics.x(clipStart);
    for (const StripMarker& marker : markers) {
        const QPointF centre = barOrigin + QPointF(metrics.x(marker.time) - x0, lineY);
        KeyframeGlyph::draw(painter, marker.mode, centre, ClipBarGeometry::keyframeGlyphSize, marker.color,
                            selected.contains(marker.id));
    }
}

// Each curve offers at most one keyframe here, and an empty result simply means that none sits at
// this time.
std::vector<KeyframeRef> refsAt(const std::vector<GraphCurve>& curves, const QMTime& playhead)
{
    std::vector<KeyframeRef> refs;
    QSet<QUuid> taken;
    for (const GraphCurve& curve : curves) {
        const std::optional<Keyframe> keyframe = curve.property.keyframeAt(playhead);
        if (keyframe && !taken.contains(keyframe->id)) {
            taken.insert(keyframe->id);
            refs.emplace_back(curve.address, keyframe->id);
        }
    }
    return refs;
}

std::vector<KeyframeRef> allRefs(const std::vector<GraphCurve>& curves)
{
    std::vector<KeyframeRef> refs;
    QSet<QUuid> taken;
    for (const GraphCurve& curve : curves) {
        for (const Keyframe& keyframe : curve.keyframes()) {
            if (taken.contains(keyframe.id))
                continue;
            taken.insert(keyframe.id);
            refs.emplace_back(curve.address, keyframe.id);
        }
    }
    return refs;
}

void fillMenuSection(QMenu& menu, WorkspaceContext& context, const Layer& layer, const QMTime& playheadTime)
{
    const std::vector<GraphCurve> curves = GraphCurve::curves(layer);
    const std::vector<KeyframeRef> all = allRefs(curves);
    if (all.empty()) {
        QAction* none = menu.addAction(QCoreApplication::translate("ClipBar", "No keyframes on this layer"));
        none->setObjectName(QStringLiteral("clip.noKeyframes"));
        none->setEnabled(false);
        return;
    }
    // Rounded to the document's frame first, because refsAt looks keyframes up at exactly the time
    // it is given.
    const std::vector<KeyframeRef> atPlayhead = refsAt(curves, context.document().frameSnapped(playheadTime));
    QMenu* playhead = menu.addMenu(QCoreApplication::translate("ClipBar", "Easing at Playhead"));
    playhead->setObjectName(QStringLiteral("clip.easingAtPlayhead"));
    KeyframeEasingMenu::fill(*playhead, context, atPlayhead);
    // The submenu stays in place without a keyframe at the playhead, but both it and the action
    // that opens it are disabled.
    playhead->setEnabled(!atPlayhead.empty());
    playhead->menuAction()->setEnabled(!atPlayhead.empty());
    QMenu* everything = menu.addMenu(QCoreApplication::translate("ClipBar", "Easing for All Keyframes"));
    everything->setObjectName(QStringLiteral("clip.easingForAll"));
    KeyframeEasingMenu::fill(*everything, context, all);

    QAction* graph = menu.addAction(QCoreApplication::translate("ClipBar", "Show in Graph Editor"));
    graph->setObjectName(QStringLiteral("clip.showInGraphEditor"));
    // The handler holds a guarded pointer and a copy of the id, so it relies on neither the
    // context nor the layer reference still being alive when the item is chosen. Using the menu as
    // the connection's context object drops the handler together with the menu.
    const QPointer<WorkspaceContext> window(&context);
    const QUuid layerID = layer.id;
    QObject::connect(graph, &QAction::triggered, &menu, [window, layerID] {
        if (!window)
            return;
        EditorState& editor = window->editor();
        editor.selection().selectLayer(layerID, false);
        // An empty set unhides all curves, so none hidden earlier is missing when the graph editor
        // appears.
        editor.timelineView().setHiddenGraphCurves({});
        editor.timelineView().setGraphEditorVisible(true);
    });
}

} // namespace ClipKeyframes
