// The colour-correction effects of the catalog, with Black & White.

#include "effects/EffectCatalog.h"
#include "effects/EffectImageSteps.h"

#include "platform/image/ColorAdjust.h"

#include <cmath>

using imaging::Image;

namespace EffectCatalog {

namespace {

// Used three times over: as the slider defaults, as the fallback for absent values and as the
// reference for the correction. They have to agree, or an untouched effect would tint the picture.
constexpr double neutralTemperature = 6500;
constexpr double neutralTint = 0;

// One source for the ID, because the slider and the draw functions must use the same string to
// find the value. The behaviours key "amount" by this name as well.
QString amountID()
{
    return QStringLiteral("amount");
}

Image drawBrightness(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    // colorControls takes brightness, contrast and saturation in that order, with 0, 1 and 1 as
    // neutral. The draw functions that call it change one of the three and pass neutral for the
    // rest.
    return EffectCatalog::colorControls(input, doubleValue(values, amountID(), 0), 1, 1);
}

Image drawContrast(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    return EffectCatalog::colorControls(input, 0, doubleValue(values, amountID(), 1), 1);
}

Image drawExposure(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    const double ev = doubleValue(values, QStringLiteral("ev"), 0);
    // Written as a negated test so that NaN, which fails every comparison, also returns the input
    // untouched.
    if (!(std::abs(ev) > 0.001))
        return input;
    // The input goes along as the fallback for the adjusted image.
    return orInput(imaging::exposureAdjust(input, ev), input);
}

Image drawSaturation(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    return EffectCatalog::colorControls(input, 0, 1, doubleValue(values, amountID(), 1));
}

Image drawHue(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    const double angle = doubleValue(values, QStringLiteral("angle"), 0);
    // Skips the filter for angles too small to see. The check is on the angle as given, so a full
    // turn of 360 still runs the filter.
    if (!(std::abs(angle) > 0.001))
        return input;
    // The parameter is in degrees and the filter takes radians: 180 becomes about 3.14.
    return orInput(imaging::hueAdjust(input, radians(angle)), input);
}

Image drawTemperature(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    const double temperature = doubleValue(values, QStringLiteral("temperature"), neutralTemperature);
    const double tint = doubleValue(values, QStringLiteral("tint"), neutralTint);
    // Both values must be near neutral to skip the work: 6500.8 with tint 0.3 returns the input,
    // while 6500 with tint 10 is still drawn.
    if (std::abs(temperature - neutralTemperature) <= 1 && std::abs(tint) <= 0.5)
        return input;
    return orInput(imaging::temperatureAndTint(input, neutralTemperature, neutralTint, temperature, tint), input);
}

Image drawBlackAndWhite(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    const double amount = doubleValue(values, amountID(), 1);
    // Zero, negative and NaN amounts all leave the picture in colour.
    if (!(amount > 0.001))
        return input;
    // Amount is the share of colour removed, the reverse of saturation: 0.25 leaves saturation
    // 0.75, and 1 leaves 0, pure grey.
    return EffectCatalog::colorControls(input, 0, 1, 1 - amount);
}

// Builds an effect with a single "amount" slider. The three doubles are default, minimum and
// maximum; swapping them still compiles, so check the order when adding one. Contrast passes 1, 0,
// 4.
EffectDescriptor amountEffect(const char* id, const char* name, EffectCategory category, const char* parameterName,
                              double value, double minimum, double maximum, EffectImageFunction apply)
{
    return EffectDescriptor(QString::fromUtf8(id), QString::fromUtf8(name), category,
                            {EffectParameterDescriptor::slider(amountID(), QString::fromUtf8(parameterName), value,
                                                               minimum, maximum)},
                            apply)
        .withReach(pointwiseReach);
}

} // namespace

const EffectDescriptor& brightness()
{
    // Built on the first call and kept for the rest of the program, so every caller gets a
    // reference to the same descriptor. The other accessors work the same way.
    static const EffectDescriptor effect =
        amountEffect("color.brightness", "Brightness", EffectCategory::color, "Brightness", 0, -1, 1, drawBrightness);
    return effect;
}

const EffectDescriptor& contrast()
{
    // The default of 1 is neutral, so adding the effect changes nothing until the slider moves.
    static const EffectDescriptor effect =
        amountEffect("color.contrast", "Contrast", EffectCategory::color, "Contrast", 1, 0, 4, drawContrast);
    return effect;
}

const EffectDescriptor& exposure()
{
    // Spelled out instead of using amountEffect, because its parameter is called "ev". It must
    // therefore set pointwiseReach itself, which fits a change that works on each pixel alone.
    static const EffectDescriptor effect =
        EffectDescriptor(
            QStringLiteral("color.exposure"), QStringLiteral("Exposure"), EffectCategory::color,
            {EffectParameterDescriptor::slider(QStringLiteral("ev"), QStringLiteral("Exposure (EV)"), 0, -4, 4)},
            drawExposure)
            .withReach(pointwiseReach);
    return effect;
}

const EffectDescriptor& saturation()
{
    static const EffectDescriptor effect =
        amountEffect("color.saturation", "Saturation", EffectCategory::color, "Saturation", 1, 0, 3, drawSaturation);
    return effect;
}

const EffectDescriptor& hue()
{
    static const EffectDescriptor effect =
        EffectDescriptor(QStringLiteral("color.hue"), QStringLiteral("Hue"), EffectCategory::color,
                         {EffectParameterDescriptor::angle(QStringLiteral("angle"), QStringLiteral("Hue Shift"), 0)},
                         drawHue)
            .withReach(pointwiseReach);
    return effect;
}

const EffectDescriptor& temperature()
{
    // Two sliders, so amountEffect doesn't fit here either. Their IDs have to match the strings
    // read in drawTemperature.
    static const EffectDescriptor effect =
        EffectDescriptor(
            QStringLiteral("color.temperature"), QStringLiteral("Temperature & Tint"), EffectCategory::color,
            {EffectParameterDescriptor::slider(QStringLiteral("temperature"), QStringLiteral("Temperature"),
                                               neutralTemperature, 2000, 11000),
             EffectParameterDescriptor::slider(QStringLiteral("tint"), QStringLiteral("Tint"), neutralTint, -150,
                                               150)},
            drawTemperature)
            .withReach(pointwiseReach);
    return effect;
}

const EffectDescriptor& blackAndWhite()
{
    // Defaults to 1, so unlike the colour corrections above it shows its full effect as soon as it
    // is added. It is listed under stylize although its ID starts with "color".
    static const EffectDescriptor effect = amountEffect("color.blackAndWhite", "Black & White",
                                                        EffectCategory::stylize, "Amount", 1, 0, 1, drawBlackAndWhite);
    return effect;
}

} // namespace EffectCatalog
