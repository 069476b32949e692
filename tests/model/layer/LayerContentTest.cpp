/*
 * Checks a layer's content, a value that holds one of eight cases, along with the kind names that
 * identify them. In JSON the key k names the kind and decides which single payload key is read
 * next, so the same payload can mean different content under another kind. A shared table drives
 * the checks of derived members and of the round trip, and further tests cover the accessors,
 * decode errors and equality. Adding a kind means extending both that table and the list of names
 * and symbols.
 */
#include "model/layer/LayerContent.h"

#include "model/DecodeFailure.h"

#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Two distinct ids, so that an asset reference and a composition reference cannot be mistaken for
// each other in a comparison.
const QUuid kAsset = QUuid::fromString(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
const QUuid kComposition = QUuid::fromString(QStringLiteral("0E984725-C51C-4BF4-9960-E1C80E27ABA0"));

// The box size is set because it is what a text reports as its intrinsic size; a default text
// reports none.
TextContent boxedText()
{
    TextContent text;
    text.string = QStringLiteral("Title");
    text.boxSize = QMSize(300, 80);
    return text;
}

// Differs from a default shape, which the equality test relies on, and has unequal sides so that
// swapping width and height would show.
ShapeContent star()
{
    ShapeContent shape;
    shape.type = ShapeContent::ShapeType::star;
    shape.size = QMSize(50, 60);
    return shape;
}

// One content of every case with what it should derive and how it is stored.
struct Expectation {
    LayerContent content;
    LayerKind kind;
    // The one key stored beside k. Video, audio and image share "a", so k alone tells them apart.
    const char* payloadKey;
    // Empty for a precomposition, whose id refers to a composition and not to an asset.
    std::optional<QUuid> assetID;
    bool isVisual;
    bool canProduceAudio;
    // Empty for the cases that hold only an id, since the content itself then carries no size.
    std::optional<QMSize> intrinsicSize;
};

// Nothing compares the length of this list with allCases, so a new kind needs its row added by
// hand to be covered by the loop that uses it.
std::vector<Expectation> everyCase()
{
    return {
        {LayerContent::video(kAsset), LayerKind::video, "a", kAsset, true, true, std::nullopt},
        {LayerContent::audio(kAsset), LayerKind::audio, "a", kAsset, false, true, std::nullopt},
        {LayerContent::image(kAsset), LayerKind::image, "a", kAsset, true, false, std::nullopt},
        {LayerContent::text(boxedText()), LayerKind::text, "tx", std::nullopt, true, false, QMSize(300, 80)},
        {LayerContent::shape(star()), LayerKind::shape, "sh", std::nullopt, true, false, QMSize(50, 60)},
        {LayerContent::solid(SolidContent(QMSize(7, 9))), LayerKind::solid, "so", std::nullopt, true, false,
         QMSize(7, 9)},
        {LayerContent::adjustment(QMSize(1280, 720)), LayerKind::adjustment, "sz", std::nullopt, true, false,
         QMSize(1280, 720)},
        {LayerContent::precomposition(kComposition), LayerKind::precomposition, "c", std::nullopt, true, true,
         std::nullopt},
    };
}

TEST(LayerContent, DerivedMembersAndJsonOfEveryCase)
{
    for (const Expectation& e : everyCase()) {
        SCOPED_TRACE(rawValue(e.kind).toStdString());
        EXPECT_EQ(e.content.kind(), e.kind);
        EXPECT_EQ(e.content.assetID(), e.assetID);
        EXPECT_EQ(e.content.isVisual(), e.isVisual);
        EXPECT_EQ(e.content.canProduceAudio(), e.canProduceAudio);
        EXPECT_EQ(e.content.intrinsicSize(), e.intrinsicSize);

        const QJsonObject obj = toJson(e.content).toObject();
        // QJsonObject::keys() returns sorted names, so the expected list is sorted too: "a" comes
        // before "k", but "tx" after it. Comparing whole lists also proves that no further key is
        // written.
        QStringList keys{QStringLiteral("k"), QLatin1String(e.payloadKey)};
        keys.sort();
        EXPECT_EQ(obj.keys(), keys);
        EXPECT_EQ(obj.value(QStringLiteral("k")), QJsonValue(rawValue(e.kind)));

        // Goes through text and the parser, not just the in-memory object, so the written form
        // itself must be readable.
        const LayerContent back = fromJson<LayerContent>(parseJson(jsonText(obj)));
        EXPECT_EQ(back, e.content);
        EXPECT_EQ(hashOf(back), hashOf(e.content));
    }
}

TEST(LayerContent, PayloadsAreStoredInTheirOwnForms)
{
    // Ids are written in upper case and without braces.
    const QJsonObject video = toJson(LayerContent::video(kAsset)).toObject();
    EXPECT_EQ(video.value(QStringLiteral("a")), QJsonValue(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    EXPECT_EQ(toJson(LayerContent::precomposition(kComposition)).toObject().value(QStringLiteral("c")),
              QJsonValue(QStringLiteral("0E984725-C51C-4BF4-9960-E1C80E27ABA0")));
    // Structured payloads are nested exactly as their own toJson writes them, so a change to one
    // of those formats also changes the stored layer content.
    EXPECT_EQ(toJson(LayerContent::text(boxedText())).toObject().value(QStringLiteral("tx")), toJson(boxedText()));
    EXPECT_EQ(toJson(LayerContent::shape(star())).toObject().value(QStringLiteral("sh")), toJson(star()));
    EXPECT_EQ(toJson(LayerContent::adjustment(QMSize(3, 4))).toObject().value(QStringLiteral("sz")),
              toJson(QMSize(3, 4)));

    // Identifiers are read in either case.
    const LayerContent lower = fromJson<LayerContent>(
        parseJson(QStringLiteral(R"({"k": "image", "a": "6f9619ff-8b86-d011-b42d-00c04fc964ff"})")));
    EXPECT_EQ(lower, LayerContent::image(kAsset));
}

TEST(LayerContent, CaseAccessorsAnswerOnlyForTheirCase)
{
    const LayerContent text = LayerContent::text(boxedText());
    // Must be an assertion, as the next line dereferences the pointer. Accessors for structured
    // payloads answer null for another case, while those for ids and sizes answer an empty
    // optional.
    ASSERT_NE(text.textContent(), nullptr);
    EXPECT_EQ(*text.textContent(), boxedText());
    EXPECT_EQ(text.shapeContent(), nullptr);
    EXPECT_EQ(text.solidContent(), nullptr);
    EXPECT_EQ(text.adjustmentSize(), std::nullopt);

    const LayerContent nested = LayerContent::precomposition(kComposition);
    EXPECT_EQ(nested.compositionID(), kComposition);
    EXPECT_EQ(nested.assetID(), std::nullopt); // a composition is not an asset
    // The id is the one used for the composition above, so it is the case and not the id that
    // decides the answer.
    EXPECT_EQ(LayerContent::video(kComposition).compositionID(), std::nullopt);

    EXPECT_EQ(LayerContent::text(TextContent()).intrinsicSize(), std::nullopt);
}

TEST(LayerContent, OnlyThePayloadKeyOfTheKindIsRead)
{
    // The tx value would be a type mismatch if it were decoded, and sz is a well-formed size.
    // Reading succeeds because the kind image leads to "a" alone, and the stray keys are not
    // written back.
    const LayerContent image = fromJson<LayerContent>(parseJson(
        QStringLiteral(R"({"k": "image", "a": "%1", "sz": {"w": 1, "h": 2}, "tx": 5})").arg(json::uuidText(kAsset))));
    EXPECT_EQ(image, LayerContent::image(kAsset));
    EXPECT_FALSE(toJson(image).toObject().contains(QStringLiteral("sz")));
}

TEST(LayerContent, ReadingFailures)
{
    const QString asset = json::uuidText(kAsset);
    // A kind that is a string but not an exact raw name is corrupt data, while a number is a type
    // mismatch; a null kind or id counts as missing. The precomposition row has a valid id under
    // "a" and still fails, because that kind needs "c". Errors inside a payload carry its key
    // first, as in sz, h for a size without a height.
    expectDecodeFailures<LayerContent>({
        {QStringLiteral(R"({"a": "%1"})").arg(asset), DecodeError::Kind::KeyNotFound, {QStringLiteral("k")}},
        {QStringLiteral(R"({"k": null, "a": "%1"})").arg(asset),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("k")}},
        {QStringLiteral(R"({"k": "Video", "a": "%1"})").arg(asset),
         DecodeError::Kind::DataCorrupted,
         {QStringLiteral("k")}},
        {QStringLiteral(R"({"k": "footage", "a": "%1"})").arg(asset),
         DecodeError::Kind::DataCorrupted,
         {QStringLiteral("k")}},
        {QStringLiteral(R"({"k": 3, "a": "%1"})").arg(asset), DecodeError::Kind::TypeMismatch, {QStringLiteral("k")}},
        {QStringLiteral(R"({"k": "audio"})"), DecodeError::Kind::KeyNotFound, {QStringLiteral("a")}},
        {QStringLiteral(R"({"k": "video", "a": null})"), DecodeError::Kind::KeyNotFound, {QStringLiteral("a")}},
        {QStringLiteral(R"({"k": "precomposition", "a": "%1"})").arg(asset),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("c")}},
        {QStringLiteral(R"({"k": "video", "a": "{%1}"})").arg(asset),
         DecodeError::Kind::DataCorrupted,
         {QStringLiteral("a")}},
        {QStringLiteral(R"({"k": "image", "a": "not-an-id"})"),
         DecodeError::Kind::DataCorrupted,
         {QStringLiteral("a")}},
        {QStringLiteral(R"({"k": "adjustment", "sz": {"w": 1}})"),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("sz"), QStringLiteral("h")}},
        {QStringLiteral(R"({"k": "solid", "so": {"size": {"w": 1, "h": 1}}})"),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("so"), QStringLiteral("color")}},
        {QStringLiteral(R"({"k": "shape", "sh": []})"), DecodeError::Kind::TypeMismatch, {QStringLiteral("sh")}},
        {QStringLiteral(R"({"k": "text", "tx": {"string": "x"}})"),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("tx"), QStringLiteral("fontName")}},
    });
}

TEST(LayerContent, EqualityNeedsTheSameCase)
{
    EXPECT_NE(LayerContent::video(kAsset), LayerContent::audio(kAsset));
    EXPECT_NE(LayerContent::image(kAsset), LayerContent::precomposition(kAsset));
    EXPECT_NE(LayerContent::video(kAsset), LayerContent::video(kComposition));
    // The payloads are identical here, so the hash has to include the case as well.
    EXPECT_NE(hashOf(LayerContent::video(kAsset)), hashOf(LayerContent::audio(kAsset)));
    EXPECT_EQ(LayerContent::shape(star()), LayerContent::shape(star()));
    EXPECT_NE(LayerContent::shape(star()), LayerContent::shape(ShapeContent()));
}

TEST(LayerKind, NamesAndSymbols)
{
    // Rows must stand in the order of allCases, because the loop below compares by index.
    const struct {
        LayerKind kind;
        const char* raw;
        const char* display;
        const char* symbol;
    } expected[] = {
        {LayerKind::video, "video", "Video", "film"},
        {LayerKind::audio, "audio", "Audio", "waveform"},
        {LayerKind::image, "image", "Image", "photo"},
        {LayerKind::text, "text", "Text", "textformat"},
        {LayerKind::shape, "shape", "Shape", "square.on.circle"},
        {LayerKind::solid, "solid", "Solid", "square.fill"},
        {LayerKind::adjustment, "adjustment", "Adjustment", "circle.lefthalf.filled"},
        {LayerKind::precomposition, "precomposition", "Composition", "rectangle.stack"},
    };
    // Guards the indexing in the loop and fails when a kind is added without a row here.
    ASSERT_EQ(allCases<LayerKind>().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(allCases<LayerKind>()[i], expected[i].kind);
        EXPECT_EQ(rawValue(expected[i].kind), QLatin1String(expected[i].raw));
        EXPECT_EQ(displayName(expected[i].kind), QLatin1String(expected[i].display));
        EXPECT_EQ(symbolName(expected[i].kind), QLatin1String(expected[i].symbol));
    }
    // The display name is "Composition", but the raw name is "precomposition", and neither the
    // shorter word nor other capitals are accepted.
    EXPECT_EQ(fromRawValue<LayerKind>(QStringLiteral("composition")), std::nullopt);
    EXPECT_EQ(fromRawValue<LayerKind>(QStringLiteral("Text")), std::nullopt);

    // Needs LayerKind to be hashable; the repeated text entry collapses, leaving two.
    const QSet<LayerKind> kinds{LayerKind::text, LayerKind::shape, LayerKind::text};
    EXPECT_EQ(kinds.size(), 2);
    EXPECT_TRUE(kinds.contains(LayerKind::shape));
    EXPECT_FALSE(kinds.contains(LayerKind::solid));
}

} // namespace
