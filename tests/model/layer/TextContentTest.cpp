/*
 * Pins the defaults of a text, the rules for when its stroke and background count as present, its
 * JSON form, its equality and its alignment names. The box size is the one optional field: it is
 * written only when set, and may be absent or null when read, while the other keys are required. A
 * helper supplies a text with unusual values for the strict reading and round trip tests.
 */
#include "model/layer/TextContent.h"

#include "model/DecodeFailure.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Alignment = TextContent::Alignment;

// The optional "boxSize" is left out on purpose: these 15 keys are what a text without a box
// writes, and each must cause a failure when missing.
const QStringList kRequiredKeys = {
    QStringLiteral("string"),          QStringLiteral("fontName"),          QStringLiteral("fontSize"),
    QStringLiteral("color"),           QStringLiteral("alignment"),         QStringLiteral("lineSpacing"),
    QStringLiteral("letterSpacing"),   QStringLiteral("strokeColor"),       QStringLiteral("strokeWidth"),
    QStringLiteral("backgroundColor"), QStringLiteral("backgroundPadding"), QStringLiteral("shadowColor"),
    QStringLiteral("shadowOffset"),    QStringLiteral("shadowBlur"),        QStringLiteral("hasShadow")};

// Every field set here differs from its default, so one that is skipped in reading cannot pass by
// chance. The box size stays unset, and tests that need one add it themselves.
TextContent unusualText()
{
    TextContent text;
    text.string = QStringLiteral("Two\nlines – ünïcode");
    text.fontName = QStringLiteral("DejaVuSans");
    text.fontSize = 12.5;
    text.color = QMColor(0.1, 0.2, 0.3, 0.4);
    text.alignment = Alignment::right;
    text.lineSpacing = -3;
    text.letterSpacing = 1.25;
    text.strokeColor = QMColor(1, 0, 0, 1);
    text.strokeWidth = 2;
    text.backgroundColor = QMColor(0, 0, 1, 0.5);
    text.backgroundPadding = -1;
    text.shadowColor = QMColor(0, 1, 0, 1);
    text.shadowOffset = QMPoint(3, 5);
    text.shadowBlur = 0;
    text.hasShadow = true;
    return text;
}

TEST(TextContent, Defaults)
{
    const TextContent text;
    EXPECT_EQ(text.string, QStringLiteral("Text"));
    EXPECT_EQ(text.fontName, QStringLiteral("Helvetica-Bold"));
    EXPECT_EQ(text.fontSize, 96);
    EXPECT_EQ(text.color, QMColor::white);
    EXPECT_EQ(text.alignment, Alignment::center);
    EXPECT_EQ(text.lineSpacing, 0);
    EXPECT_EQ(text.letterSpacing, 0);
    EXPECT_EQ(text.strokeColor, QMColor::black);
    EXPECT_EQ(text.strokeWidth, 0);
    EXPECT_EQ(text.backgroundColor, QMColor::clear);
    EXPECT_EQ(text.backgroundPadding, 16);
    EXPECT_EQ(text.shadowColor, QMColor(0, 0, 0, 0.6));
    EXPECT_EQ(text.shadowOffset, QMPoint(0, -4));
    EXPECT_EQ(text.shadowBlur, 8);
    EXPECT_FALSE(text.hasShadow);
    EXPECT_EQ(text.boxSize, std::nullopt);
    EXPECT_FALSE(text.hasBackground());
    EXPECT_FALSE(text.hasStroke());
}

TEST(TextContent, StrokeAndBackgroundFlags)
{
    // A stroke needs both a width and an alpha above zero. Width 2 with alpha 0 gives none, nor
    // does width -1 with alpha 1, while 0.5 with 0.01 is already enough.
    const struct {
        double width;
        double alpha;
        bool stroke;
    } strokes[] = {{2, 0, false}, {0, 1, false}, {-1, 1, false}, {0.5, 0.01, true}, {2, -1, false}};
    for (const auto& c : strokes) {
        TextContent text;
        text.strokeWidth = c.width;
        text.strokeColor = QMColor(0.3, 0.3, 0.3, c.alpha);
        EXPECT_EQ(text.hasStroke(), c.stroke) << c.width << " " << c.alpha;
    }

    // Only the alpha decides: white at alpha 0 is no background, black at 0.001 is one, and a
    // negative alpha counts as none.
    const struct {
        QMColor color;
        bool background;
    } backgrounds[] = {{QMColor(1, 1, 1, 0), false}, {QMColor(0, 0, 0, 0.001), true}, {QMColor(1, 0, 0, -0.5), false}};
    for (const auto& c : backgrounds) {
        TextContent text;
        text.backgroundColor = c.color;
        text.backgroundPadding = 0; // plays no part
        EXPECT_EQ(text.hasBackground(), c.background) << c.color.alpha;
    }
}

TEST(TextContent, JsonRoundTripWithAndWithoutBoxSize)
{
    const QJsonObject defaults = toJson(TextContent()).toObject();
    QStringList expectedKeys = kRequiredKeys;
    expectedKeys.sort();
    // An unset box leaves no key behind, not even a null, so the keys are exactly the required
    // ones.
    EXPECT_EQ(defaults.keys(), expectedKeys);
    EXPECT_EQ(defaults.value(QStringLiteral("alignment")), QJsonValue(QStringLiteral("center")));
    EXPECT_EQ(fromJson<TextContent>(parseJson(jsonText(defaults))), TextContent());

    TextContent boxed = unusualText();
    // A height of 0 is kept as a real part of the box and does not turn the box into an unset one.
    boxed.boxSize = QMSize(640, 0);
    const QJsonObject obj = toJson(boxed).toObject();
    // The 15 required keys and "boxSize".
    EXPECT_EQ(obj.size(), 16);
    EXPECT_EQ(obj.value(QStringLiteral("boxSize")), toJson(QMSize(640, 0)));
    const TextContent back = fromJson<TextContent>(parseJson(jsonText(obj)));
    EXPECT_EQ(back, boxed);
    EXPECT_EQ(hashOf(back), hashOf(boxed));
}

TEST(TextContent, ReadingIsStrict)
{
    const QJsonObject full = toJson(unusualText()).toObject();

    // A null box reads as no box, and the unknown key is ignored, so the result equals the text
    // the object was written from.
    QJsonObject lenient = full;
    lenient.insert(QStringLiteral("boxSize"), QJsonValue::Null);
    lenient.insert(QStringLiteral("kerning"), 3);
    EXPECT_EQ(fromJson<TextContent>(lenient), unusualText());

    std::vector<DecodeFailureCase> cases = missingKeyCases(full, kRequiredKeys);
    // Alignment names must match exactly in case, so "Center" is a string of the right type with a
    // value that cannot be used. The box may be null, but any other value has to be a proper size.
    const struct {
        const char* key;
        QJsonValue value;
        DecodeError::Kind kind;
    } bad[] = {
        {"alignment", QStringLiteral("Center"), DecodeError::Kind::DataCorrupted},
        {"alignment", QStringLiteral("justified"), DecodeError::Kind::DataCorrupted},
        {"fontSize", QStringLiteral("96"), DecodeError::Kind::TypeMismatch},
        {"hasShadow", 1, DecodeError::Kind::TypeMismatch},
        {"string", 5, DecodeError::Kind::TypeMismatch},
        {"boxSize", QStringLiteral("big"), DecodeError::Kind::TypeMismatch},
    };
    for (const auto& c : bad)
        cases.push_back(replacedKeyCase(full, QLatin1String(c.key), c.value, c.kind));

    // A malformed colour fails inside its own key.
    cases.push_back(
        replacedKeyCase(full, QStringLiteral("shadowColor"),
                        QJsonObject{{QStringLiteral("r"), 0}, {QStringLiteral("g"), 0}, {QStringLiteral("b"), 0}},
                        DecodeError::Kind::KeyNotFound, {QStringLiteral("a")}));
    expectDecodeFailures<TextContent>(cases);
}

TEST(TextContent, EqualityCoversEveryField)
{
    TextContent a, b;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashOf(a), hashOf(b));
    b.shadowBlur = 9; // also while the shadow is off
    EXPECT_NE(a, b);

    // Copying the first text back undoes the shadow change, so the box is the only difference in
    // the checks that follow.
    b = a;
    // A box of zero size is still a box and must not equal having none.
    b.boxSize = QMSize(0, 0);
    EXPECT_NE(a, b);
    // Unequal values may share a hash in general; this pair must not, so setting the box has to
    // change the hash.
    EXPECT_NE(hashOf(a), hashOf(b));
}

TEST(TextContent, AlignmentNames)
{
    // The order matters here as well as the members, since the whole lists are compared.
    EXPECT_EQ(allCases<Alignment>(), (std::vector<Alignment>{Alignment::left, Alignment::center, Alignment::right}));
    EXPECT_EQ(displayName(Alignment::left), QStringLiteral("Left"));
    EXPECT_EQ(displayName(Alignment::center), QStringLiteral("Center"));
    EXPECT_EQ(displayName(Alignment::right), QStringLiteral("Right"));
    EXPECT_EQ(fromRawValue<Alignment>(QStringLiteral("center")), Alignment::center);
    // The display name is not a raw name, although the two differ only in the first letter's case.
    EXPECT_EQ(fromRawValue<Alignment>(QStringLiteral("Center")), std::nullopt);
}

} // namespace
