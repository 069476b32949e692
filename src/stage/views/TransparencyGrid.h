#pragma once

// The checkerboard behind a composition with a transparent background:
// light squares (grey 0.36) and dark ones (grey 0.28) of `squareSize`
// points, starting light at the top-left corner of `rect` and cut at its
// right and bottom edges. `rect` is in the view's own coordinates.

#include <QRectF>
#include <QWidget>

#include <optional>

class TransparencyGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr double defaultSquareSize = 12;

    explicit TransparencyGrid(QWidget* parent = nullptr);

    const QRectF& gridRect() const { return m_rect; }
    void setGridRect(const QRectF& rect);
    double squareSize() const { return m_squareSize; }

    // Draws the checkerboard over `rect` with `painter`, only where it meets
    // `exposed` when that is given.
    static void paintGrid(QPainter& painter, const QRectF& rect, double squareSize,
                          std::optional<QRectF> exposed = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF m_rect;
    double m_squareSize = defaultSquareSize;
};
