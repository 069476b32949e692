#pragma once

// The eight colours with which a layer is tagged in the timeline. `none` is
// drawn too, as a neutral grey.

#include "model/animation/EnumTraits.h"
#include "model/animation/QMColor.h"
#include "model/layer/LayerContent.h"

#include <QJsonValue>

enum class LayerLabelColor { none, blue, teal, green, yellow, orange, red, purple };

template <>
struct EnumTraits<LayerLabelColor> {
    static constexpr EnumCase<LayerLabelColor> cases[] = {
        {LayerLabelColor::none, "none", "None"},       {LayerLabelColor::blue, "blue", "Blue"},
        {LayerLabelColor::teal, "teal", "Teal"},       {LayerLabelColor::green, "green", "Green"},
        {LayerLabelColor::yellow, "yellow", "Yellow"}, {LayerLabelColor::orange, "orange", "Orange"},
        {LayerLabelColor::red, "red", "Red"},          {LayerLabelColor::purple, "purple", "Purple"},
    };
};

// The opaque sRGB colour that draws the label.
QMColor color(LayerLabelColor label);

// The label a new layer of `kind` takes when it is given none; never `none`.
LayerLabelColor suggestedLabelColor(LayerKind kind);

// The raw name as a bare JSON string.
template <>
LayerLabelColor fromJson<LayerLabelColor>(const json::Value& json);
