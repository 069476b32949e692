/*
 * Supplies the explanation and icon name for each editing mode, and reads a mode from JSON through
 * the shared enum reader.
 */
#include "model/project/EditingMode.h"

QString detail(EditingMode mode)
{
    switch (mode) {
    case EditingMode::layers:
        return QStringLiteral("One row per layer, free to overlap \u2014 for motion graphics and compositing.");
    case EditingMode::sequence:
        return QStringLiteral("Tracks that hold clips end to end; cuts stay on the same track \u2014 for editing.");
    }
    // Reached only by a value that is no enumerator. Without a default case, compilers can warn
    // when a new mode is not handled.
    return {};
}

QString symbolName(EditingMode mode)
{
    switch (mode) {
    case EditingMode::layers:
        return QStringLiteral("rectangle.on.rectangle");
    case EditingMode::sequence:
        return QStringLiteral("film.stack");
    }
    return {};
}

template <>
EditingMode fromJson<EditingMode>(const json::Value& json)
{
    return enumFromJson<EditingMode>(json);
}
