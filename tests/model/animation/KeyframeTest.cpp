/*
 * Checks how a keyframe is built, written to JSON, read back and compared. Most tests build
 * keyframes through the constructor or fromJson, and the round trips rely on the equality that the
 * last test examines on its own. The constructor and the JSON reader are held to different
 * defaults for the spatial mode: the constructor picks it from the kind of value, while the reader
 * falls back to linear.
 */
#include "model/animation/Keyframe.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Kept in upper case so that ReadsDefaultsForOptionalKeys can lower it and show that an id reads
// the same in either letter case.
const char* kKeyframeId = "6F1C2B0A-93D4-4C1E-8A77-0123456789AB";

TEST(Keyframe, SpatialModeFollowsValueKindUnlessGiven)
{
    const QMTime t = QMTime::fromSeconds(1);
    // With no mode passed, a point defaults to autoBezier, while the number, colour and mask path
    // below default to linear.
    EXPECT_EQ(Keyframe(t, PropertyValue::fromPoint({1, 2})).spatialMode, SpatialInterpolation::autoBezier);
    for (const PropertyValue& v : {PropertyValue::fromDouble(1), PropertyValue::fromColor(QMColor::white),
                                   PropertyValue::fromMaskPath(MaskPath::rectangle({10, 10}))})
        EXPECT_EQ(Keyframe(t, v).spatialMode, SpatialInterpolation::linear);
    // An explicit mode wins over the default in both directions: bezier stays on a number here,
    // and linear stays on a point below.
    EXPECT_EQ(Keyframe(t, PropertyValue::fromDouble(1), InterpolationMode::linear, std::nullopt,
                       SpatialInterpolation::bezier)
                  .spatialMode,
              SpatialInterpolation::bezier);
    EXPECT_EQ(Keyframe(t, PropertyValue::fromPoint({}), InterpolationMode::linear, std::nullopt,
                       SpatialInterpolation::linear)
                  .spatialMode,
              SpatialInterpolation::linear);
    // Without an id argument each keyframe gets its own, so two built from the same time and value
    // still differ. Tests that need equal keyframes must pass the id.
    EXPECT_NE(Keyframe(t, PropertyValue::fromDouble(1)).id, Keyframe(t, PropertyValue::fromDouble(1)).id);
}

TEST(Keyframe, WritesSpatialKeysAsAPairOnlyWhenNeeded)
{
    // The pair is left out only when the mode is linear and both handles are zero. The second row
    // has a linear mode but an out tangent of (1, 0); leaving the pair out there would lose the
    // tangent on reading.
    struct Case {
        SpatialInterpolation mode;
        SpatialHandles handles;
        bool written;
    } cases[] = {
        {SpatialInterpolation::linear, SpatialHandles::zero, false},
        {SpatialInterpolation::linear, {{0, 0}, {1, 0}}, true},
        {SpatialInterpolation::autoBezier, SpatialHandles::zero, true},
        {SpatialInterpolation::bezier, {{-1, 0}, {1, 0}}, true},
    };
    for (const Case& c : cases) {
        const Keyframe k(QMTime::fromSeconds(1), PropertyValue::fromPoint({3, 4}), InterpolationMode::easeIn,
                         std::nullopt, c.mode, c.handles);
        const QJsonObject obj = toJson(k).toObject();
        EXPECT_EQ(obj.contains(QStringLiteral("sm")), c.written);
        EXPECT_EQ(obj.contains(QStringLiteral("sh")), c.written);
        // No temporal handles means no "h" key at all; contains would also be true for a key
        // written as null.
        EXPECT_FALSE(obj.contains(QStringLiteral("h")));
        EXPECT_EQ(obj.value(QStringLiteral("m")).toString(), QStringLiteral("easeIn"));
        // For the first row this also shows that the reader's defaults match what the writer left
        // out.
        EXPECT_EQ(fromJson<Keyframe>(obj), k);
    }
    const Keyframe withHandles(QMTime(7, 30), PropertyValue::fromDouble(2), InterpolationMode::bezier,
                               BezierHandles::overshoot);
    const QJsonObject obj = toJson(withHandles).toObject();
    EXPECT_TRUE(obj.contains(QStringLiteral("h")));
    EXPECT_EQ(obj.value(QStringLiteral("id")).toString(), json::uuidText(withHandles.id));
    EXPECT_EQ(fromJson<Keyframe>(obj), withHandles);
}

TEST(Keyframe, ReadsDefaultsForOptionalKeys)
{
    // 600000 units at 600000 per second is one second. The null "m" and "h" must read as if
    // absent, and the unknown key must be ignored.
    const auto text = QStringLiteral(R"({"id":"%1","t":{"v":600000,"ts":600000},"v":{"t":"pt","v":{"x":1,"y":2}},
        "m":null,"h":null,"extra":1})")
                          .arg(QString::fromLatin1(kKeyframeId).toLower());
    const Keyframe k = fromJson<Keyframe>(QJsonDocument::fromJson(text.toUtf8()).object());
    EXPECT_EQ(k.id, QUuid::fromString(QString::fromLatin1(kKeyframeId)));
    EXPECT_EQ(k.mode, InterpolationMode::linear);
    EXPECT_FALSE(k.handles.has_value());
    EXPECT_EQ(k.spatialMode, SpatialInterpolation::linear); // not derived from the point value
    EXPECT_EQ(k.spatialHandles, SpatialHandles::zero);

    // Null members before the spatial pair do not hide it.
    const auto spatial =
        QStringLiteral(R"({"id":"%1","t":{"v":1,"ts":30},"v":{"t":"pt","v":{"x":1,"y":2}},"m":null,"h":null,
        "sm":"bezier","sh":{"inTangent":{"x":-1,"y":0},"outTangent":{"x":1,"y":0}}})")
            .arg(QString::fromLatin1(kKeyframeId));
    const Keyframe s = fromJson<Keyframe>(QJsonDocument::fromJson(spatial.toUtf8()).object());
    EXPECT_EQ(s.spatialMode, SpatialInterpolation::bezier);
    EXPECT_EQ(s.spatialHandles, (SpatialHandles{{-1, 0}, {1, 0}}));
}

TEST(Keyframe, RejectsBadInput)
{
    // The members of a valid keyframe without the braces, so that a row can append one bad member
    // and close the object itself.
    const QString base =
        QStringLiteral(R"("id":"%1","t":{"v":1,"ts":30},"v":{"t":"d","v":1})").arg(QString::fromLatin1(kKeyframeId));
    // A required member that is null counts as missing, hence KeyNotFound for "t". Names are
    // matched by exact case, so "EaseIn" is corrupt data, while a number in the same place is a
    // type mismatch.
    struct Case {
        QString json;
        DecodeError::Kind kind;
    } cases[] = {
        {QStringLiteral(R"({"t":{"v":1,"ts":30},"v":{"t":"d","v":1}})"), DecodeError::Kind::KeyNotFound},
        {QStringLiteral(R"({"id":"%1","t":null,"v":{"t":"d","v":1}})").arg(QString::fromLatin1(kKeyframeId)),
         DecodeError::Kind::KeyNotFound},
        {QStringLiteral(R"({"id":"nope","t":{"v":1,"ts":30},"v":{"t":"d","v":1}})"), DecodeError::Kind::DataCorrupted},
        {QStringLiteral("{") + base + QStringLiteral(R"(,"m":"EaseIn"})"), DecodeError::Kind::DataCorrupted},
        {QStringLiteral("{") + base + QStringLiteral(R"(,"sm":"AutoBezier"})"), DecodeError::Kind::DataCorrupted},
        {QStringLiteral("{") + base + QStringLiteral(R"(,"sh":{"inTangent":{"x":0,"y":0}}})"),
         DecodeError::Kind::KeyNotFound},
        {QStringLiteral("{") + base + QStringLiteral(R"(,"m":3})"), DecodeError::Kind::TypeMismatch},
        {QStringLiteral("{") + base + QStringLiteral(R"(,"h":{"outControl":{"x":0,"y":0}}})"),
         DecodeError::Kind::KeyNotFound},
    };
    for (const Case& c : cases) {
        try {
            // Rows must be well-formed JSON: text that fails to parse gives an empty object, which
            // lacks an id just like the first row and would report KeyNotFound for the wrong
            // reason.
            fromJson<Keyframe>(QJsonDocument::fromJson(c.json.toUtf8()).object());
            ADD_FAILURE() << c.json.toStdString();
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.json.toStdString();
        }
    }
}

TEST(Keyframe, EqualityAndHashing)
{
    const QUuid id = QUuid::createUuid();
    // Half a second in two timescales, 1/2 and 300000/600000. The times are equal as instants, so
    // the keyframes must be equal and their hashes must agree. The shared id is needed, since
    // generated ids would make them differ anyway.
    const Keyframe a(QMTime(1, 2), PropertyValue::fromDouble(5), InterpolationMode::linear, std::nullopt, std::nullopt,
                     SpatialHandles::zero, id);
    const Keyframe b(QMTime(300000, 600000), PropertyValue::fromDouble(5), InterpolationMode::linear, std::nullopt,
                     std::nullopt, SpatialHandles::zero, id);
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashOf(a), hashOf(b));
    // Same time and value as a, but with a generated id, which alone makes it unequal.
    const Keyframe c(QMTime(1, 2), PropertyValue::fromDouble(5));
    EXPECT_NE(a, c);
    EXPECT_EQ(
        allCases<SpatialInterpolation>(),
        (std::vector{SpatialInterpolation::linear, SpatialInterpolation::autoBezier, SpatialInterpolation::bezier}));
    EXPECT_EQ(displayName(SpatialInterpolation::autoBezier), QStringLiteral("Auto Bezier"));
}

} // namespace
