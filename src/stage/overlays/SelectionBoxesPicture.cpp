/*
 * Keeps one image of all the boxes and copies the exposed area out of it. The overload for a
 * shared list first compares addresses; failing that, the other one flattens the boxes into
 * numbers and redraws only if these, the pixel size or the ratio differ from what is held. When
 * the painter does not allow copying, the picture is dropped and the boxes are drawn directly.
 */
#include "stage/overlays/SelectionBoxesPicture.h"

#include <QByteArray>
#include <QPainter>
#include <QSet>

#include <cmath>
#include <cstring>

namespace {

// The shapes of `boxes`, each once, in the order first met: for each box
// the number of its corners, the corners, the anchor and whether it shows
// its handles.
std::vector<double> distinctShapes(const std::vector<SelectionBox>& boxes)
{
    // A box with four corners takes 1 + 8 + 2 + 1 = 12 numbers. The leading count keeps shapes
    // with different numbers of corners apart in the flat list.
    std::vector<double> all;
    std::vector<size_t> starts;
    starts.reserve(boxes.size() + 1);
    for (const SelectionBox& box : boxes) {
        starts.push_back(all.size());
        all.push_back(double(box.corners().size()));
        for (const QPointF& corner : box.corners()) {
            all.push_back(corner.x());
            all.push_back(corner.y());
        }
        all.push_back(box.anchor().x());
        all.push_back(box.anchor().y());
        all.push_back(box.showsHandles() ? 1 : 0);
    }
    // The end marker lets shape i span starts[i] to starts[i + 1]; a single box of four corners
    // gives 0 and 12.
    starts.push_back(all.size());
    std::vector<double> distinct;
    distinct.reserve(all.size());
    QSet<QByteArray> seen;
    seen.reserve(qsizetype(boxes.size()));
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        const double* shape = all.data() + starts[i];
        const size_t count = starts[i + 1] - starts[i];
        // The key points into `all` without copying, so `all` must be complete before the first
        // key is made and must outlive `seen`.
        const QByteArray key =
            QByteArray::fromRawData(reinterpret_cast<const char*>(shape), qsizetype(count * sizeof(double)));
        const qsizetype before = seen.size();
        seen.insert(key);
        if (seen.size() > before)
            distinct.insert(distinct.end(), shape, shape + count);
    }
    return distinct;
}

bool sameShapes(const std::vector<double>& a, const std::vector<double>& b)
{
    // Bit for bit, so that a shape that is not a number is never taken for
    // one kept.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

} // namespace

bool SelectionBoxesPicture::copies(const QPainter& painter, const QSize& viewSize, double ratio)
{
    // A ratio of 2 passes, 1.5 does not. Even a painter that is merely shifted is refused, as
    // TxNone means no transform at all.
    return ratio > 0 && ratio == std::floor(ratio) && painter.worldTransform().type() == QTransform::TxNone
        && !viewSize.isEmpty();
}

void SelectionBoxesPicture::copyOut(QPainter& painter, const QRectF& area, const QSize& viewSize, double ratio) const
{
    // The target is in view points, the source in picture pixels: at ratio 2, an area at (10, 20)
    // of 30 by 40 reads from (20, 40), 60 by 80.
    const QRectF shown = area & QRectF(QPointF(), QSizeF(viewSize));
    if (!shown.isEmpty())
        painter.drawImage(shown, m_picture, QRectF(shown.topLeft() * ratio, shown.size() * ratio));
}

void SelectionBoxesPicture::paint(QPainter& painter, const std::vector<SelectionBox>& boxes, const QRectF& area,
                                  const QSize& viewSize, double ratio, SelectionBox::Marks& marks)
{
    // Forgotten first, as the picture may now come to hold other shapes; the shared overload sets
    // it again afterwards.
    m_shapesOf.reset();
    if (!copies(painter, viewSize, ratio)) {
        clear();
        SelectionBox::paintAll(painter, boxes, area, marks);
        return;
    }
    std::vector<double> shapes = distinctShapes(boxes);
    const QSize pixels = viewSize * ratio;
    if (m_picture.isNull() || m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio
        || !sameShapes(shapes, m_shapes)) {
        m_shapes = std::move(shapes);
        if (m_picture.size() != pixels)
            m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter starts, so that paintAll works in view points on an image of
        // device pixels.
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        picture.setRenderHints(painter.renderHints());
        // The whole view is drawn, not just `area`, since later calls copy other areas from the
        // same picture.
        SelectionBox::paintAll(picture, boxes, QRectF(QPointF(), QSizeF(viewSize)), marks);
        ++m_made;
    }
    copyOut(painter, area, viewSize, ratio);
}

void SelectionBoxesPicture::paint(QPainter& painter, const std::shared_ptr<const std::vector<SelectionBox>>& boxes,
                                  const QRectF& area, const QSize& viewSize, double ratio, SelectionBox::Marks& marks)
{
    static const std::vector<SelectionBox> none;
    const bool same = boxes && boxes == m_shapesOf && !m_picture.isNull() && copies(painter, viewSize, ratio)
                   && m_picture.size() == viewSize * ratio && m_picture.devicePixelRatio() == ratio;
    if (same) {
        copyOut(painter, area, viewSize, ratio);
        return;
    }
    // This also runs when a new list has equal shapes: the picture stays, and remembering the new
    // list spares the next repaint from reading its boxes. After drawing in place the picture is
    // null and no list is remembered.
    paint(painter, boxes ? *boxes : none, area, viewSize, ratio, marks);
    if (!m_picture.isNull())
        m_shapesOf = boxes;
}

void SelectionBoxesPicture::clear()
{
    m_shapes.clear();
    m_shapesOf.reset();
    m_picture = QImage();
}
