/*
 * Runs an editing session on two generated movies and logs the state after each step.
 * runFootageSequenceGroup calls four stages in a fixed order, and they hand on their results
 * through one Footage object: import, trim and second clip, four moves, then export and sampling.
 * A stage that returns false ends the group. Layers are kept by ID and looked up again after
 * edits, while files are written, read and exported through futures that the stages await.
 */
#include "diagnostics/FootageSequenceGroup.h"

#include "diagnostics/ColourClip.h"
#include "diagnostics/FrameColours.h"
#include "diagnostics/GroupSetUp.h"
#include "diagnostics/LogText.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "export/ExportError.h"
#include "export/ExportPreset.h"
#include "export/ExportSession.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "render/CompositionAssembler.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <cmath>
#include <vector>

namespace StageDiagnostics {

namespace {

using namespace std::chrono_literals;

// Null when there is no active composition or it has no such layer. The pointer leads into the
// document, so callers fetch it again after an edit.
const Layer* footageLayer(const ProjectDocument& document, const QUuid& id)
{
    const Composition* composition = document.activeComposition();
    return composition ? composition->layer(id) : nullptr;
}

QString playerLine(const WorkspaceContext& context)
{
    const ProjectDocument& document = context.document();
    const Composition* composition = document.activeComposition();
    return composition ? context.playback().debugIsCurrent(document.project(), *composition) : QStringLiteral("nil");
}

QString seconds(const QMTime& time)
{
    return LogText::number(time.seconds());
}

// The export's outcome: none when the file was written, else why not.
std::optional<QString> exportSequence(const Composition& composition, const QMProject& project,
                                      const ExportSettings& settings, const QString& path)
{
    // Failures come back as text, so no exception reaches the coroutine that awaits the future.
    // The named types come first because they carry their own description; the last two handlers
    // take the rest.
    try {
        ExportSession session;
        session.exportComposition(composition, project, settings, path, [](double) {});
        return std::nullopt;
    } catch (const ExportError& error) {
        return error.description();
    } catch (const ExportSettingsError& error) {
        return error.description();
    } catch (const CompositionAssemblyError& error) {
        return error.description();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QCoreApplication::translate("StageDiagnostics", "The export failed.");
    }
}

// The stages' shared values.
struct Footage {
    // Becomes null when the workspace is destroyed, which is how the stages notice it after a
    // wait. The object itself lives in runFootageSequenceGroup, which awaits each stage, so the
    // references they hold stay good.
    QPointer<WorkspaceContext> context;
    QUuid redLayer;
    // Imported in the first stage but placed as a layer only in the second, after the red clip is
    // trimmed.
    MediaAsset greenAsset;
    QUuid greenLayer;
};

// Set-up and import. False ends the group.
SelfTestTask<bool> setUpFootage(Footage& footage)
{
    const QString redPath = selfTestFile(QStringLiteral("st-red.mov"));
    const QString greenPath = selfTestFile(QStringLiteral("st-green.mov"));
    constexpr ClipColour redColour{1, 0, 0};
    constexpr ClipColour greenColour{0, 1, 0};
    // One after the other, red first.
    QFuture<void> writing = writeColourClip(redPath, redColour, 2);
    co_await result(std::move(writing));
    // The future was moved from above and is given a new value before it is used again.
    writing = writeColourClip(greenPath, greenColour, 2);
    co_await result(std::move(writing));
    if (!footage.context)
        co_return false;
    ProjectDocument& document = footage.context->document();
    UndoManager& none = UndoManager::discarding();
    openSequence(document, QStringLiteral("Footage Seq"));
    co_await wait(1s);
    QFuture<std::optional<MediaAsset>> importing = importMovie(redPath);
    const std::optional<MediaAsset> red = co_await result(std::move(importing));
    // Returning false with the context still alive ends this group only; the run goes on to the
    // next.
    if (!red)
        co_return false;
    importing = importMovie(greenPath);
    const std::optional<MediaAsset> green = co_await result(std::move(importing));
    if (!green || !footage.context)
        co_return false;
    // Both assets join the project before the first layer that refers to one of them is added.
    document.addAssets({*red, *green}, none);
    const std::optional<QUuid> redLayer =
        document.addLayer(*red, QMTime::zero, QMTime::zero, std::nullopt, std::nullopt, std::nullopt, none);
    if (!redLayer)
        co_return false;
    footage.redLayer = *redLayer;
    footage.greenAsset = *green;
    // The next stage looks for the red clip's frame in the timeline, and this pause comes before
    // that lookup.
    co_await wait(2s);
    co_return bool(footage.context);
}

// Trim by drag, then the green clip placed. False ends the group.
SelfTestTask<bool> trimByDrag(Footage& footage)
{
    const auto frame = clipFrames().constFind(footage.redLayer);
    // The window is looked for only if the clip has a recorded frame, so a null window stands for
    // either one missing. The QPointer turns null if the window closes during the drag.
    QPointer<QWindow> window = frame != clipFrames().constEnd() ? tallestVisibleWindow() : nullptr;
    if (window) {
        // Copied before the first wait, as the iterator may not outlast a change to the recorded
        // frames.
        const QRectF clipFrame = *frame;
        const QPointF start = trimDragStart(clipFrame, window->height());
        note([&] {
            return QStringLiteral("seqfootage: trimming by drag from window=(%1,%2) clipFrame=%3")
                .arg(qint64(start.x()))
                .arg(qint64(start.y()))
                .arg(LogText::rect(integralFrame(clipFrame)));
        });
        post(MouseKind::leftDown, start, window, 1);
        QPointF at = start;
        // Twelve steps of 8 points move the pointer 96 points to the left. The wait before each
        // step lets the event loop handle the event before it, and the release comes at the last
        // point reached.
        for (int i = 1; i <= 12; ++i) {
            co_await wait(16ms);
            at.rx() -= 8;
            post(MouseKind::leftDragged, at, window, 1, i);
        }
        co_await wait(16ms);
        post(MouseKind::leftUp, at, window, 1);
        co_await wait(2s);
        if (!footage.context)
            co_return false;
        note([&] {
            const ProjectDocument& document = footage.context->document();
            const Layer* red = footageLayer(document, footage.redLayer);
            return QStringLiteral("seqfootage: after drag-trim red=%1s isInteracting=%2 player %3")
                .arg(red ? seconds(red->timeRange.end()) : LogText::number(-1),
                     LogText::flag(document.isInteracting()), playerLine(*footage.context));
        });
    } else {
        note([] { return QStringLiteral("seqfootage: no clip frame for drag; trimming programmatically"); });
    }

    // The context is alive on both paths: the drag branch tested it after its last wait, and the
    // other branch has not waited.
    ProjectDocument& document = footage.context->document();
    UndoManager& none = UndoManager::discarding();
    const Layer* red = footageLayer(document, footage.redLayer);
    // Falls back to a direct trim when there was no drag or it had too little effect. An end still
    // at 2.0 s is cut to 1 s, while an end that the drag brought to 1.4 s is kept.
    if (red && red->timeRange.end().seconds() > 1.9)
        document.trimLayerEnd(footage.redLayer, QMTime::fromSeconds(1), none);
    // Green is asked for at time zero, where red already lies, so its place is settled by
    // addLayer. The line logged below shows where it went.
    const std::optional<QUuid> green = document.addLayer(footage.greenAsset, QMTime::zero, QMTime::zero, std::nullopt,
                                                         std::nullopt, std::nullopt, none);
    const Composition* composition = document.activeComposition();
    if (!green || !composition)
        co_return false;
    footage.greenLayer = *green;
    note([&] { return QStringLiteral("seqfootage: layers=") + layersWithTracks(*composition); });
    co_await wait(3s);
    co_return bool(footage.context);
}

// Crossfade, push and pull: four moves of the green clip, one after the
// other without a pause. False ends the group.
bool crossfadePushAndPull(Footage& footage)
{
    ProjectDocument& document = footage.context->document();
    if (!document.activeComposition())
        return false;
    note([&] {
        return QStringLiteral("seqfootage: player %1 isInteracting=%2")
            .arg(playerLine(*footage.context), LogText::flag(document.isInteracting()));
    });
    UndoManager& none = UndoManager::discarding();
    // Each call is a complete edit: it shifts the green layer alone to the given start in seconds
    // and closes the interaction at once, so the next call begins from a settled document.
    const auto move = [&](double start) {
        document.shiftLayersInteractively({footage.greenLayer}, {{footage.greenLayer, QMTime::fromSeconds(start)}});
        document.endInteraction(QStringLiteral("Move"), none);
    };
    // With red ending at 1 s, a start of 0.6 s overlaps it by 0.4 s.
    move(0.6);
    const Composition* composition = document.activeComposition();
    if (!composition)
        return false;
    note([&] { return QStringLiteral("seqfootage: crossfade → ") + layersWithTimesAndFades(*composition); });
    // A start of 0.1 s asks for far more overlap; the log line gives 0.5 s as the start to expect
    // instead.
    move(0.1);
    note([&] {
        const Layer* green = footageLayer(document, footage.greenLayer);
        return QStringLiteral("seqfootage: pushed too far → green start=%1 (expect 0.5)")
            .arg(green ? seconds(green->timeRange.start) : LogText::number(-1));
    });
    // With red ending at 1 s, this leaves a gap of 0.5 s, and the fades are logged to show what
    // became of the crossfade.
    move(1.5);
    // Looked up again, since the pointer from before the moves may no longer be valid.
    composition = document.activeComposition();
    if (!composition)
        return false;
    note([&] { return QStringLiteral("seqfootage: pulled apart → ") + layersWithFades(*composition); });
    // Brings the overlap back, so that the export that follows contains the crossfade.
    move(0.6);
    return true;
}

// The first 4 s exported at 320 × 180 and four of its frames named.
// Exports the first 4 s of the composition at 320 × 180 without sound, on a
// worker thread, from copies of the two values as they are now.
QFuture<std::optional<QString>> startExport(const Composition& composition, const QMProject& project,
                                            const QString& path)
{
    // The preset fills in the settings first; range, channels and size then replace its values.
    ExportSettings settings = ExportPreset::matchComposition().settingsFor(composition);
    settings.range = QMTimeRange(QMTime::zero, QMTime::fromSeconds(4));
    settings.channels = ExportMediaChannels::videoOnly;
    settings.size = QMSize(320, 180);
    return QtConcurrent::run(
        [composition, project, settings, path] { return exportSequence(composition, project, settings, path); });
}

// The export and four of its frames named.
SelfTestTask<void> exportAndSample(Footage& footage)
{
    // The document is used only until the export starts. After the first wait the function touches
    // nothing but its own values, so it needs no context test, and the caller makes one.
    const ProjectDocument& document = footage.context->document();
    const Composition* active = document.activeComposition();
    if (!active)
        co_return;
    const QString path = selfTestFile(QStringLiteral("st-seq.mp4"));
    QFuture<std::optional<QString>> exporting = startExport(*active, document.project(), path);
    const std::optional<QString> failure = co_await result(std::move(exporting));
    if (failure) {
        note([&] { return QStringLiteral("seqfootage: export failed ") + *failure; });
        co_return;
    }
    // The times must lie within the 4 s exported. With red ending at 1 s and green starting at 0.6
    // s, 0.3 falls in red alone, 0.8 in the overlap and 1.5 after red's end.
    QFuture<QStringList> sampling = dominantColours(path, {0.3, 0.8, 1.5, 3.0});
    const QStringList frames = co_await result(std::move(sampling));
    note([&] { return QStringLiteral("seqfootage: export ok; frames: ") + LogText::textList(frames); });
}

} // namespace

// The clip frame has y down and the result y up, hence the subtraction. A bar with right end 500
// and middle 200 in content 600 high gives (496, 400).
QPointF trimDragStart(const QRectF& clipFrame, double contentHeight)
{
    return QPointF(clipFrame.right() - 4, contentHeight - clipFrame.center().y());
}

// Normalizing first puts left before right and top before bottom, so that floor and ceil move each
// edge outwards. Edges at 10.2 and 20.5 become 10 and 21, and a left edge of -0.5 becomes -1.
QRectF integralFrame(const QRectF& frame)
{
    const QRectF normal = frame.normalized();
    return QRectF(QPointF(std::floor(normal.left()), std::floor(normal.top())),
                  QPointF(std::ceil(normal.right()), std::ceil(normal.bottom())));
}

QWindow* tallestVisibleWindow()
{
    QWindow* tallest = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // Popups and tooltips are passed over, however tall they are. If nothing else is visible
        // the result is null, and the trim is then made without a drag.
        if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            continue;
        // The strict comparison keeps the earlier window when two are equally tall.
        if (!tallest || window->height() > tallest->height())
            tallest = window;
    }
    return tallest;
}

QString layersWithTracks(const Composition& composition)
{
    QStringList entries;
    for (const Layer& layer : composition.layers) {
        // A layer without a track ID and one whose track the composition does not know both show
        // "?".
        const SequenceTrack* track = layer.trackID ? composition.track(*layer.trackID) : nullptr;
        entries.append(QStringLiteral("%1 %2-%3 track=%4")
                           .arg(layer.name, seconds(layer.timeRange.start), seconds(layer.timeRange.end()),
                                track ? track->name : QStringLiteral("?")));
    }
    return LogText::textList(entries);
}

QString layersWithTimesAndFades(const Composition& composition)
{
    QStringList entries;
    for (const Layer& layer : composition.layers) {
        // All places are filled in one pass, so a percent sign in a layer's name cannot disturb
        // the values after it.
        entries.append(QStringLiteral("%1 %2-%3 in=%4 out=%5")
                           .arg(layer.name, seconds(layer.timeRange.start), seconds(layer.timeRange.end()),
                                seconds(layer.fadeIn), seconds(layer.fadeOut)));
    }
    return LogText::textList(entries);
}

QString layersWithFades(const Composition& composition)
{
    QStringList entries;
    for (const Layer& layer : composition.layers)
        entries.append(
            QStringLiteral("%1 in=%2 out=%3").arg(layer.name, seconds(layer.fadeIn), seconds(layer.fadeOut)));
    return LogText::textList(entries);
}

SelfTestTask<GroupEnd> runFootageSequenceGroup(SelfTestRun& run)
{
    Footage footage;
    footage.context = run.context;
    if (!footage.context)
        co_return GroupEnd::stop;
    // A false result has two meanings, told apart by the context: still alive, the step could not
    // be done and the run goes on; gone, the whole run stops.
    if (!co_await setUpFootage(footage))
        co_return footage.context ? GroupEnd::goOn : GroupEnd::stop;
    if (!co_await trimByDrag(footage))
        co_return footage.context ? GroupEnd::goOn : GroupEnd::stop;
    // No context test is needed here, because this stage does not wait.
    if (!crossfadePushAndPull(footage))
        co_return GroupEnd::goOn;
    // A failed export is only logged and does not change how the group ends.
    co_await exportAndSample(footage);
    co_return footage.context ? GroupEnd::goOn : GroupEnd::stop;
}

} // namespace StageDiagnostics
