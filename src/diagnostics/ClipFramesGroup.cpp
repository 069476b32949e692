#include "diagnostics/ClipFramesGroup.h"

#include "diagnostics/ColourClip.h"
#include "diagnostics/FrameColours.h"
#include "diagnostics/GroupSetUp.h"
#include "document/ProjectDocument.h"
#include "media/ClipFrameService.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace StageDiagnostics {

std::pair<double, double> edgeFrameTimes(double sourceStart, double duration)
{
    return {sourceStart, sourceStart + std::max(0.0, duration - 0.05)};
}

namespace {

constexpr std::chrono::seconds frameWaitLimit{20};

} // namespace

SelfTestTask<GroupEnd> runClipFramesGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    const QPointer<WorkspaceContext> context = run.context;
    if (!context)
        co_return GroupEnd::stop;
    const QString path = selfTestFile(QStringLiteral("st-frames.mov"));
    constexpr ClipColour blue{0, 0, 1};
    QFuture<void> writing = writeColourClip(path, blue, 3);
    co_await result(std::move(writing));
    if (!context)
        co_return GroupEnd::stop;
    UndoManager& none = UndoManager::discarding();
    openSequence(context->document(), QStringLiteral("Frame Seq"));
    co_await wait(1s);
    QFuture<std::optional<MediaAsset>> importing = importMovie(path);
    const std::optional<MediaAsset> asset = co_await result(std::move(importing));
    if (!context)
        co_return GroupEnd::stop;
    if (!asset) {
        note([] { return QStringLiteral("clipframes: import failed"); });
        co_return GroupEnd::stop;
    }
    context->document().addAssets({*asset}, none);
    const std::optional<QUuid> layerID = context->document().addLayer(*asset, QMTime::zero, QMTime::zero, std::nullopt,
                                                                      std::nullopt, std::nullopt, none);
    if (!layerID) {
        note([] { return QStringLiteral("clipframes: could not add clip"); });
        co_return GroupEnd::stop;
    }
    // The clip bar asks for its frames when it is drawn: until both edges'
    // frames are stored. Making them is never quick in a sanitized build on
    // a loaded machine: three small frames (the library's thumbnail and the
    // two edges) took up to 6.5 s there, so the wait allows far more than
    // that and ends as soon as both are in.
    const auto edgeTimes = [&] {
        const Composition* active = context ? context->document().activeComposition() : nullptr;
        const Layer* layer = active ? active->layer(*layerID) : nullptr;
        return edgeFrameTimes(layer ? layer->sourceStart.seconds() : 0,
                              layer ? layer->timeRange.duration.seconds() : 0);
    };
    const ClipFrameService& frames = ClipFrameService::shared();
    co_await waitUntil(
        [&] {
            const auto [head, tail] = edgeTimes();
            return !context || (frames.frame(asset->id, head) && frames.frame(asset->id, tail));
        },
        frameWaitLimit);
    if (!context)
        co_return GroupEnd::stop;

    const auto [head, tail] = edgeTimes();
    const std::optional<QImage> headFrame = frames.frame(asset->id, head);
    const std::optional<QImage> tailFrame = frames.frame(asset->id, tail);
    note([&] {
        return QStringLiteral("clipframes: head=%1 tail=%2 (expect two blue frames)")
            .arg(clipFrameSummary(headFrame), clipFrameSummary(tailFrame));
    });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
