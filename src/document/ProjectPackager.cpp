/*
 * Builds the package folder in a fixed order: pick a free folder name, make the folders, copy the
 * media, write the project file, then write the README. The copying loop works on a second project
 * value whose asset entries are rewritten to point at the copies, while the report keeps the
 * assets as the source project has them. The README is composed from the source project and that
 * report, so it comes last. The background variant runs the same synchronous function on a worker
 * thread and turns any exception into text in the outcome.
 */
#include "document/ProjectPackager.h"

#include "document/ErrorDescription.h"
#include "document/ProjectCodec.h"
#include "model/project/MediaAssetAccess.h"
#include "platform/file/AtomicFile.h"
#include "platform/file/FileError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPromise>
#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/stat.h>

namespace ProjectPackager {

namespace {

// The name as one path component: a "/" would make it a path.
QString fileNameForm(const QString& name)
{
    QString form = name;
    form.replace(QLatin1Char('/'), QLatin1Char('-'));
    return form;
}

// Anything at the path, a dangling symbolic link included.
bool itemExists(const QString& path)
{
    // exists() follows a link and is false when its target is gone, hence the second test.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Tries the plain name first, then a counter from 2: "Trip Package", "Trip Package 2", "Trip
// Package 3". The name is only found free here, not reserved; if something takes it before the
// folder is made, createFolder throws.
QString uniquePath(const QString& folder, const QString& base)
{
    QString candidate = folder + QLatin1Char('/') + base;
    for (qint64 counter = 2; itemExists(candidate); ++counter)
        candidate = folder + QLatin1Char('/') + base + QLatin1Char(' ') + QString::number(counter);
    return candidate;
}

// Makes exactly this folder. An item already there is an error, so nothing
// packaging writes lands in a folder it did not make.
void createFolder(const QString& path)
{
    // mkdir makes one level only and fails on an existing item, which QDir::mkpath would accept.
    // The process's umask narrows the 0777.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        throw FileError(path, QFileDevice::WriteError, QString::fromLocal8Bit(std::strerror(errno)),
                        FileError::Operation::createFolder);
}

// The copy's name for a source file: its own name, or its name with a space
// and a counter before the extension when an earlier copy of this run took
// that name in any letter case.
QString copyName(const QString& sourceName, QSet<QString>& usedNames)
{
    const qsizetype dot = sourceName.lastIndexOf(QLatin1Char('.'));
    // A dot at the start or the very end marks no extension, so ".notes" and "clip." count as all
    // stem. Only the last dot splits: "a.tar.gz" has the extension ".gz".
    const bool hasExtension = dot > 0 && dot < sourceName.size() - 1;
    const QString stem = hasExtension ? sourceName.left(dot) : sourceName;
    const QString extension = hasExtension ? sourceName.mid(dot) : QString();

    QString name = sourceName;
    // After "Clip.mov", a source named "clip.MOV" becomes "clip 2.MOV". Comparing in lower case
    // keeps the copies apart on file systems that ignore case.
    for (qint64 counter = 2; usedNames.contains(name.toLower()); ++counter)
        name = stem + QLatin1Char(' ') + QString::number(counter) + extension;
    // The name finally chosen is recorded, not the source's, so a later file really called "clip
    // 2.mov" moves on to a counter of its own.
    usedNames.insert(name.toLower());
    return name;
}

// The file's own name when it can stand alone inside the media folder.
std::optional<QString> sourceFileName(const QString& sourcePath)
{
    // cleanPath drops a trailing slash, so "/a/b/" gives "b"; an empty path or the root gives an
    // empty name, refused below.
    const QString name = QFileInfo(QDir::cleanPath(sourcePath)).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return std::nullopt;
    return name;
}

// Decimal units with one decimal place, in the user's locale: 1500000 bytes reads "1.5 MB" in an
// English one.
QString fileSizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// `one` or `many` with the count in place of "%1".
QString counted(qint64 count, const QString& one, const QString& many)
{
    // Only exactly 1 takes the singular, so zero reads "0 files".
    return (count == 1 ? one : many).arg(count);
}

// Counts grapheme clusters rather than UTF-16 units: an "e" followed by a combining accent is one,
// and so is an emoji made of two units. An empty text gives 0.
qsizetype userPerceivedLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// A size in whole pixels, the fraction cut off.
QString wholeNumber(double value)
{
    // Adding 0.0 turns a negative zero into a plain one: -0.4 is cut to -0.0 and would otherwise
    // print as "-0".
    return QString::number(std::trunc(value) + 0.0, 'f', 0);
}

} // namespace

Report package(const QMProject& project, const QString& name, const QString& destinationFolder,
               const std::function<void(double)>& progress)
{
    const QString destination = QDir::cleanPath(destinationFolder);
    const QString packageFolder = uniquePath(destination, fileNameForm(name) + QStringLiteral(" Package"));
    const QString mediaFolder = packageFolder + QLatin1Char('/') + mediaFolderName;
    // mkpath also succeeds when the folder is already there, unlike createFolder, so an existing
    // destination is fine.
    if (!QDir().mkpath(destination))
        throw FileError(destination, QFileDevice::WriteError,
                        QCoreApplication::translate("ProjectPackager", "The folder could not be made."),
                        FileError::Operation::createFolder);
    // The package folder comes first because createFolder does not make missing parents.
    createFolder(packageFolder);
    createFolder(mediaFolder);

    // All changes below go into this copy; the caller's project stays as it is.
    QMProject packaged = project;
    packaged.name = name;
    packaged.browseFolders.clear();

    Report report;
    report.packageURL = QUrl::fromLocalFile(packageFolder);
    QSet<QString> usedNames;
    // Copies of large media can reach the file-size limit: that is a failed
    // copy, reported, not the end of the process.
    files::ignoreFileSizeSignal();
    MediaAccessManager& access = MediaAccessManager::shared();
    const size_t assetCount = project.assets.size();
    for (size_t i = 0; i < assetCount; ++i) {
        const MediaAsset& asset = project.assets[i];
        // Reported before each asset, so four assets give 0, 0.25, 0.5 and 0.75; the final 1
        // follows after the loop.
        if (progress)
            progress(double(i) / double(std::max<size_t>(assetCount, 1)));

        const std::optional<QUrl> source = restoreAccess(access, asset);
        const QString sourcePath = source ? source->toLocalFile() : QString();
        const std::optional<QString> sourceName = sourceFileName(sourcePath);
        // `source` is tested first, so an asset without a URL never reaches the readability check.
        // A missing asset gets no update in `packaged` and uses up no copy name.
        if (!source || !MediaAccessManager::isReadableFile(sourcePath) || !sourceName) {
            report.missing.push_back(asset);
            continue;
        }

        const QString copiedName = copyName(*sourceName, usedNames);
        const QString copyPath = mediaFolder + QLatin1Char('/') + copiedName;
        QFile sourceFile(sourcePath);
        // QFile::copy never overwrites. The media folder is new and copyName gives no name twice,
        // so a clash is not expected; any failure ends the whole packaging, unlike a missing file.
        if (!sourceFile.copy(copyPath))
            throw FileError(sourcePath, sourceFile.error(), sourceFile.errorString(), FileError::Operation::copy);

        // Measured on the copy, so the stored size matches what is in the package even if the
        // asset's recorded size was out of date.
        const qint64 size = QFileInfo(copyPath).size();
        report.totalBytes += size;
        // The path is relative, such as "Media/clip 2.mov". The bookmark is cleared because it
        // belongs to the source file, not to the copy.
        packaged.updateAsset(asset.id, [&](MediaAsset& packagedAsset) {
            packagedAsset.path = mediaFolderName + QLatin1Char('/') + copiedName;
            packagedAsset.bookmark = std::nullopt;
            packagedAsset.fileSizeBytes = size;
        });
        // The source project's asset is kept here, not the rewritten one.
        report.copied.push_back(asset);
    }
    if (progress)
        progress(1.0);

    const QString projectPath =
        packageFolder + QLatin1Char('/') + fileNameForm(name) + QLatin1Char('.') + ProjectCodec::fileExtension;
    // Written after the loop, when every copied asset has its new path; a project that cannot be
    // encoded therefore fails only after the media have been copied.
    files::writeAtomically(projectPath, ProjectCodec::encode(packaged));
    report.projectURL = QUrl::fromLocalFile(projectPath);

    // Takes the original `project`, but needs the finished lists and the byte total from the loop.
    const QString readme = readmeText(project, name, report.copied, report.missing, report.totalBytes);
    files::writeAtomically(packageFolder + QStringLiteral("/README.txt"), readme.toUtf8());
    return report;
}

QString readmeText(const QMProject& project, const QString& name, const std::vector<MediaAsset>& copied,
                   const std::vector<MediaAsset>& missing, qint64 totalBytes, const QDateTime& packagedAt)
{
    const QString projectFileName = fileNameForm(name) + QStringLiteral(".quillmoor");
    const QLocale locale;
    // Converted to local time first, so date and time read as the user's clock shows them,
    // whatever time zone `packagedAt` is in.
    const QDateTime localDate = packagedAt.toLocalTime();
    const QString dateText = locale.toString(localDate.date(), QLocale::LongFormat) + QLatin1Char(' ')
                           + locale.toString(localDate.time(), QLocale::ShortFormat);
    const QString heading =
        QCoreApplication::translate("ProjectPackager", "%1 \u2014 Quillmoor project package").arg(name);

    // The second line underlines the heading with one "=" per visible character, which is why the
    // length is not heading.size(). Values passed together to one arg() call are filled in a
    // single pass, so a "%2" inside a name is left alone.
    QStringList lines{
        heading,
        QString(userPerceivedLength(heading), QLatin1Char('=')),
        QString(),
        QCoreApplication::translate("ProjectPackager", "Packaged %1 with Quillmoor %2.")
            .arg(dateText, QMProject::buildVersion()),
        QString(),
        QCoreApplication::translate("ProjectPackager", "HOW TO OPEN"),
        QCoreApplication::translate(
            "ProjectPackager",
            "  1. Keep this folder together \u2014 the project finds its media in the Media folder next to it."),
        QCoreApplication::translate("ProjectPackager", "  2. Double-click %1 (or File \u25B8 Open in Quillmoor).")
            .arg(projectFileName),
        QCoreApplication::translate(
            "ProjectPackager", "  3. If a double-click in the file manager opens another program, right-click the"),
        QCoreApplication::translate("ProjectPackager", "     .quillmoor file and choose Open With \u25B8 Quillmoor."),
        QString(),
        QCoreApplication::translate("ProjectPackager", "CONTENTS"),
        QCoreApplication::translate("ProjectPackager",
                                    "  %1 \u2014 the project (compositions, layers, keyframes, effects)")
            .arg(projectFileName),
        QCoreApplication::translate("ProjectPackager", "  Media/ \u2014 %1, %2")
            .arg(counted(qint64(copied.size()), QCoreApplication::translate("ProjectPackager", "%1 file"),
                         QCoreApplication::translate("ProjectPackager", "%1 files")),
                 fileSizeText(totalBytes)),
        QCoreApplication::translate("ProjectPackager", "  README.txt \u2014 this file"),
        QString(),
        QCoreApplication::translate("ProjectPackager", "COMPOSITIONS"),
    };
    // A size of 1920.7 × 1080 reads "1920 × 1080", and a duration of 12.34 s reads "12.3 s".
    for (const Composition& composition : project.compositions) {
        lines << QCoreApplication::translate("ProjectPackager", "  \u2022 %1 \u2014 %2 \u00D7 %3, %4, %5 s, %6")
                     .arg(composition.name, wholeNumber(composition.size.width), wholeNumber(composition.size.height),
                          composition.frameRate.displayName(),
                          QString::asprintf("%.1f", composition.duration.seconds()),
                          counted(qint64(composition.layers.size()),
                                  QCoreApplication::translate("ProjectPackager", "%1 layer"),
                                  QCoreApplication::translate("ProjectPackager", "%1 layers")));
    }
    lines << QString() << QCoreApplication::translate("ProjectPackager", "MEDIA");
    for (const MediaAsset& asset : copied) {
        lines << QCoreApplication::translate("ProjectPackager", "  \u2022 %1 \u2014 %2, %3")
                     .arg(asset.name, displayName(asset.kind), fileSizeText(asset.fileSizeBytes));
    }
    // An empty list still gets a line, so the MEDIA heading never stands alone.
    if (copied.empty())
        lines << QCoreApplication::translate("ProjectPackager", "  (none)");
    // The whole section, heading and relinking advice included, appears only when something is
    // missing.
    if (!missing.empty()) {
        lines << QString()
              << QCoreApplication::translate(
                     "ProjectPackager",
                     "MISSING \u2014 these files could not be found when packaging and are NOT included:");
        for (const MediaAsset& asset : missing)
            lines << QCoreApplication::translate("ProjectPackager", "  \u2022 %1 \u2014 was at %2")
                         .arg(asset.name, asset.path);
        lines << QCoreApplication::translate(
            "ProjectPackager", "  Layers using them will show as missing media until the files are relinked.");
    }
    lines << QString()
          << QCoreApplication::translate(
                 "ProjectPackager",
                 "Generated layers (text, shapes, solids) need no files; everything else is in Media/.");
    // Joining puts breaks only between lines; the added one ends the last line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QFuture<PackagingOutcome> packageInBackground(QMProject project, QString name, QString destinationFolder)
{
    // The three values are moved into the task, so it shares no variables with the caller, who may
    // return at once.
    return QtConcurrent::run([project = std::move(project), name = std::move(name),
                              destination = std::move(destinationFolder)](QPromise<PackagingOutcome>& promise) {
        constexpr int progressSteps = 1000;
        promise.setProgressRange(0, progressSteps);
        PackagingOutcome outcome;
        try {
            // If this throws, the assignment never happens and `report` stays empty, which is how
            // a failure shows in the outcome.
            outcome.report = package(project, name, destination, [&](double fraction) {
                // Rounded to the nearest step: one third becomes 333, and the closing 1.0 becomes
                // 1000.
                promise.setProgressValue(int(std::lround(fraction * progressSteps)));
            });
        } catch (...) {
            // No exception crosses to the thread that waits for the outcome.
            outcome.errorDescription = describeCurrentException();
        }
        // Reached on success and on failure alike, so the future gets its one result either way.
        promise.addResult(std::move(outcome));
    });
}

} // namespace ProjectPackager
