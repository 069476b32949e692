/*
 * Checks the label colours of layers: their order, names, colour values and JSON form, and the
 * label suggested for each layer kind. A label is stored as its bare raw name, not inside an
 * object, and is read back by exact match. The suggestion test ties the labels to LayerKind, so a
 * change to either enum can affect it.
 */
#include "model/layer/LayerLabelColor.h"

#include "model/DecodeFailure.h"

#include <gtest/gtest.h>

namespace {

TEST(LayerLabelColor, CasesNamesAndColoursInMenuOrder)
{
    struct Case {
        LayerLabelColor label;
        const char* raw;
        const char* display;
        QMColor color;
    };
    const Case cases[] = {
        {LayerLabelColor::none, "none", "None", {0.42, 0.45, 0.5, 1}},
        {LayerLabelColor::blue, "blue", "Blue", {0.25, 0.55, 0.96, 1}},
        {LayerLabelColor::teal, "teal", "Teal", {0.18, 0.7, 0.72, 1}},
        {LayerLabelColor::green, "green", "Green", {0.3, 0.72, 0.4, 1}},
        {LayerLabelColor::yellow, "yellow", "Yellow", {0.93, 0.78, 0.25, 1}},
        {LayerLabelColor::orange, "orange", "Orange", {0.95, 0.58, 0.24, 1}},
        {LayerLabelColor::red, "red", "Red", {0.92, 0.34, 0.34, 1}},
        {LayerLabelColor::purple, "purple", "Purple", {0.62, 0.42, 0.93, 1}},
    };
    // Collects the labels in table order for the comparison after the loop, which fixes both the
    // order and the completeness of allCases.
    std::vector<LayerLabelColor> order;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        order.push_back(c.label);
        EXPECT_EQ(rawValue(c.label), QLatin1String(c.raw));
        EXPECT_EQ(displayName(c.label), QLatin1String(c.display));
        EXPECT_EQ(color(c.label), c.color);
        EXPECT_EQ(toJson(c.label), QJsonValue(QLatin1String(c.raw)));
        EXPECT_EQ(fromJson<LayerLabelColor>(toJson(c.label)), c.label);
    }
    EXPECT_EQ(allCases<LayerLabelColor>(), order);
    // The red label is not the marker red.
    EXPECT_NE(color(LayerLabelColor::red), QMColor::redColor);
}

TEST(LayerLabelColor, RawNamesMatchExactly)
{
    EXPECT_EQ(fromRawValue<LayerLabelColor>(QStringLiteral("purple")), LayerLabelColor::purple);
    // Matching neither ignores case nor trims spaces, as " blue" shows.
    for (const char* text : {"Purple", "Blue", "", " blue", "NONE"})
        EXPECT_EQ(fromRawValue<LayerLabelColor>(QString::fromLatin1(text)), std::nullopt) << text;

    // A string that names no label is corrupt data; any other JSON type tried here is a type
    // mismatch.
    const auto failure = bareDecodeFailure<LayerLabelColor>;
    EXPECT_EQ(failure(QStringLiteral("Blue")), DecodeError::Kind::DataCorrupted);
    EXPECT_EQ(failure(1), DecodeError::Kind::TypeMismatch);
    EXPECT_EQ(failure(QJsonObject()), DecodeError::Kind::TypeMismatch);
}

TEST(LayerLabelColor, SuggestedColourPerKind)
{
    // Suggestions need not be unique: video and precomposition share blue.
    const std::pair<LayerKind, LayerLabelColor> table[] = {
        {LayerKind::video, LayerLabelColor::blue},     {LayerKind::audio, LayerLabelColor::green},
        {LayerKind::image, LayerLabelColor::purple},   {LayerKind::text, LayerLabelColor::yellow},
        {LayerKind::shape, LayerLabelColor::teal},     {LayerKind::solid, LayerLabelColor::orange},
        {LayerKind::adjustment, LayerLabelColor::red}, {LayerKind::precomposition, LayerLabelColor::blue},
    };
    for (const auto& [kind, label] : table)
        EXPECT_EQ(suggestedLabelColor(kind), label) << rawValue(kind).toStdString();
    // Loops over allCases and not the table, so a kind added later is also required to have a
    // suggestion other than none.
    for (LayerKind kind : allCases<LayerKind>())
        EXPECT_NE(suggestedLabelColor(kind), LayerLabelColor::none) << rawValue(kind).toStdString();
}

} // namespace
