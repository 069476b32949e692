#pragma once

// The passive drawing aids the viewer can lay over the canvas: a grid whose
// rows follow the composition's aspect ratio, the two dashed safe-area frames
// and the dashed centre cross. They are drawn in the view space of the stage
// content (points, origin top-left, y down), never take a click and are no
// part of any rendered frame.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace GuideOverlay {

constexpr int defaultGridDivisions = 12;
// The margins of the outer and the inner safe frame, as fractions of the canvas.
constexpr double outerSafeInset = 0.05;
constexpr double innerSafeInset = 0.1;

// The grid lines over `canvasRect`: `divisions` columns and as many rows as
// keep the cells close to square for `compositionSize` (at least two). Empty
// when `divisions` is below 1 or the canvas has no area.
QPainterPath gridPath(const QRectF& canvasRect, const QSizeF& compositionSize, int divisions = defaultGridDivisions);
// The rectangle `inset` × size in from every side of `rect`, centred on it.
QRectF safeRect(const QRectF& rect, double inset);
// The vertical and horizontal line through the centre of `canvasRect`,
// each spanning the canvas only.
QPainterPath centerGuidesPath(const QRectF& canvasRect);

// Each draws its guide with its own stroke; line widths and dashes are in
// view points whatever the zoom.
void paintGrid(QPainter& painter, const QRectF& canvasRect, const QSizeF& compositionSize,
               int divisions = defaultGridDivisions);
void paintSafeAreas(QPainter& painter, const QRectF& canvasRect);
void paintCenterGuides(QPainter& painter, const QRectF& canvasRect);

// One guide as a widget that covers the stage content and lets every mouse
// event through to what lies beneath.
class View : public QWidget {
    Q_OBJECT

public:
    enum class Kind { grid, safeAreas, centerGuides };

    View(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // Where the canvas lies in this widget and the composition's size in pixels.
    void setCanvas(const QRectF& canvasRect, const QSizeF& compositionSize);
    QRectF canvasRect() const { return m_canvasRect; }
    void setDivisions(int divisions);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QRectF m_canvasRect;
    QSizeF m_compositionSize;
    int m_divisions = defaultGridDivisions;
};

// The three guides, as the viewer stacks them (grid, safe areas, centre cross).
View* grid(const QRectF& canvasRect, const QSizeF& compositionSize, int divisions = defaultGridDivisions,
           QWidget* parent = nullptr);
View* safeAreas(const QRectF& canvasRect, QWidget* parent = nullptr);
View* centerGuides(const QRectF& canvasRect, QWidget* parent = nullptr);

} // namespace GuideOverlay
