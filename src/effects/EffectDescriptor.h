#pragma once

// The vocabulary of video effects: what an effect type is (identifier, name,
// category, parameters, presets and an image function), what one of its
// parameters is, and what an effect is handed when it draws one frame.
// Effect types live in the catalog only; layers store EffectInstance values
// that name them by identifier.

#include "model/animation/EnumTraits.h"
#include "model/animation/PropertyValue.h"
#include "model/animation/QMPoint.h"
#include "model/animation/QMTime.h"
#include "model/layer/EffectInstance.h"
#include "platform/image/Image.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

// The group an effect belongs to; its raw value is its display text.
enum class EffectCategory { blur, color, stylize, keying };

template <>
struct EnumTraits<EffectCategory> {
    static constexpr EnumCase<EffectCategory> cases[] = {
        {EffectCategory::blur, "Blur & Sharpen", "Blur & Sharpen"},
        {EffectCategory::color, "Colour Correction", "Colour Correction"},
        {EffectCategory::stylize, "Stylize", "Stylize"},
        {EffectCategory::keying, "Keying", "Keying"},
    };
};

// The symbol shown on the inspector's effect cards.
QString symbolName(EffectCategory category);

struct EffectParameterDescriptor {
    // The editing control of a parameter. Only a slider carries a range; the
    // range belongs to the control, image functions do not clamp to it.
    struct Editor {
        enum class Kind { slider, angle, toggle, color, point };
        Kind kind = Kind::slider;
        double minimum = 0; // slider only
        double maximum = 0; // slider only; never below minimum

        static Editor slider(double minimum, double maximum) { return {Kind::slider, minimum, maximum}; }
        static Editor angle() { return {Kind::angle}; }
        static Editor toggle() { return {Kind::toggle}; }
        static Editor color() { return {Kind::color}; }
        static Editor point() { return {Kind::point}; }

        bool operator==(const Editor&) const = default;
    };

    QString id;
    QString name;
    PropertyValue defaultValue;
    Editor editor;
    // Set when the value is a distance in composition pixels, which the
    // image function multiplies by the render scale.
    bool scalesWithResolution = false;

    EffectParameterDescriptor(QString id, QString name, PropertyValue defaultValue, Editor editor,
                              bool scalesWithResolution = false)
        : id(std::move(id)), name(std::move(name)), defaultValue(std::move(defaultValue)), editor(editor),
          scalesWithResolution(scalesWithResolution)
    {
    }

    static EffectParameterDescriptor slider(const QString& id, const QString& name, double value, double minimum,
                                            double maximum, bool scalesWithResolution = false);
    // `value` in degrees.
    static EffectParameterDescriptor angle(const QString& id, const QString& name, double value = 0);
    static EffectParameterDescriptor toggle(const QString& id, const QString& name, bool value = false);
    static EffectParameterDescriptor color(const QString& id, const QString& name, const QMColor& value);

    bool operator==(const EffectParameterDescriptor&) const = default;
};

// What an image function is handed besides the image and the values.
struct EffectRenderContext {
    QMSize compositionSize;
    QMTime time;
    // Output pixels per composition pixel of the picture being drawn.
    double renderScale = 1;

    EffectRenderContext() = default;
    EffectRenderContext(QMSize compositionSize, QMTime time, double renderScale = 1)
        : compositionSize(compositionSize), time(time), renderScale(renderScale)
    {
    }
};

// Parameter values by parameter identifier.
using EffectValues = std::map<QString, PropertyValue>;

// A named set of values for some of an effect's parameters; the name is its
// identity within its effect.
struct EffectPreset {
    QString name;
    EffectValues values;

    EffectPreset(QString name, EffectValues values) : name(std::move(name)), values(std::move(values)) {}

    bool operator==(const EffectPreset&) const = default;
};

// Draws one effect: never fails, and returns `input` whenever it cannot
// produce an output.
using EffectImageFunction = imaging::Image (*)(const imaging::Image& input, const EffectValues& values,
                                               const EffectRenderContext& context);

// How far, in output pixels, an effect reads around each pixel it draws
// with these values: a region of its output needs its input that far
// around the region.
using EffectReachFunction = double (*)(const EffectValues& values, const EffectRenderContext& context);

struct EffectDescriptor {
    QString id;
    QString name;
    EffectCategory category = EffectCategory::blur;
    std::vector<EffectParameterDescriptor> parameters; // in display order
    std::vector<EffectPreset> presets;                 // in display order
    EffectImageFunction apply = nullptr;
    // Null when the effect does not say: drawing a region then needs all of
    // its input.
    EffectReachFunction reach = nullptr;

    EffectDescriptor(QString id, QString name, EffectCategory category,
                     std::vector<EffectParameterDescriptor> parameters, std::vector<EffectPreset> presets,
                     EffectImageFunction apply)
        : id(std::move(id)), name(std::move(name)), category(category), parameters(std::move(parameters)),
          presets(std::move(presets)), apply(apply)
    {
    }
    EffectDescriptor(QString id, QString name, EffectCategory category,
                     std::vector<EffectParameterDescriptor> parameters, EffectImageFunction apply)
        : EffectDescriptor(std::move(id), std::move(name), category, std::move(parameters), {}, apply)
    {
    }

    // This descriptor with `function` as its reach.
    EffectDescriptor withReach(EffectReachFunction function) const
    {
        EffectDescriptor copy = *this;
        copy.reach = function;
        return copy;
    }

    // The first parameter with exactly this id, or null.
    const EffectParameterDescriptor* parameter(const QString& id) const;
    // One property per parameter, holding its default with no keyframes.
    EffectInstance::Parameters makeDefaultParameters() const;
    // A new enabled instance with a fresh id and the default parameters.
    EffectInstance makeInstance() const;
};
