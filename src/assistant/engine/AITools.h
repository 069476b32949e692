#pragma once

// The eighteen tools the executor dispatches to. Each returns the message
// the model receives or throws ToolError; each writes the project only
// through `mutate` or `mutateThrowing` (or the document's live behaviour
// operation) and the window only through its layer selection.

#include "assistant/engine/AIToolExecutor.h"

struct Layer;
struct MediaAsset;
struct QMProject;

namespace AIToolExecutor {

// Compositions (AICompositionTools.cpp).
QString createComposition(const Args& args, const ToolContext& context);
QString updateComposition(const Args& args, const ToolContext& context);

// New layers on top of the active composition, selected
// (AILayerCreatingTools.cpp). Each counts against the turn's limit first.
QString addTextLayer(const Args& args, const ToolContext& context);
QString addShapeLayer(const Args& args, const ToolContext& context);
QString addSolidLayer(const Args& args, const ToolContext& context);
QString addAdjustmentLayer(const Args& args, const ToolContext& context);
QString addMediaLayer(const Args& args, const ToolContext& context);
// The project's asset named by "asset_id", else the first whose name
// matches "name" ignoring case (exactly, then as a part either way).
MediaAsset resolveAsset(const Args& args, const QMProject& project);
// Sets the position's x and y at time 0 where "x" and "y" are given.
void applyOptionalPosition(Layer& layer, const Args& args);

// Layers that exist (AILayerEditingTools.cpp).
QString deleteLayers(const Args& args, const ToolContext& context);
QString renameLayer(const Args& args, const ToolContext& context);
QString setLayerTiming(const Args& args, const ToolContext& context);
QString setLayerTransform(const Args& args, const ToolContext& context);
QString setTextContent(const Args& args, const ToolContext& context);
QString setBlendMode(const Args& args, const ToolContext& context);
QString applyBehavior(const Args& args, const ToolContext& context);
QString selectLayers(const Args& args, const ToolContext& context);

// Effects and keyframes (AIEffectTools.cpp).
QString addEffect(const Args& args, const ToolContext& context);
QString setEffectParameters(const Args& args, const ToolContext& context);
QString addKeyframe(const Args& args, const ToolContext& context);

} // namespace AIToolExecutor
