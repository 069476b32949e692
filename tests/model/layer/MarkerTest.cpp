/*
 * Checks how a marker is built, compared, hashed and turned into JSON and back. The failure cases
 * each take a valid stored marker and spoil a single key, so the error kind and location that come
 * back can be traced to that key. Together they pin that a stored marker must be complete, even
 * though a marker built in code may be given a time alone.
 */
#include "model/layer/Marker.h"

#include "model/DecodeFailure.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(Marker, TimeAloneGivesEmptyRedMarkerWithFreshIdentity)
{
    const QMTime t = QMTime::fromSeconds(2);
    const Marker a(t);
    const Marker b(t);
    EXPECT_TRUE(a.name.isEmpty());
    EXPECT_EQ(a.color, QMColor(1, 0.2, 0.2, 1));
    EXPECT_FALSE(a.id.isNull());
    // Time, name and colour are the same in both, so only the ids can make them differ.
    EXPECT_NE(a, b);
}

TEST(Marker, TimesCompareAsInstants)
{
    const QUuid id = QUuid::createUuid();
    const Marker half(QMTime(1, 2), QStringLiteral("Cut"), QMColor::white, id);
    // 300000/600000 is the same instant as 1/2. Equal markers must also hash alike, so the hash
    // cannot be taken from the unreduced pair of numbers.
    const Marker same(QMTime(300000, 600000), QStringLiteral("Cut"), QMColor::white, id);
    EXPECT_EQ(half, same);
    EXPECT_EQ(hashOf(half), hashOf(same));

    // Each copy departs from the original in one field, so a field missing from the comparison
    // fails its own variant. The name differs only in the case of its first letter.
    std::vector<Marker> variants(4, half);
    variants[0].id = QUuid::createUuid();
    variants[1].time = QMTime(2, 2);
    variants[2].name = QStringLiteral("cut");
    variants[3].color = QMColor::white.withAlpha(0.5);
    for (const Marker& v : variants)
        EXPECT_NE(v, half);
}

TEST(Marker, JsonRoundTripWritesAllFourKeys)
{
    const Marker marker(QMTime(7, 3), QStringLiteral("Beat"), QMColor(0.1, 0.2, 0.3, 0.4));
    const QJsonObject obj = toJson(marker).toObject();
    EXPECT_EQ(obj.value(QStringLiteral("id")).toString(), json::uuidText(marker.id));
    EXPECT_EQ(obj.value(QStringLiteral("t")), toJson(marker.time));
    EXPECT_EQ(obj.value(QStringLiteral("n")).toString(), QStringLiteral("Beat"));
    EXPECT_EQ(obj.value(QStringLiteral("c")), toJson(marker.color));
    EXPECT_EQ(fromJson<Marker>(obj), marker);

    // An empty name is a name.
    const Marker unnamed(QMTime::zero);
    EXPECT_EQ(fromJson<Marker>(toJson(unnamed)), unnamed);
}

TEST(Marker, StoredMarkersHaveNoDefaults)
{
    const QJsonObject full = toJson(Marker(QMTime(1, 1), QStringLiteral("A"))).toObject();
    struct Case {
        const char* key;
        QJsonValue value; // undefined removes the key
        DecodeError::Kind kind;
    };
    const Case cases[] = {
        {"id", QJsonValue::Undefined, DecodeError::Kind::KeyNotFound},
        {"t", QJsonValue::Undefined, DecodeError::Kind::KeyNotFound},
        {"n", QJsonValue::Undefined, DecodeError::Kind::KeyNotFound},
        {"c", QJsonValue::Undefined, DecodeError::Kind::KeyNotFound},
        {"n", QJsonValue::Null, DecodeError::Kind::KeyNotFound},
        {"id", QStringLiteral("marker-1"), DecodeError::Kind::DataCorrupted},
        {"t", 1.5, DecodeError::Kind::TypeMismatch},
        {"n", 3, DecodeError::Kind::TypeMismatch},
        {"c", QStringLiteral("#FF0000"), DecodeError::Kind::TypeMismatch},
    };
    std::vector<DecodeFailureCase> failures;
    for (const Case& c : cases) {
        // A fresh copy for each case keeps earlier removals and replacements from piling up.
        QJsonObject obj = full;
        // Only undefined takes the key out. Null is stored as a real value, and for "n" it is
        // still expected to be reported as a missing key.
        if (c.value.isUndefined())
            obj.remove(QLatin1String(c.key));
        else
            obj.insert(QLatin1String(c.key), c.value);
        failures.push_back({jsonText(obj), c.kind, {QLatin1String(c.key)}});
    }
    expectDecodeFailures<Marker>(failures);
}

} // namespace
