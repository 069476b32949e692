#pragma once

// Paints the lines of the graph's curves, a later one over an earlier one,
// and over all of them each line's marks (its keyframe markers) in the
// same order. Stroking a long antialiased line is by far the costliest part
// of painting the graph, then its many markers, and a drag changes the
// lines of one property at a time: so the lines and marks that did not
// change since the last paint are kept as pictures, those drawn before the
// changing ones and those drawn after, and each paint strokes and marks only
// the lines between. When another set of lines starts changing, the
// pictures are made again once.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSize>

#include <functional>
#include <utility>
#include <vector>

class QPainter;

class GraphCurveLines {
public:
    // A glyph drawn over the lines: its centre in content coordinates and a
    // key of everything its look depends on (equal keys draw alike).
    struct Mark {
        QPointF centre;
        quint64 look = 0;
        bool operator==(const Mark&) const = default;
    };
    struct Line {
        QPainterPath path;
        QColor color;
        std::vector<Mark> marks;
        bool operator==(const Line&) const = default;
    };
    // Draws a mark; `reach` bounds how far from its centre it draws.
    struct Marks {
        double reach = 0;
        std::function<void(QPainter&, const Mark&)> draw;
    };

    static constexpr double width = 1.6;

    // Paints `lines` with a painter whose origin is the content's, showing the
    // content from `offset` in a device of `size` pixels at `pixelRatio`,
    // then `between` (what lies over the lines and under the marks), then
    // the marks. With an `area` (content coordinates), only what lies in it
    // is painted as it would be were everything painted: the painter is
    // clipped to it.
    void paint(QPainter& painter, const std::vector<Line>& lines, const QSize& size, qreal pixelRatio,
               const QPointF& offset, const QRectF& area, const Marks& marks,
               const std::function<void(QPainter&)>& between = {});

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

    // The lines stroked and marked at each paint, [first, last); the others
    // come from the pictures.
    std::pair<size_t, size_t> changing() const { return {m_first, m_last}; }

private:
    // A picture of the view, transparent but for what `draw` paints on it.
    QImage picture(const std::function<void(QPainter&)>& draw) const;
    static void drawMarks(QPainter& painter, const std::vector<Line>& lines, size_t from, size_t to,
                          const Marks& marks, const QRectF& within);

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
    QImage m_marksBelow;
    QImage m_marksAbove;
};
