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
    // Lets the picture go (a view that draws few boxes, each from its own).
    void clear();

    // How many pictures were drawn so far (for tests).
    int picturesMade() const { return m_made; }

private:
    // The shapes the picture holds, one after the other.
    std::vector<double> m_shapes;
    QImage m_picture;
    int m_made = 0;
};
