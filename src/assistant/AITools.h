#pragma once

// The eighteen tools the executor dispatches to. Each returns the message
// the model receives or throws ToolError; each writes the project only
// through `mutate` or `mutateThrowing` (or the document's live behaviour
// operation) and the editor only through its selection.

#include "assistant/AIToolExecutor.h"

class EditorState;
struct Layer;
struct MediaAsset;
struct QMProject;

namespace AIToolExecutor {

// Compositions (AICompositionTools.cpp).
QString createComposition(const Args& args, ProjectDocument& document, EditorState& editor);
QString updateComposition(const Args& args, ProjectDocument& document);

// New layers on top of the active composition, selected
// (AILayerCreatingTools.cpp). Each counts against the turn's limit first.
QString addTextLayer(const Args& args, ProjectDocument& document, EditorState& editor, TurnLimits& limits);
QString addShapeLayer(const Args& args, ProjectDocument& document, EditorState& editor, TurnLimits& limits);
QString addSolidLayer(const Args& args, ProjectDocument& document, EditorState& editor, TurnLimits& limits);
QString addAdjustmentLayer(const Args& args, ProjectDocument& document, EditorState& editor, TurnLimits& limits);
QString addMediaLayer(const Args& args, ProjectDocument& document, EditorState& editor, TurnLimits& limits);
// The project's asset named by "asset_id", else the first whose name
// matches "name" ignoring case (exactly, then as a part either way).
MediaAsset resolveAsset(const Args& args, const QMProject& project);
// Sets the position's x and y at time 0 where "x" and "y" are given.
void applyOptionalPosition(Layer& layer, const Args& args);

// Layers that exist (AILayerEditingTools.cpp).
QString deleteLayers(const Args& args, ProjectDocument& document, EditorState& editor);
QString renameLayer(const Args& args, ProjectDocument& document);
QString setLayerTiming(const Args& args, ProjectDocument& document);
QString setLayerTransform(const Args& args, ProjectDocument& document);
QString setTextContent(const Args& args, ProjectDocument& document);
QString setBlendMode(const Args& args, ProjectDocument& document);
QString applyBehavior(const Args& args, ProjectDocument& document);
QString selectLayers(const Args& args, EditorState& editor);

// Effects and keyframes (AIEffectTools.cpp).
QString addEffect(const Args& args, ProjectDocument& document);
QString setEffectParameters(const Args& args, ProjectDocument& document);
QString addKeyframe(const Args& args, ProjectDocument& document);

} // namespace AIToolExecutor
