/*
 * Paints a two-tone checkerboard by filling the area dark and laying light squares over alternate
 * cells. The static routine can draw with a given painter; the widget calls it with its stored
 * rectangle and the repaint event's rectangle, so a small repaint visits few cells. Setting a
 * different rectangle schedules a repaint.
 */
#include "stage/views/TransparencyGrid.h"

#include "ui/theme/Theme.h"
#include "ui/views/PictureViewTraits.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include <cmath>

TransparencyGrid::TransparencyGrid(QWidget* parent) : QWidget(parent)
{
    makePictureOnly(this);
}

void TransparencyGrid::setGridRect(const QRectF& rect)
{
    // QRectF compares with a small tolerance, so a difference of rounding size causes no repaint.
    if (m_rect == rect)
        return;
    m_rect = rect;
    update();
}

void TransparencyGrid::paintGrid(QPainter& painter, const QRectF& rect, double squareSize,
                                 std::optional<QRectF> exposed)
{
    if (rect.isEmpty())
        return;
    const QRectF area = exposed ? rect.intersected(*exposed) : rect;
    if (area.isEmpty())
        return;
    painter.fillRect(area, QMTheme::Palette::transparencyGridDark());
    // Any square size that could not tile the rectangle leaves the dark fill.
    if (!(squareSize > 0) || !std::isfinite(squareSize))
        return;
    const QColor& light = QMTheme::Palette::transparencyGridLight();
    const qint64 columns = std::max<qint64>(1, qint64(std::ceil(rect.width() / squareSize)));
    const qint64 rows = std::max<qint64>(1, qint64(std::ceil(rect.height() / squareSize)));
    // Only the squares that meet the exposed area: a zoomed-in canvas has
    // millions of them, of which the stage shows a few thousand.
    const qint64 firstRow = std::max<qint64>(0, qint64(std::floor((area.top() - rect.top()) / squareSize)));
    // One spare row past the exposed edge absorbs rounding in the division. With squares of 12 and
    // an area from 30 to 50 below the top, rows 2 to 5 are visited.
    const qint64 endRow = std::min(rows, qint64(std::ceil((area.bottom() - rect.top()) / squareSize)) + 1);
    const qint64 firstColumn = std::max<qint64>(0, qint64(std::floor((area.left() - rect.left()) / squareSize)));
    const qint64 endColumn = std::min(columns, qint64(std::ceil((area.right() - rect.left()) / squareSize)) + 1);
    for (qint64 row = firstRow; row < endRow; ++row) {
        // Light squares are those whose row and column add up to an even number, counted from the
        // corner of `rect`, so the pattern does not shift with the exposed area. For row 2 and
        // first column 3 the start is 4.
        const qint64 start = firstColumn + ((firstColumn + row) % 2);
        for (qint64 column = start; column < endColumn; column += 2) {
            const QRectF square(rect.left() + column * squareSize, rect.top() + row * squareSize, squareSize,
                                squareSize);
            const QRectF cell = square.intersected(rect);
            if (!cell.isEmpty())
                painter.fillRect(cell, light);
        }
    }
}

void TransparencyGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintGrid(painter, m_rect, m_squareSize, QRectF(event->rect()));
}
