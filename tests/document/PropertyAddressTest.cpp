/*
 * Pins down how a property address behaves as a value: its key text, display name, spatial flag,
 * payload accessors, equality and hash. One table of expected results feeds both the per-row check
 * and the pairwise comparison, so a row added there is covered by both. The tests use no document;
 * they share only the constant identifiers below and the table. Keyframe references, which pair an
 * address with a keyframe identifier, are tested last as hash keys.
 */
#include "document/PropertyAddress.h"
#include "EditValues.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

namespace {

// Fixed identifiers rather than random ones, so that the expected keys can be written out as text.
// They are parsed from lower-case text in braces.
const QUuid layer = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
const QUuid mask = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-55555555aaaa}"));
const QUuid effect = QUuid::fromString(QStringLiteral("{bbbbbbbb-cccc-4ddd-8eee-ffff00001111}"));
// The same three identifiers as they must appear inside a key: upper case and without braces. A
// key built from the plain text of a QUuid, which is lower case in braces, would not match.
const QString L = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
const QString M = QStringLiteral("11111111-2222-4333-8444-55555555AAAA");
const QString E = QStringLiteral("BBBBBBBB-CCCC-4DDD-8EEE-FFFF00001111");

// One row of expectations: the address and what its key, display name and spatial flag must be.
struct AddressCase {
    PropertyAddress address;
    QString key;
    QString displayName;
    bool isSpatial;
};

// Row order matters. The distinctness test stores each address under its index and later expects
// the "radius" row at 15, so a row inserted before it shifts that number; append new rows at the
// end. All rows must differ from one another, and each must be built on the shared layer
// identifier, since the loops check both.
std::vector<AddressCase> addressCases()
{
    return {
        {PropertyAddress::transform(layer, Channel::position), QStringLiteral("t:") + L + QStringLiteral(":position"),
         QStringLiteral("Position"), true},
        {PropertyAddress::transform(layer, Channel::scale), QStringLiteral("t:") + L + QStringLiteral(":scale"),
         QStringLiteral("Scale"), false},
        {PropertyAddress::transform(layer, Channel::rotation), QStringLiteral("t:") + L + QStringLiteral(":rotation"),
         QStringLiteral("Rotation"), false},
        {PropertyAddress::transform(layer, Channel::anchorPoint),
         QStringLiteral("t:") + L + QStringLiteral(":anchorPoint"), QStringLiteral("Anchor Point"), true},
        {PropertyAddress::transform(layer, Channel::opacity), QStringLiteral("t:") + L + QStringLiteral(":opacity"),
         QStringLiteral("Opacity"), false},
        {PropertyAddress::transform(layer, Channel::skew), QStringLiteral("t:") + L + QStringLiteral(":skew"),
         QStringLiteral("Skew"), false},
        {PropertyAddress::crop(layer, Edge::left), QStringLiteral("c:") + L + QStringLiteral(":left"),
         QStringLiteral("Crop Left"), false},
        {PropertyAddress::crop(layer, Edge::top), QStringLiteral("c:") + L + QStringLiteral(":top"),
         QStringLiteral("Crop Top"), false},
        {PropertyAddress::crop(layer, Edge::right), QStringLiteral("c:") + L + QStringLiteral(":right"),
         QStringLiteral("Crop Right"), false},
        {PropertyAddress::crop(layer, Edge::bottom), QStringLiteral("c:") + L + QStringLiteral(":bottom"),
         QStringLiteral("Crop Bottom"), false},
        {PropertyAddress::maskPath(layer, mask), QStringLiteral("m:") + L + QStringLiteral(":") + M,
         QStringLiteral("Mask Path"), false},
        {PropertyAddress::maskFeather(layer, mask), QStringLiteral("mf:") + L + QStringLiteral(":") + M,
         QStringLiteral("Mask Feather"), false},
        {PropertyAddress::textReveal(layer), QStringLiteral("tr:") + L, QStringLiteral("Type On"), false},
        {PropertyAddress::audioVolume(layer), QStringLiteral("av:") + L, QStringLiteral("Volume"), false},
        {PropertyAddress::audioPan(layer), QStringLiteral("ap:") + L, QStringLiteral("Pan"), false},
        {PropertyAddress::effectParameter(layer, effect, QStringLiteral("radius")),
         QStringLiteral("e:") + L + QStringLiteral(":") + E + QStringLiteral(":radius"), QStringLiteral("radius"),
         false},
        // The parameter id goes in verbatim, separators and all.
        {PropertyAddress::effectParameter(layer, effect, QStringLiteral("a:b")),
         QStringLiteral("e:") + L + QStringLiteral(":") + E + QStringLiteral(":a:b"), QStringLiteral("a:b"), false},
    };
}

// Position and anchor point are the two rows expected to be spatial; scale is not, although it is
// a transform channel too. An effect parameter's display name is its bare id, with no lookup in a
// catalog.
TEST(PropertyAddressTest, KeyDisplayNameAndSpatialFlagOfEveryCase)
{
    for (const AddressCase& c : addressCases()) {
        // The key labels a failure, as all rows share the same four expectations.
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(c.address.key(), c.key);
        EXPECT_EQ(c.address.displayName(), c.displayName);
        EXPECT_EQ(c.address.isSpatial(), c.isSpatial);
        EXPECT_EQ(c.address.layerID(), layer);
    }
}

// An accessor asked for a payload that its case does not carry gives an empty result instead of a
// default identifier. Callers can therefore test the result before using it.
TEST(PropertyAddressTest, PayloadsAreReadableOnlyFromTheirCase)
{
    const auto feather = PropertyAddress::maskFeather(layer, mask);
    EXPECT_EQ(feather.kind(), PropertyAddress::Kind::maskFeather);
    EXPECT_EQ(feather.maskID(), mask);
    EXPECT_FALSE(feather.channel());
    EXPECT_FALSE(feather.effectID());

    const auto parameter = PropertyAddress::effectParameter(layer, effect, QStringLiteral("radius"));
    EXPECT_EQ(parameter.kind(), PropertyAddress::Kind::effectParameter);
    EXPECT_EQ(parameter.effectID(), effect);
    EXPECT_EQ(parameter.parameterID(), QStringLiteral("radius"));
    EXPECT_FALSE(parameter.maskID());
    EXPECT_EQ(PropertyAddress::crop(layer, Edge::top).edge(), Edge::top);
}

// Every address of the table differs from every other one, in value and in
// key; an address rebuilt from the same parts is equal and hashes alike.
TEST(PropertyAddressTest, DistinctAddressesHaveDistinctKeysAndEqualOnesHashAlike)
{
    // Built once, so that the indexes i and j refer to the same rows throughout.
    const std::vector<AddressCase> cases = addressCases();
    QSet<QString> keys;
    QHash<PropertyAddress, int> byAddress;
    // Compares each row with every row, itself included, in both orders. This also checks that
    // equality is symmetric and that an address equals itself.
    for (size_t i = 0; i < cases.size(); ++i) {
        keys.insert(cases[i].address.key());
        byAddress.insert(cases[i].address, int(i));
        for (size_t j = 0; j < cases.size(); ++j)
            EXPECT_EQ(cases[i].address == cases[j].address, i == j) << i << " " << j;
    }
    // Both containers fold duplicates together, so a size below the number of rows means that two
    // keys or two addresses collided.
    EXPECT_EQ(size_t(keys.size()), cases.size());
    EXPECT_EQ(size_t(byAddress.size()), cases.size());

    // The same layer in different payload-free cases, and addresses that
    // differ in one payload field only.
    const auto radius = PropertyAddress::effectParameter(layer, effect, QStringLiteral("radius"));
    // The table uses one layer, one mask and one effect throughout, so it cannot show that those
    // identifiers take part in equality. Here one part changes at a time against a fresh random
    // identifier.
    const std::vector<std::pair<PropertyAddress, PropertyAddress>> unequal = {
        {PropertyAddress::textReveal(layer), PropertyAddress::audioVolume(layer)},
        {PropertyAddress::audioVolume(layer), PropertyAddress::audioPan(layer)},
        {PropertyAddress::textReveal(layer), PropertyAddress::textReveal(QUuid::createUuid())},
        {radius, PropertyAddress::effectParameter(layer, QUuid::createUuid(), QStringLiteral("radius"))},
        {radius, PropertyAddress::effectParameter(QUuid::createUuid(), effect, QStringLiteral("radius"))},
        {PropertyAddress::maskPath(layer, mask), PropertyAddress::maskPath(layer, QUuid::createUuid())},
    };
    for (const auto& [a, b] : unequal) {
        EXPECT_NE(a, b) << a.key().toStdString();
        EXPECT_NE(a.key(), b.key());
    }

    // Parsing the upper-case text without braces gives the same QUuid as the lower-case form
    // above, so letter case in the source text cannot make two addresses differ.
    const auto rebuilt =
        PropertyAddress::effectParameter(QUuid::fromString(L), QUuid::fromString(E), QStringLiteral("radius"));
    EXPECT_EQ(rebuilt, radius);
    EXPECT_EQ(qHash(rebuilt), qHash(radius));
    // 15 is the index of the "radius" row, counting from 0: six transform rows, four crop, two
    // mask, three without payload, then this one. The fallback -1 is no valid index, so a failed
    // lookup cannot pass.
    EXPECT_EQ(byAddress.value(rebuilt, -1), 15);
}

// Both parts count: the same keyframe identifier under another property is another reference, and
// so is another keyframe of the same property.
TEST(PropertyAddressTest, KeyframeReferencesCompareByAddressAndIdentifier)
{
    const QUuid keyframe = QUuid::createUuid();
    const auto position = PropertyAddress::transform(layer, Channel::position);
    const KeyframeRef ref(position, keyframe);
    EXPECT_EQ(ref.address, position);
    EXPECT_EQ(ref.id, keyframe);

    const KeyframeRef same(PropertyAddress::transform(layer, Channel::position), keyframe);
    const KeyframeRef otherProperty(PropertyAddress::transform(layer, Channel::anchorPoint), keyframe);
    const KeyframeRef otherKeyframe(position, QUuid::createUuid());
    EXPECT_EQ(ref, same);
    EXPECT_EQ(qHash(ref), qHash(same));
    EXPECT_NE(ref, otherProperty);
    EXPECT_NE(ref, otherKeyframe);

    // Inserting under an equal key replaces the value. Of three insertions two entries remain, and
    // looking up the first reference gives 3, the value stored through its equal twin.
    QHash<KeyframeRef, int> starts;
    starts.insert(ref, 1);
    starts.insert(otherProperty, 2);
    starts.insert(same, 3);
    EXPECT_EQ(starts.size(), 2);
    EXPECT_EQ(starts.value(ref), 3);
}

} // namespace
