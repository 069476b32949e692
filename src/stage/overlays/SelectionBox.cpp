#include "stage/overlays/SelectionBox.h"

#include "stage/overlays/StageHitTest.h"
#include "ui/theme/Theme.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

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

void paintHandle(QPainter& painter, const QPointF& centre, bool rotation, SelectionBox::Marks* marks)
{
    const QColor fill = rotation ? QMTheme::Palette::accent() : QMTheme::Palette::onAccent();
    if (!marks) {
        drawHandle(painter, centre, fill);
        return;
    }
    const quint64 look = quint64(fill.rgba()) << 32 | QMTheme::Palette::accent().rgba();
    marks->handles.paint(painter, look, handleMarkReach, centre, [&](QPainter& glyph) {
        glyph.setRenderHint(QPainter::Antialiasing);
        drawHandle(glyph, QPointF(), fill);
    });
}

void paintAnchor(QPainter& painter, const QPointF& centre, SelectionBox::Marks* marks)
{
    if (!marks) {
        drawAnchor(painter, centre);
        return;
    }
    marks->anchors.paint(painter, QMTheme::Palette::workArea().rgba(), anchorMarkReach, centre, [](QPainter& glyph) {
        glyph.setRenderHint(QPainter::Antialiasing);
        drawAnchor(glyph, QPointF());
    });
}

} // namespace

SelectionBox::SelectionBox(const QUuid& layerID, LayerKind kind, std::vector<QPointF> corners, const QPointF& anchor,
                           bool showsHandles)
    : m_layerID(layerID), m_kind(kind), m_corners(std::move(corners)), m_anchor(anchor), m_showsHandles(showsHandles)
{
}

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

bool SelectionBox::grabs(Part part, const QPointF& point, int* corner) const
{
    if (!m_showsHandles)
        return false;
    switch (part) {
    case Part::corner:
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
        return StageHitTest::quadHitShape(m_corners, handleSize + handleHitPadding).contains(point);
    case Part::reach:
        return StageHitTest::quadHitShape(StageHitTest::expand(m_corners, handleReach), 0).contains(point);
    case Part::none:
        break;
    }
    return false;
}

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
    QPolygonF points(m_corners.begin(), m_corners.end());
    if (showsHandles())
        points << topMid() << rotationPoint() << m_anchor;
    if (points.isEmpty())
        return {};
    // The handles and the anchor's mark about their points, their outlines
    // and the antialiasing.
    const double reach = std::max({handleSize, anchorCircle, anchorCross}) / 2 + 4;
    return points.boundingRect().adjusted(-reach, -reach, reach, reach);
}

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
    painter.setPen(QPen(QMTheme::Palette::accent(), 1.5));
    painter.drawPath(StageHitTest::quadHitShape(m_corners, 0));
    if (showsHandles()) {
        QColor stem = QMTheme::Palette::accent();
        stem.setAlphaF(0.7f);
        painter.setPen(QPen(stem, 1));
        const QPointF top = topMid();
        const QPointF rotation = rotationPoint();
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
