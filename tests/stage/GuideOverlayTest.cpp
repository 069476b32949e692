/*
 * Checks the guide geometry as numbers first and as pixels last. Paths are broken into straight
 * segments, sorted by direction, and compared with positions worked out from the canvas rectangle;
 * safe frames are compared as rectangles. The final test renders the grid, safe area and centre
 * guide views over one another on black and samples single pixels, so its results depend on the
 * order of painting.
 */
#include "stage/overlays/GuideOverlay.h"
#include "support/Snapshot.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Segment {
    QPointF from;
    QPointF to;
};

// Walks the elements with `current` as the pen: a move only sets it, a line also records the
// segment from the old pen position. A move to (0, 5) and a line to (9, 5) give one segment.
std::vector<Segment> segmentsOf(const QPainterPath& path)
{
    std::vector<Segment> segments;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF point(element.x, element.y);
        if (element.isLineTo())
            segments.push_back({current, point});
        current = point;
    }
    return segments;
}

std::vector<Segment> vertical(const std::vector<Segment>& segments)
{
    std::vector<Segment> result;
    for (const Segment& s : segments) {
        if (s.from.x() == s.to.x())
            result.push_back(s);
    }
    return result;
}

std::vector<Segment> horizontal(const std::vector<Segment>& segments)
{
    std::vector<Segment> result;
    for (const Segment& s : segments) {
        if (s.from.y() == s.to.y())
            result.push_back(s);
    }
    return result;
}

} // namespace

TEST(GuideOverlayTest, GridRowsFollowTheCompositionsAspectRatio)
{
    struct Case {
        QSizeF composition;
        int divisions;
        size_t verticalLines;
        size_t horizontalLines;
    };
    // Columns have one line fewer than the divisions. Rows follow height over width, rounded down:
    // 12 × 1080 / 1920 = 6.75 gives 6 rows and 5 lines. 4000 × 100 comes to 0.3, yet one line is
    // expected, as at least two rows are laid out; zero or negative divisions lay out nothing.
    const Case cases[] = {
        {{1920, 1080}, 12, 11, 5},  {{3840, 2160}, 12, 11, 5},  {{1280, 720}, 12, 11, 5},
        {{1080, 1920}, 12, 11, 20}, {{1080, 1080}, 12, 11, 11}, {{4000, 100}, 12, 11, 1},
        {{1920, 1080}, 1, 0, 1},    {{1920, 1080}, 0, 0, 0},    {{1920, 1080}, -3, 0, 0},
    };
    // The canvas stays 16:9 for all the cases, so differing row counts can only come from the
    // composition's size.
    const QRectF canvas(40, 30, 960, 540);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 / %3")
                         .arg(c.composition.width())
                         .arg(c.composition.height())
                         .arg(c.divisions)
                         .toStdString());
        const std::vector<Segment> segments = segmentsOf(GuideOverlay::gridPath(canvas, c.composition, c.divisions));
        EXPECT_EQ(vertical(segments).size(), c.verticalLines);
        EXPECT_EQ(horizontal(segments).size(), c.horizontalLines);
        EXPECT_EQ(segments.size(), c.verticalLines + c.horizontalLines);
    }
}

TEST(GuideOverlayTest, GridLinesSpanTheCanvasAtEvenFractions)
{
    const QRectF canvas(40, 30, 960, 540);
    const std::vector<Segment> segments = segmentsOf(GuideOverlay::gridPath(canvas, {1920, 1080}));
    const std::vector<Segment> columns = vertical(segments);
    ASSERT_EQ(columns.size(), 11u);
    // Only inner lines are drawn: x runs from 120 to 920, and the canvas edges at 40 and 1000 get
    // none.
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_DOUBLE_EQ(columns[i].from.x(), 40 + 960.0 * double(i + 1) / 12);
        EXPECT_DOUBLE_EQ(columns[i].from.y(), 30);
        EXPECT_DOUBLE_EQ(columns[i].to.y(), 570);
    }
    const std::vector<Segment> rows = horizontal(segments);
    ASSERT_EQ(rows.size(), 5u);
    for (size_t j = 0; j < rows.size(); ++j) {
        EXPECT_DOUBLE_EQ(rows[j].from.y(), 30 + 540.0 * double(j + 1) / 6);
        EXPECT_DOUBLE_EQ(rows[j].from.x(), 40);
        EXPECT_DOUBLE_EQ(rows[j].to.x(), 1000);
    }
    // A very wide composition still gets its one row at mid-height.
    const std::vector<Segment> wide = horizontal(segmentsOf(GuideOverlay::gridPath(canvas, {4000, 100})));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_DOUBLE_EQ(wide[0].from.y(), 300);
}

TEST(GuideOverlayTest, NothingIsLaidOutOnAnEmptyCanvas)
{
    EXPECT_TRUE(GuideOverlay::gridPath(QRectF(), {1920, 1080}).isEmpty());
    EXPECT_TRUE(GuideOverlay::gridPath(QRectF(10, 10, 0, 50), {1920, 1080}).isEmpty());
    EXPECT_EQ(GuideOverlay::safeRect(QRectF(), 0.05), QRectF());
    // Passes for a path with no segments as well as for one whose segments have shrunk to the
    // origin.
    for (const Segment& s : segmentsOf(GuideOverlay::centerGuidesPath(QRectF()))) {
        EXPECT_EQ(s.from, QPointF());
        EXPECT_EQ(s.to, QPointF());
    }
}

TEST(GuideOverlayTest, SafeFramesAreCentredAtFiveAndTenPercentMargins)
{
    const QRectF canvas(10, 20, 200, 100);
    // The inset is a fraction of each side's own length: 5% of 200 × 100 takes 10 off the left and
    // right and 5 off the top and bottom.
    EXPECT_EQ(GuideOverlay::safeRect(canvas, GuideOverlay::outerSafeInset), QRectF(20, 25, 180, 90));
    EXPECT_EQ(GuideOverlay::safeRect(canvas, GuideOverlay::innerSafeInset), QRectF(30, 30, 160, 80));
    // Zoomed in past the view: the canvas starts off-screen and the frames follow it.
    EXPECT_EQ(GuideOverlay::safeRect(QRectF(-1520, -780, 3840, 2160), 0.1), QRectF(-1136, -564, 3072, 1728));
}

TEST(GuideOverlayTest, CentreGuidesCrossTheCanvasOnly)
{
    // The upright line comes first in the path, then the level one. With the canvas starting at y
    // 75, the middle is 75 + 225 = 300.
    const std::vector<Segment> segments = segmentsOf(GuideOverlay::centerGuidesPath(QRectF(0, 75, 800, 450)));
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].from, QPointF(400, 75));
    EXPECT_EQ(segments[0].to, QPointF(400, 525));
    EXPECT_EQ(segments[1].from, QPointF(0, 300));
    EXPECT_EQ(segments[1].to, QPointF(800, 300));
}

TEST(GuideOverlayTest, ViewsLetClicksThroughAndDrawOnlyOnTheirLines)
{
    const QRectF canvas(0, 75, 800, 450);
    // Painted in this order below, so the centre guides land on top of the grid, whose sixth
    // column is also at x 400.
    std::unique_ptr<GuideOverlay::View> views[] = {
        std::unique_ptr<GuideOverlay::View>(GuideOverlay::grid(canvas, {1920, 1080})),
        std::unique_ptr<GuideOverlay::View>(GuideOverlay::safeAreas(canvas)),
        std::unique_ptr<GuideOverlay::View>(GuideOverlay::centerGuides(canvas)),
    };
    for (auto& view : views) {
        EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
        view->resize(800, 600);
    }
    QImage picture(800, 600, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        for (auto& view : views)
            view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    saveSnapshot(picture, QStringLiteral("guide-overlays"));
    // The centre cross in the accent colour (blue dominates), a grid line
    // faintly grey, the outer safe frame's dashed top edge, and the surround
    // above the canvas untouched.
    const QColor centre = picture.pixelColor(400, 100);
    EXPECT_GT(centre.blue(), centre.red() + 20);
    // x 200 is the third grid column (3 × 800 / 12), and y 110 lies above the first row at 150.
    const QColor gridLine = picture.pixelColor(200, 110);
    EXPECT_GT(gridLine.red(), 5);
    EXPECT_LT(gridLine.red(), 60);
    // The outer frame starts at (40, 97.5), which is 40 and 22.5 in from the canvas corner at (0,
    // 75).
    const QColor safeEdge = picture.pixelColor(42, 97);
    EXPECT_GT(safeEdge.red(), 40);
    EXPECT_EQ(picture.pixelColor(200, 40), QColor(Qt::black));
}
