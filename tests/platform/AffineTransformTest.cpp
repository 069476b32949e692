#include "platform/image/AffineTransform.h"

#include "platform/image/SubpixelTranslate.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace imaging;
using namespace fixtures;

namespace {

TEST(AffineTransform, WholeMovesShareThePixels)
{
    const Image source = noise(QRect(2, 3, 7, 5), 11);
    const Image same = transformed(source, QTransform());
    EXPECT_EQ(same.extent(), source.extent());
    EXPECT_EQ(same.pixelsAt(2, 3), source.pixelsAt(2, 3));

    // A move computed through trigonometry is whole within a hair.
    const Image moved = transformed(source, QTransform::fromTranslate(3 + 1e-9, -2 + 4 * std::cos(M_PI / 2)));
    EXPECT_EQ(moved.extent(), QRect(5, 1, 7, 5));
    EXPECT_EQ(moved.pixelsAt(5, 1), source.pixelsAt(2, 3));
    EXPECT_EQ(moved.pixelsAt(11, 5), source.pixelsAt(8, 7));

    const Image cut = transformed(source, QTransform::fromTranslate(3, -2), QRect(0, 0, 8, 3));
    EXPECT_EQ(cut.extent(), QRect(5, 1, 3, 2));
    EXPECT_EQ(cut.pixelsAt(5, 1), source.pixelsAt(2, 3));
}

TEST(AffineTransform, LazyAndDegenerateCases)
{
    const Image source = noise(QRect(0, 0, 4, 4), 3);
    const QTransform rotation = QTransform().rotate(30).scale(2, 3);
    const Image colour = transformed(Image::constant(greyPixel(9)), rotation);
    EXPECT_EQ(colour.kind(), Image::Kind::Constant);
    EXPECT_TRUE(colour.isInfinite());
    const Image cutColour = transformed(Image::constant(greyPixel(9)), rotation, QRect(0, 0, 5, 5));
    EXPECT_EQ(cutColour.extent(), QRect(0, 0, 5, 5));
    EXPECT_EQ(cutColour.pixelAt(4, 4), greyPixel(9));
    EXPECT_TRUE(transformed(Image(), rotation).isEmpty());

    // A clamped image is transformed as its repeated rectangle.
    const Image clamped = transformed(source.clampedToExtent(), QTransform().rotate(90));
    EXPECT_EQ(clamped.extent(), QRect(-4, 0, 4, 4));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QTransform refused[] = {
        QTransform::fromScale(0, 1),
        QTransform(1, 2, 2, 4, 0, 0),
        QTransform::fromTranslate(nan, 0),
        QTransform::fromScale(inf, 1),
        QTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1), // projective
    };
    for (const QTransform& t : refused)
        EXPECT_TRUE(transformed(source, t).isEmpty()) << t.m11() << " " << t.m12() << " " << t.dx();
    // Nothing of the image inside the clip.
    EXPECT_TRUE(transformed(source, rotation, QRect(100, 100, 10, 10)).isEmpty());
    // A result too large for a bitmap is given up unless the clip cuts it down.
    EXPECT_TRUE(transformed(source, QTransform::fromScale(5000, 5000)).isEmpty());
    EXPECT_FALSE(transformed(source, QTransform::fromScale(5000, 5000), QRect(0, 0, 64, 64)).isEmpty());
}

TEST(AffineTransform, QuarterTurnsLandEveryPixel)
{
    // An asymmetric picture away from the origin.
    const QRect rect(1, 2, 3, 2);
    const Image source = noise(rect, 5);
    const struct {
        double degrees;
        QRect extent;
        std::function<QPoint(int, int)> to; // where pixel (x, y) lands
    } turns[] = {
        {90, QRect(-4, 1, 2, 3), [](int x, int y) { return QPoint(-y - 1, x); }},
        {180, QRect(-4, -4, 3, 2), [](int x, int y) { return QPoint(-x - 1, -y - 1); }},
        {270, QRect(2, -4, 2, 3), [](int x, int y) { return QPoint(y, -x - 1); }},
    };
    for (const auto& turn : turns) {
        const Image turned = transformed(source, QTransform().rotate(turn.degrees));
        EXPECT_EQ(turned.extent(), turn.extent) << turn.degrees;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QPoint at = turn.to(x, y);
                EXPECT_EQ(turned.pixelAt(at.x(), at.y()), source.pixelAt(x, y))
                    << turn.degrees << ": " << x << "," << y;
            }
    }
}

TEST(AffineTransform, BilinearRampsAndEdges)
{
    // Two pixels stretched twice as wide: a ramp between them, each end
    // fading over half a source pixel into the transparency around.
    const Image pair = withPixels(filled(greyPixel(200), QRect(0, 0, 2, 1)), {{QPoint(1, 0), greyPixel(40)}});
    const Image wide = transformed(pair, QTransform::fromScale(2, 1));
    EXPECT_EQ(wide.extent(), QRect(0, 0, 4, 1));
    const Pixel ramp[] = {makePixel(150, 150, 150, 191), greyPixel(160), greyPixel(80), makePixel(30, 30, 30, 191)};
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(near(wide.pixelAt(x, 0), ramp[x], 1)) << x << ": " << std::hex << wide.pixelAt(x, 0);

    // A fractional move is the subpixel translation.
    const Image source = noise(QRect(-3, 4, 9, 6), 8);
    const Image moved = transformed(source, QTransform::fromTranslate(2.25, -0.5));
    const Image reference = translatedBy(source, 2.25, -0.5);
    ASSERT_EQ(moved.extent(), reference.extent());
    for (int y = reference.extent().top(); y <= reference.extent().bottom(); ++y)
        for (int x = reference.extent().left(); x <= reference.extent().right(); ++x)
            EXPECT_TRUE(near(moved.pixelAt(x, y), reference.pixelAt(x, y), 1)) << x << "," << y;

    // A turned opaque square keeps its interior and its area: the edges are
    // antialiased, neither cut off nor doubled.
    const Image square = filled(greyPixel(255), QRect(0, 0, 40, 40));
    const Image turned = transformed(square, QTransform().translate(50, 50).rotate(37).translate(-20, -20));
    EXPECT_EQ(turned.pixelAt(50, 50), greyPixel(255));
    double area = 0;
    int partial = 0;
    for (int y = turned.extent().top(); y <= turned.extent().bottom(); ++y)
        for (int x = turned.extent().left(); x <= turned.extent().right(); ++x) {
            const int alpha = alphaOf(turned.pixelAt(x, y));
            area += alpha / 255.0;
            partial += alpha > 0 && alpha < 255;
        }
    EXPECT_NEAR(area, 1600, 8);
    // The falloff is about one pixel wide all round the 160-pixel outline.
    EXPECT_GE(partial, 140);
    EXPECT_LE(partial, 240);
}

TEST(AffineTransform, ClipBoundsTheWork)
{
    // Cutting reads only the source pixels the clip needs, yet gives the
    // same pixels there: enlarged, and shrunk through box averages (which
    // must not shift with the part that is read).
    const Image source = noise(QRect(0, 0, 10, 10), 4);
    const Image large = noise(QRect(-7, 3, 240, 150), 5);
    const struct {
        const Image& image;
        QTransform transform;
        QRect clip;
    } cases[] = {
        {source, QTransform().translate(0.3, 0.7).rotate(20).scale(3, 3), QRect(5, 8, 6, 4)},
        {large, QTransform().translate(0.3, 0.7).rotate(15).scale(0.15, 0.3), QRect(5, 20, 9, 7)},
        {large, QTransform::fromScale(0.1, 0.1), QRect(3, 1, 4, 5)},
    };
    for (const auto& c : cases) {
        const Image whole = transformed(c.image, c.transform);
        const Image cut = transformed(c.image, c.transform, c.clip);
        EXPECT_EQ(cut.extent(), c.clip);
        for (int y = c.clip.top(); y <= c.clip.bottom(); ++y)
            for (int x = c.clip.left(); x <= c.clip.right(); ++x)
                EXPECT_EQ(cut.pixelAt(x, y), whole.pixelAt(x, y)) << x << "," << y;
    }

    // An enormous enlargement costs only the frame: the middle of a 4 × 4
    // picture blown up 100000 times fills a 1920 × 1080 frame.
    const QTransform huge = QTransform().translate(960, 540).scale(100000, 100000).translate(-2, -2);
    const Image frame = transformed(source.cropped(QRect(0, 0, 4, 4)), huge, QRect(0, 0, 1920, 1080));
    ASSERT_EQ(frame.extent(), QRect(0, 0, 1920, 1080));
    // Pixel centres near (2, 2) of the source mix its four middle pixels.
    Pixel corners[] = {source.pixelAt(1, 1), source.pixelAt(2, 1), source.pixelAt(1, 2), source.pixelAt(2, 2)};
    int expected[4] = {};
    for (const Pixel p : corners) {
        expected[0] += redOf(p);
        expected[1] += greenOf(p);
        expected[2] += blueOf(p);
        expected[3] += alphaOf(p);
    }
    const Pixel middle =
        makePixel((expected[0] + 2) / 4, (expected[1] + 2) / 4, (expected[2] + 2) / 4, (expected[3] + 2) / 4);
    EXPECT_TRUE(near(frame.pixelAt(959, 539), middle, 1)) << std::hex << frame.pixelAt(959, 539);
}

TEST(AffineTransform, ShrinkingFarDoesNotAlias)
{
    // One-pixel black and white stripes: shrunk eight times, every pixel
    // must be the average grey. Point sampling would give pure black or white.
    QImage stripes(256, 256, workingFormat);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            stripes.setPixel(x, y, (x + y) % 2 ? greyPixel(255) : greyPixel(0));
    const Image source = Image::fromQImage(stripes);
    for (const QTransform& t : {QTransform::fromScale(0.125, 0.125), QTransform().rotate(30).scale(0.1, 0.2)}) {
        const Image small = transformed(source, t);
        const QPoint centre = small.extent().center();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                EXPECT_TRUE(near(small.pixelAt(centre.x() + dx, centre.y() + dy), greyPixel(128), 4))
                    << std::hex << small.pixelAt(centre.x() + dx, centre.y() + dy);
    }
}

TEST(AffineTransform, FractionalMovesMixAsTheGeneralSampler)
{
    // A move alone takes a row-at-a-time path; a linear part a hair off the
    // identity steps through the source exactly alike but goes through the
    // general sampler. Both must give the same pixels, edges included.
    const Image sources[] = {
        noise(QRect(2, 3, 37, 19), 7),
        noise(QRect(0, 0, 1, 1), 8),
        noise(QRect(-5, 1, 150, 3), 9),
    };
    const struct {
        double dx, dy;
        QRect clip;
    } moves[] = {
        {0.5, 0.5, QRect()}, {0.25, -0.75, QRect()}, {-3.5, 2.25, QRect()},          {0.999, 0.001, QRect()},
        {10.5, 0, QRect()},  {0, -0.5, QRect()},     {0.5, 0.5, QRect(5, 5, 10, 8)},
    };
    const double hair = 1e-13;
    for (const Image& source : sources)
        for (const auto& move : moves) {
            const QRect clip = move.clip.isNull() ? QRect(-1000, -1000, 2000, 2000) : move.clip;
            const Image moved = transformed(source, QTransform::fromTranslate(move.dx, move.dy), clip);
            const Image general = transformed(source, QTransform(1 + hair, 0, 0, 1, move.dx, move.dy), clip);
            EXPECT_EQ(moved.isEmpty(), general.isEmpty());
            EXPECT_EQ(moved.extent(), general.extent()) << move.dx << ", " << move.dy;
            EXPECT_EQ(moved.toQImage(), general.toQImage())
                << source.extent().width() << " wide, moved " << move.dx << ", " << move.dy;
        }
}

} // namespace

// A rectangle of one colour placed upright is told as a row and a column
// share of its colour; every pixel is the one the sampler makes, wherever
// its edges fall, and nothing is told for shrinking that first averages.
TEST(AffineTransform, PlacedColourIsTheSampledRectangle)
{
    const Pixel colour = makePixel(200, 120, 40, 255);
    const Pixel clear = makePixel(90, 30, 60, 128);
    const QRect clip(0, 0, 60, 40);
    const struct {
        const char* name;
        QTransform transform;
    } cases[] = {
        {"whole move", QTransform::fromTranslate(5, 7)},
        {"move within a hair", QTransform::fromTranslate(5 + 1e-9, 7)},
        {"fractional move", QTransform::fromTranslate(3.25, 6.7)},
        {"halved", QTransform(0.5, 0, 0, 0.5, 4.3, 2.1)},
        {"enlarged", QTransform(3.7, 0, 0, 2.2, -1.6, 0.45)},
        {"uneven scales", QTransform(1.9, 0, 0, 0.55, 10.5, 3)},
        {"flipped", QTransform(-1, 0, 0, 1, 40.4, 2.2)},
        {"flipped both ways", QTransform(-0.75, 0, 0, -1.25, 50.1, 33.3)},
        {"partly off the clip", QTransform::fromTranslate(-7.4, 28.6)},
        {"far off the clip", QTransform::fromTranslate(500.5, 0)},
    };
    for (const Pixel pixel : {colour, clear}) {
        for (const QRect& rect : {QRect(0, 0, 30, 20), QRect(0, 0, 1, 1), QRect(2, 1, 9, 5)}) {
            const Image source = Image::constant(pixel).cropped(rect);
            for (const auto& c : cases) {
                const std::optional<PlacedColour> placed = placedColour(source, c.transform, clip);
                ASSERT_TRUE(placed) << c.name;
                const Image sampled = transformed(source, c.transform, clip);
                EXPECT_EQ(placed->extent, sampled.extent()) << c.name;
                if (sampled.isEmpty())
                    continue;
                EXPECT_EQ(placed->image().toQImage(), sampled.toQImage()) << c.name;
            }
        }
    }
    const Image source = Image::constant(colour).cropped(QRect(0, 0, 30, 20));
    EXPECT_FALSE(placedColour(source, QTransform::fromScale(0.3, 1)));
    EXPECT_FALSE(placedColour(source, QTransform().rotate(30).scale(0.3, 1)));
    EXPECT_FALSE(placedColour(noise(QRect(0, 0, 4, 4), 3), QTransform()));
    EXPECT_FALSE(placedColour(Image::constant(colour), QTransform()));
    // Not invertible: nothing to draw, as the sampler gives.
    const std::optional<PlacedColour> flat = placedColour(source, QTransform::fromScale(0, 1));
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->extent.isEmpty());

    // The whole rectangle is where the colour is whole, and only there.
    const std::optional<PlacedColour> moved = placedColour(source, QTransform(1.5, 0, 0, 1, 2.5, 3.2), clip);
    const QRect whole = moved->fullRect();
    EXPECT_FALSE(whole.isEmpty());
    for (int y = moved->extent.top(); y <= moved->extent.bottom(); ++y)
        for (int x = moved->extent.left(); x <= moved->extent.right(); ++x)
            EXPECT_EQ(moved->pixelAt(x, y) == colour, whole.contains(x, y)) << x << ", " << y;
}

// Turned or sheared, a rectangle of one colour is told row by row: every
// pixel is the one the sampler makes (the run of whole colour and the
// edges around it alike), at any angle, scale, flip or offset and partly
// off the clip; the rectangle it names as whole is the colour throughout.
TEST(AffineTransform, TurnedColourIsTheSampledRectangle)
{
    const QRect clip(0, 0, 60, 40);
    const Pixel colours[] = {makePixel(200, 120, 40, 255), makePixel(90, 30, 60, 128)};
    const QRect rects[] = {QRect(0, 0, 30, 20), QRect(0, 0, 1, 1), QRect(2, 1, 9, 5), QRect(0, 0, 2, 40)};
    const QPointF centres[] = {{30.25, 20.7}, {-3.4, 31.6}, {55.5, 2}};
    int turnedWholes = 0;
    for (const Pixel colour : colours) {
        for (const QRect& rect : rects) {
            const Image source = Image::constant(colour).cropped(rect);
            for (const double angle : {15.0, 45.0, 90.0, 170.0, -33.3}) {
                for (const double scale : {0.5, 1.0, 1.7}) {
                    for (const double flip : {1.0, -1.0}) {
                        for (const QPointF& centre : centres) {
                            const QTransform transform =
                                QTransform::fromTranslate(-rect.center().x(), -rect.center().y())
                                * QTransform::fromScale(scale * flip, scale < 1 ? scale : scale * 0.9)
                                * QTransform().rotate(angle) * QTransform::fromTranslate(centre.x(), centre.y());
                            const std::optional<PlacedColour> placed = placedColour(source, transform, clip);
                            // Nothing is told where the sampler first averages: an
                            // output pixel spans more than two source pixels along
                            // a source axis that has more than one.
                            const QTransform inverse = transform.inverted();
                            const bool averages =
                                (std::abs(inverse.m11()) + std::abs(inverse.m21()) > 2 && rect.width() > 1)
                                || (std::abs(inverse.m12()) + std::abs(inverse.m22()) > 2 && rect.height() > 1);
                            if (!placed) {
                                EXPECT_TRUE(averages) << angle << " degrees at " << scale;
                                continue;
                            }
                            const Image sampled = transformed(source, transform, clip);
                            const auto where = [&] {
                                return testing::Message()
                                    << rect.width() << "x" << rect.height() << " turned " << angle << " at "
                                    << scale * flip << " about " << centre.x() << ", " << centre.y();
                            };
                            ASSERT_EQ(placed->extent, sampled.extent()) << where();
                            if (sampled.isEmpty())
                                continue;
                            EXPECT_FALSE(averages);
                            EXPECT_TRUE(placed->isTurned());
                            EXPECT_EQ(placed->image().toQImage(), sampled.toQImage()) << where();
                            const QRect whole = placed->fullRect();
                            turnedWholes += whole.isEmpty() ? 0 : 1;
                            for (int y = whole.top(); y <= whole.bottom(); ++y)
                                for (int x = whole.left(); x <= whole.right(); ++x)
                                    ASSERT_EQ(sampled.pixelAt(x, y), colour) << where() << " at " << x << ", " << y;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(turnedWholes, 0);

    // Sheared either way, and a turn so slight that whole rows are edges.
    const Image source = Image::constant(colours[0]).cropped(QRect(0, 0, 30, 20));
    for (const QTransform& transform : {QTransform(1, 0, 0.4, 1, 5.5, 3.25), QTransform(1.2, -0.3, 0, 0.8, 2, 20.5),
                                        QTransform().translate(10.3, 7.6).rotate(0.2)}) {
        const std::optional<PlacedColour> placed = placedColour(source, transform, clip);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->image().toQImage(), transformed(source, transform, clip).toQImage());
    }
    // Not invertible, or entirely off the clip: nothing, as the sampler gives.
    for (const QTransform& transform : {QTransform(1, 1, 2, 2, 0, 0), QTransform().translate(500, 0).rotate(20)}) {
        const std::optional<PlacedColour> placed = placedColour(source, transform, clip);
        ASSERT_TRUE(placed);
        EXPECT_TRUE(placed->extent.isEmpty());
        EXPECT_TRUE(transformed(source, transform, clip).isEmpty());
    }
}
