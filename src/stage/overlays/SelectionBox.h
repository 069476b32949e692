#pragma once

// The box of one selected layer on the stage: its transformed outline,
// whose inner area moves the layer, four corner handles that scale it, a
// rotation handle beyond its top edge, and the mark of its anchor point.
// A value rebuilt from the layer as the stage shows it; it knows where its
// parts are, which part a point grabs, and how each looks and reads.

#include "model/layer/LayerContent.h"
#include "ui/views/GlyphSprites.h"

#include <QByteArray>
#include <QCursor>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class QPainter;

class SelectionBox {
public:
    // The parts a press can land on, in the order they win: a corner handle
    // over the rotation handle over the body over the grown quad around it.
    enum class Part { none, corner, rotation, body, reach };
    struct Hit {
        Part part = Part::none;
        int corner = -1;
    };

    static constexpr double handleSize = 10;
    static constexpr double handleHitPadding = 10;
    // How far beyond the layer's quad the box still takes input.
    static constexpr double handleReach = handleSize + handleHitPadding + 30;

    // `corners` in view points, in the layer's corner order (0, 0), (w, 0),
    // (w, h), (0, h); `anchor` the layer's position on screen.
    SelectionBox(const QUuid& layerID, LayerKind kind, std::vector<QPointF> corners, const QPointF& anchor,
                 bool showsHandles);

    const QUuid& layerID() const { return m_layerID; }
    LayerKind kind() const { return m_kind; }
    const std::vector<QPointF>& corners() const { return m_corners; }
    const QPointF& anchor() const { return m_anchor; }
    QPointF topMid() const;
    QPointF rotationPoint() const;
    bool showsHandles() const { return m_showsHandles && m_corners.size() == 4; }

    // The part `point` grabs, asking only for `part`; `Part::none` outside.
    bool grabs(Part part, const QPointF& point, int* corner = nullptr) const;
    // With handles off the box takes no input at all.
    Hit hit(const QPointF& point) const;

    // Shapes of the pointer over each part; `active` while this box's
    // layer is being moved or rotated.
    static Qt::CursorShape cursor(const Hit& hit, bool active);
    static QString tip(Part part);

    // The pictures of the handles and the anchor's mark, each drawn once per
    // look and copied after: kept by a view that paints boxes again and
    // again, so that thousands of selected layers' boxes copy a few small
    // pictures rather than draw thousands of antialiased circles.
    // Small outlines are copied the same way, one picture per shape (its
    // corners about its centre, to a 64th of a point) and quarter pixel.
    struct Marks {
        GlyphSprites handles;
        GlyphSprites anchors;
        GlyphSprites outlines;
        // The shapes met lately, each numbered as a look of `outlines`; a
        // number is never given twice, so a shape forgotten and met again
        // is drawn again rather than taken for another.
        QHash<QByteArray, quint64> outlineShapes;
        quint64 nextOutlineShape = 0;
    };
    // Paints what reaches into `area`, leaving out the handles and marks
    // wholly outside it; the handles and marks from `marks` when given.
    void paint(QPainter& painter, const QRectF& area, Marks* marks = nullptr) const;
    // Paints many boxes at once, for a view that cannot keep a picture of
    // each: every outline in one stroke, then every stem, then the handles
    // and the anchors' marks above them all. Outlines and stems that fall on
    // one another are drawn as one, and so is a mark that boxes put on the
    // same place, so that the selection of a stack of layers one over the
    // other draws one box; the cost follows the boxes, not the calls made
    // for each. Leaves out what lies wholly outside `area`.
    static void paintAll(QPainter& painter, const std::vector<SelectionBox>& boxes, const QRectF& area, Marks& marks);
    // Everything paint draws lies within.
    QRectF paintedBounds() const;

    bool operator==(const SelectionBox&) const = default;

private:
    QUuid m_layerID;
    LayerKind m_kind;
    std::vector<QPointF> m_corners;
    QPointF m_anchor;
    bool m_showsHandles;
};
