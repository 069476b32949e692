/*
 * Builds LayerMask values and checks their defaults, JSON form, equality and the values they give
 * at a point in time. Masks go through toJson and fromJson and are then compared with ==, which
 * spans the identifier, name, flags, path and feather. Reading fills missing optional keys with
 * the constructor's defaults, while a bad key raises a DecodeError that carries the path of keys
 * leading to it. The evaluation tests assign path or feather directly and then ask pathValueAt or
 * featherValueAt, which repair unusable values on the way out and leave the stored property alone.
 */
#include "model/layer/LayerMask.h"

#include "model/DecodeFailure.h"
#include "support/Seconds.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kMaskId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// A square with the same side gives an equal path, so tests can compare against a freshly built
// one.
MaskPath square(double side)
{
    return MaskPath::rectangle({side, side});
}

Keyframe pathKey(double at, const MaskPath& path)
{
    return Keyframe(seconds(at), PropertyValue::fromMaskPath(path));
}

// A mask object with "id" and "p" plus whatever members `extra` adds.
QString maskJson(const QString& extra = QString())
{
    // The three-argument arg call fills the markers in one pass, so a percent sign inside the path
    // text would not be taken for a marker. A non-empty `extra` must begin with a comma because it
    // directly follows the path.
    const QString path = jsonText(toJson(AnimatedProperty(PropertyValue::fromMaskPath(square(10)))));
    return QStringLiteral(R"({"id": "%1", "p": %2%3})").arg(kMaskId, path, extra);
}

TEST(LayerMask, PathConstructorDefaultsAndFullJson)
{
    const MaskPath rect = MaskPath::rectangle({100, 50});
    const LayerMask mask(rect);
    EXPECT_EQ(mask.name, QStringLiteral("Mask"));
    EXPECT_TRUE(mask.isEnabled);
    EXPECT_FALSE(mask.inverted);
    EXPECT_FALSE(mask.id.isNull());
    // A second mask made from the same path gets its own identifier, so two masks with equal
    // content still compare unequal.
    EXPECT_NE(mask.id, LayerMask(rect).id);
    EXPECT_EQ(mask.path, AnimatedProperty(PropertyValue::fromMaskPath(rect)));
    EXPECT_FALSE(mask.path.isAnimated());
    EXPECT_EQ(mask.feather, AnimatedProperty::fromDouble(0));

    // Defaults are written too.
    const QJsonObject obj = toJson(mask).toObject();
    EXPECT_EQ(obj.value(QStringLiteral("id")).toString(), json::uuidText(mask.id));
    EXPECT_EQ(obj.value(QStringLiteral("n")).toString(), QStringLiteral("Mask"));
    EXPECT_EQ(obj.value(QStringLiteral("en")), QJsonValue(true));
    EXPECT_EQ(obj.value(QStringLiteral("inv")), QJsonValue(false));
    EXPECT_EQ(obj.value(QStringLiteral("p")), toJson(mask.path));
    EXPECT_EQ(obj.value(QStringLiteral("f")), toJson(AnimatedProperty::fromDouble(0)));
    // The size check catches any key added beyond the six read above.
    EXPECT_EQ(obj.size(), 6);
}

TEST(LayerMask, ReadsMissingAndNullOptionalKeysAsDefaults)
{
    // The first pass leaves the optional keys out and the second sets them to null; both must give
    // the same mask.
    for (const QString& extra : {QString(), QStringLiteral(R"(, "n": null, "en": null, "inv": null, "f": null)")}) {
        SCOPED_TRACE(extra.toStdString());
        const LayerMask mask = fromJson<LayerMask>(parseJson(maskJson(extra)));
        EXPECT_EQ(mask.id, QUuid::fromString(kMaskId));
        EXPECT_EQ(mask.name, QStringLiteral("Mask"));
        EXPECT_TRUE(mask.isEnabled);
        EXPECT_FALSE(mask.inverted);
        EXPECT_EQ(mask.path, AnimatedProperty(PropertyValue::fromMaskPath(square(10))));
        EXPECT_EQ(mask.feather, AnimatedProperty::fromDouble(0));
    }
}

TEST(LayerMask, RoundTripKeepsEveryField)
{
    LayerMask mask(square(4), QStringLiteral("Vignette"), false, true);
    mask.path =
        AnimatedProperty(PropertyValue::fromMaskPath(square(4)), {pathKey(0, square(4)), pathKey(1, square(8))});
    // The constant of -3 has to survive the trip as it is, since a negative feather is raised to 0
    // only when evaluated.
    mask.feather =
        AnimatedProperty(PropertyValue::fromDouble(-3), {Keyframe(seconds(2), PropertyValue::fromDouble(7.5))});
    // A lower-case identifier reads too.
    QJsonObject obj = toJson(mask).toObject();
    obj.insert(QStringLiteral("id"), json::uuidText(mask.id).toLower());
    // Unknown keys are ignored: the mask read back still equals the original.
    obj.insert(QStringLiteral("unknown"), 42);
    const LayerMask read = fromJson<LayerMask>(obj);
    EXPECT_EQ(read, mask);
    EXPECT_EQ(hashOf(read), hashOf(mask));
}

TEST(LayerMask, ReadingFailures)
{
    const QString path = jsonText(toJson(AnimatedProperty(PropertyValue::fromMaskPath(square(10)))));
    // Every entry holds the JSON text, the expected kind of error and the key path from the
    // outermost key inwards. A null in a required key counts as missing. Text that is no
    // identifier is corrupted data, because its JSON type is right, whereas 1 for a flag is a type
    // mismatch and is not read as true.
    expectDecodeFailures<LayerMask>({
        {QStringLiteral(R"({"p": %1})").arg(path), DecodeError::Kind::KeyNotFound, {QStringLiteral("id")}},
        {QStringLiteral(R"({"id": null, "p": %1})").arg(path), DecodeError::Kind::KeyNotFound, {QStringLiteral("id")}},
        {QStringLiteral(R"({"id": "not-an-id", "p": %1})").arg(path),
         DecodeError::Kind::DataCorrupted,
         {QStringLiteral("id")}},
        {QStringLiteral(R"({"id": "%1"})").arg(kMaskId), DecodeError::Kind::KeyNotFound, {QStringLiteral("p")}},
        {QStringLiteral(R"({"id": "%1", "p": null})").arg(kMaskId),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("p")}},
        {maskJson(QStringLiteral(R"(, "inv": "yes")")), DecodeError::Kind::TypeMismatch, {QStringLiteral("inv")}},
        {maskJson(QStringLiteral(R"(, "en": 1)")), DecodeError::Kind::TypeMismatch, {QStringLiteral("en")}},
        {maskJson(QStringLiteral(R"(, "n": 5)")), DecodeError::Kind::TypeMismatch, {QStringLiteral("n")}},
        {maskJson(QStringLiteral(R"(, "f": 5)")), DecodeError::Kind::TypeMismatch, {QStringLiteral("f")}},
        {maskJson(QStringLiteral(R"(, "f": {"b": {"t": "nope", "v": 1}})")),
         DecodeError::Kind::DataCorrupted,
         {QStringLiteral("f"), QStringLiteral("b"), QStringLiteral("t")}},
        {QStringLiteral("[1, 2]"), DecodeError::Kind::TypeMismatch, {}},
    });
}

TEST(LayerMask, FeatherNeverBelowZeroAndZeroWhenNotANumber)
{
    struct Case {
        PropertyValue value;
        double expected;
    };
    // An integer counts as a number, so 3 stays 3. Text and a mask path have no numeric value and
    // give 0.
    const Case cases[] = {
        {PropertyValue::fromDouble(-5), 0},          {PropertyValue::fromDouble(12.5), 12.5},
        {PropertyValue::fromInteger(3), 3},          {PropertyValue::fromText(QStringLiteral("soft")), 0},
        {PropertyValue::fromMaskPath(square(2)), 0},
    };
    for (const Case& c : cases) {
        LayerMask mask(square(1));
        mask.feather = AnimatedProperty(c.value);
        EXPECT_EQ(mask.featherValueAt(seconds(0)), c.expected);
    }

    // Keyframed feathers pass below 0 on the way and are clamped there only.
    LayerMask mask(square(1));
    mask.feather = AnimatedProperty(
        PropertyValue::fromDouble(0),
        {Keyframe(seconds(0), PropertyValue::fromDouble(-10)), Keyframe(seconds(1), PropertyValue::fromDouble(10))});
    // The feather runs from -10 to 10 over one second, so it is -5 here and gives 0, then 5 at
    // 0.75 s. Raising the first key to 0 beforehand would give 2.5 and 7.5 instead.
    EXPECT_EQ(mask.featherValueAt(seconds(0.25)), 0);
    EXPECT_DOUBLE_EQ(mask.featherValueAt(seconds(0.75)), 5);
    EXPECT_EQ(mask.feather.keyframes.front().value, PropertyValue::fromDouble(-10));
}

TEST(LayerMask, PathInterpolatesBetweenKeyframesAndHoldsTheEnds)
{
    const MaskPath from = square(10);
    const MaskPath to = square(30);
    // The constant side of 99 matches neither key, so an evaluation that wrongly used the constant
    // would show up.
    LayerMask mask(square(99));
    mask.path.setKeyframes({pathKey(1, from), pathKey(3, to)});

    EXPECT_EQ(mask.pathValueAt(seconds(0)), from);
    EXPECT_EQ(mask.pathValueAt(seconds(1)), from);
    EXPECT_EQ(mask.pathValueAt(seconds(2)), from.interpolated(to, 0.5));
    // Halfway between the keys at 1 s and 3 s the side is 10 + 0.5 * 20 = 20.
    EXPECT_EQ(mask.pathValueAt(seconds(2)), square(20));
    EXPECT_EQ(mask.pathValueAt(seconds(3)), to);
    EXPECT_EQ(mask.pathValueAt(seconds(10)), to);
}

TEST(LayerMask, PathFallsBackToConstantThenToEmptyClosedPath)
{
    // Keyframes that hold no mask path fall back to the constant path.
    LayerMask mask(square(5));
    mask.path.setKeyframes({Keyframe(seconds(0), PropertyValue::fromDouble(1))});
    EXPECT_EQ(mask.pathValueAt(seconds(0)), square(5));

    // Nothing that is a mask path at all: the empty closed path.
    mask.path = AnimatedProperty(PropertyValue::fromDouble(3));
    const MaskPath empty = mask.pathValueAt(seconds(0));
    EXPECT_TRUE(empty.closed);
    EXPECT_TRUE(empty.vertices.empty());

    // An open, empty constant path is a mask path and is returned as such.
    mask.path = AnimatedProperty(PropertyValue::fromMaskPath(MaskPath(false)));
    // The fallback path is closed, so an open result proves that the stored path itself came back.
    EXPECT_FALSE(mask.pathValueAt(seconds(0)).closed);
}

TEST(LayerMask, EqualityCoversEveryField)
{
    const LayerMask base(square(3), QStringLiteral("A"));
    // Copies keep the identifier of `base`, so each variant differs in exactly one field. A new
    // field in LayerMask needs a further variant and a larger count here.
    std::vector<LayerMask> variants(6, base);
    variants[0].id = QUuid::createUuid();
    variants[1].name = QStringLiteral("B");
    variants[2].isEnabled = false;
    variants[3].inverted = true;
    variants[4].path = AnimatedProperty(PropertyValue::fromMaskPath(square(4)));
    variants[5].feather = AnimatedProperty::fromDouble(1);
    LayerMask copy = base;
    EXPECT_EQ(copy, base);
    EXPECT_EQ(hashOf(copy), hashOf(base));
    for (const LayerMask& v : variants) {
        EXPECT_NE(v, base);
        EXPECT_NE(hashOf(v), hashOf(base));
    }
}

} // namespace
