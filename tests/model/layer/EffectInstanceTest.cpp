/*
 * Checks how an effect instance is built, compared, and turned into JSON and back. It is stored
 * under the keys id, e, on and p: the first two are required, while on and p fall back to enabled
 * and an empty parameter map. Each parameter is itself an animated property, so its own JSON form
 * and decode errors show through the effect's. The tests share only constants and small helpers,
 * so they do not depend on run order.
 */
#include "model/layer/EffectInstance.h"

#include "model/DecodeFailure.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kEffectId = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

// Gives the JSON text of a property that holds one constant value, ready to be spliced into a
// larger JSON string as a parameter entry.
QString constantDouble(double v)
{
    return jsonText(toJson(AnimatedProperty::fromDouble(v)));
}

TEST(EffectInstance, NewInstanceIsEnabledEmptyAndWrittenInFull)
{
    const EffectInstance effect(QStringLiteral("blur.gaussian"));
    EXPECT_FALSE(effect.id.isNull());
    // Without an id argument each construction makes a fresh one, so two instances of the same
    // effect differ.
    EXPECT_NE(effect.id, EffectInstance(QStringLiteral("blur.gaussian")).id);
    EXPECT_EQ(effect.effectID, QStringLiteral("blur.gaussian"));
    EXPECT_TRUE(effect.isEnabled);
    EXPECT_TRUE(effect.parameters.empty());
    EXPECT_FALSE(effect.isAnimated());

    const QJsonObject obj = toJson(effect).toObject();
    EXPECT_EQ(obj.value(QStringLiteral("id")).toString(), json::uuidText(effect.id));
    EXPECT_EQ(obj.value(QStringLiteral("e")).toString(), QStringLiteral("blur.gaussian"));
    EXPECT_EQ(obj.value(QStringLiteral("on")), QJsonValue(true));
    // toObject() on a missing value also gives an empty object, so the emptiness check below would
    // pass without the key. This assertion proves that an empty map is really written.
    ASSERT_TRUE(obj.value(QStringLiteral("p")).isObject());
    EXPECT_TRUE(obj.value(QStringLiteral("p")).toObject().isEmpty());
}

TEST(EffectInstance, ReadsDefaultsForMissingOrNullOptionalKeys)
{
    // The first pass leaves on and p out altogether, the second sets both to null; the two must
    // read alike.
    for (const QString& extra : {QString(), QStringLiteral(R"(, "on": null, "p": null)")}) {
        SCOPED_TRACE(extra.toStdString());
        const EffectInstance effect = fromJson<EffectInstance>(
            parseJson(QStringLiteral(R"({"id": "%1", "e": "color.invert"%2})").arg(kEffectId, extra)));
        EXPECT_EQ(effect.id, QUuid::fromString(kEffectId));
        EXPECT_EQ(effect.effectID, QStringLiteral("color.invert"));
        EXPECT_TRUE(effect.isEnabled);
        EXPECT_TRUE(effect.parameters.empty());
    }
}

TEST(EffectInstance, DisabledAndUnknownParametersSurviveARoundTrip)
{
    // The multi-argument arg() fills all the places in one pass, so inserted property text is not
    // scanned again for place markers.
    const QString text = QStringLiteral(R"({"id": "%1", "e": "no.such.effect", "on": false,
        "p": {"radius": %2, "madeUp": %3}, "extra": [1]})")
                             .arg(kEffectId, constantDouble(12), constantDouble(-1));
    const EffectInstance effect = fromJson<EffectInstance>(parseJson(text));
    EXPECT_FALSE(effect.isEnabled);
    // Stops the test if the entry was dropped, because at() throws on a missing key.
    ASSERT_EQ(effect.parameters.count(QStringLiteral("madeUp")), 1u);
    EXPECT_EQ(effect.parameters.at(QStringLiteral("madeUp")), AnimatedProperty::fromDouble(-1));
    EXPECT_EQ(effect.parameters.at(QStringLiteral("radius")), AnimatedProperty::fromDouble(12));

    const QJsonObject written = toJson(effect).toObject();
    // Comparing with a QJsonValue needs a stored false; toBool() would also give false for a
    // missing key.
    EXPECT_EQ(written.value(QStringLiteral("on")), QJsonValue(false));
    EXPECT_EQ(written.value(QStringLiteral("p")).toObject().keys(),
              QStringList({QStringLiteral("madeUp"), QStringLiteral("radius")}));
    // Unknown parameters inside p are kept, but an unknown key beside p is dropped on reading. The
    // round trip therefore preserves the instance, not the original text.
    EXPECT_FALSE(written.contains(QStringLiteral("extra")));
    EXPECT_EQ(fromJson<EffectInstance>(written), effect);
}

TEST(EffectInstance, AnimatedOnceAnyParameterHasAKeyframe)
{
    EffectInstance effect(QStringLiteral("blur.gaussian"));
    effect.parameters.emplace(QStringLiteral("radius"), AnimatedProperty::fromDouble(4));
    effect.parameters.emplace(QStringLiteral("tint"), AnimatedProperty::fromColor(QMColor::white));
    EXPECT_FALSE(effect.isAnimated());

    // One keyframe on one of the two parameters is enough; radius stays constant.
    effect.parameters.at(QStringLiteral("tint")).addKeyframe(QMTime::fromSeconds(1));
    EXPECT_TRUE(effect.isAnimated());

    // The keyframe and its value come back after writing and reading.
    const EffectInstance read = fromJson<EffectInstance>(toJson(effect));
    EXPECT_EQ(read, effect);
    EXPECT_TRUE(read.isAnimated());
}

TEST(EffectInstance, EqualityAndHashIgnoreInsertionOrder)
{
    const QUuid id = QUuid::createUuid();
    // Both get the same id explicitly, since generated ids would make them unequal whatever their
    // parameters.
    EffectInstance a(QStringLiteral("fx"), true, {}, id);
    EffectInstance b(QStringLiteral("fx"), true, {}, id);
    a.parameters.emplace(QStringLiteral("x"), AnimatedProperty::fromDouble(1));
    a.parameters.emplace(QStringLiteral("y"), AnimatedProperty::fromDouble(2));
    b.parameters.emplace(QStringLiteral("y"), AnimatedProperty::fromDouble(2));
    b.parameters.emplace(QStringLiteral("x"), AnimatedProperty::fromDouble(1));
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashOf(a), hashOf(b));

    // The copies keep the id of a, so each variant below differs from it in one member.
    std::vector<EffectInstance> variants(5, a);
    variants[0].id = QUuid::createUuid();
    variants[1].effectID = QStringLiteral("fy");
    variants[2].isEnabled = false;
    variants[3].parameters.at(QStringLiteral("x")) = AnimatedProperty::fromDouble(3);
    // Same values under swapped names.
    variants[4].parameters = {{QStringLiteral("x"), AnimatedProperty::fromDouble(2)},
                              {QStringLiteral("y"), AnimatedProperty::fromDouble(1)}};
    for (const EffectInstance& v : variants) {
        EXPECT_NE(v, a);
        // Equality alone does not demand different hashes for different values; this shows that
        // each member feeds the hash. For the last variant the hash must tie names to values: x=1,
        // y=2 and x=2, y=1 hold the same names and the same numbers.
        EXPECT_NE(hashOf(v), hashOf(a));
    }
}

TEST(EffectInstance, ReadingFailures)
{
    // Each row gives the input, the expected error kind and the key path, outermost key first. A
    // null e counts as missing, though a null on is accepted. An id in braces is corrupt data,
    // although QUuid itself can parse that form. In the last row the entry ok decodes, and the
    // path p, bad, b leads to the key missing inside the second property.
    expectDecodeFailures<EffectInstance>({
        {QStringLiteral(R"({"e": "fx"})"), DecodeError::Kind::KeyNotFound, {QStringLiteral("id")}},
        {QStringLiteral(R"({"id": "%1", "e": null})").arg(kEffectId),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("e")}},
        {QStringLiteral(R"({"id": "{%1}", "e": "fx"})").arg(kEffectId),
         DecodeError::Kind::DataCorrupted,
         {QStringLiteral("id")}},
        {QStringLiteral(R"({"id": "%1", "e": 7})").arg(kEffectId),
         DecodeError::Kind::TypeMismatch,
         {QStringLiteral("e")}},
        {QStringLiteral(R"({"id": "%1", "e": "fx", "on": "true"})").arg(kEffectId),
         DecodeError::Kind::TypeMismatch,
         {QStringLiteral("on")}},
        {QStringLiteral(R"({"id": "%1", "e": "fx", "p": []})").arg(kEffectId),
         DecodeError::Kind::TypeMismatch,
         {QStringLiteral("p")}},
        {QStringLiteral(R"({"id": "%1", "e": "fx", "p": {"radius": 5}})").arg(kEffectId),
         DecodeError::Kind::TypeMismatch,
         {QStringLiteral("p"), QStringLiteral("radius")}},
        {QStringLiteral(R"({"id": "%1", "e": "fx", "p": {"ok": %2, "bad": {}}})").arg(kEffectId, constantDouble(1)),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("p"), QStringLiteral("bad"), QStringLiteral("b")}},
    });
}

} // namespace
