// Frames drawn at a reduced preview size (Half, Quarter): every layer is
// made and worked on at that size, and the frame must look like the
// full-size frame scaled down.

#include "CompositionFixtures.h"
#include "render/FrameCompositor.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace fixtures;

namespace {

constexpr std::int32_t reducedFootageTrack = 3;
const QMSize frameSize(320, 240);

Layer layerOf(const QString& name, LayerContent content, QPointF centre)
{
    Layer layer(name, std::move(content), QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    layer.transform.position = AnimatedProperty::fromPoint(centre.x(), centre.y());
    return layer;
}

ShapeContent shapeOf(ShapeContent::ShapeType type, QMSize size, bool stroked = false)
{
    ShapeContent shape;
    shape.type = type;
    shape.size = size;
    shape.fillColor = QMColor(0.9, 0.3, 0.5, 1);
    shape.isStroked = stroked;
    shape.strokeColor = QMColor(0.2, 0.9, 0.4, 1);
    shape.strokeWidth = 6;
    return shape;
}

TextContent titleText()
{
    TextContent text;
    text.string = QStringLiteral("Reduced\nPreview");
    text.fontName = QStringLiteral("DejaVuSans-Bold");
    text.fontSize = 30;
    text.color = QMColor(1, 0.9, 0.3, 1);
    text.strokeColor = QMColor(0.05, 0.05, 0.2, 1);
    text.strokeWidth = 3;
    text.hasShadow = true;
    text.shadowColor = QMColor(0, 0, 0, 0.7);
    text.shadowOffset = QMPoint(6, -6);
    text.shadowBlur = 8;
    return text;
}

LayerMask featheredEllipse(QMSize size, double feather)
{
    LayerMask mask(MaskPath::ellipse(size));
    mask.feather = AnimatedProperty::fromDouble(feather);
    return mask;
}

EffectInstance gaussianBlur(double radius)
{
    return EffectInstance(QStringLiteral("blur.gaussian"), true,
                          {{QStringLiteral("radius"), AnimatedProperty::fromDouble(radius)}});
}

// One scene of the table: the layers (top first) over a plain background,
// the compositions they nest, and the footage layer among them if any.
struct Scene {
    std::vector<Layer> layers;
    std::map<QUuid, Composition> nested;
    std::optional<QUuid> footage;
    QSize storedFootage{240, 160};
};

// The frame of `scene` at `scale`; footage decoded at the size the plan
// asks the decoder for, as playback decodes it.
imaging::Image drawAt(const Scene& scene, double scale, bool fullSizeLayers = false)
{
    RenderPlan plan(compositionOf(frameSize, scene.layers, QMColor(0.1, 0.15, 0.3, 1)), scene.nested);
    plan.renderScale = scale;
    plan.fullSizeLayers = fullSizeLayers;
    FrameCompositor::SourceFrames frames;
    const QMTime t = QMTime::fromSeconds(1);
    if (scene.footage) {
        plan.videoTrackIDs = {{*scene.footage, reducedFootageTrack}};
        plan.footageGeometry = {{*scene.footage, FootageGeometry{QSizeF(scene.storedFootage), QTransform()}}};
        const double share = FrameCompositor::footageScale(plan, reducedFootageTrack, t);
        const QImage stored = detailedPicture(scene.storedFootage);
        const QSize decoded(int(std::lround(stored.width() * share)), int(std::lround(stored.height() * share)));
        frames[reducedFootageTrack] = imaging::Image::fromQImage(
            decoded == stored.size() ? stored
                                     : stored.scaled(decoded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return FrameCompositor::composeFrame(plan, t, frames);
}

// `full` scaled down by a whole `factor`: each output pixel the average of
// a square of premultiplied pixels.
imaging::Image scaledDown(const imaging::Image& full, int factor)
{
    const QRect extent = full.extent();
    QImage out(extent.width() / factor, extent.height() / factor, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const imaging::Pixel p = full.pixelAt(x * factor + dx, y * factor + dy);
                    sum[0] += imaging::redOf(p);
                    sum[1] += imaging::greenOf(p);
                    sum[2] += imaging::blueOf(p);
                    sum[3] += imaging::alphaOf(p);
                }
            const int n = factor * factor;
            // Rows of the QImage run top first; the pipeline's y is up.
            out.setPixel(
                x, out.height() - 1 - y,
                qRgba((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n, (sum[3] + n / 2) / n));
        }
    }
    return imaging::Image::fromQImage(out);
}

struct Difference {
    double mean = 0; // over every channel of every pixel
    int largest = 0;
    double farOff = 0; // the share of pixels with a channel off by more than 48
};

Difference differenceOf(const imaging::Image& a, const imaging::Image& b, const QRect& rect)
{
    Difference d;
    double sum = 0;
    int far = 0;
    for (int y = rect.y(); y < rect.y() + rect.height(); ++y)
        for (int x = rect.x(); x < rect.x() + rect.width(); ++x) {
            const imaging::Pixel p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            int most = 0;
            for (const int delta :
                 {imaging::redOf(p) - imaging::redOf(q), imaging::greenOf(p) - imaging::greenOf(q),
                  imaging::blueOf(p) - imaging::blueOf(q), imaging::alphaOf(p) - imaging::alphaOf(q)}) {
                sum += std::abs(delta);
                most = std::max(most, std::abs(delta));
            }
            d.largest = std::max(d.largest, most);
            far += most > 48 ? 1 : 0;
        }
    const double pixels = double(rect.width()) * rect.height();
    d.mean = sum / (4.0 * pixels);
    d.farOff = far / pixels;
    return d;
}

} // namespace

TEST(ReducedPreviewTest, FramesAtHalfAndQuarterLookLikeTheFullFrameScaledDown)
{
    ensureCoreApplication();
    const auto star = [](QPointF at) {
        return layerOf(QStringLiteral("Star"), LayerContent::shape(shapeOf(ShapeContent::ShapeType::star, {150, 150})),
                       at);
    };

    Scene masked;
    masked.layers = {star({110, 130})};
    masked.layers[0].masks = {featheredEllipse({130, 130}, 30)};

    Scene blurred;
    blurred.layers = {star({170, 110})};
    blurred.layers[0].effects = {gaussianBlur(9)};

    Scene text;
    text.layers = {layerOf(QStringLiteral("Title"), LayerContent::text(titleText()), {160, 120})};

    Scene enlarged = text;
    enlarged.layers[0].transform.scale = AnimatedProperty::fromPoint(250, 250);

    Scene stroked;
    stroked.layers = {layerOf(QStringLiteral("Ring"),
                              LayerContent::shape(shapeOf(ShapeContent::ShapeType::ellipse, {170, 110}, true)),
                              {150, 125})};
    stroked.layers[0].transform.rotation = AnimatedProperty::fromDouble(20);

    // An adjustment layer blurring the left half of a detailed frame.
    Scene adjusted;
    Layer adjustment = layerOf(QStringLiteral("Blur"), LayerContent::adjustment(QMSize(160, 240)), {80, 120});
    adjustment.effects = {gaussianBlur(7)};
    adjusted.layers = {adjustment, star({120, 120}), text.layers[0]};

    // A nested composition holding a masked star, drawn at the preview's
    // size too.
    Scene nested;
    Composition inner = compositionOf(QMSize(200, 160), {masked.layers[0]});
    inner.isTransparent = true;
    nested.layers = {layerOf(QStringLiteral("Nested"), LayerContent::precomposition(inner.id), {170, 110})};
    nested.nested = {{inner.id, inner}};

    // Footage worked on before placement (a feathered mask and a blur) is
    // decoded at the preview's size as well.
    Scene footage;
    footage.layers = {layerOf(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()), {160, 120})};
    footage.layers[0].masks = {featheredEllipse({200, 140}, 24)};
    footage.layers[0].effects = {gaussianBlur(4)};
    footage.footage = footage.layers[0].id;

    const struct {
        const char* name;
        const Scene& scene;
    } cases[] = {
        {"feathered mask", masked},
        {"blurred layer", blurred},
        {"text with outline and shadow", text},
        {"enlarged text", enlarged},
        {"turned stroked shape", stroked},
        {"adjustment blur", adjusted},
        {"nested composition", nested},
        {"masked and blurred footage", footage},
    };
    for (const auto& c : cases) {
        const imaging::Image full = drawAt(c.scene, 1);
        for (const int factor : {2, 4}) {
            SCOPED_TRACE(testing::Message() << c.name << " at 1/" << factor);
            const imaging::Image reduced = drawAt(c.scene, 1.0 / factor);
            const QRect output(0, 0, int(frameSize.width) / factor, int(frameSize.height) / factor);
            ASSERT_EQ(reduced.extent(), output);
            const Difference d = differenceOf(reduced, scaledDown(full, factor), output);
            // A few levels on average; glyph and shape edges, rasterised at
            // another size, may differ more, but only at a few pixels.
            EXPECT_LT(d.mean, 2.0) << "largest " << d.largest << ", far off " << d.farOff;
            EXPECT_LT(d.farOff, 0.02) << "mean " << d.mean << ", largest " << d.largest;
        }
        // An export to a smaller size draws its layers at full size and must
        // look the same (a blur there once measured its radius in output pixels).
        if (!c.scene.footage) {
            SCOPED_TRACE(testing::Message() << c.name << " exported at 1/2");
            const imaging::Image exported = drawAt(c.scene, 0.5, true);
            const QRect output(0, 0, int(frameSize.width) / 2, int(frameSize.height) / 2);
            ASSERT_EQ(exported.extent(), output);
            const Difference d = differenceOf(exported, scaledDown(full, 2), output);
            // Drawn at full size, only the final scaling differs: closer still.
            EXPECT_LT(d.mean, 0.5) << "largest " << d.largest << ", far off " << d.farOff;
            EXPECT_LT(d.farOff, 0.002) << "mean " << d.mean << ", largest " << d.largest;
        }
    }
}
