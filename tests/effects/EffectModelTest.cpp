/*
 * Covers the descriptive side of effects, with nothing drawn: category texts, the builders that
 * fill parameter descriptors, and the step from a descriptor to a fresh instance. A descriptor's
 * parameters supply the defaults, makeDefaultParameters() turns these into properties without
 * keyframes, and makeInstance() wraps them with a new id. Real catalog entries serve as the
 * descriptors, so changing their defaults affects these tests too.
 */
#include "effects/EffectCatalog.h"
#include "effects/EffectDescriptor.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectCategory, RawValuesAreTheDisplayTextsAndMatchExactly)
{
    const struct {
        EffectCategory category;
        const char* raw;
        const char* symbol;
    } cases[] = {
        {EffectCategory::blur, "Blur & Sharpen", "drop"},
        {EffectCategory::color, "Colour Correction", "paintpalette"},
        {EffectCategory::stylize, "Stylize", "paintbrush.pointed"},
        {EffectCategory::keying, "Keying", "viewfinder"},
    };
    // Collects the categories in table order, so the comparison with allCases below checks the
    // declared order as well as completeness.
    std::vector<EffectCategory> order;
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.category), QString::fromUtf8(c.raw));
        EXPECT_EQ(symbolName(c.category), QString::fromUtf8(c.symbol));
        EXPECT_EQ(fromRawValue<EffectCategory>(QString::fromUtf8(c.raw)), c.category);
        order.push_back(c.category);
    }
    EXPECT_EQ(allCases<EffectCategory>(), order);
    // Parsing must reject other letter case, the other spelling of "Colour", a trailing space, an
    // empty text and the enumerator's own name. Such texts give no value, not some default
    // category.
    for (const char* other : {"colour correction", "Color Correction", "Stylize ", "", "blur"})
        EXPECT_EQ(fromRawValue<EffectCategory>(QString::fromUtf8(other)), std::nullopt) << other;
}

TEST(EffectParameterDescriptor, BuildersFillDefaultEditorAndScaling)
{
    using P = EffectParameterDescriptor;
    const P slider = P::slider(QStringLiteral("radius"), QStringLiteral("Radius"), 12, 0, 200, true);
    EXPECT_EQ(slider.defaultValue, PropertyValue::fromDouble(12));
    EXPECT_EQ(slider.editor, P::Editor::slider(0, 200));
    EXPECT_TRUE(slider.scalesWithResolution);
    // Scaling is opt-in: leaving out the last argument gives a value that keeps its size at every
    // render scale.
    EXPECT_FALSE(P::slider(QStringLiteral("a"), QStringLiteral("A"), 1, 0, 2).scalesWithResolution);

    // The default is left out here and must come out as 0 degrees, stored as a double like a
    // slider's value.
    const P angle = P::angle(QStringLiteral("angle"), QStringLiteral("Direction"));
    EXPECT_EQ(angle.defaultValue, PropertyValue::fromDouble(0));
    EXPECT_EQ(angle.editor.kind, P::Editor::Kind::angle);
    EXPECT_FALSE(angle.scalesWithResolution);

    const P toggle = P::toggle(QStringLiteral("spread"), QStringLiteral("Spread"));
    EXPECT_EQ(toggle.defaultValue, PropertyValue::fromBool(false));
    EXPECT_EQ(toggle.editor.kind, P::Editor::Kind::toggle);

    const P color = P::color(QStringLiteral("color"), QStringLiteral("Color"), QMColor(0.1, 0.8, 0.2));
    // The colour was given without alpha, so this also requires a missing alpha to mean 1, fully
    // opaque.
    EXPECT_EQ(color.defaultValue, PropertyValue::fromColor(QMColor(0.1, 0.8, 0.2, 1)));
    EXPECT_EQ(color.editor.kind, P::Editor::Kind::color);
}

TEST(EffectDescriptor, ParameterLookupIsExact)
{
    const EffectDescriptor& blur = EffectCatalog::directionalBlur();
    // Stops before the next line, which reads through the returned pointer.
    ASSERT_NE(blur.parameter(QStringLiteral("angle")), nullptr);
    EXPECT_EQ(blur.parameter(QStringLiteral("angle"))->name, QStringLiteral("Direction"));
    EXPECT_EQ(blur.parameter(QStringLiteral("Angle")), nullptr);
    // "amount" exists on other effects, such as sharpen, but a descriptor searches only its own
    // parameters.
    EXPECT_EQ(blur.parameter(QStringLiteral("amount")), nullptr);
}

TEST(EffectDescriptor, DefaultParametersHoldEveryDefaultWithoutKeyframes)
{
    const auto hue = EffectCatalog::hue().makeDefaultParameters();
    ASSERT_EQ(hue.size(), 1u);
    // The map is keyed by parameter identifier, and the whole property is compared, so a stray
    // keyframe fails as well as a wrong base value.
    EXPECT_EQ(hue.at(QStringLiteral("angle")), AnimatedProperty(PropertyValue::fromDouble(0)));

    const auto temperature = EffectCatalog::temperature().makeDefaultParameters();
    ASSERT_EQ(temperature.size(), 2u);
    EXPECT_EQ(temperature.at(QStringLiteral("temperature")).baseValue, PropertyValue::fromDouble(6500));
    EXPECT_TRUE(temperature.at(QStringLiteral("tint")).keyframes.empty());
}

TEST(EffectDescriptor, EveryInstanceIsNewEnabledAndAtTheDefaults)
{
    const EffectDescriptor& blur = EffectCatalog::gaussianBlur();
    const EffectInstance a = blur.makeInstance();
    const EffectInstance b = blur.makeInstance();
    // Two instances of one effect share effectID, which names the catalog entry, but need
    // different ids of their own so that they can be told apart.
    EXPECT_NE(a.id, b.id);
    EXPECT_FALSE(a.id.isNull());
    EXPECT_EQ(a.effectID, QStringLiteral("blur.gaussian"));
    EXPECT_EQ(a.effectID, b.effectID);
    EXPECT_EQ(a.parameters, b.parameters);
    // The instance must hold exactly the descriptor's defaults; the two ways of obtaining them may
    // not differ.
    EXPECT_EQ(a.parameters, blur.makeDefaultParameters());
    EXPECT_TRUE(a.isEnabled && b.isEnabled);
}

} // namespace
