/*
 * Checks the playhead's head outline, its hit frame and its painting through static calls, without
 * a widget. Painting is judged by the alpha of single pixels in an image that starts out
 * transparent, so any alpha found there was put there by the playhead.
 */
#include "timeline/marks/TimelinePlayhead.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage painted(bool active)
{
    QImage image(60, 120, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialized pixels; the alpha checks need them to start at zero.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TimelinePlayhead::paint(painter, 30, 120, active);
    return image;
}

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

TEST(TimelinePlayheadTest, TheHeadIsAPentagonOverTheTopOfItsFrame)
{
    const QPainterPath head = TimelinePlayhead::headPath(QRectF(0, 0, 11, 32));
    // The shoulders sit at 0.62 of the height: 32 × 0.62 = 19.84.
    const std::vector<QPointF> expected = {{0, 0}, {11, 0}, {11, 19.84}, {5.5, 32}, {0, 19.84}};
    ASSERT_EQ(head.elementCount(), 6); // the five corners and the close
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(head.elementAt(int(i)).x, expected[i].x(), 1e-9);
        EXPECT_NEAR(head.elementAt(int(i)).y, expected[i].y(), 1e-9);
    }
}

TEST(TimelinePlayheadTest, TheHitShapeIsFifteenPointsWide)
{
    // Centred on the line, the frame spans 100 ± 7.5, that is 92.5 … 107.5.
    const QRectF frame = TimelinePlayhead::frame(100, 232);
    EXPECT_EQ(frame.height(), 232);
    EXPECT_TRUE(frame.contains(QPointF(93, 100)));  // 7 points left of the line
    EXPECT_FALSE(frame.contains(QPointF(92, 100))); // 8 points
    EXPECT_TRUE(frame.contains(QPointF(107, 40)));
}

TEST(TimelinePlayheadTest, OnlyAnActivePlayheadCastsAShadowAroundItsHead)
{
    // x 30 is the border between pixel columns 29 and 30, so the line is looked for in both.
    const QImage still = painted(false);
    const QImage active = painted(true);
    // The line and the head in both.
    EXPECT_GT(std::max(alphaAt(still, 29, 80), alphaAt(still, 30, 80)), 200);
    EXPECT_GT(alphaAt(still, 30, 5), 200);
    // Beside the head (which spans 24.5 … 35.5): shadow only while active.
    EXPECT_EQ(alphaAt(still, 37, 8), 0);
    EXPECT_GT(alphaAt(active, 37, 8), 0);
    // Never beside the line.
    EXPECT_EQ(alphaAt(active, 33, 80), 0);
}
