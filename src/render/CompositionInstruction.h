#pragma once

// What a video composition asks its compositor to do over a range of the
// media timeline. Consumers of a video composition (the player, the export
// reader) hand each request the instruction that covers its time; the one
// instruction of an assembled composition spans the whole timeline and
// carries the render plan.

#include "model/animation/QMTime.h"
#include "render/RenderPlan.h"

#include <cstdint>
#include <vector>

// Any instruction a video composition may hold.
struct VideoCompositionInstruction {
    QMTimeRange timeRange;
    bool enablePostProcessing = false;
    bool containsTweening = true;
    // The tracks whose decoded frames every request must carry.
    std::vector<std::int32_t> requiredSourceTrackIDs;
    // 0, the invalid track: no track is passed through undrawn.
    std::int32_t passthroughTrackID = 0;

    virtual ~VideoCompositionInstruction() = default;
};

// The instruction of an assembled composition: draw every frame from the plan.
struct QMCompositionInstruction final : VideoCompositionInstruction {
    const RenderPlan plan;

    QMCompositionInstruction(RenderPlan plan, QMTimeRange timeRange);
};
