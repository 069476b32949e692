#include "platform/image/Compositing.h"

#include "platform/image/Opacity.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace imaging;
using namespace fixtures;

namespace {

TEST(Compositing, GoldenPixels)
{
    const Pixel halfBlue = makePixel(0, 0, 128, 128);
    const Pixel red = makePixel(200, 0, 0, 255);
    const Pixel a = makePixel(100, 50, 200, 255);
    const Pixel b = makePixel(100, 10, 100, 128);
    auto at = [](const Image& image) { return image.pixelAt(0, 0); };
    auto one = [](Pixel p) { return filled(p, QRect(0, 0, 1, 1)); };

    EXPECT_TRUE(near(at(sourceOverCompositing(one(halfBlue), one(red))), makePixel(100, 0, 128, 255), 1));
    EXPECT_EQ(at(sourceOverCompositing(one(transparentPixel), one(red))), red);
    EXPECT_EQ(at(sourceOverCompositing(one(red), one(halfBlue))), red);

    EXPECT_EQ(at(additionCompositing(one(a), one(b))), makePixel(200, 60, 255, 255));
    EXPECT_EQ(at(additionCompositing(one(a), one(transparentPixel))), a);

    const struct {
        double time;
        Pixel out;
    } dissolves[] = {
        {0.5, makePixel(100, 0, 50, 255)},
        {0.25, makePixel(150, 0, 25, 255)},
        {0, red},
        {1, makePixel(0, 0, 100, 255)},
        {-1, red},
        {2, makePixel(0, 0, 100, 255)},
        {std::nan(""), red},
    };
    for (const auto& d : dissolves)
        EXPECT_TRUE(near(at(dissolveTransition(one(red), one(makePixel(0, 0, 100, 255)), d.time)), d.out, 1))
            << d.time;
}

TEST(Compositing, ResultsCoverBothExtents)
{
    const Image a = filled(greyPixel(100), QRect(0, 0, 4, 4));
    const Image b = filled(greyPixel(50), QRect(2, 2, 4, 4));
    const Image sum = additionCompositing(a, b);
    EXPECT_EQ(sum.extent(), QRect(0, 0, 6, 6));
    EXPECT_EQ(sum.pixelAt(0, 0), greyPixel(100));
    EXPECT_EQ(sum.pixelAt(3, 3), greyPixel(150));
    EXPECT_EQ(sum.pixelAt(5, 5), greyPixel(50));
    EXPECT_EQ(sourceOverCompositing(a, b).extent(), QRect(0, 0, 6, 6));
    const Image half = dissolveTransition(a, b, 0.5);
    EXPECT_EQ(half.extent(), QRect(0, 0, 6, 6));
    EXPECT_TRUE(near(half.pixelAt(0, 0), makePixel(50, 50, 50, 128), 1));
    EXPECT_TRUE(near(half.pixelAt(3, 3), greyPixel(75), 1));
}

} // namespace

TEST(Compositing, InPlaceEqualsTheNewImageAndLeavesSharersAlone)
{
    // A backdrop bitmap, a translucent layer inside it, and a layer that
    // reaches beyond it (which cannot be drawn in place).
    QImage backdropBits(24, 16, workingFormat);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            backdropBits.setPixel(x, y, qPremultiply(qRgba(x * 10, y * 15, 90, 200)));
    const Image backdrop = Image::fromQImage(backdropBits, QPoint(-4, 3));
    const Image inside = Image::constant(makePixel(40, 10, 60, 128)).cropped(QRect(0, 5, 10, 6));
    const Image beyond = Image::constant(makePixel(40, 10, 60, 128)).cropped(QRect(10, 0, 30, 6));
    const QImage before = backdrop.toQImage();

    for (const Image& layer : {inside, beyond, Image()}) {
        Image drawn = backdrop; // shares the backdrop's pixels
        sourceOverInto(drawn, layer);
        EXPECT_EQ(drawn.toQImage(), sourceOverCompositing(layer, backdrop).toQImage());
        EXPECT_EQ(drawn.extent(), sourceOverCompositing(layer, backdrop).extent());
        Image summed = backdrop;
        additionInto(summed, layer);
        EXPECT_EQ(summed.toQImage(), additionCompositing(layer, backdrop).toQImage());
    }
    EXPECT_EQ(backdrop.toQImage(), before);
}

TEST(Compositing, LayersOverAPlainBackgroundGiveTheNewImage)
{
    // A frame's background is one colour: a small layer over it is written
    // into a filled bitmap, one that covers most of it in one pass over
    // both; either way the pixels are those of the new image. Odd widths and
    // offsets put the layer's edges off the filled rows' alignment.
    const QRect frame(3, 1, 101, 37);
    const Image background = Image::constant(makePixel(20, 40, 60, 255)).cropped(frame);
    const Image translucent = Image::constant(makePixel(0, 0, 0, 0)).cropped(frame);
    for (const QRect& at : {QRect(10, 5, 9, 7), QRect(3, 1, 1, 1), QRect(5, 2, 95, 33)}) {
        const Image layer = noise(at, 7);
        for (const Image& under : {background, translucent}) {
            Image drawn = under;
            sourceOverInto(drawn, layer);
            EXPECT_EQ(drawn.extent(), frame);
            EXPECT_EQ(drawn.toQImage(), sourceOverCompositing(layer, under).toQImage()) << at.x() << ", " << at.y();
            Image summed = under;
            additionInto(summed, layer);
            EXPECT_EQ(summed.toQImage(), additionCompositing(layer, under).toQImage());
        }
    }
}

TEST(Compositing, APictureOpaqueAllOverTheBackgroundIsTheResultItself)
{
    // Footage over the frame's background: the footage's own pixels, not a
    // copy. One translucent pixel anywhere, the last row's last included,
    // and the background shows there again.
    const QRect frame(3, 1, 101, 37);
    QImage bits(frame.size(), workingFormat);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            bits.setPixel(x, y, qRgb(x * 2, y * 6, 90));
    const Image background = Image::constant(makePixel(20, 40, 60, 255)).cropped(frame);
    const Image footage = Image::fromQImage(bits, frame.topLeft());
    Image drawn = background;
    sourceOverInto(drawn, footage);
    EXPECT_EQ(drawn.pixelsKey(), footage.pixelsKey());
    EXPECT_EQ(drawn.toQImage(), sourceOverCompositing(footage, background).toQImage());
    for (const QPoint& at : {QPoint(0, 0), QPoint(40, 20), QPoint(frame.width() - 1, frame.height() - 1)}) {
        QImage holed = bits;
        holed.setPixel(at, qPremultiply(qRgba(200, 100, 50, 128)));
        const Image translucent = Image::fromQImage(holed, frame.topLeft());
        Image over = background;
        sourceOverInto(over, translucent);
        EXPECT_NE(over.pixelsKey(), translucent.pixelsKey());
        EXPECT_EQ(over.toQImage(), sourceOverCompositing(translucent, background).toQImage());
    }
}

TEST(Compositing, OpaqueRowsCoverWhatIsUnderThemAndOthersStillBlend)
{
    // Rows of a layer that are wholly opaque, opaque but for one pixel,
    // half transparent and wholly transparent, over a translucent backdrop:
    // every pixel is the layer plus the backdrop times what the layer lets
    // through, in place and into a new image alike.
    QImage layerBits(37, 4, workingFormat);
    for (int x = 0; x < 37; ++x) {
        layerBits.setPixel(x, 0, makePixel(x * 6, 40, 200, 255));
        layerBits.setPixel(x, 1, x == 19 ? makePixel(20, 30, 40, 254) : makePixel(90, x * 5, 10, 255));
        layerBits.setPixel(x, 2, makePixel(x, 2 * x, 60, 100));
        layerBits.setPixel(x, 3, transparentPixel);
    }
    QImage backdropBits(37, 4, workingFormat);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 37; ++x)
            backdropBits.setPixel(x, y, makePixel(x * 3, y * 40, 70, 180));
    const Image layer = Image::fromQImage(layerBits);
    const Image backdrop = Image::fromQImage(backdropBits);
    Image drawn = backdrop;
    sourceOverInto(drawn, layer);
    const Image made = sourceOverCompositing(layer, backdrop);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 37; ++x) {
            const Pixel a = layer.pixelAt(x, y);
            const Pixel b = backdrop.pixelAt(x, y);
            const int keep = 255 - alphaOf(a);
            const Pixel expected = makePixel(std::min(255, redOf(a) + multiplyChannels(redOf(b), keep)),
                                             std::min(255, greenOf(a) + multiplyChannels(greenOf(b), keep)),
                                             std::min(255, blueOf(a) + multiplyChannels(blueOf(b), keep)),
                                             std::min(255, alphaOf(a) + multiplyChannels(alphaOf(b), keep)));
            ASSERT_EQ(drawn.pixelAt(x, y), expected) << x << ", " << y;
            ASSERT_EQ(made.pixelAt(x, y), expected) << x << ", " << y;
        }
}

namespace {

// a + b · (1 − alpha of a) per channel, as the definition reads.
Pixel sourceOverByDefinition(Pixel a, Pixel b)
{
    const int keep = 255 - alphaOf(a);
    const auto over = [&](int ca, int cb) { return std::min(255, ca + multiplyChannels(cb, keep)); };
    return makePixel(over(redOf(a), redOf(b)), over(greenOf(a), greenOf(b)), over(blueOf(a), blueOf(b)),
                     over(alphaOf(a), alphaOf(b)));
}

} // namespace

TEST(Compositing, SourceOverRunsOfOpaqueAndClearPixelsFollowTheFormula)
{
    // Rows long enough for several runs: opaque stretches (aligned to a run
    // and not), transparent black ones, light with no alpha (which adds,
    // and is no run of transparent black), and translucent noise between.
    const int width = 300;
    QImage layerBits(width, 3, workingFormat);
    const Image noisy = noise(QRect(0, 0, width, 3), 21);
    const Image solid = noise(QRect(0, 0, width, 3), 22, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x) {
            Pixel p = noisy.pixelAt(x, y);
            if ((x >= 0 && x < 64) || (x >= 70 && x < 200 && y != 1))
                p = solid.pixelAt(x, y);
            else if (x >= 200 && x < 280)
                p = transparentPixel;
            else if (x >= 280 && x < 290)
                p = makePixel(40, 0, 90, 0);
            layerBits.setPixel(x, 2 - y, p);
        }
    const Image layer = Image::fromQImage(layerBits);
    const Image backdrop = noise(QRect(0, 0, width, 3), 23);

    const Image drawn = sourceOverCompositing(layer, backdrop);
    Image inPlace = backdrop;
    sourceOverInto(inPlace, layer);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel expected = sourceOverByDefinition(layer.pixelAt(x, y), backdrop.pixelAt(x, y));
            ASSERT_EQ(drawn.pixelAt(x, y), expected) << x << ", " << y;
            ASSERT_EQ(inPlace.pixelAt(x, y), expected) << x << ", " << y;
        }
}

TEST(Compositing, ColoursOverTheSameRectangleStayOneColour)
{
    const QRect rect(-3, 2, 1920, 1080);
    const Pixel layerColour = makePixel(30, 60, 10, 128);
    const Pixel backdropColour = makePixel(200, 100, 50, 255);
    const Image over = sourceOverCompositing(Image::constant(layerColour).cropped(rect),
                                             Image::constant(backdropColour).cropped(rect));
    EXPECT_EQ(over.kind(), Image::Kind::Constant);
    EXPECT_EQ(over.extent(), rect);
    EXPECT_EQ(over.pixelAt(rect.x(), rect.y()), sourceOverByDefinition(layerColour, backdropColour));

    // Over a smaller backdrop the colour changes where the backdrop ends.
    const Image partly = sourceOverCompositing(Image::constant(layerColour).cropped(rect),
                                               Image::constant(backdropColour).cropped(QRect(0, 2, 4, 4)));
    EXPECT_EQ(partly.extent(), rect);
    EXPECT_EQ(partly.pixelAt(0, 2), sourceOverByDefinition(layerColour, backdropColour));
    EXPECT_EQ(partly.pixelAt(100, 100), layerColour);
}

// A placed colour, upright or turned, drawn straight into the background
// gives the pixels and the extent of its bitmap faded and drawn over it,
// over every kind of background; drawn in parts, it leaves the rest of the
// background alone.
TEST(Compositing, PlacedColourDrawsAsItsFadedBitmap)
{
    const QRect frame(0, 0, 40, 30);
    const Pixel opaque = makePixel(30, 160, 90, 255);
    const Pixel clear = makePixel(20, 60, 10, 100);
    const struct {
        const char* name;
        Image background;
    } backgrounds[] = {
        {"plain", Image::constant(makePixel(10, 20, 200, 255)).cropped(frame)},
        {"stored", noise(frame, 5)},
        {"smaller", noise(QRect(10, 5, 12, 9), 7, true)},
        {"transparent", Image()},
    };
    for (const Pixel colour : {opaque, clear}) {
        for (const QTransform& transform : {QTransform::fromTranslate(3, 4), QTransform(1.3, 0, 0, 0.8, 5.4, 2.7),
                                            QTransform::fromTranslate(-10, -7.5) * QTransform::fromScale(1.2, 0.9)
                                                * QTransform().rotate(35) * QTransform::fromTranslate(20.5, 14.25)}) {
            const std::optional<PlacedColour> placed =
                placedColour(Image::constant(colour).cropped(QRect(0, 0, 20, 15)), transform, frame);
            ASSERT_TRUE(placed);
            for (const double opacity : {1.0, 0.6, 0.0, std::nan("")}) {
                for (const auto& b : backgrounds) {
                    Image expected = b.background;
                    sourceOverInto(expected, withOpacity(placed->image(), opacity));
                    Image drawn = b.background;
                    sourceOverInto(drawn, *placed, opacity, {placed->extent});
                    EXPECT_EQ(drawn.extent(), expected.extent()) << b.name << " at " << opacity;
                    EXPECT_EQ(drawn.toQImage(), expected.toQImage()) << b.name << " at " << opacity;
                }
            }
            // In parts: only they change, and each as the whole would.
            const Image background = noise(frame, 9);
            Image whole = background;
            sourceOverInto(whole, *placed, 0.8, {frame});
            Image partly = background;
            const std::vector<QRect> parts = {QRect(0, 0, 40, 8), QRect(10, 8, 5, 22)};
            sourceOverInto(partly, *placed, 0.8, parts);
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const bool inPart = parts[0].contains(x, y) || parts[1].contains(x, y);
                    EXPECT_EQ(partly.pixelAt(x, y), (inPart ? whole : background).pixelAt(x, y)) << x << ", " << y;
                }
        }
    }
}
