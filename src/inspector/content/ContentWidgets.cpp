/*
 * Ties a NumericField's begin, change and commit handlers to one document interaction, so the many
 * live values of a gesture end as a single named undo step.
 */
#include "inspector/content/ContentWidgets.h"

#include "document/ProjectDocument.h"

namespace contentwidgets {

NumericField* interactiveField(double value, const FieldTuning& tuning, ProjectDocument& document,
                               UndoManager& undoManager, const QString& actionName, std::function<void(double)> live)
{
    NumericField::Handlers handlers;
    handlers.onBegin = [&document] { document.beginInteraction(); };
    handlers.onChange = std::move(live);
    // Holds both objects by reference, so they must outlive the field; the name is copied.
    handlers.onCommit = [&document, &undoManager, actionName] { document.endInteraction(actionName, undoManager); };
    auto* field = new NumericField(value, tuning.range, tuning.sensitivity, tuning.decimals, tuning.suffix,
                                   std::nullopt, std::move(handlers));
    field->setFixedWidth(tuning.width);
    return field;
}

} // namespace contentwidgets
