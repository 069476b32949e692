#pragma once

// Trace notes of the stage and its interactions, written only while the
// diagnostics switches are on: QM_STAGE_DEBUG or QM_STAGE_SELFTEST equal to
// "1", read once per process. Messages are built only then, so notes cost
// nothing in normal use.

#include "platform/log/SystemLog.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <concepts>
#include <type_traits>
#include <optional>
#include <utility>
#include <vector>

namespace StageDiagnostics {

// Diagnostics on: QM_STAGE_DEBUG or QM_STAGE_SELFTEST is exactly "1".
bool isEnabled();
// The self-test is asked for: QM_STAGE_SELFTEST is exactly "1".
bool selfTestRequested();
// Tests only: the switches are read again at their next use.
void rereadSwitchesForTesting();

// `makeMessage` returns the note's text; it is called only when enabled.
template <std::invocable F>
    requires std::convertible_to<std::invoke_result_t<F>, QString>
void note(F&& makeMessage)
{
    if (isEnabled())
        SystemLog::write(QString(std::forward<F>(makeMessage)()));
}

// Where the stage's transform overlay lies in its window, stored on every
// change whether or not diagnostics are on: the self-test aims its clicks
// by it. GUI thread only.
QRectF overlayGlobalFrame();
void setOverlayGlobalFrame(const QRectF& frame);

// The view-space corners of the selection box built last, and their
// centre; the self-test starts its drags from them. Recorded only while
// diagnostics are on.
std::optional<QPointF> lastBoxCenter();
const std::vector<QPointF>& lastBoxCorners();
void recordBox(const std::vector<QPointF>& corners);
// How many boxes have been recorded: it grows with each frame the overlay
// draws with a selection, so a waiting self-test sees the stage redrawn.
quint64 boxesRecorded();

// Where the motion path overlay drew each keyframe, in view points, the
// last call for a keyframe winning; the self-test aims its keyframe drags
// by them. Recorded only while diagnostics are on.
void recordKeyframe(const QUuid& id, const QPointF& at);
std::optional<QPointF> recordedKeyframe(const QUuid& id);

// The frame of each layer's clip bar in its window, as the timeline last
// drew it; the self-test places its clicks on clip bars by them. Recorded
// only while diagnostics are on, and never removed. GUI thread only.
const QHash<QUuid, QRectF>& clipFrames();
void recordClipFrame(const QUuid& layerID, const QRectF& frame);

} // namespace StageDiagnostics
