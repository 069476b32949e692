// Footage decoded at the size a frame shows it: the scale the plan asks the
// decoder for, and frames decoded that small drawn as the full frame would
// be.

#include "CompositionFixtures.h"
#include "render/FrameCompositor.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

using namespace fixtures;

namespace {

constexpr std::int32_t footageTrack = 1;

Layer footageLayerAt(QPointF centre)
{
    Layer layer(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    layer.transform.position = AnimatedProperty::fromPoint(centre.x(), centre.y());
    return layer;
}

// A plan of a 200 × 120 composition drawing `layers`, the first of them
// footage stored at `stored` and turned by `turn`.
RenderPlan planOf(std::vector<Layer> layers, double renderScale, QSizeF stored = {200, 120}, QTransform turn = {})
{
    const QUuid footage = layers.front().id;
    RenderPlan plan(compositionOf(QMSize(200, 120), std::move(layers)));
    plan.videoTrackIDs = {{footage, footageTrack}};
    plan.footageGeometry = {{footage, FootageGeometry{stored, turn}}};
    plan.renderScale = renderScale;
    return plan;
}

double meanDifference(const imaging::Image& a, const imaging::Image& b, const QRect& rect)
{
    double sum = 0;
    for (int y = rect.y(); y < rect.y() + rect.height(); ++y)
        for (int x = rect.x(); x < rect.x() + rect.width(); ++x) {
            const imaging::Pixel p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            sum += std::abs(imaging::redOf(p) - imaging::redOf(q))
                 + std::abs(imaging::greenOf(p) - imaging::greenOf(q))
                 + std::abs(imaging::blueOf(p) - imaging::blueOf(q))
                 + std::abs(imaging::alphaOf(p) - imaging::alphaOf(q));
        }
    return sum / (4.0 * rect.width() * rect.height());
}

} // namespace

TEST(FootageAtShownSizeTest, TheScaleIsTheLargestStretchOfTheLayerIntoTheOutput)
{
    const auto scaled = [](double x, double y) {
        Layer layer = footageLayerAt({100, 60});
        layer.transform.scale = AnimatedProperty::fromPoint(x, y);
        return layer;
    };
    Layer turned = scaled(50, 50);
    turned.transform.rotation = AnimatedProperty::fromDouble(30);
    Layer parent = solidLayer(QMColor(1, 1, 1, 1), QMSize(10, 10), QPointF(100, 60));
    parent.transform.scale = AnimatedProperty::fromPoint(50, 50);
    Layer child = footageLayerAt({0, 0});
    child.parentLayerID = parent.id;
    Layer masked = footageLayerAt({100, 60});
    masked.masks = {LayerMask(MaskPath::ellipse(QMSize(100, 100)))};
    Layer shrunkMasked = masked;
    shrunkMasked.transform.scale = AnimatedProperty::fromPoint(50, 50);
    Layer enlargedMasked = masked;
    enlargedMasked.transform.scale = AnimatedProperty::fromPoint(150, 150);
    Layer blurred = footageLayerAt({100, 60});
    blurred.effects = {EffectInstance(QStringLiteral("blur.gaussian"))};
    Layer cropped = footageLayerAt({100, 60});
    cropped.crop.left = AnimatedProperty::fromDouble(10);

    const struct {
        const char* name;
        std::vector<Layer> layers;
        double renderScale;
        double expected;
    } cases[] = {
        {"full size", {footageLayerAt({100, 60})}, 1, 1},
        {"half preview", {footageLayerAt({100, 60})}, 0.5, 0.5},
        {"quarter preview of a layer at half", {scaled(50, 50)}, 0.25, 0.125},
        {"enlarged, never above the stored size", {scaled(300, 300)}, 0.5, 1},
        {"turned", {turned}, 1, 0.5},
        {"the larger of two scales", {scaled(30, 60)}, 1, 0.6},
        {"through a parent", {child, parent}, 1, 0.5},
        {"masks work at the preview's scale", {masked}, 0.5, 0.5},
        {"effects work at the preview's scale", {blurred}, 0.5, 0.5},
        {"a crop works at the preview's scale", {cropped}, 0.5, 0.5},
        {"masks work on layer pixels at full size", {shrunkMasked}, 1, 1},
        {"enlarged and masked: raised a quarter octave at a time", {enlargedMasked}, 0.5, 0.5 * std::exp2(0.75)},
        {"enlarged and masked, never above the stored size", {enlargedMasked}, 1, 1},
        {"shrunk to nothing", {scaled(0, 0)}, 1, 1.0 / 64},
    };
    for (const auto& c : cases) {
        const RenderPlan plan = planOf(c.layers, c.renderScale);
        EXPECT_NEAR(FrameCompositor::footageScale(plan, footageTrack, QMTime::fromSeconds(1)), c.expected, 1e-9)
            << c.name;
    }
    // A plan whose layers are drawn at full size (export) works on masked
    // footage in layer pixels at any scale.
    RenderPlan exported = planOf({masked}, 0.5);
    exported.fullSizeLayers = true;
    EXPECT_EQ(FrameCompositor::footageScale(exported, footageTrack, QMTime::fromSeconds(1)), 1);
    // Not a footage track of the plan (the canvas, another composition's).
    EXPECT_EQ(FrameCompositor::footageScale(planOf({footageLayerAt({100, 60})}, 0.5), 7, QMTime::zero), 1);

    // Motion blur: the largest scale over the shutter's samples.
    Layer growing = footageLayerAt({100, 60});
    growing.transform.scale.keyframes = {Keyframe(QMTime::zero, PropertyValue::fromPoint({20, 20})),
                                         Keyframe(QMTime::fromSeconds(0.2), PropertyValue::fromPoint({80, 80}))};
    RenderPlan blurredPlan = planOf({growing}, 1);
    const double sharp = FrameCompositor::footageScale(blurredPlan, footageTrack, QMTime::fromSeconds(0.1));
    EXPECT_NEAR(sharp, 0.5, 1e-6);
    blurredPlan.composition.motionBlurEnabled = true;
    blurredPlan.composition.motionBlurShutterAngle = 360;
    EXPECT_GT(FrameCompositor::footageScale(blurredPlan, footageTrack, QMTime::fromSeconds(0.1)), sharp + 0.02);
}

TEST(FootageAtShownSizeTest, FramesDecodedSmallDrawAsTheFullFrameScaledDown)
{
    // Upright footage and footage stored turned a quarter (a phone held
    // upright), each at a half preview: the full frame placed at half size
    // and the frame decoded at half size give the same picture.
    const struct {
        const char* name;
        QSize stored;
        QTransform turn;
    } cases[] = {
        {"upright", {200, 120}, QTransform()},
        {"turned a quarter", {120, 200}, QTransform(0, 1, -1, 0, 120, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage stored = detailedPicture(c.stored);
        const QImage small = stored.scaled(c.stored / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const RenderPlan plan = planOf({footageLayerAt({100, 60})}, 0.5, QSizeF(c.stored), c.turn);
        const QMTime t = QMTime::fromSeconds(1);
        const imaging::Image full =
            FrameCompositor::composeFrame(plan, t, {{footageTrack, imaging::Image::fromQImage(stored)}});
        const imaging::Image reduced =
            FrameCompositor::composeFrame(plan, t, {{footageTrack, imaging::Image::fromQImage(small)}});
        const QRect output(0, 0, 100, 60);
        EXPECT_EQ(reduced.extent().intersected(output), output);
        EXPECT_LT(meanDifference(full, reduced, output), 2.0);
        // The frame covers the output to its edges: no seam of background.
        for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 59), QPoint(99, 59)})
            EXPECT_LT(std::abs(imaging::blueOf(full.pixelAt(corner.x(), corner.y()))
                               - imaging::blueOf(reduced.pixelAt(corner.x(), corner.y()))),
                      24)
                << corner.x() << ", " << corner.y();
    }
}
