#pragma once

// The hand-over slot between the welcome window and the next untitled
// document: the preset and editing mode the user chose, read and reset in
// one locked step so that only the next new document gets them.

#include "model/project/CompositionPreset.h"
#include "model/project/EditingMode.h"

namespace PendingNewProject {

struct Choice {
    CompositionPreset preset = CompositionPreset::defaultPreset();
    EditingMode editingMode = EditingMode::layers;
};

Choice choice();
void setChoice(const Choice& choice);
// The pending choice, which returns to the default in the same step.
Choice consume();

} // namespace PendingNewProject
