/*
 * Finds out once per plan whether the picture can change only where a layer's time range begins or
 * ends, then compares two times by those ranges alone. The constructor sets m_still only after
 * every layer has passed, and samePicture() answers false without it.
 */
#include "render/StillPicture.h"

namespace {

bool keyframed(const Layer& layer)
{
    bool animated = false;
    layer.forEachAnimatedProperty([&](const AnimatedProperty& p) { animated = animated || p.isAnimated(); });
    return animated;
}

} // namespace

StillPicture::StillPicture(const RenderPlan& plan)
{
    const Composition& composition = plan.composition;
    // The blank canvas track the timeline always carries draws nothing.
    if (!plan.videoTrackIDs.empty() || !plan.stillImagePaths.empty() || composition.motionBlurEnabled)
        return;
    m_ranges.reserve(composition.layers.size());
    for (const Layer& layer : composition.layers) {
        // A layer that draws nothing can still move the layers it parents.
        if (!layer.isVisual()) {
            if (layer.transform.isAnimated()) {
                m_ranges.clear();
                return;
            }
            continue;
        }
        if (layer.kind() != LayerKind::solid || !layer.effects.empty() || !layer.fadeIn.isZero()
            || !layer.fadeOut.isZero() || keyframed(layer)) {
            m_ranges.clear();
            return;
        }
        // A disabled layer must pass the checks above too; only its range is left out.
        if (layer.isEnabled)
            m_ranges.push_back(layer.timeRange);
    }
    m_still = true;
}

bool StillPicture::samePicture(const QMTime& a, const QMTime& b) const
{
    if (!m_still)
        return false;
    // With ranges 0–2 s and 1–3 s, 0.2 s and 0.8 s match, but 0.5 s and 1.5 s differ in the
    // second.
    for (const QMTimeRange& range : m_ranges) {
        if (range.contains(a) != range.contains(b))
            return false;
    }
    return true;
}
