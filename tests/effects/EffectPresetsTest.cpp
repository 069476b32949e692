/*
 * Fixes the preset lists that EffectPresets::presets returns for an effect identifier: names,
 * values, order and how many there are. Some lists are spelled out through EffectPresets::p, the
 * hue list is checked against a rule, and the last test walks the catalog so that an effect
 * without presets is noticed.
 */
#include "effects/EffectCatalog.h"
#include "effects/EffectPresets.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectPresets, HuePresetsAreGeneratedSixthsOfATurn)
{
    const auto presets = EffectPresets::presets(QStringLiteral("color.hue"));
    // The angle table below has five entries, so the size must match before the loop indexes it.
    ASSERT_EQ(presets.size(), 5u);
    // Entry i is 60 × (i + 1) degrees, from 60 to 300; a turn of 0 or 360 is not among them.
    const int angles[] = {60, 120, 180, 240, 300};
    for (size_t i = 0; i < presets.size(); ++i) {
        // The name is the whole number followed by the degree sign U+00B0 without a space, such as
        // "60°".
        EXPECT_EQ(presets[i].name, QString::number(angles[i]) + QChar(0x00B0));
        EXPECT_EQ(presets[i].values, (EffectValues{{QStringLiteral("angle"), PropertyValue::fromDouble(angles[i])}}));
    }
}

TEST(EffectPresets, FixedPresetsKeepTheirNamesValuesAndOrder)
{
    const auto chroma = EffectPresets::presets(QStringLiteral("key.chroma"));
    ASSERT_EQ(chroma.size(), 2u);
    // Comparing whole presets covers name and values together, so an extra value in the preset
    // would fail too.
    EXPECT_EQ(chroma[0],
              EffectPresets::p(QStringLiteral("Green"),
                               {{QStringLiteral("keyColor"), PropertyValue::fromColor(QMColor(0.1, 0.8, 0.2, 1))}}));
    EXPECT_EQ(chroma[1],
              EffectPresets::p(QStringLiteral("Blue"),
                               {{QStringLiteral("keyColor"), PropertyValue::fromColor(QMColor(0.05, 0.25, 0.9, 1))}}));

    const auto exposure = EffectPresets::presets(QStringLiteral("color.exposure"));
    ASSERT_EQ(exposure.size(), 3u);
    EXPECT_EQ(exposure[0].name, QString(QChar(0x2212)) + QStringLiteral("1 EV")); // a minus sign, not a hyphen
    EXPECT_EQ(exposure[0].values.at(QStringLiteral("ev")), PropertyValue::fromDouble(-1));

    // The last preset is copied into a local, so it remains valid after the list returned by the
    // call is gone.
    const auto speed = EffectPresets::presets(QStringLiteral("blur.directional")).back();
    EXPECT_EQ(speed,
              EffectPresets::p(QStringLiteral("Speed"), {{QStringLiteral("radius"), PropertyValue::fromDouble(120)},
                                                         {QStringLiteral("angle"), PropertyValue::fromDouble(0)},
                                                         {QStringLiteral("spread"), PropertyValue::fromBool(true)}}));

    // Only the names are gathered, in list order; they are bare numbers held as text.
    std::vector<QString> posterize;
    for (const auto& preset : EffectPresets::presets(QStringLiteral("stylize.posterize")))
        posterize.push_back(preset.name);
    EXPECT_EQ(posterize, (std::vector<QString>{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8")}));

    const auto luma = EffectPresets::presets(QStringLiteral("key.luma"));
    ASSERT_EQ(luma.size(), 2u);
    EXPECT_EQ(luma[1].values.at(QStringLiteral("keyOutDarker")), PropertyValue::fromBool(false));
}

TEST(EffectPresets, UnknownIdentifiersHaveNone)
{
    // Identifiers must match exactly, including case. An unknown one gives an empty list, so
    // callers can loop over the result without a check.
    for (const char* id : {"", "blur", "Blur.gaussian", "color.Hue", "nothing"})
        EXPECT_TRUE(EffectPresets::presets(QString::fromUtf8(id)).empty()) << id;
}

TEST(EffectPresets, EveryCatalogEffectHasTwoToFive)
{
    for (const EffectDescriptor& effect : EffectCatalog::all()) {
        const size_t count = EffectPresets::presets(effect.id).size();
        EXPECT_GE(count, 2u) << effect.id.toStdString();
        EXPECT_LE(count, 5u) << effect.id.toStdString();
    }
    // Five is also the upper limit tested above, so one more temperature preset would break both
    // checks.
    EXPECT_EQ(EffectPresets::presets(QStringLiteral("color.temperature")).size(), 5u);
}

} // namespace
