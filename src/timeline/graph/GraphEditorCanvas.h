#pragma once

// The plot of the graph editor, shown in place of the timeline's track rows
// while the graph editor is on: every given curve as a line over time on the
// timeline's own horizontal scale, every keyframe as a marker at its time
// and value, and the easing knobs of the selected Bézier keyframes. A click
// on a marker selects its keyframe (Shift or Ctrl toggles it in the
// selection), a drag moves it in time and value, a knob drag shapes the
// easing, and a marker's context menu sets its easing or deletes it.
//
// One painted widget: it lays out, paints and hit-tests everything itself.
// It shows the part of the timeline's content that lies at its offset, so it
// can stand either as the viewport of the timeline's scrolling area (with
// the scroll offsets as its offset) or as a widget as large as the content.

#include "timeline/graph/GraphCanvasLayout.h"
#include "timeline/graph/GraphCurveLines.h"
#include "ui/controls/RegionStatusTip.h"
#include "ui/keyframes/KeyframeMarker.h"
#include "ui/views/GlyphSprites.h"

#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>

class GraphCanvasDrag;
class QMenu;
class WorkspaceContext;

class GraphEditorCanvas : public QWidget {
    Q_OBJECT

public:
    explicit GraphEditorCanvas(WorkspaceContext& context, QWidget* parent = nullptr);
    ~GraphEditorCanvas() override;

    const GraphCanvasInputs& inputs() const { return m_inputs; }
    // The timeline hands new inputs whenever the curves, its zoom, size or
    // scroll offsets change, the project's changes included.
    void setInputs(GraphCanvasInputs inputs);

    // The menu of the keyframe at `position` (in the canvas's own
    // coordinates): its easing presets, then "Delete Keyframe"; false when
    // no marker lies there.
    bool fillKeyframeMenu(QMenu& menu, const QPointF& position);
    // The part of the canvas asked to be painted again and not painted yet,
    // in its own coordinates.
    const QRegion& pendingRepaint() const { return m_pendingRepaint; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointF contentPoint(const QPointF& position) const;
    QRectF visibleContent() const;
    const GraphCanvasLayout& layout();
    void invalidate();
    // Asks for the part of the content (in content coordinates) to be painted again.
    void repaintContent(const QRectF& content);

    void freezeRanges();
    void releaseRanges();
    void select(const QUuid& keyframeID, bool extending);
    // Ends a drag that is under way as a release would, and forgets the press.
    void finishDrag();
    void updateHoverTip(const QPointF& position);
    void paintMarker(QPainter& painter, const KeyframeMarker::Look& look, const QPointF& centre);
    // Everything a marker's look holds, as one key.
    static quint64 lookKey(const KeyframeMarker::Look& look);

    WorkspaceContext& m_context;
    GraphCanvasInputs m_inputs;
    std::optional<GraphCanvasLayout> m_layout;
    // The value ranges held still while a drag runs, by curve id.
    std::optional<QHash<QString, GraphValueRange>> m_frozenRanges;

    // The press under way: where it was in content coordinates, the marker it
    // hit (for a click), and the drag it may become.
    struct Press {
        QPointF content;
        std::optional<QUuid> keyframeID;
        std::unique_ptr<GraphCanvasDrag> drag;
        bool dragging = false;
    };
    std::optional<Press> m_press;

    GraphCurveLines m_lines;
    GlyphSprites m_markerSprites;
    QRegion m_pendingRepaint;
    RegionStatusTip m_tip;
};
