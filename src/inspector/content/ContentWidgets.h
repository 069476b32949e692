#pragma once

// What the content editors share: a number field whose every gesture is one
// document interaction.

#include "ui/controls/NumericField.h"

#include <QString>

#include <functional>
#include <optional>

class ProjectDocument;
class UndoManager;

namespace contentwidgets {

// How a number field of a content editor is tuned.
struct FieldTuning {
    NumericField::Range range;
    double sensitivity = 0.5;
    int decimals = 1;
    std::optional<QString> suffix;
    int width = 76;
};

// A number field that opens an interaction when a gesture begins, hands
// every value to `live` (which writes it as a live step) and closes the
// interaction as one undo step named `actionName`.
NumericField* interactiveField(double value, const FieldTuning& tuning, ProjectDocument& document,
                               UndoManager& undoManager, const QString& actionName, std::function<void(double)> live);

} // namespace contentwidgets
