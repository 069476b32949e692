/*
 * Composes the frame as a lazy image before taking the lock, then realises it into pixels under
 * the lock, so concurrent callers can overlap while composing.
 */
#include "render/LivePreviewRenderer.h"

#include "render/FrameCompositor.h"

#include <algorithm>

LivePreviewRenderer& LivePreviewRenderer::shared()
{
    static LivePreviewRenderer renderer;
    return renderer;
}

QImage LivePreviewRenderer::image(const RenderPlan& plan, const QMTime& t)
{
    const imaging::Image frame = FrameCompositor::composeFrame(plan, t, {});
    const QSize size = plan.renderSize();
    const QRect output(0, 0, std::max(2, size.width()), std::max(2, size.height()));
    // Realising the frame spreads over every core; one render at a time.
    const std::lock_guard lock(m_lock);
    const imaging::Image realised = frame.materialized(output);
    // An empty result becomes a null QImage, which callers must check for.
    if (realised.isEmpty())
        return {};
    return realised.toQImage();
}
