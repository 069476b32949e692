#pragma once

// Paints the lines of the graph's curves, a later one over an earlier one.
// Stroking a long antialiased line is by far the costliest part of painting
// the graph, and a drag changes the lines of one property at a time: so the
// lines that did not change since the last paint are kept as two pictures,
// those drawn before the changing ones and those drawn after, and each paint
// strokes only the lines between. When another set of lines starts changing,
// the pictures are made again once.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSize>

#include <vector>

class QPainter;

class GraphCurveLines {
public:
    struct Line {
        QPainterPath path;
        QColor color;
        bool operator==(const Line&) const = default;
    };

    static constexpr double width = 1.6;

    // Paints `lines` with a painter whose origin is the content's, showing the
    // content from `offset` in a device of `size` pixels at `pixelRatio`.
    void paint(QPainter& painter, const std::vector<Line>& lines, const QSize& size, qreal pixelRatio,
               const QPointF& offset);

    // Strokes lines [from, to) as they are drawn; the painter antialiases.
    static void stroke(QPainter& painter, const std::vector<Line>& lines, size_t from, size_t to);

private:
    QImage picture(const std::vector<Line>& lines, size_t from, size_t to) const;

    // What the pictures were made for.
    QSize m_size;
    qreal m_pixelRatio = 0;
    QPointF m_offset;
    std::vector<Line> m_lines;
    // The lines [m_first, m_last) are stroked at each paint; the others are
    // in the pictures.
    size_t m_first = 0;
    size_t m_last = 0;
    QImage m_below;
    QImage m_above;
};
