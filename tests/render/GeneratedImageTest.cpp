/*
 * Exercises the shared picture factory end to end: the tests build shape, solid and text contents,
 * pass them through the factory, and check the result's size, pixels or stored golden picture. Two
 * coordinate habits run side by side, since the factory's own image counts y upwards while bitmaps
 * made with toQImage are read as ordinary QImage pictures. All tests go through one process-wide
 * factory with a cache, so a picture drawn by an earlier test may be served to a later one. The
 * cache tests therefore compare pixel storage addresses, and the threading test clears the cache
 * before drawing again.
 */
#include "render/GeneratedImageFactory.h"

#include "GoldenPicture.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <cmath>
#include <limits>

namespace {

// The application object is ensured before the shared factory is first touched, so tests should
// reach the factory through here and can then run alone or in any order.
GeneratedImageFactory& factory()
{
    ensureCoreApplication();
    return GeneratedImageFactory::shared();
}

// Fill is pure red and stroke pure blue, so a single pixel tells which of the two was painted
// there. The stroke width starts at 0, so a test that wants an outline has to set both isStroked
// and strokeWidth.
ShapeContent generatedShape(ShapeContent::ShapeType type, QMSize size)
{
    ShapeContent shape;
    shape.type = type;
    shape.size = size;
    shape.fillColor = QMColor(1, 0, 0, 1);
    shape.strokeColor = QMColor(0, 0, 1, 1);
    shape.strokeWidth = 0;
    return shape;
}

// Turns on stroke, shadow, padding and several lines at once, so one stored picture covers them
// together. The background is fully opaque, which lets the reveal test expect one exact colour
// wherever no character shows.
TextContent generatedTitle()
{
    TextContent text;
    text.string = QStringLiteral("Quillmoor\nmotion titles\nthird line");
    text.fontName = QStringLiteral("DejaVuSans-Bold");
    text.fontSize = 28;
    text.color = QMColor(1, 0.85, 0.2, 1);
    text.strokeColor = QMColor(0.1, 0.1, 0.4, 1);
    text.strokeWidth = 2;
    text.hasShadow = true;
    text.shadowColor = QMColor(0, 0, 0, 0.8);
    text.shadowOffset = QMPoint(4, -4);
    text.shadowBlur = 3;
    text.backgroundColor = QMColor(0.3, 0.5, 0.7, 1);
    text.backgroundPadding = 6;
    return text;
}

// The pixel at (x, y), y up, as straight RGBA.
QRgb pixelAt(const GeneratedImage& picture, int x, int y)
{
    return qUnpremultiply(picture.image.pixelAt(x, y));
}

// Identifies a picture by the address of its first pixel: equal addresses mean the same drawn
// buffer, not merely equal pixels. A missing picture gives null, and two missing pictures would
// compare equal, so check for presence before trusting an equality.
const imaging::Pixel* storage(const std::optional<GeneratedImage>& picture)
{
    return picture ? picture->image.pixelsAt(0, 0) : nullptr;
}

} // namespace

TEST(GeneratedImageTest, ShapesAndSolidsMatchTheirStoredPictures)
{
    struct Case {
        const char* name;
        ShapeContent::ShapeType type;
        double cornerRadius;
        bool stroked;
    };
    // The name is both the key of the stored picture and the label in a failure message. The
    // polygon is the one unstroked row: it still gets a stroke width of 4 below, which must have
    // no effect while isStroked is false.
    const Case cases[] = {
        {"shape-rectangle", ShapeContent::ShapeType::rectangle, 0, true},
        {"shape-rounded-rectangle", ShapeContent::ShapeType::rectangle, 12, true},
        {"shape-ellipse", ShapeContent::ShapeType::ellipse, 0, true},
        {"shape-line", ShapeContent::ShapeType::line, 0, true},
        {"shape-polygon", ShapeContent::ShapeType::polygon, 0, false},
        {"shape-star", ShapeContent::ShapeType::star, 0, true},
    };
    for (const Case& c : cases) {
        ShapeContent shape = generatedShape(c.type, QMSize(80, 60));
        shape.cornerRadius = c.cornerRadius;
        shape.isStroked = c.stroked;
        shape.strokeWidth = 4;
        const std::optional<GeneratedImage> picture = factory().image(LayerContent::shape(shape));
        ASSERT_TRUE(picture) << c.name;
        EXPECT_TRUE(matchesGolden(picture->image.toQImage(), QString::fromLatin1(c.name)));
    }
}

TEST(GeneratedImageTest, ShapeCanvasHoldsTheStrokeWithYUp)
{
    ShapeContent rect = generatedShape(ShapeContent::ShapeType::rectangle, QMSize(100, 50));
    rect.isStroked = true;
    rect.strokeWidth = 10;
    const std::optional<GeneratedImage> stroked = factory().image(LayerContent::shape(rect));
    ASSERT_TRUE(stroked);
    // Half the stroke lies outside the outline on each side, so the canvas grows by one full
    // stroke width: 100 + 10 by 50 + 10. The stroke then covers x from 0 to 10 and from 100 to
    // 110, which is why x = 1 and x = 108 are blue.
    EXPECT_EQ(stroked->size, QSizeF(110, 60));
    EXPECT_EQ(stroked->image.extent(), QRect(0, 0, 110, 60));
    // The outline is centred on (5, 5, 100, 50): stroke at every edge, fill inside.
    EXPECT_EQ(pixelAt(*stroked, 1, 30), qRgba(0, 0, 255, 255));
    EXPECT_EQ(pixelAt(*stroked, 108, 30), qRgba(0, 0, 255, 255));
    EXPECT_EQ(pixelAt(*stroked, 55, 1), qRgba(0, 0, 255, 255));
    EXPECT_EQ(pixelAt(*stroked, 55, 30), qRgba(255, 0, 0, 255));

    // Stroke switched off, or on with no width: no room for it, no outline.
    for (const auto& [on, width] : {std::pair(false, 10.0), std::pair(true, 0.0)}) {
        rect.isStroked = on;
        rect.strokeWidth = width;
        const std::optional<GeneratedImage> plain = factory().image(LayerContent::shape(rect));
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->size, QSizeF(100, 50));
        // The corner pixel is already fill, which shows that the shape starts at the origin and
        // isn't shifted by half of an unused stroke.
        EXPECT_EQ(pixelAt(*plain, 0, 0), qRgba(255, 0, 0, 255));
    }

    // A triangle's first corner is at the middle of the edge of least y:
    // the bottom, since the picture's y axis points up.
    ShapeContent triangle = generatedShape(ShapeContent::ShapeType::polygon, QMSize(100, 100));
    triangle.sideCount = 3;
    const std::optional<GeneratedImage> pointing = factory().image(LayerContent::shape(triangle));
    ASSERT_TRUE(pointing);
    // With a radius of 50 around (50, 50), the corners are at (50, 0) and, at y = 75, near x = 7
    // and x = 93. So (50, 3) is just inside the tip and (10, 73) just inside the wide edge, while
    // (10, 10) is clear. A picture flipped in y would fail the first and last checks.
    EXPECT_EQ(qAlpha(pixelAt(*pointing, 50, 3)), 255);
    EXPECT_EQ(qAlpha(pixelAt(*pointing, 10, 73)), 255);
    EXPECT_EQ(qAlpha(pixelAt(*pointing, 10, 10)), 0);

    // A fractional canvas is rounded for its pixels only.
    const std::optional<GeneratedImage> fractional =
        factory().image(LayerContent::shape(generatedShape(ShapeContent::ShapeType::ellipse, QMSize(99.5, 20.4))));
    ASSERT_TRUE(fractional);
    EXPECT_EQ(fractional->size, QSizeF(99.5, 20.4));
    // These numbers pin rounding to nearest: truncation would give a width of 99, and rounding up
    // would give a height of 21.
    EXPECT_EQ(fractional->image.extent(), QRect(0, 0, 100, 20));
}

TEST(GeneratedImageTest, SolidsAdjustmentsAndFootage)
{
    // A zero size is not an error for a solid: it is raised to one pixel. This differs from NaN or
    // infinite sizes, which yield no picture.
    const std::optional<GeneratedImage> empty = factory().image(LayerContent::solid(SolidContent(QMSize(0, 0))));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size, QSizeF(1, 1));
    EXPECT_EQ(empty->image.extent(), QRect(0, 0, 1, 1));

    const std::optional<GeneratedImage> solid =
        factory().image(LayerContent::solid(SolidContent(QMColor(0, 1, 0, 0.5), QMSize(300, 200))));
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->size, QSizeF(300, 200));
    EXPECT_EQ(solid->image.extent(), QRect(0, 0, 300, 200));
    // The stored pixel is premultiplied: alpha 0.5 becomes 128, and full green scaled by that
    // alpha is also 128. Read through the unpremultiplying helper above, green would be 255.
    EXPECT_EQ(solid->image.pixelAt(150, 100), imaging::makePixel(0, 128, 0, 128));

    // An adjustment yields a result that has a size but no pixels, so a caller must test the image
    // for emptiness as well as the optional.
    const std::optional<GeneratedImage> adjustment = factory().image(LayerContent::adjustment(QMSize(1280, 720)));
    ASSERT_TRUE(adjustment);
    EXPECT_TRUE(adjustment->image.isEmpty());
    EXPECT_EQ(adjustment->size, QSizeF(1280, 720));

    // Contents that only refer to an asset give no picture at all, whatever the id, so a random
    // one will do.
    const QUuid asset = QUuid::createUuid();
    for (const LayerContent& content : {LayerContent::video(asset), LayerContent::audio(asset),
                                        LayerContent::image(asset), LayerContent::precomposition(asset)})
        EXPECT_FALSE(factory().image(content));
}

TEST(GeneratedImageTest, TextMatchesItsStoredPictureAtEveryReveal)
{
    const TextContent title = generatedTitle();
    const std::optional<GeneratedImage> whole = factory().image(LayerContent::text(title));
    ASSERT_TRUE(whole);
    EXPECT_TRUE(matchesGolden(whole->image.toQImage(), QStringLiteral("text-title")));

    // Half the characters: the same size, the rest invisible but in place.
    const std::optional<GeneratedImage> half = factory().image(LayerContent::text(title), 50);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->size, whole->size);
    EXPECT_TRUE(matchesGolden(half->image.toQImage(), QStringLiteral("text-title-half")));

    // Nothing revealed: the background alone.
    const std::optional<GeneratedImage> none = factory().image(LayerContent::text(title), 0);
    ASSERT_TRUE(none);
    const QImage bitmap = none->image.toQImage();
    // The background colour 0.3, 0.5, 0.7 in bytes: 76.5, 127.5 and 178.5, each rounded up. Stroke
    // and shadow must vanish with their characters, or some sampled pixel would differ.
    const QRgb background = qRgba(77, 128, 179, 255);
    for (int y = 0; y < bitmap.height(); y += 7) {
        for (int x = 0; x < bitmap.width(); x += 7)
            ASSERT_EQ(bitmap.pixel(x, y), background) << x << ", " << y;
    }
}

TEST(GeneratedImageTest, TextBoxSetsTheWidthAndTheLeastHeight)
{
    TextContent text;
    text.string = QStringLiteral("A box of text");
    text.fontName = QStringLiteral("DejaVuSans");
    text.fontSize = 30;
    text.backgroundColor = QMColor(0, 0, 0, 1);
    text.backgroundPadding = 10;
    // Without a box the text sets its own size; this height is the reference for the box that
    // fixes only the width.
    const std::optional<GeneratedImage> free = factory().image(LayerContent::text(text));
    ASSERT_TRUE(free);

    // A box height of 0 asks for no least height, so the height stays that of the free text.
    // Padding is added outside the box on both sides: 300 + 2 * 10 = 320.
    text.boxSize = QMSize(300, 0);
    const std::optional<GeneratedImage> wide = factory().image(LayerContent::text(text));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size, QSizeF(320, free->size.height()));

    text.boxSize = QMSize(300, 500);
    const std::optional<GeneratedImage> tall = factory().image(LayerContent::text(text));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->size, QSizeF(320, 520));
    // The text sits at the top of its box: the picture is y up.
    const QImage bitmap = tall->image.toQImage();
    EXPECT_EQ(bitmap.pixel(160, bitmap.height() - 1), qRgba(0, 0, 0, 255));
    // One fixed pixel could fall between two letters, so the whole inner width is scanned along a
    // row 20 units below the top of the box, at y = 490. Red above 128 can't come from the black
    // background.
    bool inkNearTop = false;
    for (int x = 10; x < 310 && !inkNearTop; ++x)
        inkNearTop = qRed(tall->image.pixelAt(x, 520 - 10 - 20)) > 128;
    EXPECT_TRUE(inkNearTop);
}

TEST(GeneratedImageTest, CacheKeepsDrawnPicturesByContentAndShownCharacters)
{
    GeneratedImageFactory& images = factory();
    TextContent text;
    text.string = QStringLiteral("abcdefghij");
    text.fontName = QStringLiteral("DejaVuSans");
    const LayerContent content = LayerContent::text(text);

    // The results are kept in locals on purpose: while a picture is held, its buffer can't be
    // freed, so a newly drawn one can't land at the same address and pass for it.
    const std::optional<GeneratedImage> first = images.image(content, 100);
    const std::optional<GeneratedImage> again = images.image(content, 100);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(storage(first), storage(again)); // drawn once

    // 41 % and 45 % of ten characters both show five; 40 % shows four.
    const std::optional<GeneratedImage> at41 = images.image(content, 41);
    EXPECT_EQ(storage(images.image(content, 45)), storage(at41));
    EXPECT_NE(storage(images.image(content, 40)), storage(at41));
    EXPECT_NE(storage(at41), storage(first));

    // Any change of the content is another picture.
    text.color = QMColor(0, 1, 0, 1);
    EXPECT_NE(storage(images.image(LayerContent::text(text))), storage(first));

    // Beyond the limit the least recently used go first.
    const std::optional<GeneratedImage> oldest =
        images.image(LayerContent::shape(generatedShape(ShapeContent::ShapeType::rectangle, QMSize(3, 3))));
    // Widths run from 4 upwards, so each shape is a new entry and none repeats the 3 by 3 one.
    // After as many additions as the cache holds, that one must have been dropped and is drawn
    // afresh.
    for (int i = 0; i < GeneratedImageFactory::cacheLimit; ++i)
        images.image(LayerContent::shape(generatedShape(ShapeContent::ShapeType::rectangle, QMSize(4 + i, 3))));
    EXPECT_NE(
        storage(images.image(LayerContent::shape(generatedShape(ShapeContent::ShapeType::rectangle, QMSize(3, 3))))),
        storage(oldest));

    images.clearCache();
    EXPECT_NE(storage(images.image(content, 100)), storage(first));
}

TEST(GeneratedImageTest, PicturesTooLargeOrOfNoSizeAreRefusedAtOnce)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TextContent hugeText;
    hugeText.string = QStringLiteral("Huge");
    hugeText.fontSize = 1e9;
    TextContent paddedText;
    paddedText.backgroundColor = QMColor(0, 0, 0, 1);
    paddedText.backgroundPadding = 1e12;
    TextContent wideBox;
    wideBox.boxSize = QMSize(20000, 10);
    // An extreme point count is not a reason for refusal, unlike an extreme size, but the drawing
    // work must not grow with it.
    ShapeContent many = generatedShape(ShapeContent::ShapeType::star, QMSize(100, 100));
    many.sideCount = std::numeric_limits<qint64>::max();

    QElapsedTimer clock;
    clock.start();
    // The entries reach different limits. A 16385 by 1 shape has few pixels and fails on its side
    // alone, while 16384 by 16384 fails on its 268 million pixels. NaN compares false with
    // everything, so a plain "greater than the limit" check would let it through.
    const LayerContent refused[] = {
        LayerContent::text(hugeText),
        LayerContent::text(paddedText),
        LayerContent::text(wideBox),
        LayerContent::shape(generatedShape(ShapeContent::ShapeType::rectangle, QMSize(1e6, 1e6))),
        LayerContent::shape(generatedShape(ShapeContent::ShapeType::rectangle, QMSize(16385, 1))),
        LayerContent::shape(generatedShape(ShapeContent::ShapeType::rectangle, QMSize(16384, 16384))), // pixel count
        LayerContent::shape(generatedShape(ShapeContent::ShapeType::ellipse, QMSize(nan, 10))),
        LayerContent::solid(SolidContent(QMSize(inf, 10))),
        LayerContent::solid(SolidContent(QMSize(20000, 10))),
    };
    for (const LayerContent& content : refused)
        EXPECT_FALSE(factory().image(content));
    // A star of a trillion points is drawn with the most points allowed.
    EXPECT_TRUE(factory().image(LayerContent::shape(many)));
    // Refusals allocate nothing, so they are quick even under sanitizers.
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST(GeneratedImageTest, ThreadsDrawTheSamePicturesAsOneThread)
{
    GeneratedImageFactory& images = factory();
    std::vector<LayerContent> contents;
    // Each round adds a text and a star that differ from all others, so no two entries share a
    // cached picture, and the shadow is drawn for every second text only.
    for (int i = 0; i < 12; ++i) {
        TextContent text = generatedTitle();
        text.string = QStringLiteral("Line %1\nof text").arg(i);
        text.hasShadow = i % 2 == 0;
        contents.push_back(LayerContent::text(text));
        contents.push_back(LayerContent::shape(generatedShape(ShapeContent::ShapeType::star, QMSize(40 + i, 30))));
    }
    std::vector<QImage> alone;
    for (const LayerContent& content : contents)
        alone.push_back(images.image(content)->image.toQImage());

    // Without this the threads would be handed the pictures cached by the single-threaded pass,
    // and nothing would be drawn concurrently.
    images.clearCache();
    const auto together = QtConcurrent::blockingMapped<QList<QImage>>(contents, [&](const LayerContent& content) {
        const std::optional<GeneratedImage> picture = images.image(content);
        // A missing picture becomes a null QImage, so it shows up as a mismatch at its index below
        // instead of an empty optional being dereferenced on a worker thread.
        return picture ? picture->image.toQImage() : QImage();
    });
    ASSERT_EQ(size_t(together.size()), alone.size());
    // blockingMapped returns results in the order of its input, whichever thread finishes first,
    // so equal indexes belong to the same content.
    for (size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(together.at(qsizetype(i)), alone[i]) << i;
}
