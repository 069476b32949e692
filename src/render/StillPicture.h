#pragma once

// Whether a render plan draws the very same picture at two times, known for
// sure without drawing either: the plan holds solids alone (no footage, no
// nested compositions, no effects, no fades, no motion blur) and nothing of
// theirs is keyframed, so a frame changes only where a layer starts or ends.
// Anything else answers no, and the frame is drawn as ever.

#include "render/RenderPlan.h"

#include <vector>

class StillPicture {
public:
    explicit StillPicture(const RenderPlan& plan);

    // Whether nothing in the plan changes with time but which layers show.
    bool isStill() const { return m_still; }

    // Whether the plan draws the same picture at `a` as at `b`.
    bool samePicture(const QMTime& a, const QMTime& b) const;

private:
    bool m_still = false;
    // The time ranges of the layers that can show, as the compositor reads them.
    std::vector<QMTimeRange> m_ranges;
};
