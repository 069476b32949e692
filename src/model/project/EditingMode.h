#pragma once

// How a composition is edited: free layers that may overlap as they like, or
// clips lying end to end on tracks.

#include "model/animation/EnumTraits.h"

#include <QJsonValue>
#include <QString>

enum class EditingMode { layers, sequence };

template <>
struct EnumTraits<EditingMode> {
    static constexpr EnumCase<EditingMode> cases[] = {
        {EditingMode::layers, "layers", "Composition"},
        {EditingMode::sequence, "sequence", "Sequence"},
    };
};

// The one-line explanation shown under the mode where the user picks it.
QString detail(EditingMode mode);
// Name of the icon that stands for the mode.
QString symbolName(EditingMode mode);

// The raw name as a bare JSON string; any other name is corrupt data.
template <>
EditingMode fromJson<EditingMode>(const json::Value& json);
