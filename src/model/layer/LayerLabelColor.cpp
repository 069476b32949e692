/*
 * Maps label colours to the components that draw them, picks a label for each kind of content, and
 * decodes stored labels. The Layer constructor uses the suggestion only when it receives no label.
 */
#include "model/layer/LayerLabelColor.h"

QMColor color(LayerLabelColor label)
{
    switch (label) {
    case LayerLabelColor::none:
        return {0.42, 0.45, 0.5, 1};
    case LayerLabelColor::blue:
        return {0.25, 0.55, 0.96, 1};
    case LayerLabelColor::teal:
        return {0.18, 0.7, 0.72, 1};
    case LayerLabelColor::green:
        return {0.3, 0.72, 0.4, 1};
    case LayerLabelColor::yellow:
        return {0.93, 0.78, 0.25, 1};
    case LayerLabelColor::orange:
        return {0.95, 0.58, 0.24, 1};
    case LayerLabelColor::red:
        return {0.92, 0.34, 0.34, 1};
    case LayerLabelColor::purple:
        return {0.62, 0.42, 0.93, 1};
    }
    // Reached only by a value outside the enum, which is drawn in the same grey as `none`.
    return {0.42, 0.45, 0.5, 1};
}

LayerLabelColor suggestedLabelColor(LayerKind kind)
{
    switch (kind) {
    case LayerKind::video:
        return LayerLabelColor::blue;
    case LayerKind::audio:
        return LayerLabelColor::green;
    case LayerKind::image:
        return LayerLabelColor::purple;
    case LayerKind::text:
        return LayerLabelColor::yellow;
    case LayerKind::shape:
        return LayerLabelColor::teal;
    case LayerKind::solid:
        return LayerLabelColor::orange;
    case LayerKind::adjustment:
        return LayerLabelColor::red;
    case LayerKind::precomposition:
        // Shares blue with video, so a label does not identify the kind.
        return LayerLabelColor::blue;
    }
    return LayerLabelColor::blue;
}

template <>
LayerLabelColor fromJson<LayerLabelColor>(const json::Value& json)
{
    // This specialisation lets the layer reader pass fromJson<LayerLabelColor> as a decoder, just
    // as it does for structured types.
    return enumFromJson<LayerLabelColor>(json);
}
