/*
 * Checks what a Layer holds after construction, how it is written to and read from JSON, and what
 * it answers about audio and its display name. Construction and reading differ on purpose in one
 * default: a new layer takes the label colour suggested for its content, while JSON without a
 * colour gives none. Writing drops some optional keys at their defaults, so several tests read the
 * object back to prove that nothing was lost. The helpers textLayer and minimalJson supply the
 * starting points that the tests then vary.
 */
#include "model/layer/Layer.h"
#include "model/project/QMProject.h"

#include "model/DecodeFailure.h"
#include "support/Seconds.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The range is given as a start and a duration, so this layer runs from 1 s to 5 s.
Layer textLayer()
{
    return Layer(QStringLiteral("Title"), LayerContent::text(TextContent()), QMTimeRange(seconds(1), seconds(4)));
}

const QString kId = QStringLiteral("6F1C2B0A-93D4-4C1E-8A77-0123456789AB");

// Holds only an identifier, name, content and time range. Times are a value over a timescale, so
// 600000 over 600000 is one second. A non-empty `extra` must begin with a comma, as it is placed
// just before the closing brace.
QString minimalJson(const QString& extra = {})
{
    return QStringLiteral(
               R"({"id":"%1","n":"L","c":%2,"tr":{"s":{"v":0,"ts":600000},"d":{"v":600000,"ts":600000}}%3})")
        .arg(kId, jsonText(toJson(LayerContent::text(TextContent()))), extra);
}

TEST(Layer, InitialiserDefaultsAndSuggestedLabel)
{
    const Layer layer = textLayer();
    EXPECT_FALSE(layer.id.isNull());
    EXPECT_TRUE(layer.isEnabled);
    EXPECT_TRUE(layer.usesSourceAudio);
    EXPECT_EQ(layer.labelColor, suggestedLabelColor(LayerKind::text));
    EXPECT_EQ(layer.textReveal, AnimatedProperty::fromDouble(100));
    EXPECT_EQ(layer.crop, LayerCrop::zero());
    // A colour passed to the constructor wins over the suggested one.
    EXPECT_EQ(Layer(QStringLiteral("x"), LayerContent::text(TextContent()), {}, LayerLabelColor::purple).labelColor,
              LayerLabelColor::purple);
}

TEST(Layer, MinimalJsonReadsEveryDefault)
{
    const Layer layer = fromJson<Layer>(parseJson(minimalJson()));
    EXPECT_EQ(layer.id, QUuid::fromString(kId));
    EXPECT_EQ(layer.labelColor, LayerLabelColor::none); // not the suggested colour
    // The colour and identifier are passed in because the constructor would otherwise choose a
    // suggested colour and a new identifier, and the comparison would fail.
    Layer expected(QStringLiteral("L"), LayerContent::text(TextContent()), QMTimeRange(seconds(0), seconds(1)),
                   LayerLabelColor::none, layer.id);
    EXPECT_EQ(layer, expected);

    // Null in an optional key reads the same as a missing key.
    const Layer nullEnabled = fromJson<Layer>(parseJson(minimalJson(QStringLiteral(R"(,"en":null,"pid":null)"))));
    EXPECT_TRUE(nullEnabled.isEnabled);
    EXPECT_FALSE(nullEnabled.parentLayerID.has_value());
}

TEST(Layer, WritesOptionalKeysOnlyWhenNeeded)
{
    Layer layer = textLayer();
    QJsonObject obj = toJson(layer).toObject();
    for (const char* key : {"pid", "trk", "trv", "xfi", "xfo"})
        EXPECT_FALSE(obj.contains(QString::fromUtf8(key))) << key;
    // Lists behave differently from the keys above: they are written even when empty.
    for (const char* key : {"msk", "fx", "mk"})
        EXPECT_TRUE(obj.value(QString::fromUtf8(key)).isArray()
                    && obj.value(QString::fromUtf8(key)).toArray().isEmpty())
            << key;
    EXPECT_EQ(obj.value(QStringLiteral("lc")).toString(), rawValue(suggestedLabelColor(LayerKind::text)));
    EXPECT_EQ(fromJson<Layer>(obj), layer);

    layer.crossfadeOut = true;
    layer.parentLayerID = QUuid::createUuid();
    layer.trackID = QUuid::createUuid();
    obj = toJson(layer).toObject();
    // Only the crossfade flag that is set gets a key; the other one stays out of the object.
    EXPECT_EQ(obj.value(QStringLiteral("xfo")), QJsonValue(true));
    EXPECT_FALSE(obj.contains(QStringLiteral("xfi")));
    EXPECT_EQ(obj.value(QStringLiteral("pid")).toString(), json::uuidText(*layer.parentLayerID));
    EXPECT_EQ(fromJson<Layer>(obj), layer);

    // The reveal is left out only when it is a plain constant 100. The third entry has the same
    // value but also a keyframe, so it must be written or the keyframe would be lost.
    struct Reveal {
        AnimatedProperty property;
        bool written;
    } reveals[] = {
        {AnimatedProperty::fromDouble(100), false},
        {AnimatedProperty::fromDouble(40), true},
        {AnimatedProperty(PropertyValue::fromDouble(100), {Keyframe(seconds(1), PropertyValue::fromDouble(100))}),
         true},
    };
    for (const Reveal& r : reveals) {
        Layer l = textLayer();
        l.textReveal = r.property;
        const QJsonObject o = toJson(l).toObject();
        EXPECT_EQ(o.contains(QStringLiteral("trv")), r.written);
        EXPECT_EQ(fromJson<Layer>(o), l);
    }
}

TEST(Layer, FullRoundTrip)
{
    Layer layer(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()), QMTimeRange(seconds(2), seconds(8)));
    layer.sourceStart = seconds(1.5);
    layer.isLocked = layer.isSolo = layer.isExpandedInTimeline = true;
    layer.usesSourceAudio = false;
    layer.fadeIn = seconds(0.5);
    // A third of a second has no finite decimal form, so it matters that the value and timescale
    // are kept as a pair.
    layer.fadeOut = QMTime(1, 3);
    layer.blendMode = QMBlendMode::screen;
    layer.transform.position.upsertKeyframe(PropertyValue::fromPoint({10, 20}), seconds(3), std::nullopt,
                                            std::nullopt);
    layer.crop.left = AnimatedProperty::fromDouble(12);
    layer.masks.push_back(LayerMask(MaskPath::ellipse({100, 50})));
    layer.effects.push_back(EffectInstance(QStringLiteral("blur")));
    layer.audio.isMuted = true;
    layer.markers.push_back(Marker(seconds(4), QStringLiteral("Beat")));
    layer.crossfadeIn = true;
    const Layer read = fromJson<Layer>(toJson(layer));
    EXPECT_EQ(read, layer);
    EXPECT_EQ(hashOf(read), hashOf(layer));
}

TEST(Layer, RejectsBadInput)
{
    // The first two entries also fix the order of reading. The bad identifier is reported although
    // the name is missing too, and the missing name is reported although the content and time
    // range are empty objects. Blend mode names are case-sensitive, so "Screen" is corrupted data.
    // Once "trv" is present, its own "b" key is required.
    expectDecodeFailures<Layer>({
        {QStringLiteral(R"({"id":"x"})"), DecodeError::Kind::DataCorrupted, {QStringLiteral("id")}},
        {QStringLiteral(R"({"id":"%1","c":{},"tr":{}})").arg(kId),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("n")}},
        {minimalJson(QStringLiteral(R"(,"en":"yes")")), DecodeError::Kind::TypeMismatch, {QStringLiteral("en")}},
        {minimalJson(QStringLiteral(R"(,"bm":"Screen")")), DecodeError::Kind::DataCorrupted, {QStringLiteral("bm")}},
        {minimalJson(QStringLiteral(R"(,"msk":{})")), DecodeError::Kind::TypeMismatch, {QStringLiteral("msk")}},
        {minimalJson(QStringLiteral(R"(,"trv":{"k":[]})")),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("trv"), QStringLiteral("b")}},
    });
}

TEST(Layer, ContributesAudio)
{
    const QUuid asset = QUuid::createUuid();
    // The source audio switch matters for video only: audio and nested compositions contribute
    // with it turned off. Muting silences a layer whatever its switch says. Image, text and
    // adjustment layers contribute nothing even with the switch on and no mute.
    struct Case {
        LayerContent content;
        bool usesSourceAudio;
        bool muted;
        bool expected;
    } cases[] = {
        {LayerContent::video(asset), true, false, true},
        {LayerContent::video(asset), false, false, false},
        {LayerContent::audio(asset), false, false, true},
        {LayerContent::precomposition(asset), false, false, true},
        {LayerContent::audio(asset), true, true, false},
        {LayerContent::image(asset), true, false, false},
        {LayerContent::text(TextContent()), true, false, false},
        {LayerContent::adjustment({10, 10}), true, false, false},
    };
    for (const Case& c : cases) {
        Layer layer(QStringLiteral("L"), c.content, {});
        layer.usesSourceAudio = c.usesSourceAudio;
        layer.audio.isMuted = c.muted;
        EXPECT_EQ(layer.contributesAudio(), c.expected) << rawValue(c.content.kind()).toStdString();
    }
}

TEST(Layer, DisplayNameOfNestedComposition)
{
    QMProject project;
    Composition nested;
    nested.name = QStringLiteral("Intro");
    project.compositions.push_back(nested);
    // The layer refers to the composition by identifier, so its name is looked up in the project
    // handed to displayName.
    const Layer layer(QStringLiteral("Own"), LayerContent::precomposition(nested.id), {});
    EXPECT_EQ(layer.displayName(project), QStringLiteral("Intro"));
    project.compositions.clear();
    // With the composition gone from the project the lookup finds nothing, and the layer's own
    // name is used.
    EXPECT_EQ(layer.displayName(project), QStringLiteral("Own"));
    EXPECT_EQ(textLayer().displayName(project), QStringLiteral("Title"));
}

TEST(Layer, EqualityCoversDisplayFlagsAndReveal)
{
    const Layer a = textLayer();
    Layer b = a;
    b.isExpandedInTimeline = true;
    EXPECT_NE(a, b);
    // Starting again from `a` undoes the flag, so the next comparison depends on the reveal alone.
    b = a;
    b.textReveal = AnimatedProperty::fromDouble(99);
    EXPECT_NE(a, b);
}

} // namespace
