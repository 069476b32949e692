#pragma once

// Turns media files on disk into assets a project can hold: decides whether
// a file is video, audio or a still image, and probes it for the facts the
// rest of the program relies on (length, picture size, frame rate, audio
// layout, file size). Holds no state; make one where it is needed.

#include "media/MediaImportError.h"
#include "model/project/MediaAsset.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

// What an import of several files gave: the assets of the files that could
// be imported and, for each of the others, its URL and why, both in input
// order. Every input URL is in exactly one of the two lists.
struct MediaImportResults {
    std::vector<MediaAsset> assets;
    std::vector<std::pair<QUrl, MediaImportError>> failures;
};

class MediaImportService {
public:
    MediaImportService() = default;

    // The content types (MIME type names) that the import offers: the kinds
    // at large ("video/*") and the formats named on their own.
    static const QStringList& supportedVideoTypes();
    static const QStringList& supportedAudioTypes();
    static const QStringList& supportedImageTypes();
    // The three lists joined: video, audio, image.
    static QStringList allSupportedTypes();

    // The kind of the file without probing it, from its content type and,
    // when that does not decide, its extension; absent when unsupported.
    // Callable from any thread.
    static std::optional<MediaKind> mediaKind(const QUrl& url);
    // The kind of a local file as `mediaKind` gives it, from a QFileInfo
    // that may hold what was read of the file already (a folder listing's).
    // `typeKinds`, when given, keeps the kind each content type stands for
    // across calls (a listing of many files of few types).
    static std::optional<MediaKind> mediaKindOfFile(const QFileInfo& file,
                                                    QHash<QString, std::optional<MediaKind>>* typeKinds = nullptr);
    // The same for a file that a folder listing found to be a regular file
    // or a link to one, at `path`, named `fileName`: most names settle the
    // kind without a look at the file.
    static std::optional<MediaKind>
    mediaKindOfListedFile(const QString& path, const QString& fileName,
                          QHash<QString, std::optional<MediaKind>>* typeKinds = nullptr);
    // The kind that the extension of `fileName` (in any letter case) stands
    // for; absent for any other extension and for none.
    static std::optional<MediaKind> mediaKindByExtension(const QString& fileName);

    // Imports the local file at `url` on a worker thread (any other URL, and
    // a relative path, is unreadable). The future holds
    // the new asset (not yet in any project), whose file is then noted with
    // the media access manager under its identifier; or it fails with a
    // MediaImportError, and nothing is noted.
    QFuture<MediaAsset> importAsset(const QUrl& url) const;
    // Imports the files one after another on a worker thread; never fails.
    QFuture<MediaImportResults> importAssets(const QList<QUrl>& urls) const;

    // The import itself, on the calling thread (which must not be the GUI
    // thread): throws MediaImportError.
    static MediaAsset importAssetBlocking(const QUrl& url);
};
