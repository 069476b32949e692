/*
 * Exports a short piece of the active composition once per alpha preset and logs how each went.
 * runExportGroup prepares the settings on its own thread, hands copies to exportMovie on a worker
 * thread and awaits the outcome as an optional text, where none means success. The movies are made
 * one after the other, and a failed one does not keep the next from being tried.
 */
#include "diagnostics/ExportGroup.h"

#include "diagnostics/LogText.h"
#include "diagnostics/TemporaryFiles.h"
#include "document/ErrorDescription.h"
#include "document/ProjectDocument.h"
#include "export/ExportPreset.h"
#include "export/ExportSession.h"
#include "platform/log/StageDiagnostics.h"
#include "render/CompositionAssembler.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <optional>

namespace StageDiagnostics {

namespace {

// Why the export failed, in the words the export queue shows; none when the
// movie was written.
std::optional<QString> exportMovie(const Composition& composition, const QMProject& project,
                                   const ExportSettings& settings, const QString& path)
{
    // Each exception becomes a text here, so none travels through the future into the waiting
    // coroutine. The last handler takes whatever the three named types leave.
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
    } catch (...) {
        return describeCurrentException();
    }
}

} // namespace

QString alphaMovieName(const QString& presetID, const QString& extension)
{
    return QStringLiteral("qm-alpha-%1.%2").arg(presetID, extension);
}

SelfTestTask<GroupEnd> runExportGroup(SelfTestRun& run)
{
    if (!run.context)
        co_return GroupEnd::stop;
    const QPointer<WorkspaceContext> context = run.context;
    const Composition* active = context->document().activeComposition();
    if (!active)
        co_return GroupEnd::goOn;
    // A copy, because the document may change or go away while an export is awaited; both movies
    // thus show the same layers.
    const Composition composition = *active;
    const std::optional<QString> folder = selfTestFolder();

    const std::array<const ExportPreset*, 2> presets{&ExportPreset::alphaProRes(), &ExportPreset::alphaHEVC()};
    for (const ExportPreset* preset : presets) {
        ExportSettings settings = preset->settingsFor(composition);
        // The range and channels are set after settingsFor, which fills in the whole settings
        // object and would otherwise replace them.
        settings.range = QMTimeRange(QMTime::zero, QMTime::fromSeconds(1.0));
        settings.channels = ExportMediaChannels::videoOnly;
        const QString name = alphaMovieName(preset->id, settings.fileExtension());
        const QString path = folder ? *folder + QLatin1Char('/') + name : QString();
        std::optional<QString> failure;
        // Without a folder no export is started, and each preset gets a failure line with this
        // reason.
        if (!folder) {
            failure = QCoreApplication::translate("ExportGroup", "The private temporary folder cannot be used.");
        } else {
            // Awaited through named objects: gcc 12 frees temporaries of a
            // full expression holding co_await twice.
            QFuture<std::optional<QString>> exporting =
                QtConcurrent::run([composition, project = context->document().project(), settings, path] {
                    return exportMovie(composition, project, settings, path);
                });
            FutureWait<std::optional<QString>> exported = result(exporting);
            failure = co_await exported;
        }
        if (failure) {
            note([&] { return QStringLiteral("export: %1 failed %2").arg(preset->id, *failure); });
        } else {
            const QFileInfo written(path);
            // -1 marks an export that reported success but left no file at the path.
            const qint64 bytes = written.exists() ? written.size() : -1;
            note(
                [&] { return QStringLiteral("export: %1 ok %2 %3B").arg(preset->id, path, LogText::integer(bytes)); });
        }
        // The workspace may have closed during the wait. The log line above needs only local
        // values, so it is written even then.
        if (!context)
            co_return GroupEnd::stop;
    }
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
