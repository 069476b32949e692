/*
 * Runs the project packager from end to end and notes what comes out. A small still is imported
 * and added to the open project, the project is packaged in the background, and the result is
 * decoded and resolved in a separate document, so resolving does not touch the open one. The open
 * project can vanish during each wait, which is why its guarded pointer is tested after every
 * co_await. A failed step is noted and lets the following groups run; a vanished project stops the
 * run.
 */
#include "diagnostics/PackageGroup.h"

#include "diagnostics/LogText.h"
#include "diagnostics/SelfTestImport.h"
#include "diagnostics/TemporaryFiles.h"
#include "document/ErrorDescription.h"
#include "document/ProjectCodec.h"
#include "document/ProjectDocument.h"
#include "document/ProjectPackager.h"
#include "platform/file/FileError.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace StageDiagnostics {

namespace {

QStringList assetPaths(const QMProject& project)
{
    QStringList paths;
    for (const MediaAsset& asset : project.assets)
        paths.append(asset.path);
    return paths;
}

// One flag for each asset in project order, the order assetPaths() uses, so the nth flag belongs
// to the nth path of the same line.
QString flagList(const QMProject& project, const std::function<bool(const MediaAsset&)>& test)
{
    QStringList flags;
    for (const MediaAsset& asset : project.assets)
        flags.append(LogText::flag(test(asset)));
    return QLatin1Char('[') + flags.join(QLatin1String(", ")) + QLatin1Char(']');
}

QString readmeOf(const QString& packageFolder)
{
    QFile file(packageFolder + QLatin1String("/README.txt"));
    // A README that cannot be opened reads as empty and shows up as readmeLines=0, not as a
    // failure of the group.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QImage packageStill()
{
    QImage still(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is cleared before anything is painted on it.
    still.fill(Qt::transparent);
    QPainter painter(&still);
    painter.fillRect(still.rect(), QColor(255, 149, 0));
    return still;
}

qint64 nonEmptyLineCount(const QString& text)
{
    // Only lines of no characters at all are dropped: "a\n\n \nb" counts 3, since the line holding
    // a space remains.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
}

SelfTestTask<GroupEnd> runPackageGroup(SelfTestRun& run)
{
    if (!run.context)
        co_return GroupEnd::stop;
    const QPointer<WorkspaceContext> context = run.context;
    const std::optional<QString> folder = selfTestFolder();
    if (!folder) {
        note([] {
            return QStringLiteral("package: failed ")
                 + QCoreApplication::translate("PackageGroup", "The private temporary folder cannot be used.");
        });
        co_return GroupEnd::goOn;
    }

    const QString stillPath = *folder + QLatin1String("/selftest-still.png");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (packageStill().save(&buffer, "PNG"))
        writeSelfTestFile(stillPath, png);
    SelfTestTask<ImportedFile> importing = importForSelfTest(stillPath);
    const ImportedFile still = co_await std::move(importing);
    if (!context)
        co_return GroupEnd::stop;
    UndoManager& none = UndoManager::discarding();
    // A failed import does not end the group: the project is then packaged without the still, and
    // the paths in the log show its absence.
    if (still.asset)
        context->document().addAssets(std::vector<MediaAsset>{*still.asset}, none);

    QFuture<ProjectPackager::PackagingOutcome> packaging =
        ProjectPackager::packageInBackground(context->document().project(), QStringLiteral("SelfTest"), *folder);
    // A named awaiter instead of a temporary inside the co_await expression, as in
    // importForSelfTest().
    FutureWait<ProjectPackager::PackagingOutcome> packaged = result(packaging);
    const ProjectPackager::PackagingOutcome outcome = co_await packaged;
    if (!context)
        co_return GroupEnd::stop;
    if (!outcome.report) {
        note([&] { return QStringLiteral("package: failed ") + outcome.errorDescription; });
        co_return GroupEnd::goOn;
    }
    const ProjectPackager::Report& report = *outcome.report;
    const QString projectPath = report.projectURL.toLocalFile();
    const QString packagePath = QDir::cleanPath(report.packageURL.toLocalFile());
    QMProject readBack;
    // Reading the file and decoding it can both throw. The reason is fetched inside the handler,
    // while the exception is still the current one.
    try {
        readBack = ProjectCodec::decode(files::readAll(projectPath));
    } catch (...) {
        const QString reason = describeCurrentException();
        note([&] { return QStringLiteral("package: failed ") + reason; });
        co_return GroupEnd::goOn;
    }
    const QString readme = readmeOf(packagePath);
    // Noted before readBack is moved into the reopened document, after which its assets can no
    // longer be relied on.
    note([&] {
        return QStringLiteral("package: copied=%1 missing=%2 paths=%3 readmeLines=%4 at %5")
            .arg(LogText::integer(qint64(report.copied.size())), LogText::integer(qint64(report.missing.size())),
                 LogText::textList(assetPaths(readBack)), LogText::integer(nonEmptyLineCount(readme)), packagePath);
    });

    ProjectDocument reopened(std::move(readBack));
    // Asked before resolvePackagedMedia() runs, so the flag describes the project as it was
    // decoded.
    note([&] {
        return QStringLiteral("package: reopened hasPackagedMedia=") + LogText::flag(reopened.hasPackagedMedia());
    });
    reopened.resolvePackagedMedia(projectPath);
    const QMProject& resolved = reopened.project();
    // Readability is tested on the resolved paths against the file system, so a path that leads
    // nowhere shows as a false flag at its place in the list.
    note([&] {
        return QStringLiteral("package: resolved paths=%1 readable=%2 bookmarks=%3")
            .arg(LogText::textList(assetPaths(resolved)),
                 flagList(resolved, [](const MediaAsset& asset) { return QFileInfo(asset.path).isReadable(); }),
                 flagList(resolved, [](const MediaAsset& asset) { return asset.bookmark.has_value(); }));
    });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
