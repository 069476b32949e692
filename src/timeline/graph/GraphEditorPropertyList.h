#pragma once

// The left column of the graph editor, in place of the timeline's layer
// list while the graph editor is on: one row per curve the graph can plot,
// with a swatch of its colour that hides or shows it on the graph, its name
// and its value range. A click on a row selects all keyframes of the curve
// (showing it first when hidden); a row at the top shows hidden curves
// again; the key to the keyframe glyphs stays at the bottom.
//
// One painted widget, its rows moved up by the timeline's vertical scroll
// offset and cut off at its edges; it does not scroll by itself.

#include "timeline/graph/GraphCurveListLayout.h"
#include "ui/controls/RegionStatusTip.h"
#include "ui/keyframes/GraphCurve.h"

#include <QWidget>

#include <optional>
#include <vector>

class KeyframeGlyphLegend;
class WorkspaceContext;

class GraphEditorPropertyList : public QWidget {
    Q_OBJECT

public:
    explicit GraphEditorPropertyList(WorkspaceContext& context, QWidget* parent = nullptr);
    ~GraphEditorPropertyList() override;

    // The curves of the selected layers (of every layer when none is), hidden
    // ones included, in the order the timeline lists them.
    const std::vector<GraphCurve>& curves() const { return m_curves; }
    void setCurves(const std::vector<GraphCurve>& curves);
    // How far the timeline's rows are scrolled down, never negative.
    double verticalOffset() const { return m_verticalOffset; }
    void setVerticalOffset(double offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The rows, laid out when first asked for after anything they show changed.
    const GraphCurveListLayout& layout() const;
    // What a click at the point would do: the row and whether it hits the swatch.
    struct Target {
        int row = -1;
        bool swatch = false;
        bool operator==(const Target&) const = default;
    };
    Target targetAt(const QPointF& point) const;
    void placeLegend();
    // Asks for the rows that look different from `before` (laid out from
    // the curves `earlier`) to be painted again.
    void repaintChangedRows(const GraphCurveListLayout& before, const std::vector<GraphCurve>& earlier);

    WorkspaceContext& m_context;
    std::vector<GraphCurve> m_curves;
    double m_verticalOffset = 0;
    KeyframeGlyphLegend* m_legend;
    std::optional<Target> m_pressed;
    mutable std::optional<GraphCurveListLayout> m_layout;
    RegionStatusTip m_tip;
};
