#include "timeline/graph/GraphCurveLines.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

QPainterPath GraphCurveLines::within(const QPainterPath& path, double left, double right, double margin)
{
    const int count = path.elementCount();
    for (int i = 1; i < count; ++i) {
        // Only plain lines running left to right are cut.
        if (!path.elementAt(i).isLineTo() || path.elementAt(i).x < path.elementAt(i - 1).x)
            return path;
    }
    if (count < 2 || !path.elementAt(0).isMoveTo())
        return path;
    int first = 0;
    while (first + 1 < count && path.elementAt(first + 1).x < left - margin)
        ++first;
    int last = count - 1;
    while (last - 1 > first && path.elementAt(last - 1).x > right + margin)
        --last;
    if (first == 0 && last == count - 1)
        return path;
    QPainterPath part;
    part.moveTo(path.elementAt(first));
    for (int i = first + 1; i <= last; ++i)
        part.lineTo(path.elementAt(i));
    return part;
}

void GraphCurveLines::stroke(QPainter& painter, const std::vector<Line>& lines, size_t from, size_t to,
                             const QRectF& area)
{
    painter.setBrush(Qt::NoBrush);
    for (size_t i = from; i < to; ++i) {
        painter.setPen(QPen(lines[i].color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A cut end lies well outside the area, so its cap never shows in it.
        painter.drawPath(area.isNull() ? lines[i].path : within(lines[i].path, area.left(), area.right(), 4 * width));
    }
}

void GraphCurveLines::drawMarks(QPainter& painter, const std::vector<Line>& lines, size_t from, size_t to,
                                const Marks& marks, const QRectF& within)
{
    const QRectF reach = within.adjusted(-marks.reach, -marks.reach, marks.reach, marks.reach);
    for (size_t i = from; i < to; ++i) {
        for (const Mark& mark : lines[i].marks) {
            if (reach.contains(mark.centre))
                marks.draw(painter, mark);
        }
    }
}

QImage GraphCurveLines::picture(const std::function<void(QPainter&)>& draw) const
{
    QImage image(m_size * m_pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-m_offset);
    draw(painter);
    return image;
}

void GraphCurveLines::paint(QPainter& painter, const std::vector<Line>& lines, const QSize& size, qreal pixelRatio,
                            const QPointF& offset, const QRectF& area, const Marks& marks,
                            const std::function<void(QPainter&)>& between)
{
    // The run of lines that changed since the last paint; all of them when
    // the view itself changed.
    size_t first = lines.size();
    size_t last = 0;
    const bool sameView =
        size == m_size && pixelRatio == m_pixelRatio && offset == m_offset && lines.size() == m_lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!sameView || !(lines[i] == m_lines[i])) {
            first = std::min(first, i);
            last = i + 1;
        }
    }
    // Lines that changed inside the run stroked at each paint need no new
    // pictures: a drag that moves one keyframe changes one line at one step
    // and two (its time moved) at the next.
    if (sameView && (first >= last || (first >= m_first && last <= m_last))) {
        first = m_first;
        last = m_last;
    }
    if (first >= last)
        first = last = sameView ? m_first : 0;
    if (!sameView || first != m_first || last != m_last) {
        m_size = size;
        m_pixelRatio = pixelRatio;
        m_offset = offset;
        m_first = first;
        m_last = last;
        // A view that changed keeps every line in the pictures.
        if (!sameView)
            m_first = m_last = lines.size();
        // Only runs of lines that draw something get a picture.
        const auto linesOf = [&](size_t from, size_t to) {
            return from >= to ? QImage() : picture([&](QPainter& on) { stroke(on, lines, from, to); });
        };
        const auto marksOf = [&](size_t from, size_t to) {
            const bool none = std::all_of(lines.begin() + std::ptrdiff_t(from), lines.begin() + std::ptrdiff_t(to),
                                          [](const Line& line) { return line.marks.empty(); });
            const QRectF shown(m_offset, QSizeF(m_size));
            return none ? QImage() : picture([&](QPainter& on) { drawMarks(on, lines, from, to, marks, shown); });
        };
        m_below = linesOf(0, m_first);
        m_above = linesOf(m_last, lines.size());
        m_marksBelow = marksOf(0, m_first);
        m_marksAbove = marksOf(m_last, lines.size());
    }
    m_lines = lines;
    painter.save();
    if (!area.isNull())
        painter.setClipRect(area, Qt::IntersectClip);
    if (!m_below.isNull())
        painter.drawImage(offset, m_below);
    stroke(painter, lines, m_first, m_last, area);
    if (!m_above.isNull())
        painter.drawImage(offset, m_above);
    if (between)
        between(painter);
    if (!m_marksBelow.isNull())
        painter.drawImage(offset, m_marksBelow);
    drawMarks(painter, lines, m_first, m_last, marks, area.isNull() ? QRectF(offset, QSizeF(size)) : area);
    if (!m_marksAbove.isNull())
        painter.drawImage(offset, m_marksAbove);
    painter.restore();
}
