#include "ui/views/PolylineStroke.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>

namespace {

// A loop that leaves the picture's middle, comes back and crosses itself
// there, in many short segments as a sampled motion path has them.
QPolygonF loop()
{
    QPolygonF line;
    for (int i = 0; i <= 160; ++i) {
        const double t = i / 160.0 * 2 * M_PI;
        line << QPointF(100 + 80 * std::sin(2 * t), 60 + 50 * std::sin(t));
    }
    return line;
}

// The picture of `line` painted with `pen` for a paint that asks for `area`
// (the painter clipped to it, as a paint event's is), whole or through
// `drawNear`.
QImage painted(const QPolygonF& line, const QPen& pen, const QRectF& area, bool near)
{
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    painter.setPen(pen);
    if (near)
        PolylineStroke::drawNear(painter, line, area);
    else
        painter.drawPolyline(line);
    return image;
}

} // namespace

TEST(PolylineStrokeTest, PaintsInTheAreaWhatTheWholeLinePaints)
{
    const QColor seeThrough(40, 120, 220, 115);
    const QPen thin(seeThrough, 1.25);
    QPen mitred(seeThrough, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    mitred.setMiterLimit(4);
    const struct {
        const char* name;
        QPolygonF line;
        QPen pen;
        QRectF area;
    } cases[] = {
        {"about the crossing", loop(), thin, QRectF(90, 50, 20, 20)},
        {"one end", loop(), thin, QRectF(0, 0, 40, 40)},
        {"an edge of the loop, runs apart", loop(), thin, QRectF(60, 0, 80, 16)},
        {"nothing of the line", loop(), thin, QRectF(0, 100, 12, 12)},
        {"mitred sharp turns", QPolygonF({{20, 100}, {60, 20}, {64, 100}, {110, 22}, {180, 90}}), mitred,
         QRectF(50, 10, 30, 30)},
        {"a line just beside the area", QPolygonF({{10, 60}, {49.6, 60}, {49.6, 10}}), thin, QRectF(50, 20, 30, 60)},
        {"the whole picture", loop(), thin, QRectF(0, 0, 200, 120)},
        {"a cosmetic pen", loop(), QPen(seeThrough, 0), QRectF(90, 50, 20, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage whole = painted(c.line, c.pen, c.area, false);
        EXPECT_EQ(painted(c.line, c.pen, c.area, true), whole);
    }
}
