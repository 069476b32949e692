/*
 * Maps an effect identifier to its presets through a chain of exact comparisons, building a new
 * list on each call. A preset pairs a name with a map from parameter identifier to value, so the
 * keys written here must match the identifiers in the effect's descriptor. EffectCatalog asks once
 * per effect while it builds its static list, so the chain is not walked again when effects are
 * looked up.
 */
#include "effects/EffectPresets.h"

namespace EffectPresets {

namespace {

// Whole numbers such as 6 go through here too and are stored as doubles, the same kind the slider
// and angle factories give their defaults.
PropertyValue number(double value)
{
    return PropertyValue::fromDouble(value);
}

// One preset per sixth of a turn, named by its angle in degrees.
std::vector<EffectPreset> huePresets()
{
    std::vector<EffectPreset> result;
    // p() is declared in the header, so it can be called ahead of its definition. The character
    // 0x00B0 is the degree sign, which makes the first name "60°".
    for (const int degrees : {60, 120, 180, 240, 300})
        result.push_back(p(QString::number(degrees) + QChar(0x00B0), {{QStringLiteral("angle"), number(degrees)}}));
    return result;
}

} // namespace

EffectPreset p(const QString& name, EffectValues values)
{
    // The map arrives by value and is moved on, so a braced list written at the call is not copied
    // a second time.
    return {name, std::move(values)};
}

// A preset's name is its identity within its effect, so names must differ inside one list, and
// renaming a preset makes it a different one. The same name may appear under two effects, as
// "Soft" does for the blur and the drop shadow.
std::vector<EffectPreset> presets(const QString& effectID)
{
    // Only "Dreamy" sets "spread"; the other three leave that key out of their maps.
    if (effectID == QLatin1String("blur.gaussian"))
        return {
            p(QStringLiteral("Soft"), {{QStringLiteral("radius"), number(6)}}),
            p(QStringLiteral("Medium"), {{QStringLiteral("radius"), number(20)}}),
            p(QStringLiteral("Heavy"), {{QStringLiteral("radius"), number(60)}}),
            p(QStringLiteral("Dreamy"),
              {{QStringLiteral("radius"), number(30)}, {QStringLiteral("spread"), PropertyValue::fromBool(true)}}),
        };
    // "Pan" and "Tilt" differ in angle alone, 0 against 90 degrees. "Speed" keeps the angle of
    // "Pan", has four times its radius and turns "spread" on.
    if (effectID == QLatin1String("blur.directional"))
        return {
            p(QStringLiteral("Pan"), {{QStringLiteral("radius"), number(30)}, {QStringLiteral("angle"), number(0)}}),
            p(QStringLiteral("Tilt"), {{QStringLiteral("radius"), number(30)}, {QStringLiteral("angle"), number(90)}}),
            p(QStringLiteral("Diagonal"),
              {{QStringLiteral("radius"), number(40)}, {QStringLiteral("angle"), number(45)}}),
            p(QStringLiteral("Speed"), {{QStringLiteral("radius"), number(120)},
                                        {QStringLiteral("angle"), number(0)},
                                        {QStringLiteral("spread"), PropertyValue::fromBool(true)}}),
        };
    if (effectID == QLatin1String("sharpen"))
        return {
            p(QStringLiteral("Light"), {{QStringLiteral("amount"), number(0.3)}}),
            p(QStringLiteral("Crisp"), {{QStringLiteral("amount"), number(0.8)}}),
            p(QStringLiteral("Extreme"), {{QStringLiteral("amount"), number(1.8)}}),
        };
    if (effectID == QLatin1String("color.brightness"))
        return {
            p(QStringLiteral("Darker"), {{QStringLiteral("amount"), number(-0.3)}}),
            p(QStringLiteral("Lift"), {{QStringLiteral("amount"), number(0.15)}}),
            p(QStringLiteral("Bright"), {{QStringLiteral("amount"), number(0.4)}}),
        };
    // The amounts lie on both sides of 1, the value that colorControls() treats as neutral
    // contrast.
    if (effectID == QLatin1String("color.contrast"))
        return {
            p(QStringLiteral("Flat"), {{QStringLiteral("amount"), number(0.7)}}),
            p(QStringLiteral("Punchy"), {{QStringLiteral("amount"), number(1.4)}}),
            p(QStringLiteral("Hard"), {{QStringLiteral("amount"), number(2.2)}}),
        };
    if (effectID == QLatin1String("color.saturation"))
        return {
            p(QStringLiteral("Muted"), {{QStringLiteral("amount"), number(0.5)}}),
            p(QStringLiteral("Mono"), {{QStringLiteral("amount"), number(0)}}),
            p(QStringLiteral("Vivid"), {{QStringLiteral("amount"), number(1.6)}}),
            p(QStringLiteral("Pop"), {{QStringLiteral("amount"), number(2.4)}}),
        };
    if (effectID == QLatin1String("color.exposure"))
        return {
            // The name starts with the minus sign U+2212, not a hyphen, so a comparison by name
            // has to use the same character. It lies outside Latin-1 and is therefore read as
            // UTF-8.
            p(QString::fromUtf8("\u22121 EV"), {{QStringLiteral("ev"), number(-1)}}),
            p(QStringLiteral("+1 EV"), {{QStringLiteral("ev"), number(1)}}),
            p(QStringLiteral("+2 EV"), {{QStringLiteral("ev"), number(2)}}),
        };
    if (effectID == QLatin1String("color.hue"))
        return huePresets();
    // Each preset writes both parameters: one without a tint says so with an explicit 0 instead of
    // leaving the key out.
    if (effectID == QLatin1String("color.temperature"))
        return {
            p(QStringLiteral("Warm"),
              {{QStringLiteral("temperature"), number(4200)}, {QStringLiteral("tint"), number(0)}}),
            p(QStringLiteral("Golden"),
              {{QStringLiteral("temperature"), number(3200)}, {QStringLiteral("tint"), number(20)}}),
            p(QStringLiteral("Cool"),
              {{QStringLiteral("temperature"), number(9000)}, {QStringLiteral("tint"), number(0)}}),
            p(QStringLiteral("Teal"),
              {{QStringLiteral("temperature"), number(10500)}, {QStringLiteral("tint"), number(-60)}}),
            p(QStringLiteral("Magenta"),
              {{QStringLiteral("temperature"), number(6500)}, {QStringLiteral("tint"), number(90)}}),
        };
    if (effectID == QLatin1String("color.blackAndWhite"))
        return {
            p(QStringLiteral("Half"), {{QStringLiteral("amount"), number(0.5)}}),
            p(QStringLiteral("Full"), {{QStringLiteral("amount"), number(1)}}),
        };
    // Direction and colour are not part of these presets. With a softness of 0, "Hard" makes
    // drawDropShadow() skip the blur and use the sharp silhouette. With a distance of 0, "Glow
    // Under" is not shifted, so its blurred silhouette lies evenly around the layer.
    if (effectID == QLatin1String("stylize.dropShadow"))
        return {
            p(QStringLiteral("Soft"), {{QStringLiteral("distance"), number(8)},
                                       {QStringLiteral("softness"), number(14)},
                                       {QStringLiteral("opacity"), number(0.5)}}),
            p(QStringLiteral("Hard"), {{QStringLiteral("distance"), number(10)},
                                       {QStringLiteral("softness"), number(0)},
                                       {QStringLiteral("opacity"), number(0.8)}}),
            p(QStringLiteral("Long"), {{QStringLiteral("distance"), number(40)},
                                       {QStringLiteral("softness"), number(20)},
                                       {QStringLiteral("opacity"), number(0.6)}}),
            p(QStringLiteral("Glow Under"), {{QStringLiteral("distance"), number(0)},
                                             {QStringLiteral("softness"), number(30)},
                                             {QStringLiteral("opacity"), number(0.7)}}),
        };
    // The halo spills out by three radii when "spread" is on, so at render scale 1 these reach 30,
    // 90 and 180 pixels beyond the layer.
    if (effectID == QLatin1String("stylize.glow"))
        return {
            p(QStringLiteral("Subtle"),
              {{QStringLiteral("radius"), number(10)}, {QStringLiteral("intensity"), number(0.4)}}),
            p(QStringLiteral("Bloom"),
              {{QStringLiteral("radius"), number(30)}, {QStringLiteral("intensity"), number(0.8)}}),
            p(QStringLiteral("Neon"),
              {{QStringLiteral("radius"), number(60)}, {QStringLiteral("intensity"), number(1.6)}}),
        };
    // "Light" dissolves 40 percent of the comic picture into the input; "Full" returns the comic
    // picture without a dissolve.
    if (effectID == QLatin1String("stylize.cartoon"))
        return {
            p(QStringLiteral("Light"), {{QStringLiteral("amount"), number(0.4)}}),
            p(QStringLiteral("Full"), {{QStringLiteral("amount"), number(1)}}),
        };
    // Block sizes are composition pixels: at a render scale of 0.5 "Fine" draws blocks of 3 output
    // pixels.
    if (effectID == QLatin1String("stylize.mosaic"))
        return {
            p(QStringLiteral("Fine"), {{QStringLiteral("scale"), number(6)}}),
            p(QStringLiteral("Medium"), {{QStringLiteral("scale"), number(16)}}),
            p(QStringLiteral("Coarse"), {{QStringLiteral("scale"), number(40)}}),
        };
    // "Outline" leaves "invert" out, a parameter that is off by default.
    if (effectID == QLatin1String("stylize.findEdges"))
        return {
            p(QStringLiteral("Outline"), {{QStringLiteral("intensity"), number(1)}}),
            p(QStringLiteral("Ink"),
              {{QStringLiteral("intensity"), number(3)}, {QStringLiteral("invert"), PropertyValue::fromBool(true)}}),
        };
    // Each name is its level count written as text, so the two have to be changed together.
    if (effectID == QLatin1String("stylize.posterize"))
        return {
            p(QStringLiteral("2"), {{QStringLiteral("levels"), number(2)}}),
            p(QStringLiteral("4"), {{QStringLiteral("levels"), number(4)}}),
            p(QStringLiteral("8"), {{QStringLiteral("levels"), number(8)}}),
        };
    // The presets differ only in the flag. "Grow" states it although true is also the effect's
    // default. At render scale 1 the radius of 6 gives a window 12 pixels wide.
    if (effectID == QLatin1String("stylize.minimax"))
        return {
            p(QStringLiteral("Grow"),
              {{QStringLiteral("radius"), number(6)}, {QStringLiteral("maximum"), PropertyValue::fromBool(true)}}),
            p(QStringLiteral("Shrink"),
              {{QStringLiteral("radius"), number(6)}, {QStringLiteral("maximum"), PropertyValue::fromBool(false)}}),
        };
    // Only the key colour is set, not threshold or softness. "Green" has the same components as
    // the effect's default key colour.
    if (effectID == QLatin1String("key.chroma"))
        return {
            p(QStringLiteral("Green"),
              {{QStringLiteral("keyColor"), PropertyValue::fromColor(QMColor(0.1, 0.8, 0.2, 1))}}),
            p(QStringLiteral("Blue"),
              {{QStringLiteral("keyColor"), PropertyValue::fromColor(QMColor(0.05, 0.25, 0.9, 1))}}),
        };
    // The two mirror each other: 0.3 and 0.7 are equally far from the default threshold of 0.5,
    // and the flag is flipped.
    if (effectID == QLatin1String("key.luma"))
        return {
            p(QStringLiteral("Darks"), {{QStringLiteral("threshold"), number(0.3)},
                                        {QStringLiteral("keyOutDarker"), PropertyValue::fromBool(true)}}),
            p(QStringLiteral("Lights"), {{QStringLiteral("threshold"), number(0.7)},
                                         {QStringLiteral("keyOutDarker"), PropertyValue::fromBool(false)}}),
        };
    // An effect needs no entry above to be usable; the catalog then attaches an empty list.
    return {};
}

} // namespace EffectPresets
