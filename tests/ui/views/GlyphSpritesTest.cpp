#include "ui/views/GlyphSprites.h"

#include "ImageDifference.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

namespace {

// An antialiased diamond with a mitred outline, like a keyframe's glyph.
void diamond(QPainter& painter, const QColor& colour)
{
    QPainterPath path;
    path.moveTo(0, -5);
    path.lineTo(5, 0);
    path.lineTo(0, 5);
    path.lineTo(-5, 0);
    path.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, colour);
    painter.strokePath(path, QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

QImage canvas(double ratio = 1)
{
    QImage image(int(60 * ratio), int(40 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(30, 40, 50));
    return image;
}

} // namespace

// A copied glyph is the glyph painted in place, wherever its centre falls
// on a quarter of a pixel, at any pixel ratio and through a translated view.
TEST(GlyphSpritesTest, ACopiedGlyphMatchesOnePaintedInPlace)
{
    struct Case {
        QPointF centre;
        double ratio;
        QPointF shift;
    };
    for (const Case& c : {Case{{20, 20}, 1, {}}, Case{{20.25, 19.5}, 1, {}}, Case{{31.75, 12.5}, 1, {3, -2}},
                          Case{{20.5, 20.25}, 2, {}}, Case{{15.125, 22.375}, 2, {1.5, 0}}}) {
        QImage direct = canvas(c.ratio);
        {
            QPainter painter(&direct);
            painter.translate(c.shift);
            painter.translate(c.centre);
            diamond(painter, QColor(250, 180, 40));
        }
        QImage copied = canvas(c.ratio);
        GlyphSprites sprites;
        {
            QPainter painter(&copied);
            painter.translate(c.shift);
            sprites.paint(painter, 1, 7, c.centre, [](QPainter& glyph) { diamond(glyph, QColor(250, 180, 40)); });
        }
        EXPECT_EQ(sprites.spritesMade(), 1);
        EXPECT_LE(largestDifference(direct, copied), 3) << c.centre.x() << ", " << c.centre.y() << " at " << c.ratio;
    }
}

// A look drawn once is copied at every place with the same fraction of a
// pixel; another look or another fraction gets a sprite of its own, and a
// rotated view paints in place.
TEST(GlyphSpritesTest, ALookIsDrawnOncePerPlacementWithinAPixel)
{
    QImage image = canvas();
    GlyphSprites sprites;
    int drawn = 0;
    QPainter painter(&image);
    const auto paint = [&](quint64 look, const QPointF& at) {
        sprites.paint(painter, look, 7, at, [&](QPainter& glyph) {
            ++drawn;
            diamond(glyph, look == 1 ? Qt::red : Qt::green);
        });
    };
    for (int i = 0; i < 5; ++i)
        paint(1, QPointF(8 + 9 * i, 10));
    EXPECT_EQ(sprites.spritesMade(), 1);
    paint(2, QPointF(8, 30));
    paint(1, QPointF(8.5, 30));
    EXPECT_EQ(sprites.spritesMade(), 3);
    EXPECT_EQ(drawn, 3);

    painter.rotate(10);
    paint(1, QPointF(20, 20));
    EXPECT_EQ(sprites.spritesMade(), 3);
    EXPECT_EQ(drawn, 4);
}

// The painter a glyph is copied through keeps its mapping for what follows,
// with a view transform (a window onto the device) or without.
TEST(GlyphSpritesTest, APaintLeavesThePaintersMappingAsItWas)
{
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "with a window" : "world transform alone");
        QImage image = canvas();
        QPainter painter(&image);
        if (window)
            painter.setWindow(0, 0, 30, 20);
        painter.translate(3.5, 2);
        painter.scale(1.5, 1.5);
        const QTransform before = painter.deviceTransform();
        GlyphSprites sprites;
        sprites.paint(painter, 1, 6, QPointF(10, 10), [](QPainter& glyph) { diamond(glyph, Qt::red); });
        EXPECT_EQ(painter.deviceTransform(), before);
        EXPECT_EQ(painter.worldMatrixEnabled(), true);
        EXPECT_EQ(painter.viewTransformEnabled(), window);
    }
}
