#pragma once

// Renders one frame of a render plan into a bitmap at once, on the calling
// thread, without the player and without decoded footage: what scrubbing
// and paused edits show while a plan has no footage tracks. One renderer
// in the process.

#include "render/RenderPlan.h"

#include <QImage>

#include <mutex>

class LivePreviewRenderer {
public:
    static LivePreviewRenderer& shared();

    // The frame at `t` in the working format (premultiplied, top row first)
    // of the plan's output size, at least 2 × 2; footage layers are left
    // out. Null when the bitmap cannot be had. Any thread may call it;
    // renders run one at a time.
    QImage image(const RenderPlan& plan, const QMTime& t);

private:
    LivePreviewRenderer() = default;

    std::mutex m_lock;
};
