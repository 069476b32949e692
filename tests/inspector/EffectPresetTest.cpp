// The preset strip and the preset renderer: which preset is current, what
// applying one writes, runs that are superseded, and the preview pictures'
// sizes, render scale and backdrop.

#include "InspectorFixtures.h"

#include "effects/EffectCatalog.h"
#include "inspector/effects/EffectPresetRenderer.h"
#include "inspector/effects/EffectPresetStrip.h"
#include "media/ThumbnailService.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

double lastRenderScale = 0;

imaging::Image recordScale(const imaging::Image& input, const EffectValues&, const EffectRenderContext& context)
{
    lastRenderScale = context.renderScale;
    return input;
}

// An effect that keys out everything.
imaging::Image keyEverything(const imaging::Image&, const EffectValues&, const EffectRenderContext&)
{
    return imaging::Image::empty();
}

// Two parameters, "amount" (default 0) and "size" (default 5); presets
// "Soft" (amount 10), "Both" (amount 10, size 7) and "Any" (no values).
EffectDescriptor testDescriptor(EffectImageFunction apply = recordScale)
{
    return EffectDescriptor(
        QStringLiteral("test.effect"), QStringLiteral("Test"), EffectCategory::stylize,
        {EffectParameterDescriptor::slider(QStringLiteral("amount"), QStringLiteral("Amount"), 0, 0, 100),
         EffectParameterDescriptor::slider(QStringLiteral("size"), QStringLiteral("Size"), 5, 0, 100)},
        {EffectPreset(QStringLiteral("Soft"), {{QStringLiteral("amount"), PropertyValue::fromDouble(10)}}),
         EffectPreset(QStringLiteral("Both"), {{QStringLiteral("amount"), PropertyValue::fromDouble(10)},
                                               {QStringLiteral("size"), PropertyValue::fromDouble(7)}}),
         EffectPreset(QStringLiteral("Any"), {})},
        apply);
}

Composition layerWithEffect(EffectInstance effect, const QMSize& size = {1920, 1080})
{
    Composition shown = inspectorComposition();
    Layer& layer = shown.layers.mutableAt(0);
    layer.content = LayerContent::solid(SolidContent(QMColor(1, 0, 0, 1), size));
    layer.effects = {std::move(effect)};
    return shown;
}

TEST(EffectPresetStrip, CurrentPresetsAndApplying)
{
    const EffectDescriptor descriptor = testDescriptor();
    EffectInstance effect(QStringLiteral("test.effect"));
    // "amount" animated from 0 at frame 0 to 20 at frame 20; "size" missing.
    effect.parameters[QStringLiteral("amount")] =
        AnimatedProperty(PropertyValue::fromDouble(0), {Keyframe(frameTime(0), PropertyValue::fromDouble(0)),
                                                        Keyframe(frameTime(20), PropertyValue::fromDouble(20))});
    InspectorFixture f(layerWithEffect(effect));
    EffectPresetStrip strip(f.workspace.context, f.layer(), f.layer().effects[0], descriptor, frameTime(10));
    const EffectPreset& soft = descriptor.presets[0];
    const EffectPreset& both = descriptor.presets[1];
    const EffectPreset& any = descriptor.presets[2];
    EXPECT_TRUE(strip.isCurrent(soft)) << "the animated value at the strip's time";
    EXPECT_FALSE(strip.isCurrent(both)) << "a parameter the effect lacks";
    EXPECT_TRUE(strip.isCurrent(any));
    strip.setTime(frameTime(11));
    EXPECT_FALSE(strip.isCurrent(soft));

    // Applying adds a keyframe where animated, the missing parameter as a
    // plain value, and leaves the other keyframes alone.
    strip.apply(both);
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Apply Both Preset"));
    const EffectInstance& applied = f.layer().effects[0];
    const AnimatedProperty& amount = applied.parameters.at(QStringLiteral("amount"));
    EXPECT_EQ(amount.keyframes.size(), 3u);
    EXPECT_EQ(amount.valueAt(frameTime(11)), PropertyValue::fromDouble(10));
    EXPECT_EQ(amount.valueAt(frameTime(20)), PropertyValue::fromDouble(20));
    const AnimatedProperty& size = applied.parameters.at(QStringLiteral("size"));
    EXPECT_FALSE(size.isAnimated());
    EXPECT_EQ(size.baseValue, PropertyValue::fromDouble(7));

    // The current preset of an unanimated effect leaves no step; nor does a
    // preset for an effect that is gone.
    EffectInstance plain(QStringLiteral("test.effect"));
    plain.parameters[QStringLiteral("amount")] = AnimatedProperty(PropertyValue::fromDouble(10));
    InspectorFixture g(layerWithEffect(plain));
    EffectPresetStrip plainStrip(g.workspace.context, g.layer(), g.layer().effects[0], descriptor, QMTime::zero);
    plainStrip.apply(soft);
    EXPECT_FALSE(g.workspace.undo.canUndo());
    g.workspace.document.removeEffect(g.layer().effects[0].id, g.layerID(), g.workspace.undo);
    g.workspace.undo.removeAll();
    plainStrip.apply(both);
    EXPECT_FALSE(g.workspace.undo.canUndo());
}

TEST(EffectPresetStrip, RunsFollowTheKeyAndSupersededRunsAreDropped)
{
    const EffectDescriptor descriptor = *EffectCatalog::descriptor(QStringLiteral("blur.gaussian"));
    ASSERT_GE(descriptor.presets.size(), 2u);
    InspectorFixture f(layerWithEffect(descriptor.makeInstance()));
    EffectPresetStrip strip(f.workspace.context, f.layer(), f.layer().effects[0], descriptor, QMTime::zero);
    EXPECT_EQ(strip.runsStarted(), 1);
    const QString key = strip.renderKey();
    EXPECT_TRUE(key.endsWith(QStringLiteral("|blur.gaussian|160x90|")
                             + QString::number(ThumbnailService::shared().thumbnails().size())))
        << key.toStdString();
    ASSERT_TRUE(runEventLoopUntil([&] { return strip.runsWritten() == 1; }));
    EXPECT_EQ(strip.previews().size(), qsizetype(descriptor.presets.size()));
    EXPECT_EQ(strip.previews().value(descriptor.presets[0].name).size(), QSize(160, 90));

    // A new time or parameter values keep the key: no new run.
    strip.setTime(frameTime(5));
    strip.setLayer(f.layer(), f.layer().effects[0]);
    EXPECT_EQ(strip.runsStarted(), 1);

    // A run for an older key ends after the newer one started: dropped.
    Layer smaller = f.layer();
    smaller.content = LayerContent::solid(SolidContent(QMColor(1, 0, 0, 1), QMSize(100, 50)));
    strip.setLayer(smaller, smaller.effects[0]);
    EXPECT_EQ(strip.runsStarted(), 2);
    strip.finishRun(key, {});
    EXPECT_EQ(strip.runsWritten(), 1);
    EXPECT_FALSE(strip.previews().isEmpty());

    // A footage layer without a thumbnail: "none", no run.
    Layer footage = f.layer();
    footage.content = LayerContent::video(QUuid::createUuid());
    strip.setLayer(footage, footage.effects[0]);
    EXPECT_TRUE(strip.renderKey().contains(QStringLiteral("|none|")));
    EXPECT_EQ(strip.runsStarted(), 2);
}

TEST(EffectPresetRenderer, SizesScaleAndBackdrop)
{
    struct Case {
        QMSize layer;
        QSize picture;
    };
    for (const Case& c : {Case{{1920, 1080}, {160, 90}}, Case{{100, 50}, {100, 50}}}) {
        InspectorFixture f(layerWithEffect(EffectInstance(QStringLiteral("stylize.findEdges")), c.layer));
        const QImage source = EffectPresetRenderer::sourceImage(f.layer(), f.workspace.document.project(),
                                                                QMTime::zero, ThumbnailService::shared());
        EXPECT_EQ(source.size(), c.picture);
        EXPECT_EQ(
            EffectPresetRenderer::sourceSize(f.layer(), f.workspace.document.project(), ThumbnailService::shared()),
            c.picture);
    }
    // Without compositions, and for footage without a thumbnail: nothing.
    InspectorFixture f;
    EXPECT_TRUE(
        EffectPresetRenderer::sourceImage(f.layer(), QMProject::make({}), QMTime::zero, ThumbnailService::shared())
            .isNull());
    Layer audio = f.layer();
    audio.content = LayerContent::audio(QUuid::createUuid());
    EXPECT_TRUE(EffectPresetRenderer::sourceImage(audio, f.workspace.document.project(), QMTime::zero,
                                                  ThumbnailService::shared())
                    .isNull());

    QImage source(160, 90, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::white);
    const EffectDescriptor scaleProbe = testDescriptor();
    EXPECT_EQ(EffectPresetRenderer::render(source, scaleProbe, {}, 0).size(), source.size());
    EXPECT_DOUBLE_EQ(lastRenderScale, 1);
    EffectPresetRenderer::render(source, scaleProbe, {}, 1920);
    EXPECT_DOUBLE_EQ(lastRenderScale, 160.0 / 1920);

    // Everything keyed out: the backdrop alone.
    const QImage keyed = EffectPresetRenderer::render(source, testDescriptor(keyEverything), {}, 160);
    const QColor backdrop = EffectPresetRenderer::backdropColor();
    for (const QPoint p : {QPoint(0, 0), QPoint(80, 45), QPoint(159, 89)})
        EXPECT_EQ(keyed.pixelColor(p).rgb(), backdrop.rgb());
    // A blur that spreads stays cut to the source's size.
    const EffectDescriptor blur = *EffectCatalog::descriptor(QStringLiteral("blur.gaussian"));
    EffectValues spread{{QStringLiteral("radius"), PropertyValue::fromDouble(40)},
                        {QStringLiteral("spread"), PropertyValue::fromBool(true)}};
    EXPECT_EQ(EffectPresetRenderer::render(source, blur, spread, 160).size(), source.size());
}

} // namespace
