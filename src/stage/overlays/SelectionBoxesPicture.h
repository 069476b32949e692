#pragma once

// The boxes of many selected layers drawn together, kept as one picture of
// the view while the boxes drawn stay where they were: copies made in place
// of thousands of selected layers, a selection given back by an undo, or an
// edit elsewhere in the document repaint the boxes by copying one picture
// instead of drawing every outline and mark again. What the picture holds
// is named by the boxes' shapes alone (corners, anchor, handles), each
// counted once in the order first met, as SelectionBox::paintAll draws
// them; which layers they belong to does not change the drawing. One
// picture, the size of the view at the device's pixel ratio, is held.

#include "stage/overlays/SelectionBox.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <memory>
#include <vector>

class QPainter;

class SelectionBoxesPicture {
public:
    // Paints what of `boxes` reaches into `area` of a view of `viewSize` at
    // the device's pixel `ratio`: copied from the kept picture while the
    // boxes' shapes are the ones it holds, else drawn into a new one first.
    // Where a picture cannot be copied pixel for pixel (a turned or scaled
    // painter, a fractional ratio) the boxes are drawn in place.
    void paint(QPainter& painter, const std::vector<SelectionBox>& boxes, const QRectF& area, const QSize& viewSize,
               double ratio, SelectionBox::Marks& marks);
    // The same for boxes held as one shared list: while it is the very
    // list the picture was last drawn or checked for, the picture is copied
    // without reading the boxes (an overlay repainted beneath an unchanged
    // selection of thousands of layers).
    void paint(QPainter& painter, const std::shared_ptr<const std::vector<SelectionBox>>& boxes, const QRectF& area,
               const QSize& viewSize, double ratio, SelectionBox::Marks& marks);
    // Lets the picture go (a view that draws few boxes, each from its own).
    void clear();

    // How many pictures were drawn so far (for tests).
    int picturesMade() const { return m_made; }

private:
    // Whether the picture can be copied pixel for pixel through `painter`.
    static bool copies(const QPainter& painter, const QSize& viewSize, double ratio);
    void copyOut(QPainter& painter, const QRectF& area, const QSize& viewSize, double ratio) const;

    // The shapes the picture holds, one after the other.
    std::vector<double> m_shapes;
    // The shared list whose shapes they are, when painted as one; held, so
    // that its address names no other list while it is kept.
    std::shared_ptr<const std::vector<SelectionBox>> m_shapesOf;
    QImage m_picture;
    int m_made = 0;
};
