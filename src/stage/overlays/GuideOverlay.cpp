/*
 * Computes each guide's geometry from the canvas rectangle and strokes it with a semi-transparent
 * pen. The path and rectangle functions hold no state; the paint functions call them and restore
 * the painter afterwards. View keeps the canvas, composition size and divisions, asks for a
 * repaint when one of them changes, and picks the paint function by its kind. The factories at the
 * end create a View and fill it in before handing it back.
 */
#include "stage/overlays/GuideOverlay.h"

#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace GuideOverlay {

QPainterPath gridPath(const QRectF& canvasRect, const QSizeF& compositionSize, int divisions)
{
    QPainterPath path;
    const QRectF& c = canvasRect;
    // The negated comparisons also turn away a NaN width or height, which `<= 0` would let
    // through.
    if (divisions < 1 || !(c.width() > 0) || !(c.height() > 0))
        return path;
    const int n = divisions;
    // Only inner lines are drawn, so the canvas edges stay bare: 12 divisions of a 1200 wide
    // canvas give 11 lines, at 100 to 1100 from the left.
    for (int i = 1; i < n; ++i) {
        const double x = c.left() + c.width() * i / n;
        path.moveTo(x, c.top());
        path.lineTo(x, c.bottom());
    }
    // Rows follow the composition's aspect ratio so that cells come out close
    // to square; a size that gives no finite ratio falls back to two rows.
    const double rows = double(n) / compositionSize.width() * compositionSize.height();
    // The row count is rounded down: 12 divisions at 1920 × 1080 give 6.75, so 6 rows and 5 lines.
    // The cap keeps the conversion to int in range and bounds the loop for extremely tall sizes.
    int r = 2;
    if (std::isfinite(rows) && rows > 2)
        r = int(std::min(rows, 1.0e6));
    for (int j = 1; j < r; ++j) {
        const double y = c.top() + c.height() * j / r;
        path.moveTo(c.left(), y);
        path.lineTo(c.right(), y);
    }
    return path;
}

QRectF safeRect(const QRectF& rect, double inset)
{
    // The inset comes off both sides: a width of 1000 with an inset of 0.05 gives 900, and
    // centring leaves 50 on each side.
    const double width = rect.width() * (1 - 2 * inset);
    const double height = rect.height() * (1 - 2 * inset);
    QRectF frame(0, 0, width, height);
    frame.moveCenter(rect.center());
    return frame;
}

QPainterPath centerGuidesPath(const QRectF& canvasRect)
{
    const QRectF& c = canvasRect;
    QPainterPath path;
    path.moveTo(c.center().x(), c.top());
    path.lineTo(c.center().x(), c.bottom());
    path.moveTo(c.left(), c.center().y());
    path.lineTo(c.right(), c.center().y());
    return path;
}

namespace {

QPen guideStroke(QColor color, double width, const QList<qreal>& dashInPoints = {})
{
    QPen pen(color, width);
    // Qt's default square cap would lengthen every dash by half a pen width at both ends and
    // narrow the gaps.
    pen.setCapStyle(Qt::FlatCap);
    if (!dashInPoints.isEmpty()) {
        // Qt measures dashes in pen widths.
        QList<qreal> pattern;
        // `width` must not be zero here. A dash of 4 points with a pen 0.5 wide becomes 8 pen
        // widths.
        for (qreal length : dashInPoints)
            pattern.append(length / width);
        pen.setDashPattern(pattern);
        pen.setDashOffset(0);
    }
    return pen;
}

QColor whiteAt(double opacity)
{
    return QMTheme::withAlpha(QMTheme::Palette::guideLine(), opacity);
}

} // namespace

void paintGrid(QPainter& painter, const QRectF& canvasRect, const QSizeF& compositionSize, int divisions)
{
    const QPainterPath path = gridPath(canvasRect, compositionSize, divisions);
    if (path.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, guideStroke(whiteAt(0.12), 0.5));
    painter.restore();
}

void paintSafeAreas(QPainter& painter, const QRectF& canvasRect)
{
    // Frames of an empty canvas shrink to nothing: a dashed dot is no guide.
    if (canvasRect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // drawRect fills with the painter's current brush, so it is cleared to leave only the outline.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(guideStroke(whiteAt(0.35), 1, {4, 4}));
    for (double inset : {outerSafeInset, innerSafeInset})
        painter.drawRect(safeRect(canvasRect, inset));
    painter.restore();
}

void paintCenterGuides(QPainter& painter, const QRectF& canvasRect)
{
    if (canvasRect.isEmpty())
        return;
    const QColor color = QMTheme::withAlpha(QMTheme::Palette::accent(), 0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(centerGuidesPath(canvasRect), guideStroke(color, 1, {6, 4}));
    painter.restore();
}

View::View(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void View::setCanvas(const QRectF& canvasRect, const QSizeF& compositionSize)
{
    // An unchanged canvas costs no repaint, so this can be called on every view update.
    if (m_canvasRect == canvasRect && m_compositionSize == compositionSize)
        return;
    m_canvasRect = canvasRect;
    m_compositionSize = compositionSize;
    update();
}

void View::setDivisions(int divisions)
{
    if (m_divisions == divisions)
        return;
    m_divisions = divisions;
    update();
}

void View::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    switch (m_kind) {
    case Kind::grid:
        paintGrid(painter, m_canvasRect, m_compositionSize, m_divisions);
        break;
    case Kind::safeAreas:
        paintSafeAreas(painter, m_canvasRect);
        break;
    case Kind::centerGuides:
        paintCenterGuides(painter, m_canvasRect);
        break;
    }
}

View* grid(const QRectF& canvasRect, const QSizeF& compositionSize, int divisions, QWidget* parent)
{
    // A parent takes ownership of the widget; without one the caller has to delete it.
    auto* view = new View(View::Kind::grid, parent);
    view->setCanvas(canvasRect, compositionSize);
    view->setDivisions(divisions);
    return view;
}

View* safeAreas(const QRectF& canvasRect, QWidget* parent)
{
    auto* view = new View(View::Kind::safeAreas, parent);
    // The composition size stays unset because only the grid reads it.
    view->setCanvas(canvasRect, {});
    return view;
}

View* centerGuides(const QRectF& canvasRect, QWidget* parent)
{
    auto* view = new View(View::Kind::centerGuides, parent);
    view->setCanvas(canvasRect, {});
    return view;
}

} // namespace GuideOverlay
