/*
 * Keeps the diagnostics switches and the geometry the stage last reported, so that a self-test can
 * ask where things were drawn. The setters write plain variables without a lock; only the switches
 * are atomic. Apart from the overlay frame, which is stored regardless, recording does nothing
 * while diagnostics are off, and the getters then return whatever was stored before.
 */
#include "platform/log/StageDiagnostics.h"

#include <QHash>

#include <QtGlobal>

#include <atomic>

namespace StageDiagnostics {

namespace {

// Bit 0: read; bit 1: diagnostics on; bit 2: self-test asked for. Reading
// twice gives the same answer, so threads racing to the first read agree.
std::atomic<int> switchBits{0};

int switches()
{
    int bits = switchBits.load(std::memory_order_acquire);
    if (bits & 1)
        return bits;
    const bool debug = qEnvironmentVariable("QM_STAGE_DEBUG") == QLatin1String("1");
    const bool selfTest = qEnvironmentVariable("QM_STAGE_SELFTEST") == QLatin1String("1");
    // A self-test implies diagnostics: neither switch gives 1, debug alone 3, self-test alone 7.
    // Bit 0 keeps an all-off result from being looked up again.
    bits = 1 | ((debug || selfTest) ? 2 : 0) | (selfTest ? 4 : 0);
    switchBits.store(bits, std::memory_order_release);
    return bits;
}

} // namespace

bool isEnabled()
{
    return (switches() & 2) != 0;
}

bool selfTestRequested()
{
    return (switches() & 4) != 0;
}

void rereadSwitchesForTesting()
{
    // Clearing bit 0 sends the next `switches()` call back to the environment.
    switchBits.store(0, std::memory_order_release);
}

namespace {

QRectF storedFrame;
std::optional<QPointF> storedCenter;
std::vector<QPointF> storedCorners;
quint64 storedBoxCount = 0;
QHash<QUuid, QRectF> storedClipFrames;

} // namespace

QRectF overlayGlobalFrame()
{
    return storedFrame;
}

void setOverlayGlobalFrame(const QRectF& frame)
{
    storedFrame = frame;
}

std::optional<QPointF> lastBoxCenter()
{
    return storedCenter;
}

const std::vector<QPointF>& lastBoxCorners()
{
    return storedCorners;
}

void recordBox(const std::vector<QPointF>& corners)
{
    // Any count other than four corners is ignored and leaves the last box and the counter as they
    // were.
    if (!isEnabled() || corners.size() != 4)
        return;
    QPointF sum;
    for (const QPointF& corner : corners)
        sum += corner;
    storedCenter = sum / 4;
    storedCorners = corners;
    ++storedBoxCount;
}

quint64 boxesRecorded()
{
    return storedBoxCount;
}

namespace {

QHash<QUuid, QPointF>& keyframePoints()
{
    static QHash<QUuid, QPointF> points;
    return points;
}

} // namespace

void recordKeyframe(const QUuid& id, const QPointF& at)
{
    // Inserting replaces the earlier point, so one entry remains per keyframe.
    if (isEnabled())
        keyframePoints().insert(id, at);
}

std::optional<QPointF> recordedKeyframe(const QUuid& id)
{
    const auto found = keyframePoints().constFind(id);
    if (found == keyframePoints().constEnd())
        return std::nullopt;
    return *found;
}

const QHash<QUuid, QRectF>& clipFrames()
{
    return storedClipFrames;
}

void recordClipFrame(const QUuid& layerID, const QRectF& frame)
{
    if (isEnabled())
        storedClipFrames.insert(layerID, frame);
}

} // namespace StageDiagnostics
