#include "timeline/graph/GraphCurveLines.h"

#include <QPainter>
#include <QPen>

void GraphCurveLines::stroke(QPainter& painter, const std::vector<Line>& lines, size_t from, size_t to)
{
    painter.setBrush(Qt::NoBrush);
    for (size_t i = from; i < to; ++i) {
        painter.setPen(QPen(lines[i].color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(lines[i].path);
    }
}

QImage GraphCurveLines::picture(const std::vector<Line>& lines, size_t from, size_t to) const
{
    if (from >= to)
        return {};
    QImage image(m_size * m_pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-m_offset);
    stroke(painter, lines, from, to);
    return image;
}

void GraphCurveLines::paint(QPainter& painter, const std::vector<Line>& lines, const QSize& size, qreal pixelRatio,
                            const QPointF& offset)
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
        m_below = picture(lines, 0, m_first);
        m_above = picture(lines, m_last, lines.size());
    }
    m_lines = lines;
    if (!m_below.isNull())
        painter.drawImage(offset, m_below);
    stroke(painter, lines, m_first, m_last);
    if (!m_above.isNull())
        painter.drawImage(offset, m_above);
}
