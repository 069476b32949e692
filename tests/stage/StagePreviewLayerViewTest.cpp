/*
 * Compares what the layer view paints with the frame compositor's picture, and checks that it
 * repaints, reads and keeps few pixels. Scenes come from hand-built sprites or from
 * StageSceneBuilder run on a render plan. They enter the view through apply with a zoom, and the
 * result is read through paintScene, a grab of the widget or the view's counters. A fresh view
 * that has seen only the current scene serves as the reference where kept pictures are tested. The
 * counts of flattenings and contents updates add up over a view's life, so steps that share a view
 * depend on their order.
 */
#include "stage/views/StagePreviewLayerView.h"

#include "render/CompositionFixtures.h"
#include "render/FrameCompositor.h"
#include "support/EventLoop.h"
#include "support/PaintLog.h"
#include "support/StageTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

using namespace fixtures;

namespace {

// Each call makes an image with pixel data of its own, so two calls with the same colour give
// equal pixels but different pictures. A plain copy of a QImage shares its data instead. The
// repaint cases below rely on this difference.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// With the defaults the sprite is neither moved nor turned and its image starts at the scene's
// origin. Equal ids in two scenes stand for the same sprite, so tests that follow a sprite must
// pass the same id again.
StageSprite spriteOf(const QUuid& id, const QImage& image, QTransform placement = {}, QPointF origin = {})
{
    StageSprite sprite;
    sprite.id = id;
    sprite.image = image;
    sprite.imageOrigin = origin;
    sprite.placement = placement;
    return sprite;
}

// The order of the vector is the stacking order, the first sprite lowest. The composition is 200 ×
// 100, so a view at zoom z needs 200z × 100z pixels to show it whole. Passing nullopt as the
// background gives a scene without one.
StageScene sceneOf(std::vector<StageSprite> sprites, std::optional<QMColor> background = QMColor::black)
{
    StageScene scene;
    scene.sprites = CowVector<StageSprite>(std::move(sprites));
    scene.compositionSize = QSizeF(200, 100);
    scene.backgroundColor = background;
    return scene;
}

} // namespace

// A scene that shows what the view shows already (an edit that left the
// frame as it was) paints nothing; any change of what it shows paints.
TEST(StagePreviewLayerViewTest, OnlyAChangedSceneIsPaintedAgain)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const QImage red = filled({10, 10}, Qt::red), blue = filled({10, 10}, Qt::blue);
    // Builds a new scene object on each call but reuses the ids and images, so a second call gives
    // a scene that is equal without being the same object.
    const auto shown = [&] {
        return sceneOf({spriteOf(a, red), spriteOf(b, blue, QTransform::fromTranslate(20, 0))});
    };
    const struct {
        const char* what;
        std::function<void(StageScene&, double&)> change;
        bool paints;
    } cases[] = {
        {"the same scene", [](StageScene&, double&) {}, false},
        {"the same pictures, copied", [&](StageScene& s, double&) { s.sprites.mutableAt(0).image = QImage(red); },
         false},
        {"a sprite moved", [](StageScene& s, double&) { s.sprites.mutableAt(1).placement.translate(3, 0); }, true},
        {"an opacity", [](StageScene& s, double&) { s.sprites.mutableAt(0).opacity = 0.5; }, true},
        {"a blend mode",
         [](StageScene& s, double&) { s.sprites.mutableAt(0).compositingFilter = QStringLiteral("screenBlendMode"); },
         true},
        {"a new picture",
         [](StageScene& s, double&) {
             // The colour is the one shown already, yet a paint is expected: a picture counts as
             // new by its identity, not by a comparison of its pixels. The copied picture above is
             // the opposite case.
             s.sprites.mutableAt(0).image = filled({10, 10}, Qt::red);
         },
         true},
        {"the order", [](StageScene& s, double&) { s.sprites.move(0, 1); }, true},
        {"a sprite gone", [](StageScene& s, double&) { s.sprites.erase(s.sprites.size() - 1); }, true},
        {"the background", [](StageScene& s, double&) { s.backgroundColor = QMColor::white; }, true},
        {"the zoom", [](StageScene&, double& zoom) { zoom = 2; }, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own view, so the change of one case cannot cause or hide a paint in
        // the next.
        StagePreviewLayerView view;
        view.resize(200, 100);
        view.show();
        view.apply(shown(), 1);
        // Lets the paints caused by showing the view and by the first scene happen before the log
        // listens. Otherwise they would be counted as paints of the change and the cases that
        // expect none would fail.
        runEventLoop(std::chrono::milliseconds(1));
        PaintLog log;
        view.installEventFilter(&log);
        StageScene next = shown();
        double zoom = 1;
        c.change(next, zoom);
        view.apply(next, zoom);
        runEventLoop(std::chrono::milliseconds(1));
        EXPECT_EQ(!log.painted.empty(), c.paints) << c.what;
        view.removeEventFilter(&log);
    }
}

TEST(StagePreviewLayerViewTest, SpritesAreReusedAcrossScenesAndOnlyNewPicturesAreRead)
{
    StagePreviewLayerView view;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const QImage red = filled({10, 10}, Qt::red), blue = filled({10, 10}, Qt::blue);

    view.apply(sceneOf({spriteOf(a, red), spriteOf(b, blue)}), 1);
    ASSERT_EQ(view.spriteLayers().size(), 2u);
    // One read for each of the two pictures. The counter is cumulative, so the unchanged 2 after
    // the move and the reorder below means that no pixels were read again.
    EXPECT_EQ(view.contentsUpdates(), 2u);
    // The stacking position is the sprite's index in the scene.
    EXPECT_EQ(view.spriteLayer(a)->zPosition, 0);
    EXPECT_EQ(view.spriteLayer(b)->zPosition, 1);

    // Moved: the same pictures, a new placement for one sprite.
    view.apply(sceneOf({spriteOf(a, red, QTransform::fromTranslate(5, 0)), spriteOf(b, blue)}), 1);
    EXPECT_EQ(view.spriteLayers().size(), 2u);
    EXPECT_EQ(view.contentsUpdates(), 2u) << "moving reads no pixels";
    EXPECT_DOUBLE_EQ(view.spriteLayer(a)->transform.map(QPointF(0, 10)).x(), 5);

    // Reordered: only the stacking changes.
    view.apply(sceneOf({spriteOf(b, blue), spriteOf(a, red, QTransform::fromTranslate(5, 0))}), 1);
    EXPECT_EQ(view.spriteLayer(b)->zPosition, 0);
    EXPECT_EQ(view.spriteLayer(a)->zPosition, 1);
    EXPECT_EQ(view.contentsUpdates(), 2u);

    // A new picture of another size replaces the contents.
    const QImage bigger = filled({30, 20}, Qt::green);
    // The sprite also loses its translation here, but only the new picture raises the count, from
    // 2 to 3. The other sprite's contents are left alone.
    view.apply(sceneOf({spriteOf(b, blue), spriteOf(a, bigger)}), 1);
    EXPECT_EQ(view.contentsUpdates(), 3u);
    EXPECT_EQ(view.spriteLayer(a)->contents.size(), QSize(30, 20));

    // Dropped sprites lose their entry; an empty scene keeps its background.
    view.apply(sceneOf({}, QMColor(1, 0, 0, 1)), 1);
    EXPECT_TRUE(view.spriteLayers().empty());
    ASSERT_TRUE(view.backgroundColor());
    view.apply(sceneOf({}, std::nullopt), 1);
    EXPECT_FALSE(view.backgroundColor());
}

TEST(StagePreviewLayerViewTest, ASpriteLandsWhereItsOriginPlacementAndZoomPutIt)
{
    // Zoom 0.5, image origin (10, 20), 100 × 50 pixels: it covers (5, 10) to
    // (55, 35) in the view's y-up space.
    StagePreviewLayerView view;
    view.resize(100, 50);
    const QUuid id = QUuid::createUuid();
    view.apply(sceneOf({spriteOf(id, filled({100, 50}, Qt::white), {}, {10, 20})}, QMColor::black), 0.5);
    const QImage picture = view.grab().toImage();
    // The samples below use view coordinates as pixel indices, which holds only if the grab has
    // one pixel per unit.
    ASSERT_EQ(picture.size(), QSize(100, 50));
    // Turns a y-up height into an image row counted from the top. The sprite's heights 10 to 35
    // fill rows 15 to 39 of 50: height 11 reads row 39, just inside, and height 9 reads row 41,
    // just below the sprite.
    const auto at = [&](double x, double yUp) { return QColor(picture.pixel(int(x), int(50 - yUp))); };
    EXPECT_EQ(at(6, 11), QColor(Qt::white));
    EXPECT_EQ(at(54, 34), QColor(Qt::white));
    EXPECT_EQ(at(4, 20), QColor(Qt::black));
    EXPECT_EQ(at(56, 20), QColor(Qt::black));
    EXPECT_EQ(at(30, 9), QColor(Qt::black));
    EXPECT_EQ(at(30, 36), QColor(Qt::black));
}

TEST(StagePreviewLayerViewTest, CompositingFilterNamesMapToPainterModes)
{
    // No filter and an unknown name both fall back to plain source-over, so a sprite with a filter
    // the view does not know is still drawn.
    EXPECT_EQ(StagePreviewLayerView::compositionMode(std::nullopt), QPainter::CompositionMode_SourceOver);
    EXPECT_EQ(StagePreviewLayerView::compositionMode(QStringLiteral("multiplyBlendMode")),
              QPainter::CompositionMode_Multiply);
    EXPECT_EQ(StagePreviewLayerView::compositionMode(QStringLiteral("additionCompositing")),
              QPainter::CompositionMode_Plus);
    EXPECT_EQ(StagePreviewLayerView::compositionMode(QStringLiteral("unknown")), QPainter::CompositionMode_SourceOver);
}

namespace {

// A small composition whose top layer blends in `mode` at 60 % over a
// textured, partly covered backdrop: a colour ramp still, a star at 80 %.
struct BlendFixture {
    // The folder and its files go when the fixture is destroyed. A plan holds only the paths, so
    // the fixture must outlive the rendering of the plans made from it.
    QTemporaryDir folder;
    QString rampPath, greyPath;

    BlendFixture()
    {
        rampPath = folder.filePath(QStringLiteral("ramp.png"));
        greyPath = folder.filePath(QStringLiteral("grey.png"));
        QImage ramp(160, 120, QImage::Format_ARGB32);
        QPainter rampPainter(&ramp);
        QLinearGradient horizontal(0, 0, 160, 0);
        horizontal.setColorAt(0, QColor(20, 200, 40));
        horizontal.setColorAt(0.5, QColor(240, 120, 10));
        horizontal.setColorAt(1, QColor(30, 40, 230));
        rampPainter.fillRect(ramp.rect(), horizontal);
        // The painter has to let go of the image before it is saved, so that all drawing has
        // reached the pixels.
        rampPainter.end();
        ramp.save(rampPath);
        QImage grey(160, 120, QImage::Format_ARGB32);
        QPainter greyPainter(&grey);
        QLinearGradient vertical(0, 0, 0, 120);
        vertical.setColorAt(0, QColor(0, 0, 0));
        vertical.setColorAt(1, QColor(255, 255, 255));
        greyPainter.fillRect(grey.rect(), vertical);
        greyPainter.end();
        grey.save(greyPath);
    }

    // Layers are listed from the top down. With `turned` the star and the top layer are rotated
    // and the top layer is also scaled unevenly, which brings slanted edges into the comparison;
    // without it the layers are only moved.
    RenderPlan plan(QMBlendMode mode, bool transparent, bool turned = false) const
    {
        const QMTimeRange whole(QMTime::zero, QMTime::fromSeconds(seconds));
        Layer top(QStringLiteral("Top"), LayerContent::image(QUuid::createUuid()), whole);
        top.transform.position = AnimatedProperty::fromPoint(80, 60);
        top.transform.opacity = AnimatedProperty::fromDouble(60);
        top.blendMode = mode;
        ShapeContent star;
        star.type = ShapeContent::ShapeType::star;
        star.size = QMSize(90, 90);
        star.fillColor = QMColor(0.9, 0.3, 0.5, 1);
        Layer shape(QStringLiteral("Star"), LayerContent::shape(star), whole);
        shape.transform.position = AnimatedProperty::fromPoint(60, 70);
        shape.transform.opacity = AnimatedProperty::fromDouble(80);
        if (turned) {
            shape.transform.rotation = AnimatedProperty::fromDouble(23);
            top.transform.rotation = AnimatedProperty::fromDouble(-8);
            top.transform.scale = AnimatedProperty::fromPoint(85, 70);
        }
        Layer ramp(QStringLiteral("Ramp"), LayerContent::image(QUuid::createUuid()), whole);
        // The middle of the composition is at 80, so the 160 wide ramp lies 20 too far right and
        // leaves a strip at the left. There the top layer blends with the star, the background or,
        // in a transparent composition, with nothing.
        ramp.transform.position = AnimatedProperty::fromPoint(100, 60);
        Composition composition = compositionOf(QMSize(160, 120), {top, shape, ramp}, QMColor(0.2, 0.3, 0.5, 1));
        composition.isTransparent = transparent;
        RenderPlan plan(composition);
        // The image contents carry newly made ids, so the files are assigned by layer id here.
        plan.stillImagePaths = {{top.id, greyPath}, {ramp.id, rampPath}};
        return plan;
    }
};

// The scene as the view paints it into a transparent window of the
// composition's size times `zoom`.
QImage spritePicture(const StageScene& scene, double zoom = 1)
{
    StagePreviewLayerView view;
    view.apply(scene, zoom);
    const QSizeF size = scene.compositionSize * zoom;
    QImage drawn(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has undefined pixels, and the view paints over what is there.
    // Clearing it first keeps a transparent scene comparable.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    view.paintScene(painter, size);
    return drawn;
}

} // namespace

TEST(StagePreviewLayerViewTest, TheSpriteSceneMatchesTheRenderedFrameInEveryBlendMode)
{
    const BlendFixture fixture;
    const QMTime t = QMTime::fromSeconds(1);
    for (const QMBlendMode mode : allCases<QMBlendMode>()) {
        for (const bool transparent : {false, true}) {
            const RenderPlan plan = fixture.plan(mode, transparent);
            const std::optional<StageScene> scene = StageSceneBuilder::shared().scene(plan, t);
            ASSERT_TRUE(scene);
            // One sprite for each layer: the blend of the top layer is left to the view and not
            // flattened by the builder, which would make the comparison pointless.
            ASSERT_EQ(scene->sprites.size(), 3u);

            const QImage rendered = FrameCompositor::composeFrame(plan, t, {}).toQImage();
            ASSERT_EQ(rendered.size(), QSize(160, 120));
            EXPECT_LE(stagetest::differences(spritePicture(*scene), rendered).largest, 3)
                << displayName(mode).toStdString() << (transparent ? " transparent" : " opaque");
        }
    }
}

TEST(StagePreviewLayerViewTest, TurnedAndScaledSpritesMatchTheRenderedFrameUpToTheirEdges)
{
    const BlendFixture fixture;
    const QMTime t = QMTime::fromSeconds(1);
    for (const QMBlendMode mode : {QMBlendMode::normal, QMBlendMode::screen, QMBlendMode::add}) {
        const RenderPlan plan = fixture.plan(mode, false, true);
        const std::optional<StageScene> scene = StageSceneBuilder::shared().scene(plan, t);
        ASSERT_TRUE(scene);
        const QImage rendered = FrameCompositor::composeFrame(plan, t, {}).toQImage();
        const stagetest::Differences d = stagetest::differences(spritePicture(*scene), rendered);
        // Only the one-pixel band along a turned layer's outline, which the
        // two rasterisers cover a little differently, is beyond a few levels.
        EXPECT_LE(d.mean, 1.0) << displayName(mode).toStdString();
        // Limits how much of the picture may differ, since the largest difference alone allows 48
        // levels at the edges. A share of 0.03 of the 160 × 120 frame is 576 of its 19,200 pixels.
        EXPECT_LE(d.shareBeyond3, 0.03) << displayName(mode).toStdString();
        EXPECT_LE(d.largest, 48) << displayName(mode).toStdString();
    }
}

TEST(StagePreviewLayerViewTest, AZoomedOutSceneMatchesTheFrameRenderedAtThatScale)
{
    const BlendFixture fixture;
    const QMTime t = QMTime::fromSeconds(1);
    for (const bool turned : {false, true}) {
        RenderPlan plan = fixture.plan(QMBlendMode::multiply, false, turned);
        const std::optional<StageScene> scene = StageSceneBuilder::shared().scene(plan, t);
        ASSERT_TRUE(scene);
        // Set after the scene is built, so the scene comes from the full-size plan and is shrunk
        // by the view's zoom, while the compositor draws the same plan at half size. Set earlier,
        // it would change the input of both sides.
        plan.renderScale = 0.5;
        const QImage rendered = FrameCompositor::composeFrame(plan, t, {}).toQImage();
        ASSERT_EQ(rendered.size(), QSize(80, 60));
        // Shrunk bitmaps are filtered differently from a frame drawn small,
        // but land in the same place with the same colours.
        const stagetest::Differences d = stagetest::differences(spritePicture(*scene, 0.5), rendered);
        EXPECT_LE(d.mean, 2.0) << (turned ? "turned" : "upright");
        EXPECT_LE(d.shareBeyond3, 0.1) << (turned ? "turned" : "upright");
    }
}

// Gives tests a way to replace the view's memory budget. It stands outside the unnamed namespaces
// so that the view's header can name it as a friend.
struct StagePreviewLayerViewProbe {
    static void setBudget(StagePreviewLayerView& view, qint64 bytes) { view.m_budget = bytes; }
};

namespace {

// What `view` paints of its scene into a transparent picture of `size`
// (black where the picture has no alpha, as a window's may not).
QImage painted(const StagePreviewLayerView& view, QSize size,
               QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage drawn(size, format);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    view.paintScene(painter, QSizeF(size));
    return drawn;
}

// A sprite without an image: a colour and a size take its place. Colours with alpha are handed
// over premultiplied, as crowd does; for opaque ones both forms are the same.
StageSprite fillOf(const QUuid& id, QRgb colour, QSize size, QTransform placement)
{
    StageSprite sprite;
    sprite.id = id;
    sprite.fill = colour;
    sprite.fillSize = size;
    sprite.placement = placement;
    return sprite;
}

// Sixty overlapping sprites: fills and bitmaps, some faded, turned or
// blended.
StageScene crowd(std::optional<QMColor> background)
{
    // The ids are new on every call, so two crowds share no sprites. A test that follows changes
    // must edit one scene instead of building it again.
    std::vector<StageSprite> sprites;
    const QImage ramp = [] {
        QImage image(24, 16, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 24, 0);
        gradient.setColorAt(0, QColor(250, 30, 20, 255));
        gradient.setColorAt(1, QColor(20, 60, 240, 120));
        // Source mode writes the gradient's colour and alpha as they are. Blended over instead,
        // its translucent end would mix with the undefined pixels of the new image.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(image.rect(), gradient);
        return image;
    }();
    for (int i = 0; i < 60; ++i) {
        // Spreads the sprites without randomness, so every run draws the same picture. Sprite 1
        // lands at (42, 28) and sprite 5 wraps round to (20, 50); x stays within 5 to 174 and y
        // within 5 to 74.
        QTransform placement = QTransform::fromTranslate(5 + (i * 37) % 170, 5 + (i * 23) % 70);
        if (i % 7 == 0)
            placement = QTransform().rotate(15 + i) * placement;
        // Twenty sprites are bitmaps and forty are fills. Sprites 12 and 30, which the tests move,
        // are both upright bitmaps.
        StageSprite sprite = i % 3 == 0 ? spriteOf(QUuid::createUuid(), ramp, placement)
                                        : fillOf(QUuid::createUuid(), qPremultiply(qRgba(40 * (i % 6), 200, 90, 200)),
                                                 QSize(20 + i % 9, 14), placement);
        sprite.opacity = i % 4 == 0 ? 0.6 : 1;
        if (i == 40)
            sprite.compositingFilter = QStringLiteral("multiplyBlendMode");
        if (i == 50)
            sprite.compositingFilter = QStringLiteral("additionCompositing");
        sprites.push_back(std::move(sprite));
    }
    return sceneOf(std::move(sprites), background);
}

} // namespace

// While a drag changes a few sprites, the view draws the rest from kept
// flattened runs; whatever the scenes do, it paints what a fresh view of the
// same scene paints.
TEST(StagePreviewLayerViewTest, FlattenedRunsPaintWhatAFreshViewPaints)
{
    for (const std::optional<QMColor>& background : {std::optional<QMColor>(QMColor(0.1, 0.2, 0.3, 1)),
                                                     std::optional<QMColor>(), std::optional(QMColor(1, 1, 1, 0.5))}) {
        // Edited in place by the steps below, each of which builds on the one before. They cannot
        // be reordered or left out without changing the expected counts.
        StageScene scene = crowd(background);
        double zoom = 1;
        const struct {
            const char* what;
            std::function<void()> change;
            quint64 flattenings; // so far
        } steps[] = {
            {"the first scene", [] {}, 0},
            {"one sprite moved", [&] { scene.sprites.mutableAt(30).placement.translate(3, 2); }, 1},
            {"moved again", [&] { scene.sprites.mutableAt(30).placement.translate(-1, 4); }, 1},
            {"its opacity", [&] { scene.sprites.mutableAt(30).opacity = 0.3; }, 1},
            {"a new picture of it",
             [&] {
                 // Keeps the id but turns the bitmap into a fill and drops its placement. To the
                 // view it is still the sprite being changed, so the kept runs around it stay
                 // valid and the count stays at 1.
                 scene.sprites.replace(30, fillOf(scene.sprites[30].id, qRgba(0, 0, 255, 255), {9, 9}, {}));
             },
             1},
            {"another sprite moved", [&] { scene.sprites.mutableAt(12).placement.translate(5, 0); }, 2},
            {"that one gone", [&] { scene.sprites.erase(12); }, 2},
            {"a sprite come in its place",
             [&] {
                 // Erasing number 12 moved every later sprite down by one index. The insertion
                 // restores the numbering, so that index 40 in the next step is the multiplied
                 // sprite again.
                 scene.sprites.insert(12, fillOf(QUuid::createUuid(), qRgba(200, 0, 0, 255), {30, 30}, {}));
             },
             2},
            {"a blended sprite moved", [&] { scene.sprites.mutableAt(40).placement.translate(2, 2); }, 3},
            {"two sprites above swapped", [&] { scene.sprites.move(55, 56); }, 4},
            // Only the runs above can stay: they are planned again.
            {"the background", [&] { scene.backgroundColor = QMColor(0.5, 0.1, 0.1, 1); }, 5},
            {"the zoom", [&] { zoom = 0.5; }, 5},
            {"moved at that zoom", [&] { scene.sprites.mutableAt(20).placement.translate(4, 4); }, 6},
            {"everything moved",
             [&] {
                 // With every sprite changed there is nothing left at rest to flatten, so the
                 // count does not rise.
                 for (size_t i = 0; i < scene.sprites.size(); ++i)
                     scene.sprites.mutableAt(i).placement.translate(1, 0);
             },
             6},
        };
        // This view lives through all the steps and may carry kept runs from one to the next; the
        // fresh view inside the loop sees a single scene. A stale run therefore shows up as a
        // difference between the two.
        StagePreviewLayerView view;
        for (const auto& step : steps) {
            step.change();
            view.apply(scene, zoom);
            StagePreviewLayerView fresh;
            fresh.apply(scene, zoom);
            // Each step is painted onto a device with alpha and one without. The count is read
            // after both, so painting for a second format must not flatten again.
            for (const QImage::Format device : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
                const QImage kept = painted(view, QSize(200, 100), device);
                EXPECT_LE(stagetest::differences(kept, painted(fresh, QSize(200, 100), device)).largest, 2)
                    << step.what << (background ? "" : " transparent") << " device format " << int(device);
            }
            EXPECT_EQ(view.flattenings(), step.flattenings) << step.what;
            EXPECT_LE(view.keptBytes(), StageSceneBuilder::viewerBudget);
        }
    }
}

// A move of one sprite paints again only where it was and is now: the
// picture painted before with that area painted afresh is what a fresh view
// of the new scene paints.
TEST(StagePreviewLayerViewTest, AMovedSpritePaintsOnlyWhereItWasAndIs)
{
    StageScene scene = crowd(QMColor(0.1, 0.2, 0.3, 1));
    const QSize size(200, 100);
    StagePreviewLayerView view;
    // The view has the size of the pictures, so the logged rectangles, which are in view
    // coordinates, can be used directly as pixel areas.
    view.resize(size);
    view.show();
    view.apply(scene, 1);
    runEventLoop(std::chrono::milliseconds(1));
    // The first move plans the runs (the whole view); the next ones follow.
    for (int step = 0; step < 4; ++step) {
        const QImage before = painted(view, size);
        // Sprite 30 is an upright 24 × 16 bitmap. Its old and new places together span 27 × 18, or
        // 486 pixels, far below the limit of 5,000, a quarter of the view.
        scene.sprites.mutableAt(30).placement.translate(3, -2);
        PaintLog log;
        view.installEventFilter(&log);
        view.apply(scene, 1);
        runEventLoop(std::chrono::milliseconds(1));
        view.removeEventFilter(&log);
        ASSERT_FALSE(log.painted.empty()) << step;
        QRect area;
        // Joins the painted rectangles into their bounding box, so scattered paints count with the
        // space between them and make the limit harder to meet.
        for (const QRect& rect : log.painted)
            area |= rect;
        if (step > 0) {
            EXPECT_LT(area.width() * area.height(), size.width() * size.height() / 4) << step;
        }
        QImage patched = before;
        {
            QPainter painter(&patched);
            // Replaces only the logged area, as the screen would. If the view had reported too
            // small an area, old pixels of the sprite would remain outside it and differ from the
            // fresh view below.
            painter.setClipRect(area);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, painted(view, size));
        }
        StagePreviewLayerView fresh;
        fresh.apply(scene, 1);
        EXPECT_LE(stagetest::differences(patched, painted(fresh, size)).largest, 2) << step;
    }
}

// The copies the view keeps of the sprites (shrunk for the zoom, faded for
// the additive mode) stay within its budget, and the picture stays right
// when the budget keeps none.
TEST(StagePreviewLayerViewTest, KeptCopiesStayWithinTheBudget)
{
    std::vector<StageSprite> sprites;
    // One such picture takes 400 × 200 × 4 = 320,000 bytes, the unit for the budgets below.
    QImage big(400, 200, QImage::Format_ARGB32_Premultiplied);
    big.fill(QColor(30, 160, 90));
    for (int i = 0; i < 8; ++i) {
        // A step of 20 is 5 pixels at zoom 0.25, so the last two sprites begin inside the view, at
        // columns 5 and 10. Each sprite adds about 40 levels of green (160 × 0.25), so one left
        // out shows well beyond the tolerance of 1 at the left edge.
        StageSprite sprite = spriteOf(QUuid::createUuid(), big, QTransform::fromTranslate(-100 + 20 * i, -50));
        sprite.compositingFilter = QStringLiteral("additionCompositing");
        sprite.opacity = 0.25;
        sprites.push_back(std::move(sprite));
    }
    const StageScene scene = sceneOf(sprites);
    StagePreviewLayerView roomy;
    roomy.apply(scene, 0.25);
    const QImage expected = painted(roomy, QSize(50, 25));
    // Full-size copies of the eight pictures alone would come to exactly 2,560,000 bytes, so more
    // than one kind of copy must be held.
    EXPECT_GT(roomy.keptBytes(), 8 * big.sizeInBytes()) << "faded and shrunk copies of each";

    // Room for two copies, and for not even the view's own picture.
    for (const qint64 budget : {2 * big.sizeInBytes(), qint64(1000)}) {
        StagePreviewLayerView tight;
        // Set before the first scene arrives, so nothing can be kept under the default budget.
        StagePreviewLayerViewProbe::setBudget(tight, budget);
        tight.apply(scene, 0.25);
        // The second paint starts from whatever the first one kept or threw away, and must give
        // the same picture within the same budget.
        for (int paint = 0; paint < 2; ++paint) {
            const QImage drawn = painted(tight, QSize(50, 25));
            EXPECT_LE(tight.keptBytes(), budget);
            EXPECT_LE(stagetest::differences(drawn, expected).largest, 1) << budget;
        }
    }
    // A sprite that goes lets its copies go.
    roomy.apply(sceneOf({}), 0.25);
    painted(roomy, QSize(50, 25));
    // At most one picture of the view, 5,000 bytes, may remain.
    EXPECT_LE(roomy.keptBytes(), qint64(50) * 25 * 4);
}

// Thousands of full-frame solids, a tenth of them showing: no bitmap for
// any of them, the view's pictures within the budget, and the picture, also
// while one of them is dragged, the frame the compositor renders.
TEST(StagePreviewLayerViewTest, ManySolidsShowAsTheRenderedFrameWithinTheBudget)
{
    StageSceneBuilder& builder = StageSceneBuilder::shared();
    // The builder is shared by the whole process. Bitmaps left by other tests would otherwise
    // count in bitmapBytes; the clear at the end does the same for the tests that follow.
    builder.clear();
    std::vector<Layer> layers;
    for (int i = 0; i < 2000; ++i) {
        const double hue = (i * 37) % 360 / 360.0;
        Layer layer = solidLayer(QMColor(hue, 0.5, 1 - hue, 1), QMSize(192, 108),
                                 {96.0 + (i % 7) * 3, 54.0 + (i % 5) * 3}, QStringLiteral("Solid %1").arg(i));
        // At second 1 only every tenth layer is showing, since the others begin at second 5. That
        // makes 200 of the 2,000, the number of sprites expected below.
        layer.timeRange = QMTimeRange(QMTime::fromSeconds(i % 10 == 0 ? 0 : 5), QMTime::fromSeconds(4));
        layer.transform.opacity = AnimatedProperty::fromDouble(i % 3 == 0 ? 40 : 100);
        layers.push_back(std::move(layer));
    }
    Composition composition = compositionOf(QMSize(192, 108), layers, QMColor(0.2, 0.2, 0.2, 1));
    const QMTime t = QMTime::fromSeconds(1);
    StagePreviewLayerView view;
    for (int step = 0; step < 4; ++step) {
        if (step > 0)
            composition.update(layers[500].id, [&](Layer& l) {
                // Layer 500 is one of those showing, as 500 is a multiple of ten, and it is
                // opaque. The drag takes it from (87, 43) in step 1 to (101, 49) in step 3.
                l.transform.position = AnimatedProperty::fromPoint(80.0 + 7 * step, 40.0 + 3 * step);
            });
        const RenderPlan plan(composition);
        const std::optional<StageScene> scene = builder.scene(plan, t);
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->sprites.size(), 200u);
        EXPECT_EQ(builder.bitmapBytes(), 0);
        view.apply(*scene, 1);
        const QImage drawn = painted(view, QSize(192, 108));
        EXPECT_LE(view.keptBytes(), StageSceneBuilder::viewerBudget);
        const QImage rendered = FrameCompositor::composeFrame(plan, t, {}).toQImage();
        const stagetest::Differences d = stagetest::differences(drawn, rendered);
        EXPECT_LE(d.mean, 0.5) << "step " << step;
        EXPECT_LE(d.largest, 8) << "step " << step;
    }
    // The first scene has no change to plan for, the first drag step flattens the layers at rest,
    // and the two later steps reuse that.
    EXPECT_EQ(view.flattenings(), 1u);
    builder.clear();
}

// A few small sprites cost less to draw again than pictures of the view
// cost to copy: an opaque scene of them keeps none.
TEST(StagePreviewLayerViewTest, FewSmallSpritesOnAnOpaqueSceneKeepNoPictures)
{
    // At zoom 2 each sprite covers 16 × 16 pixels, so all twenty come to at most 5,120 of the
    // view's 80,000.
    std::vector<StageSprite> sprites;
    for (int i = 0; i < 20; ++i)
        sprites.push_back(fillOf(QUuid::createUuid(), qRgba(200, 40 + 5 * i, 90, 255), QSize(8, 8),
                                 QTransform::fromTranslate(10 + 12 * i, 20)));
    StageScene scene = sceneOf(sprites);
    StagePreviewLayerView view;
    for (int step = 0; step < 3; ++step) {
        // The same sprite moves each time, the pattern that makes a crowded scene flatten its
        // resting sprites; here the counts must stay at 0.
        scene.sprites.mutableAt(10).placement.translate(2, 1);
        view.apply(scene, 2);
        const QImage kept = painted(view, QSize(400, 200));
        EXPECT_EQ(view.flattenings(), 0u);
        EXPECT_EQ(view.keptBytes(), 0);
        StagePreviewLayerView fresh;
        fresh.apply(scene, 2);
        // No difference at all is allowed: with nothing kept, both views draw every sprite
        // directly and in the same way.
        EXPECT_LE(stagetest::differences(kept, painted(fresh, QSize(400, 200))).largest, 0);
    }
}
