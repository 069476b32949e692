/*
 * Checks LayerBounds::size on layers built in memory, for each kind of content in a table and then
 * for text in more depth. Assets and nested compositions reach the function through a QMProject
 * and are named by id, so an id the project doesn't hold must give no size. Text sizes depend on
 * the font, so they are compared with a measured plain line or with the picture
 * GeneratedImageFactory draws, not with stored numbers.
 */
#include "render/LayerBounds.h"

#include "PlainText.h"
#include "render/GeneratedImageFactory.h"

#include "model/project/QMProject.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

Layer layerShowing(LayerContent content)
{
    return Layer(QStringLiteral("Layer"), std::move(content), QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)));
}

// The width is set even when `stroked` is false, which lets the table show that the flag, not the
// width, decides whether the outline counts.
ShapeContent strokedShape(double width, double height, double strokeWidth, bool stroked)
{
    ShapeContent shape;
    shape.size = QMSize(width, height);
    shape.strokeWidth = strokeWidth;
    shape.isStroked = stroked;
    return shape;
}

} // namespace

TEST(LayerBoundsTest, EachKindOfContentHasItsOwnSize)
{
    const MediaAsset movie{.naturalSize = QMSize(1920, 1080)};
    // A zero width with a real height: one empty side is enough for the size to be absent.
    const MediaAsset flat{.naturalSize = QMSize(0, 720)};
    const MediaAsset picture{.kind = MediaKind::image, .naturalSize = QMSize(640, 480)};
    const Composition nested = Composition::make({.size = QMSize(800, 600)});
    const QMProject project = QMProject::make({.compositions = {nested}, .assets = {movie, flat, picture}});

    struct Case {
        const char* name;
        LayerContent content;
        std::optional<QSizeF> expected;
    };
    // An outline straddles the edge, half of it on each side, so a width of 4 turns 100 x 50 into
    // 104 x 54. Contents without a picture of their own, or whose id isn't in the project, expect
    // nullopt.
    const Case cases[] = {
        {"video", LayerContent::video(movie.id), QSizeF(1920, 1080)},
        {"image", LayerContent::image(picture.id), QSizeF(640, 480)},
        {"video without width", LayerContent::video(flat.id), std::nullopt},
        {"video of a missing asset", LayerContent::video(QUuid::createUuid()), std::nullopt},
        {"audio", LayerContent::audio(movie.id), std::nullopt},
        {"stroked shape", LayerContent::shape(strokedShape(100, 50, 4, true)), QSizeF(104, 54)},
        {"shape with the stroke off", LayerContent::shape(strokedShape(100, 50, 4, false)), QSizeF(100, 50)},
        {"solid", LayerContent::solid(SolidContent(QMSize(300, 200))), QSizeF(300, 200)},
        {"adjustment", LayerContent::adjustment(QMSize(1280, 720)), QSizeF(1280, 720)},
        {"nested composition", LayerContent::precomposition(nested.id), QSizeF(800, 600)},
        {"deleted nested composition", LayerContent::precomposition(QUuid::createUuid()), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the optionals covers both outcomes: nullopt equals only nullopt, so a size
        // where none is due fails too.
        EXPECT_EQ(LayerBounds::size(layerShowing(c.content), project), c.expected);
    }
}

TEST(LayerBoundsTest, TextIsMeasuredAsLaidOutWithItsPadding)
{
    ensureCoreApplication();
    const QMProject project = QMProject::make({});
    // A missing size is recorded as a failure and replaced by an invalid QSizeF, so the remaining
    // checks still run instead of reading an empty optional.
    const auto measure = [&](const TextContent& text) {
        const std::optional<QSizeF> size = LayerBounds::size(layerShowing(LayerContent::text(text)), project);
        EXPECT_TRUE(size);
        return size.value_or(QSizeF());
    };

    const TextContent line = plainText(QStringLiteral("Several words on one line"));
    const QSizeF oneLine = measure(line);
    // Loose limits for one line at font size 40, leaving room for differences between font
    // rasterisers.
    EXPECT_GT(oneLine.width(), 200);
    EXPECT_GT(oneLine.height(), 30);
    EXPECT_LT(oneLine.height(), 80);
    // Equal to its own ceiling, so the width is a whole number of units.
    EXPECT_EQ(oneLine.width(), std::ceil(oneLine.width()));

    // A box narrower than the line wraps it: narrower and taller.
    TextContent boxed = line;
    // The box is 10 high, less than a single line, so the height check below also shows that the
    // box doesn't cut off wrapped text.
    boxed.boxSize = QMSize(oneLine.width() * 0.6, 10);
    const QSizeF wrapped = measure(boxed);
    EXPECT_LE(wrapped.width(), boxed.boxSize->width);
    EXPECT_GT(wrapped.height(), 1.5 * oneLine.height());

    // Line breaks and line spacing add height.
    TextContent twoLines = plainText(QStringLiteral("Several words\non two lines"));
    const QSizeF broken = measure(twoLines);
    EXPECT_LT(broken.width(), oneLine.width());
    twoLines.lineSpacing = 30;
    // Two lines have one gap between them, so a spacing of 30 is added once.
    EXPECT_EQ(measure(twoLines).height(), broken.height() + 30);

    // Background 12, outline 3 and a shadow of blur 4 offset by (2, −5) need
    // a margin of 13 on every side; a transparent outline needs none.
    TextContent dressed = line;
    dressed.backgroundColor = QMColor(0, 0, 0, 1);
    dressed.backgroundPadding = 12;
    dressed.strokeWidth = 3;
    dressed.hasShadow = true;
    dressed.shadowBlur = 4;
    dressed.shadowOffset = QMPoint(2, -5);
    // A margin of 13 on both sides adds 2 x 13 = 26 to the width and to the height.
    EXPECT_EQ(measure(dressed), oneLine + QSizeF(26, 26));
    TextContent clearOutline = line;
    // Wide enough that any margin wrongly taken for the clear outline would show in the size.
    clearOutline.strokeWidth = 50;
    clearOutline.strokeColor = QMColor(0, 0, 0, 0);
    EXPECT_EQ(measure(clearOutline), oneLine);
}

TEST(LayerBoundsTest, TextBoundsAreThoseOfItsPicture)
{
    ensureCoreApplication();
    const QMProject project = QMProject::make({});
    TextContent text = plainText(QStringLiteral("Text in a box that wraps"));
    text.alignment = TextContent::Alignment::center;
    text.strokeWidth = 4;
    // No box, a box without height, one with height to spare, and one far wider than the text but
    // lower than a line.
    for (const std::optional<QMSize>& box : {std::optional<QMSize>(), std::optional(QMSize(300, 0)),
                                             std::optional(QMSize(300, 500)), std::optional(QMSize(2000, 10))}) {
        text.boxSize = box;
        const std::optional<QSizeF> bounds = LayerBounds::size(layerShowing(LayerContent::text(text)), project);
        const std::optional<GeneratedImage> picture = GeneratedImageFactory::shared().image(LayerContent::text(text));
        // Stops the test here if either is missing, since both are dereferenced below.
        ASSERT_TRUE(bounds && picture);
        // Centred lines are placed in the box's full width, so the bounds
        // take that width (and at least its height), as the picture does.
        EXPECT_EQ(*bounds, picture->size);
        if (box) {
            // The outline of 4 brings a margin of 8 on each side, 16 in all: a box 300 wide gives
            // 316, and the one 2000 wide gives 2016 although its text is shorter.
            EXPECT_EQ(bounds->width(), box->width + 16);
            // Only a lower limit, because text taller than its box extends the bounds: 300 x 500
            // needs at least 516, while the box 10 high is outgrown.
            EXPECT_GE(bounds->height(), box->height + 16);
        }
    }
}
