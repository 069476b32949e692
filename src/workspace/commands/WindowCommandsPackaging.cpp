/*
 * Names the package, asks for a folder, then packages a copy of the project in the background. The
 * outcome comes back to a continuation bound to this object, which shows either an error or a
 * summary and then asks the window's hooks to reveal the project file.
 */
#include "workspace/commands/WindowCommands.h"

#include "document/ProjectDocument.h"
#include "document/ProjectPackager.h"
#include "ui/state/EditorState.h"
#include "workspace/WorkspaceWindow.h"

#include <QFileInfo>
#include <QLocale>
#include <QPointer>

QString WindowCommands::packageName() const
{
    // Only the last extension is cut: a file called “cut.v2.ext” gives “cut.v2”.
    if (const std::optional<QString>& path = context().filePath())
        return QFileInfo(*path).completeBaseName();
    const QString name = document().project().name.trimmed();
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

void WindowCommands::packageProject()
{
    const QString name = packageName();
    const std::optional<QString> folder =
        m_window->hooks().chooseFolder(m_window, tr("Choose where to create “%1 Package”").arg(name));
    if (!folder)
        return;
    editor().showStatus(tr("Packaging %1…").arg(name));

    // The package holds the project as it is now; later edits do not reach it.
    const QMProject snapshot = document().project();
    // Having this object as context runs the continuation on its thread, and drops it if the
    // object is destroyed first.
    ProjectPackager::packageInBackground(snapshot, name, *folder)
        .then(this, [this](const ProjectPackager::PackagingOutcome& outcome) {
            if (!outcome.report) {
                editor().showError(tr("Packaging failed: %1").arg(outcome.errorDescription));
                return;
            }
            const ProjectPackager::Report& report = *outcome.report;
            const qsizetype copied = qsizetype(report.copied.size());
            const QString size = QLocale().formattedDataSize(report.totalBytes, 1, QLocale::DataSizeSIFormat);
            const QString packageFolder = QFileInfo(report.packageURL.toLocalFile()).fileName();
            // Size and folder are filled in by one call, so a percent marker in the folder's name
            // is not replaced in turn.
            QString message = copied == 1
                                ? tr("Packaged %1 media file (%2) into %3.").arg(copied).arg(size, packageFolder)
                                : tr("Packaged %1 media files (%2) into %3.").arg(copied).arg(size, packageFolder);
            // Each count picks its own wording: 3 copied and 1 missing give the plural report
            // followed by the singular note.
            if (const qsizetype missing = qsizetype(report.missing.size()); missing > 0) {
                const QString note = missing == 1 ? tr("%1 missing file listed in README.txt.").arg(missing)
                                                  : tr("%1 missing files listed in README.txt.").arg(missing);
                //: The packaging report, then the note on missing files.
                message = tr("%1 %2").arg(message, note);
            }
            editor().showStatus(message, 12);
            // Told perhaps later, while the window may be closing.
            const QPointer<WindowCommands> self(this);
            // The callback keeps its own copy of the message, because the local one is gone once
            // this continuation returns.
            m_window->hooks().reveal(report.projectURL.toLocalFile(), [self, message](const QString& unavailable) {
                if (self)
                    self->editor().showStatus(message + QLatin1Char(' ') + unavailable, 12);
            });
        });
}
