// The curve lines and their marks kept as pictures between paints must look
// exactly as the lines stroked and marked afresh, whichever lines change and
// whatever the view does.

#include "timeline/graph/GraphCurveLines.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using Lines = std::vector<GraphCurveLines::Line>;

GraphCurveLines::Line line(double y, double rise, QColor color)
{
    QPainterPath path;
    path.moveTo(0, y);
    for (int x = 10; x <= 300; x += 10)
        path.lineTo(x, y + rise * ((x / 10) % 3));
    // A mark of the line's colour every 60 points, on the line.
    std::vector<GraphCurveLines::Mark> marks;
    for (int x = 30; x <= 300; x += 60)
        marks.push_back({QPointF(x, y + rise * ((x / 10) % 3)), quint64(color.rgba())});
    return {path, color, marks};
}

// A filled disc of the mark's colour, outlined in white: marks of different
// lines that overlap show which lies on top.
const GraphCurveLines::Marks marks{7, [](QPainter& painter, const GraphCurveLines::Mark& mark) {
                                       painter.setPen(QPen(Qt::white, 1));
                                       painter.setBrush(QColor::fromRgba(QRgb(mark.look)));
                                       painter.drawEllipse(mark.centre, 5, 5);
                                   }};

// The white band each paint lays between the lines and the marks.
void between(QPainter& painter)
{
    painter.fillRect(QRectF(0, 55, 300, 4), Qt::white);
}

QImage blank(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

QImage cached(GraphCurveLines& cache, const Lines& lines, const QSize& size, const QPointF& offset)
{
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-offset);
    cache.paint(painter, lines, size, 1, offset, QRectF(), marks, between);
    return image;
}

QImage direct(const Lines& lines, const QSize& size, const QPointF& offset)
{
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-offset);
    GraphCurveLines::stroke(painter, lines, 0, lines.size());
    between(painter);
    for (const GraphCurveLines::Line& line : lines) {
        for (const GraphCurveLines::Mark& mark : line.marks)
            marks.draw(painter, mark);
    }
    return image;
}

// The largest difference of any channel of any pixel: a picture composited
// over the background rounds differently from strokes made onto it.
int difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max(
                {most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return most;
}

TEST(GraphCurveLinesTest, KeptPicturesPaintAsTheLinesStrokedAfresh)
{
    Lines lines = {line(20, 30, Qt::red), line(40, -20, Qt::green), line(60, 25, Qt::blue), line(50, 10, Qt::yellow)};
    const QSize size(200, 120);
    GraphCurveLines cache;

    struct Step {
        const char* what;
        std::function<void()> change;
        QPointF offset;
    };
    const Step steps[] = {
        {"first paint", [] {}, {0, 0}},
        {"nothing changed", [] {}, {0, 0}},
        {"a middle line moves", [&] { lines[1] = line(45, -20, Qt::green); }, {0, 0}},
        {"it moves again", [&] { lines[1] = line(48, -22, Qt::green); }, {0, 0}},
        {"only a mark of it moves", [&] { lines[1].marks[2].centre += QPointF(4, 3); }, {0, 0}},
        {"a mark of a line outside those changing turns",
         [&] { lines[3].marks[1].look = quint64(QColor(Qt::magenta).rgba()); },
         {0, 0}},
        {"another line moves", [&] { lines[2] = line(62, 25, Qt::blue); }, {0, 0}},
        {"the first and last move",
         [&] {
             lines[0] = line(22, 30, Qt::red);
             lines[3] = line(52, 10, Qt::yellow);
         },
         {0, 0}},
        {"the view scrolls", [] {}, {40, 8}},
        {"a line moves while scrolled", [&] { lines[1] = line(30, 15, Qt::green); }, {40, 8}},
        {"a line goes", [&] { lines.pop_back(); }, {40, 8}},
        {"settled", [] {}, {40, 8}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_LE(difference(cached(cache, lines, size, step.offset), direct(lines, size, step.offset)), 2)
            << step.what;
    }
}

TEST(GraphCurveLinesTest, ALineIsCutToTheColumnsNearAnAreaOnlyWhenItRunsLeftToRight)
{
    // Points every 10 from 0 to 300.
    const QPainterPath path = line(20, 30, Qt::red).path;
    const QPainterPath part = GraphCurveLines::within(path, 100, 150, 6);
    ASSERT_EQ(part.elementCount(), 8);
    EXPECT_EQ(QPointF(part.elementAt(0)), QPointF(path.elementAt(9))) << "the last point left of 94";
    EXPECT_EQ(QPointF(part.elementAt(7)), QPointF(path.elementAt(16))) << "the first point right of 156";
    EXPECT_TRUE(part.elementAt(0).isMoveTo());
    // Beyond the line's ends, and a line that turns back, stay whole.
    EXPECT_EQ(GraphCurveLines::within(path, -50, 400, 6), path);
    QPainterPath back = path;
    back.lineTo(5, 40);
    EXPECT_EQ(GraphCurveLines::within(back, 100, 150, 6), back);
}

} // namespace
