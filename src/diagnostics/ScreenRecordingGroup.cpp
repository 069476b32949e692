/*
 * Records the screen for three seconds through the shared recording controller and notes each
 * stage. The session is prepared first so that its displays and messages can be logged, then
 * recording is started, awaited, left running and stopped. Assets that appear behind the count
 * taken beforehand are reported as the recording's result. A failed start is noted and does not
 * stop the groups that follow.
 */
#include "diagnostics/ScreenRecordingGroup.h"

#include "capture/CaptureError.h"
#include "capture/ScreenRecordingController.h"
#include "diagnostics/LogText.h"
#include "document/ProjectDocument.h"
#include "platform/capture/ScreenSource.h"
#include "platform/log/StageDiagnostics.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <chrono>
#include <exception>

namespace StageDiagnostics {

QString recordedAssetText(const MediaAsset& asset)
{
    const QFileInfo file(asset.path);
    // -1 keeps a missing file apart from one that exists with 0 bytes.
    const qint64 bytes = file.exists() && file.isFile() ? file.size() : -1;
    return QStringLiteral("%1 %2B %3s")
        .arg(asset.name, LogText::integer(bytes), LogText::number(asset.duration.seconds()));
}

bool screenCapturePreflight()
{
    // Tested first, so no screen source is created on other platforms.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    try {
        return !capture::makeSystemScreenSource()->displays().empty();
    } catch (const std::exception&) {
        // A source that cannot be created or asked counts as no capture; the preflight reports it
        // as false and does not throw.
        return false;
    }
}

SelfTestTask<GroupEnd> runScreenRecordingGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (!run.context)
        co_return GroupEnd::stop;
    const QPointer<WorkspaceContext> context = run.context;
    ScreenRecordingController& recorder = ScreenRecordingController::shared();
    ScreenCaptureSession& session = recorder.session();
    session.prepare();
    note([&] {
        return QStringLiteral("screen: prepare displays=%1 lastError=%2 denied=%3 preflight=%4")
            .arg(LogText::integer(qint64(session.displays().size())),
                 session.lastError().value_or(QStringLiteral("none")),
                 session.permissionDeniedMessage().value_or(QStringLiteral("none")),
                 LogText::flag(screenCapturePreflight()));
    });
    // Taken before the start, as the mark that separates old assets from recorded ones.
    const std::size_t assetsBefore = context->document().project().assets.size();

    QFuture<void> started = recorder.start(*context);
    co_await result(started);
    try {
        // The future has already finished here, so this does not block; it is called because it
        // rethrows an exception stored by the start.
        started.waitForFinished();
    } catch (const std::exception& error) {
        note([&] { return QStringLiteral("screen: start failed ") + captureErrorDescription(error); });
        co_return context ? GroupEnd::goOn : GroupEnd::stop;
    }
    note([&] {
        return QStringLiteral("screen: recording=%1 displays=%2")
            .arg(LogText::flag(recorder.isRecording()), LogText::integer(qint64(session.displays().size())));
    });
    co_await wait(3s);
    co_await result(recorder.stop());
    if (!context)
        co_return GroupEnd::stop;

    const std::vector<MediaAsset>& assets = context->document().project().assets;
    QStringList added;
    // Relies on new assets being appended: with 2 before and 3 after, only index 2 is listed. If
    // the list has not grown, nothing is.
    for (std::size_t i = assetsBefore; i < assets.size(); ++i)
        added.append(recordedAssetText(assets[i]));
    note([&] {
        return QStringLiteral("screen: stopped; assets %1->%2 added=%3 error=%4")
            .arg(LogText::integer(qint64(assetsBefore)), LogText::integer(qint64(assets.size())),
                 LogText::textList(added), context->editor().errorMessage().value_or(QStringLiteral("none")));
    });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
