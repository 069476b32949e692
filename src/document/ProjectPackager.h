#pragma once

// Makes a self-contained copy of a project: a new folder holding the project
// file, a copy of every media file that can be reached (in "Media", under
// names chosen here) and a README that explains the package. The copied
// project refers to its media by paths relative to the package folder, so
// the folder opens on another machine.

#include "model/project/MediaAsset.h"
#include "model/project/QMProject.h"

#include <QDateTime>
#include <QFuture>
#include <QLatin1String>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace ProjectPackager {

inline const QLatin1String mediaFolderName("Media");

struct Report {
    QUrl packageURL;                 // the package folder
    QUrl projectURL;                 // the project file inside it
    std::vector<MediaAsset> copied;  // as in the source project, in project order
    std::vector<MediaAsset> missing; // files out of reach, as in the source project
    qint64 totalBytes = 0;           // sizes of the copies as measured after copying

    bool operator==(const Report&) const = default;
};

// Writes the package for `project` into the existing folder
// `destinationFolder`, synchronously, on the calling thread; `progress`, when
// given, is called there with the fraction done (0 to 1). The package folder
// and the project file are named after `name` with every "/" made "-"; the
// packaged project and the README's heading take `name` as it is. Media that
// cannot be reached are no error: they are reported as missing and keep
// their stored path. Throws FileError when a folder cannot be made, a file
// cannot be copied or written, JsonWriteError when the project cannot be
// encoded; what was made until then stays.
Report package(const QMProject& project, const QString& name, const QString& destinationFolder,
               const std::function<void(double)>& progress = {});

// The README's text for a package of `project` made at `packagedAt`.
QString readmeText(const QMProject& project, const QString& name, const std::vector<MediaAsset>& copied,
                   const std::vector<MediaAsset>& missing, qint64 totalBytes,
                   const QDateTime& packagedAt = QDateTime::currentDateTime());

// The end of packaging done in the background: the report, or the
// description of the error that stopped it.
struct PackagingOutcome {
    std::optional<Report> report;
    QString errorDescription;
};

// Packages a copy of the project on a worker thread, so the GUI thread stays
// free. Progress arrives as the future's progress value, in thousandths,
// and the outcome as its one result; watch it with a QFutureWatcher or
// continue with `then(context, …)` to receive both on the GUI thread.
QFuture<PackagingOutcome> packageInBackground(QMProject project, QString name, QString destinationFolder);

} // namespace ProjectPackager
