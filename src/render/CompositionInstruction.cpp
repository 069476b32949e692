/*
 * Derives an instruction's required tracks from its render plan.
 */
#include "render/CompositionInstruction.h"

#include <utility>

QMCompositionInstruction::QMCompositionInstruction(RenderPlan renderPlan, QMTimeRange range)
    : plan(std::move(renderPlan))
{
    timeRange = range;
    enablePostProcessing = false;
    containsTweening = true;
    // Reads the member, since `renderPlan` is already moved from.
    requiredSourceTrackIDs = plan.allVideoTrackIDs();
    passthroughTrackID = 0;
}
