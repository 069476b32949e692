/*
 * Checks how LayerFactory turns media, generated content, nested compositions and detached audio
 * into layers: their length, in-point, scale, position, name and label colour. The tests call it
 * with a shared 10 s composition, or with a copy that already holds layers, and inspect the layer
 * it returns. The factory does not insert that layer, so a test that needs it in the composition
 * does so itself. The tests also fix a difference near the composition's end: media keeps its
 * whole length there, whereas generated layers shrink to one frame.
 */
#include "document/LayerFactory.h"

#include "model/project/ProjectDefaults.h"
#include "support/Seconds.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The default size equals the shared composition's, so a test that gives no size gets a picture
// that needs no scaling.
MediaAsset assetOf(MediaKind kind, double durationSeconds, QMSize size = QMSize(1920, 1080))
{
    return MediaAsset{
        .name = QStringLiteral("Clip"), .kind = kind, .duration = seconds(durationSeconds), .naturalSize = size};
}

// The scale is in percent for each axis, so 100 leaves the picture at its own size.
QMPoint scaleOf(const Layer& layer)
{
    return layer.transform.scale.pointValueAt(QMTime::zero);
}

QMPoint positionOf(const Layer& layer)
{
    return layer.transform.position.pointValueAt(QMTime::zero);
}

// 1920 × 1080, 30 fps, 10 s.
const Composition composition = Composition::make({});

// Two limits shape the length: what the source has left after the in-point, and the room up to the
// composition's end. The still length steps in where the source gives no usable length.
TEST(LayerFactoryTest, MediaLayerLengthAndInPoint)
{
    struct Case {
        const char* what;
        MediaKind kind;
        double assetSeconds;
        double start;
        double sourceStart;
        std::optional<double> sourceDuration;
        double expectedDuration;
        double expectedSourceStart;
    };
    // Read from the defaults so that the table follows them. The rows do assume a value of at
    // least 3 s, since the still placed at 7 s must reach the end at 10 s.
    const double stillSeconds = ProjectDefaults::stillDuration().seconds();
    // With 8 s of source and an in-point of 2 s, 6 s are left, so a request for 100 s gives 6. A
    // 20 s video at 4 s has 10 − 4 = 6 s of room and is cut to that. At 9.99 s the room is 0.01 s,
    // less than a frame of 1/30 s, so no cut is made and 20 s stay. An in-point of 30 s is held at
    // the source's end, 10 s, which leaves nothing, so the still length is used.
    const Case cases[] = {
        {"still ignores its source length", MediaKind::image, 2, 0, 0, 2, stillSeconds, 0},
        {"still is cut at the end", MediaKind::image, 5, 7, 0, std::nullopt, 3, 0},
        {"still always starts its source at zero", MediaKind::image, 5, 0, 3, std::nullopt, stillSeconds, 0},
        {"video without a stored length", MediaKind::video, 0, 0, 0, std::nullopt, stillSeconds, 0},
        {"in-point past the source end", MediaKind::video, 10, 0, 30, std::nullopt, stillSeconds, 10},
        {"negative in-point", MediaKind::video, 8, 0, -2, std::nullopt, 8, 0},
        {"negative source length", MediaKind::video, 8, 0, 0, -1, stillSeconds, 0},
        {"source length within the asset", MediaKind::video, 20, 1, 3, 4, 4, 3},
        {"source length beyond the asset", MediaKind::audio, 8, 0, 2, 100, 6, 2},
        {"cut at the composition end", MediaKind::video, 20, 4, 0, std::nullopt, 6, 0},
        {"less than a frame of room keeps the whole length", MediaKind::video, 20, 9.99, 0, std::nullopt, 20, 0},
        {"exactly one frame of room keeps the whole length", MediaKind::video, 20, 10 - 1.0 / 30, 0, std::nullopt, 20,
         0},
        {"start past the end", MediaKind::video, 20, 12, 0, std::nullopt, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MediaAsset media = assetOf(c.kind, c.assetSeconds);
        // No length at all means as much as the source has left, which differs from a given length
        // of −1 s: that one falls back to the still length.
        const std::optional<QMTime> sourceDuration =
            c.sourceDuration ? std::optional(seconds(*c.sourceDuration)) : std::nullopt;
        const Layer layer =
            LayerFactory::layer(media, composition, seconds(c.start), seconds(c.sourceStart), sourceDuration);
        // The start is taken as given, even at 12 s, past the composition's end.
        EXPECT_EQ(layer.timeRange.start, seconds(c.start));
        // Compared with a tolerance because table values such as 10 − 1/30 have no exact form as a
        // double.
        EXPECT_NEAR(layer.timeRange.duration.seconds(), c.expectedDuration, 1e-9);
        EXPECT_NEAR(layer.sourceStart.seconds(), c.expectedSourceStart, 1e-9);
    }
}

TEST(LayerFactoryTest, MediaLayerContentAndFit)
{
    Composition withClip = composition;
    withClip.layers.push_back(Layer(QStringLiteral("Clip"), LayerContent::solid(SolidContent({10, 10})),
                                    QMTimeRange(QMTime::zero, seconds(1))));

    // Twice the composition in both directions: 1920 / 3840 = 1080 / 2160 = 0.5, hence a scale of
    // 50.
    const MediaAsset big = assetOf(MediaKind::video, 20, QMSize(3840, 2160));
    const Layer video = LayerFactory::layer(big, withClip, QMTime::zero);
    EXPECT_EQ(video.content, LayerContent::video(big.id));
    EXPECT_EQ(video.name, QStringLiteral("Clip")); // footage keeps the asset's name, even when taken
    EXPECT_EQ(scaleOf(video), QMPoint(50, 50));
    EXPECT_EQ(positionOf(video), QMPoint(960, 540));
    EXPECT_EQ(video.labelColor, suggestedLabelColor(LayerKind::video));
    EXPECT_TRUE(video.usesSourceAudio);
    // The factory chooses no track for the layer.
    EXPECT_FALSE(video.trackID.has_value());

    // Tall content fits by its height; small content is never scaled up.
    EXPECT_EQ(
        scaleOf(LayerFactory::layer(assetOf(MediaKind::video, 5, QMSize(1080, 2160)), composition, QMTime::zero)),
        QMPoint(50, 50));
    // The smaller ratio decides. For the tall clip above, 1920 / 1080 = 1.78 and 1080 / 2160 = 0.5
    // give 50. Here 1920 / 640 = 3 and 1080 / 480 = 2.25 would allow enlarging, but the scale
    // stops at 100.
    const MediaAsset small = assetOf(MediaKind::image, 5, QMSize(640, 480));
    const Layer image = LayerFactory::layer(small, composition, QMTime::zero);
    EXPECT_EQ(image.content, LayerContent::image(small.id));
    EXPECT_EQ(scaleOf(image), QMPoint(100, 100));
    EXPECT_EQ(positionOf(image), QMPoint(960, 540));

    // No picture size: centred at the default scale. Audio: the default transform.
    const Layer sizeless =
        LayerFactory::layer(assetOf(MediaKind::video, 5, QMSize(0, 720)), composition, QMTime::zero);
    // One empty side is enough to skip the fit: with a width of 0 there is no ratio to scale by.
    EXPECT_EQ(sizeless.transform, LayerTransform::centered(composition.size));
    // This asset carries the default 1920 × 1080 size as well, so it is the kind, not a missing
    // size, that keeps audio from being centred.
    const MediaAsset sound = assetOf(MediaKind::audio, 5);
    const Layer audio = LayerFactory::layer(sound, composition, QMTime::zero);
    EXPECT_EQ(audio.content, LayerContent::audio(sound.id));
    EXPECT_EQ(audio.transform, LayerTransform());
}

TEST(LayerFactoryTest, GeneratedLayersFillTheCompositionFromTheirStart)
{
    const QMTime start = seconds(2);
    const Layer text = LayerFactory::textLayer(composition, start);
    ASSERT_NE(text.content.textContent(), nullptr);
    // 8 % of 1080. The comparison allows for rounding, as 86.4 has no exact binary form.
    EXPECT_DOUBLE_EQ(text.content.textContent()->fontSize, 86.4);
    EXPECT_EQ(text.content.textContent()->string, QStringLiteral("Text"));
    EXPECT_EQ(text.name, QStringLiteral("Text"));

    const Layer shape = LayerFactory::shapeLayer(ShapeContent::ShapeType::star, composition, start);
    ASSERT_NE(shape.content.shapeContent(), nullptr);
    ShapeContent expectedShape;
    expectedShape.type = ShapeContent::ShapeType::star;
    // Both sides are 40 % of the composition's shorter side: 0.4 × 1080 = 432.
    expectedShape.size = QMSize(432, 432);
    EXPECT_EQ(*shape.content.shapeContent(), expectedShape);
    EXPECT_EQ(shape.name, QStringLiteral("Star"));

    const QMColor orange(1, 0.5, 0, 1);
    const Layer solid = LayerFactory::solidLayer(orange, composition, start);
    EXPECT_EQ(solid.content, LayerContent::solid(SolidContent(orange, composition.size)));
    EXPECT_EQ(solid.name, QStringLiteral("Solid"));

    const Layer adjustment = LayerFactory::adjustmentLayer(composition, start);
    EXPECT_EQ(adjustment.content, LayerContent::adjustment(composition.size));
    EXPECT_EQ(adjustment.name, QStringLiteral("Adjustment"));

    // What the four kinds have in common. From the start at 2 s to the composition's end at 10 s
    // makes 8 s.
    for (const Layer* layer : {&text, &shape, &solid, &adjustment}) {
        SCOPED_TRACE(layer->name.toStdString());
        EXPECT_EQ(layer->timeRange, QMTimeRange(start, seconds(8)));
        EXPECT_EQ(layer->sourceStart, QMTime::zero);
        EXPECT_EQ(layer->transform, LayerTransform::centered(composition.size));
        EXPECT_EQ(layer->labelColor, suggestedLabelColor(layer->kind()));
    }

    // A small composition: the smallest font size; a side of 40 % of the shorter side.
    const Composition small = Composition::make({.size = QMSize(200, 300)});
    EXPECT_EQ(LayerFactory::textLayer(small, QMTime::zero).content.textContent()->fontSize, 24);
    EXPECT_EQ(
        LayerFactory::shapeLayer(ShapeContent::ShapeType::ellipse, small, QMTime::zero).content.shapeContent()->size,
        QMSize(80, 80));
}

TEST(LayerFactoryTest, GeneratedLayersStartedInTheLastFrameLastOneFrame)
{
    const QMTime frame = composition.minimumLayerDuration();
    // The room left is one frame, nothing and −5 s. One frame is the lower limit, so no layer gets
    // a zero or negative length.
    for (const QMTime& start : {composition.duration - frame, composition.duration, seconds(15)}) {
        SCOPED_TRACE(start.description().toStdString());
        EXPECT_EQ(LayerFactory::textLayer(composition, start).timeRange.duration, frame);
        EXPECT_EQ(LayerFactory::adjustmentLayer(composition, start).timeRange.duration, frame);
    }
}

TEST(LayerFactoryTest, GeneratedNamesAreNumberedInTheComposition)
{
    Composition target = composition;
    // The layers have to be inserted, because the number comes from the names already present in
    // the composition passed in.
    target.insert(LayerFactory::shapeLayer(ShapeContent::ShapeType::rectangle, target, QMTime::zero));
    target.insert(LayerFactory::textLayer(target, QMTime::zero));
    EXPECT_EQ(LayerFactory::shapeLayer(ShapeContent::ShapeType::rectangle, target, QMTime::zero).name,
              QStringLiteral("Rectangle 2"));
    // Numbers go by name: two other layers are present, yet the first line gets none.
    EXPECT_EQ(LayerFactory::shapeLayer(ShapeContent::ShapeType::line, target, QMTime::zero).name,
              QStringLiteral("Line"));
    EXPECT_EQ(LayerFactory::textLayer(target, QMTime::zero).name, QStringLiteral("Text 2"));
}

TEST(LayerFactoryTest, NestedCompositionLayer)
{
    Composition host = composition;
    Composition nested =
        Composition::make({.name = QStringLiteral("Intro"), .size = QMSize(3840, 2160), .duration = seconds(4)});
    host.insert(Layer(QStringLiteral("Intro"), LayerContent::precomposition(nested.id),
                      QMTimeRange(QMTime::zero, seconds(4))));

    // The Intro already in the host makes this one "Intro 2", unlike footage, which keeps a name
    // that is taken. The 4 s from 1 s on end at 5 s, well inside the host, so nothing is cut.
    const Layer layer = LayerFactory::precompositionLayer(nested.id, nested, host, seconds(1));
    EXPECT_EQ(layer.content, LayerContent::precomposition(nested.id));
    EXPECT_EQ(layer.name, QStringLiteral("Intro 2"));
    EXPECT_EQ(layer.timeRange, QMTimeRange(seconds(1), seconds(4)));
    EXPECT_EQ(scaleOf(layer), QMPoint(50, 50));
    EXPECT_EQ(positionOf(layer), QMPoint(960, 540));

    // Cut at the host's end, unless it starts in the host's last frame.
    EXPECT_EQ(LayerFactory::precompositionLayer(nested.id, nested, host, seconds(8)).timeRange.duration, seconds(2));
    // With no room left at 10 s the whole 4 s are kept, as for media.
    EXPECT_EQ(LayerFactory::precompositionLayer(nested.id, nested, host, seconds(10)).timeRange.duration, seconds(4));

    // A nested composition without length still gives a layer of one host frame.
    nested.duration = QMTime::zero;
    EXPECT_EQ(LayerFactory::precompositionLayer(nested.id, nested, host, QMTime::zero).timeRange.duration,
              host.minimumLayerDuration());
}

TEST(LayerFactoryTest, DetachedAudioCopiesTimingAndSound)
{
    Layer source(QStringLiteral("Intro"), LayerContent::video(QUuid::createUuid()),
                 QMTimeRange(seconds(2), seconds(3)));
    // These settings differ from a new layer's, so the checks below can tell a copied value from a
    // default one.
    source.sourceStart = seconds(1.5);
    source.fadeIn = seconds(0.5);
    source.audio.isMuted = true;
    source.audio.normalizeGain = 2.5;
    source.audio.volume.setKeyframes({Keyframe(seconds(2), PropertyValue::fromDouble(0.5))});
    source.transform = LayerTransform::centered({100, 100});
    source.isSolo = true;

    // The sound refers to the asset passed in, not to the one the source's video uses.
    const QUuid assetID = QUuid::createUuid();
    const Layer audio = LayerFactory::detachedAudioLayer(source, assetID);
    EXPECT_EQ(audio.name, QStringLiteral("Intro Audio"));
    EXPECT_EQ(audio.content, LayerContent::audio(assetID));
    EXPECT_EQ(audio.timeRange, source.timeRange);
    EXPECT_EQ(audio.sourceStart, source.sourceStart);
    // Mute, gain and volume keyframes come along as a whole. The keyframe at 2 s still falls on
    // the layer's start, because the time range is the same.
    EXPECT_EQ(audio.audio, source.audio);
    EXPECT_NE(audio.id, source.id);
    // The fade, the solo state and the transform are not taken over; they start from their
    // defaults.
    EXPECT_EQ(audio.fadeIn, QMTime::zero);
    EXPECT_FALSE(audio.isSolo);
    EXPECT_EQ(audio.transform, LayerTransform());
    EXPECT_EQ(audio.labelColor, suggestedLabelColor(LayerKind::audio));
}

} // namespace
