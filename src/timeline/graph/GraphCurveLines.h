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
    // With an `area` (content coordinates), only what lies in it is painted
    // as it would be were everything painted: the painter is clipped to it.
    void paint(QPainter& painter, const std::vector<Line>& lines, const QSize& size, qreal pixelRatio,
               const QPointF& offset, const QRectF& area = QRectF());

    // Strokes lines [from, to) as they are drawn; the painter antialiases.
    // With an `area`, lines whose points run from left to right (as sampled
    // curves do) are stroked only near its columns.
    static void stroke(QPainter& painter, const std::vector<Line>& lines, size_t from, size_t to,
                       const QRectF& area = QRectF());
    // The part of a line that can draw within `left` … `right`: its points
    // from the last one left of `left` less `margin` to the first one right
    // of `right` plus `margin`, for a line whose points run from left to
    // right; the whole line otherwise.
    static QPainterPath within(const QPainterPath& path, double left, double right, double margin);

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
