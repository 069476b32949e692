/*
 * Hit-tests and draws the frame about a selected layer: its outline, corner handles, rotation
 * handle on a stem, and anchor mark. hit() tries the parts in a fixed order through grabs(), and
 * its answer feeds cursor() and tip(). paint() draws one box and paintAll() many, merging marks
 * that fall on the same place. Both use the same helpers, which draw directly when no Marks are
 * given and otherwise copy pictures kept there, keyed by look. Callers of those helpers set the
 * painter's pen and brush first, as paintOutline() reads the pen from the painter.
 */
#include "stage/overlays/SelectionBox.h"

#include "stage/overlays/StageHitTest.h"
#include "ui/theme/Theme.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

namespace {

// Both are full widths and are halved where they are drawn, so the cross ends at 6 from the
// centre, just outside the ring at 5.5.
constexpr double anchorCircle = 11;
constexpr double anchorCross = 12;

bool withinHandle(const QPointF& centre, const QPointF& point)
{
    const double reach = (SelectionBox::handleSize + SelectionBox::handleHitPadding) / 2;
    return std::abs(point.x() - centre.x()) <= reach && std::abs(point.y() - centre.y()) <= reach;
}

// How far a handle's and the anchor's marks reach about their points,
// their outlines and the antialiasing included.
constexpr double handleMarkReach = SelectionBox::handleSize / 2 + 2;
// Comes to 8: half of the 12 wide cross, plus 2.
constexpr double anchorMarkReach = std::max(anchorCircle, anchorCross) / 2 + 2;

// A handle about `centre`: filled with the accent colour for the rotation
// handle, else with the colour over it.
void drawHandle(QPainter& painter, const QPointF& centre, const QColor& fill)
{
    const double r = SelectionBox::handleSize / 2;
    painter.setBrush(fill);
    painter.setPen(QPen(QMTheme::Palette::accent(), 1));
    painter.drawEllipse(centre, r, r);
}

// The anchor's mark about `centre`: a ring and a cross.
void drawAnchor(QPainter& painter, const QPointF& centre)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QMTheme::Palette::workArea(), 1.5));
    painter.drawEllipse(centre, anchorCircle / 2, anchorCircle / 2);
    painter.setPen(QPen(QMTheme::Palette::workArea(), 1));
    painter.drawLine(QPointF(centre.x() - anchorCross / 2, centre.y()),
                     QPointF(centre.x() + anchorCross / 2, centre.y()));
    painter.drawLine(QPointF(centre.x(), centre.y() - anchorCross / 2),
                     QPointF(centre.x(), centre.y() + anchorCross / 2));
}

QColor handleFill(bool rotation)
{
    return rotation ? QMTheme::Palette::accent() : QMTheme::Palette::onAccent();
}

// Without marks each handle is drawn in place. With them one picture is drawn about the origin and
// copied to every centre, keyed by the fill in the upper 32 bits and the accent of the ring in the
// lower, so a change of either colour makes a new picture.
void paintHandles(QPainter& painter, std::span<const QPointF> centres, bool rotation, SelectionBox::Marks* marks)
{
    const QColor fill = handleFill(rotation);
    if (!marks) {
        for (const QPointF& centre : centres)
            drawHandle(painter, centre, fill);
        return;
    }
    const quint64 look = quint64(fill.rgba()) << 32 | QMTheme::Palette::accent().rgba();
    marks->handles.paintAll(painter, look, handleMarkReach, centres, [&](QPainter& glyph) {
        glyph.setRenderHint(QPainter::Antialiasing);
        drawHandle(glyph, QPointF(), fill);
    });
}

void paintHandle(QPainter& painter, const QPointF& centre, bool rotation, SelectionBox::Marks* marks)
{
    // The span points at the caller's point and is used only during this call.
    paintHandles(painter, std::span<const QPointF>(&centre, 1), rotation, marks);
}

void paintAnchors(QPainter& painter, std::span<const QPointF> centres, SelectionBox::Marks* marks)
{
    if (!marks) {
        for (const QPointF& centre : centres)
            drawAnchor(painter, centre);
        return;
    }
    // One colour is enough for the key, because the ring and the cross are both drawn in it.
    marks->anchors.paintAll(painter, QMTheme::Palette::workArea().rgba(), anchorMarkReach, centres,
                            [](QPainter& glyph) {
                                glyph.setRenderHint(QPainter::Antialiasing);
                                drawAnchor(glyph, QPointF());
                            });
}

void paintAnchor(QPainter& painter, const QPointF& centre, SelectionBox::Marks* marks)
{
    paintAnchors(painter, std::span<const QPointF>(&centre, 1), marks);
}

QPen outlinePen()
{
    return QPen(QMTheme::Palette::accent(), 1.5);
}

// An outline this wide and high at most, in points, is copied from a
// picture of its shape; a larger one is stroked in place.
constexpr double mostCopiedOutline = 96;
// The shapes of outlines remembered at once (see Marks::outlineShapes).
constexpr qsizetype mostOutlineShapes = 1024;
// Past an outline's corners, the reach of its stroke's joins and
// antialiasing.
constexpr double outlineJoinReach = 3;

// Strokes the outline through `corners` (three at least) with the
// painter's pen: copied from `marks` when given and the outline is small.
void paintOutline(QPainter& painter, const std::vector<QPointF>& corners, SelectionBox::Marks* marks)
{
    const QRectF bounds = QPolygonF(corners.begin(), corners.end()).boundingRect();
    // The limit is written as a negated <= so that a width or height that is not a number is
    // stroked in place too, and does not reach the rounding below.
    if (!marks || !(bounds.width() <= mostCopiedOutline && bounds.height() <= mostCopiedOutline)) {
        painter.drawPolygon(corners.data(), int(corners.size()));
        return;
    }
    const QPointF centre = bounds.center();
    std::vector<QPointF> shape;
    std::vector<qint32> key;
    shape.reserve(corners.size());
    key.reserve(2 * corners.size());
    double reach = 0;
    for (const QPointF& corner : corners) {
        // Corners are taken relative to the centre, so equal outlines at different places share
        // one picture.
        const QPointF offset = corner - centre;
        // Offsets are rounded to 1/64 of a point: 10.01 becomes 641, which stands for 10.015625.
        // An outline at most 96 wide has offsets up to 48, so the numbers stay near 3072 and fit
        // easily.
        key.push_back(qint32(std::lround(offset.x() * 64)));
        key.push_back(qint32(std::lround(offset.y() * 64)));
        // The shape is rebuilt from the rounded numbers, not from the exact offsets. Outlines with
        // equal keys therefore have equal shapes, and it does not matter which of them was drawn
        // first.
        shape.emplace_back(key[key.size() - 2] / 64.0, key.back() / 64.0);
        reach = std::max({reach, std::abs(shape.back().x()), std::abs(shape.back().y())});
    }
    // The pen is part of the look.
    const QPen pen = painter.pen();
    key.push_back(qint32(pen.color().rgba()));
    key.push_back(qint32(std::lround(pen.widthF() * 64)));
    // This constructor copies the bytes, which it must, since the name stays in the table after
    // `key` is gone.
    const QByteArray name(reinterpret_cast<const char*>(key.data()), qsizetype(key.size() * sizeof(qint32)));
    auto found = marks->outlineShapes.constFind(name);
    if (found == marks->outlineShapes.cend()) {
        // A full table is emptied as a whole, but nextOutlineShape keeps counting. A number handed
        // out before the clearing is not given to another shape, so a picture still kept under it
        // is not mistaken for the new one.
        if (marks->outlineShapes.size() >= mostOutlineShapes)
            marks->outlineShapes.clear();
        found = marks->outlineShapes.insert(name, marks->nextOutlineShape++);
    }
    // The reach is the largest offset on either axis plus 3, so the picture has room for the
    // stroke outside the corners.
    marks->outlines.paint(painter, *found, reach + outlineJoinReach, centre, [&](QPainter& glyph) {
        glyph.setRenderHint(QPainter::Antialiasing);
        glyph.setBrush(Qt::NoBrush);
        glyph.setPen(pen);
        glyph.drawPolygon(shape.data(), int(shape.size()));
    });
}

QPen stemPen()
{
    QColor stem = QMTheme::Palette::accent();
    stem.setAlphaF(0.7f);
    return QPen(stem, 1);
}

// The points that marks of one kind are centred on, each place once.
class MarkPlaces {
public:
    void add(const QPointF& point)
    {
        const qsizetype before = m_seen.size();
        // Places are compared by the bits of their coordinates, so only exactly equal points
        // merge; 0.0 and -0.0 count as two.
        m_seen.insert({std::bit_cast<quint64>(point.x()), std::bit_cast<quint64>(point.y())});
        // QSet::insert() ignores a value it already holds, so a grown size means the point is new.
        // The vector keeps the points in the order they were first added.
        if (m_seen.size() > before)
            m_points.push_back(point);
    }
    const std::vector<QPointF>& points() const { return m_points; }

private:
    QSet<QPair<quint64, quint64>> m_seen;
    std::vector<QPointF> m_points;
};

} // namespace

SelectionBox::SelectionBox(const QUuid& layerID, LayerKind kind, std::vector<QPointF> corners, const QPointF& anchor,
                           bool showsHandles)
    : m_layerID(layerID), m_kind(kind), m_corners(std::move(corners)), m_anchor(anchor), m_showsHandles(showsHandles)
{
}

// Corners 2 and 3 are the top pair: at (100, 0) and (0, 0) they give (50, 0). Any other number of
// corners falls back to the first corner, or to the origin when there are none.
QPointF SelectionBox::topMid() const
{
    if (m_corners.size() != 4)
        return m_corners.empty() ? QPointF() : m_corners[0];
    return (m_corners[2] + m_corners[3]) * 0.5;
}

QPointF SelectionBox::rotationPoint() const
{
    return StageHitTest::rotationHandlePoint(m_corners, topMid());
}

// `corner` may be null and is written only when a corner is grabbed, so a caller must set it
// beforehand.
bool SelectionBox::grabs(Part part, const QPointF& point, int* corner) const
{
    if (!m_showsHandles)
        return false;
    switch (part) {
    case Part::corner:
        // The loop below reads corners 0 to 3, so showsHandles() must not answer true for a box
        // with fewer than four.
        if (!showsHandles())
            return false;
        // Later corners lie above earlier ones.
        for (int i = 3; i >= 0; --i) {
            if (withinHandle(m_corners[size_t(i)], point)) {
                if (corner)
                    *corner = i;
                return true;
            }
        }
        return false;
    case Part::rotation:
        return showsHandles() && withinHandle(rotationPoint(), point);
    case Part::body:
        // The shape is given the same handle size and padding that withinHandle() uses, so the
        // body can also be grabbed near its edge.
        return StageHitTest::quadHitShape(m_corners, handleSize + handleHitPadding).contains(point);
    case Part::reach:
        return StageHitTest::quadHitShape(StageHitTest::expand(m_corners, handleReach), 0).contains(point);
    case Part::none:
        break;
    }
    return false;
}

// The order decides overlaps: corners and the rotation handle are small and would be lost under
// the body if it were asked first, and the wider reach comes last. Parts other than a corner
// report -1 as the corner.
SelectionBox::Hit SelectionBox::hit(const QPointF& point) const
{
    for (const Part part : {Part::corner, Part::rotation, Part::body, Part::reach}) {
        int corner = -1;
        if (grabs(part, point, &corner))
            return {part, corner};
    }
    return {};
}

Qt::CursorShape SelectionBox::cursor(const Hit& hit, bool active)
{
    switch (hit.part) {
    case Part::corner:
        // Bottom-left and top-right corners resize along one diagonal,
        // the other two along the other.
        return hit.corner % 2 == 0 ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
    case Part::rotation:
    case Part::body:
        // `active` only matters for the parts that show a hand, which closes while it is true.
        return active ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    case Part::reach:
    case Part::none:
        break;
    }
    return Qt::ArrowCursor;
}

QString SelectionBox::tip(Part part)
{
    switch (part) {
    case Part::corner:
        return QCoreApplication::translate("SelectionBox", "Drag to scale from the anchor point");
    case Part::rotation:
        return QCoreApplication::translate("SelectionBox", "Drag to rotate around the anchor point");
    case Part::body:
        return QCoreApplication::translate(
            "SelectionBox", "Drag to move · corners scale · double-click to crop · hold Ctrl to ignore smart guides");
    case Part::reach:
    case Part::none:
        break;
    }
    return {};
}

QRectF SelectionBox::paintedBounds() const
{
    if (m_corners.empty())
        return {};
    // Measured without building a polygon: thousands of boxes are asked
    // on every paint.
    double left = m_corners.front().x(), right = left, top = m_corners.front().y(), bottom = top;
    // The extremes start at the first corner rather than at zero, which would pull the view's
    // origin into every box.
    const auto include = [&](const QPointF& point) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    };
    for (const QPointF& corner : m_corners)
        include(corner);
    // Without handles only the outline is painted, so the rotation point and an anchor lying
    // outside the corners must not widen the bounds.
    if (showsHandles()) {
        include(topMid());
        include(rotationPoint());
        include(m_anchor);
    }
    // The handles and the anchor's mark about their points, their outlines
    // and the antialiasing.
    const double reach = std::max({handleSize, anchorCircle, anchorCross}) / 2 + 4;
    return QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-reach, -reach, reach, reach);
}

// Draws from the bottom up: outline, stem, rotation handle, corners, anchor. The painter's state
// is saved and restored, so the caller's pen, brush and hints survive.
void SelectionBox::paint(QPainter& painter, const QRectF& area, Marks* marks) const
{
    // Whether a mark reaching `reach` about `centre` (its outline and the
    // antialiasing included) touches the area.
    const auto reaches = [&area](const QPointF& centre, double reach) {
        return area.intersects(QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach));
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Must be set before paintOutline(), which strokes with the painter's current pen and makes it
    // part of the picture's key.
    painter.setPen(outlinePen());
    if (m_corners.size() >= 3)
        paintOutline(painter, m_corners, marks);
    if (showsHandles()) {
        painter.setPen(stemPen());
        const QPointF top = topMid();
        const QPointF rotation = rotationPoint();
        // An upright stem has no width and would intersect nothing, so its rectangle is widened by
        // 2. normalized() is needed because the rotation point can lie above or left of the stem's
        // start.
        if (area.intersects(QRectF(top, rotation).normalized().adjusted(-2, -2, 2, 2)))
            painter.drawLine(top, rotation);
        if (reaches(rotation, handleMarkReach))
            paintHandle(painter, rotation, true, marks);
        for (const QPointF& corner : m_corners) {
            if (reaches(corner, handleMarkReach))
                paintHandle(painter, corner, false, marks);
        }
        if (reaches(m_anchor, anchorMarkReach))
            paintAnchor(painter, m_anchor, marks);
    }
    painter.restore();
}

// Collects first and draws afterwards, so marks of one kind lie together: all outlines, then
// stems, rotation handles, corners and anchors. Three boxes with the same corners and anchor thus
// cost one outline, one stem, one rotation handle, four corners and one anchor.
void SelectionBox::paintAll(QPainter& painter, const std::vector<SelectionBox>& boxes, const QRectF& area,
                            Marks& marks)
{
    const auto reaches = [&area](const QPointF& centre, double reach) {
        return area.intersects(QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach));
    };
    // Each outline and stem once: one drawn over itself only darkens the
    // edges of its antialiasing. The outlines one by one (most copied, see
    // paintOutline), the thin stems all in one stroke.
    std::vector<const std::vector<QPointF>*> outlines;
    QPainterPath stems;
    QSet<QByteArray> outlined;
    QSet<QByteArray> stemmed;
    MarkPlaces rotations;
    MarkPlaces corners;
    MarkPlaces anchors;
    for (const SelectionBox& box : boxes) {
        const std::vector<QPointF>& points = box.m_corners;
        if (points.size() >= 3
            && area.intersects(QPolygonF(points.begin(), points.end()).boundingRect().adjusted(-2, -2, 2, 2))) {
            // fromRawData() does not copy, so the key points into the box's own corners. That
            // holds because `boxes` outlives the set and does not change during the call.
            const QByteArray key = QByteArray::fromRawData(reinterpret_cast<const char*>(points.data()),
                                                           qsizetype(points.size() * sizeof(QPointF)));
            if (!outlined.contains(key)) {
                outlined.insert(key);
                outlines.push_back(&points);
            }
        }
        if (!box.showsHandles())
            continue;
        const QPointF stem[2] = {box.topMid(), box.rotationPoint()};
        if (area.intersects(QRectF(stem[0], stem[1]).normalized().adjusted(-2, -2, 2, 2))) {
            // Here the bytes are copied, unlike the outline's key, because `stem` is a local of
            // this turn of the loop.
            const QByteArray key(reinterpret_cast<const char*>(stem), sizeof(stem));
            if (!stemmed.contains(key)) {
                stemmed.insert(key);
                stems.moveTo(stem[0]);
                stems.lineTo(stem[1]);
            }
        }
        if (reaches(stem[1], handleMarkReach))
            rotations.add(stem[1]);
        for (const QPointF& corner : points) {
            if (reaches(corner, handleMarkReach))
                corners.add(corner);
        }
        if (reaches(box.m_anchor, anchorMarkReach))
            anchors.add(box.m_anchor);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(outlinePen());
    // The collected pointers refer to corners inside `boxes`, so nothing is copied for an outline
    // until it is drawn.
    for (const std::vector<QPointF>* points : outlines)
        paintOutline(painter, *points, &marks);
    painter.setPen(stemPen());
    // The brush is still empty from above, so the path is stroked and not filled.
    painter.drawPath(stems);
    paintHandles(painter, rotations.points(), true, &marks);
    paintHandles(painter, corners.points(), false, &marks);
    paintAnchors(painter, anchors.points(), &marks);
    painter.restore();
}
