#pragma once

// Carries out the tool calls a model asks for: decodes a call's arguments,
// runs the tool of that name on the open document and the window's layer
// selection, and turns the outcome into the tool result the model receives.
// A tool acts only through the document's live update (inside the
// interaction the turn holds open) and the selection: it opens no file, runs
// no command and reaches no network, so no text of a prompt or a reply
// reaches beyond the project.

#include "assistant/engine/AIConversation.h"
#include "assistant/engine/AIEditTarget.h"
#include "assistant/engine/AIToolArgs.h"
#include "document/ProjectDocument.h"
#include "model/animation/FrameRate.h"
#include "model/animation/QMColor.h"

#include <QJsonObject>

#include <exception>
#include <optional>

namespace AIToolExecutor {

// The layers the tools may create in one turn.
inline constexpr qint64 maxLayersPerTurn = 24;

// What one turn has used up so far; one record serves every call of every
// round of a turn.
struct TurnLimits {
    qint64 layersCreated = 0; // layer-creating calls counted, failed ones included
};

// What every tool is given: the document it edits, the window's layer
// selection and what the turn has used up so far.
struct ToolContext {
    ProjectDocument& document;
    AILayerSelection& selection;
    TurnLimits& limits;
};

// Runs one call; never fails: every failure becomes a result marked as an
// error, whose content is the failure's description. Edits a tool made
// before it failed stay.
AIToolResult execute(const AIToolCall& call, const ToolContext& context);

// Runs the tool with exactly this name (letter case counts) and returns its
// message; throws ToolError, "Unknown tool '<name>'." for any other name.
QString dispatch(const QString& name, const Args& args, const ToolContext& context);

// Writes the project through the document's live update; no undo step is
// registered here (the turn's interaction makes the one step).
template <class F>
void mutate(ProjectDocument& document, F&& edit)
{
    document.updateInteraction(std::forward<F>(edit));
}

// The same for an edit that may fail: the update always completes, keeping
// whatever the edit changed before it failed, and then the failure is
// thrown on.
template <class F>
void mutateThrowing(ProjectDocument& document, F&& edit)
{
    std::exception_ptr failure;
    document.updateInteraction([&](QMProject& project) {
        try {
            edit(project);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

// Counts one layer-creating call; the call that passes the limit and every
// later one fail with "Layer creation limit (24) reached for this turn.".
void bumpLayerLimit(TurnLimits& limits);

// A frame-rate label ("24", "25", "30", "29.97", "29,97", "60", "23.976",
// "23.98", trimmed) or a positive number of frames per second; none for
// anything else, or a number no rate can hold.
std::optional<FrameRate> parseFrameRate(const std::optional<QString>& text);

// The colour of an object with "r", "g", "b" and an optional "a" (1 when
// missing): numbers, flags as 1 and 0, or texts that read as numbers, taken
// as they are. None when "r", "g" or "b" is missing or unreadable.
std::optional<QMColor> parseColor(const QJsonObject& object);

} // namespace AIToolExecutor
