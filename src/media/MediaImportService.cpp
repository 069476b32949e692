#include "media/MediaImportService.h"

#include "media/MediaNameKinds.h"

#include "model/project/ProjectDefaults.h"
#include "platform/file/RegularFile.h"
#include "platform/image/StillImageReader.h"
#include "model/project/MediaAssetAccess.h"
#include "platform/media/MediaAccessManager.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaProbe.h"
#include "render/VectorImageRasterizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>
#include <vector>

// Named, so that a batched (unity) build meets no other file's helpers.
namespace mediaimport {
namespace {

// Tested in this order when the content type does not decide.
const std::vector<std::pair<MediaKind, QStringList>>& kindByExtension()
{
    static const std::vector<std::pair<MediaKind, QStringList>> table{
        {MediaKind::video,
         {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("mpg"),
          QStringLiteral("mpeg"), QStringLiteral("avi"), QStringLiteral("mkv")}},
        {MediaKind::audio,
         {QStringLiteral("wav"), QStringLiteral("aif"), QStringLiteral("aiff"), QStringLiteral("mp3"),
          QStringLiteral("m4a"), QStringLiteral("aac"), QStringLiteral("flac"), QStringLiteral("caf")}},
        {MediaKind::image,
         {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("heic"),
          QStringLiteral("heif"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("gif"),
          QStringLiteral("webp"), QStringLiteral("pdf"), QStringLiteral("svg"), QStringLiteral("bmp")}},
    };
    return table;
}

// The text after the last dot of a file name; none for a name whose only
// dot is its first character (".mov" is a hidden file, not an extension).
QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

QString withoutExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

// The file's content type, or none when the system knows nothing better
// than "some bytes". Qt names folders, FIFOs and devices by what they are,
// without reading them, and looks into a regular file only when its name
// leaves the type open.
std::optional<QMimeType> contentType(const QFileInfo& file)
{
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(file);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type;
}

// The pixel size of a raster picture as it is shown: a stored orientation
// that turns the picture by a quarter turn swaps its sides. Only the first
// picture of the file counts (an animation's first frame, a document's first
// page). Absent when the file cannot be read or declares no size.
std::optional<QSize> uprightPixelSize(const QString& path)
{
    {
        QFile file;
        if (!files::openRegularFile(path, file))
            return std::nullopt;
        // Qt's readers tell the size and orientation from the header alone.
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        const QByteArray format = reader.format();
        if (!format.isEmpty() && !format.startsWith("svg")) {
            QSize size = reader.size();
            if (size.width() <= 0 || size.height() <= 0)
                return std::nullopt;
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                size.transpose();
            return size;
        }
    }
    // HEIC/HEIF and PDF are read by our own still readers; the picture they
    // give is upright already.
    const QImage picture = imaging::readStillImageUpright(path);
    if (picture.isNull())
        return std::nullopt;
    return picture.size();
}

MediaAsset stillAsset(const QString& path, const QSizeF& size)
{
    const QString fileName = QFileInfo(path).fileName();
    return MediaAsset{
        .name = withoutExtension(fileName),
        .kind = MediaKind::image,
        .path = path,
        .duration = ProjectDefaults::stillDuration(),
        .naturalSize = QMSize(size),
    };
}

MediaAsset importImage(const QString& path, const QString& fileName)
{
    if (VectorImageRasterizer::isVector(path)) {
        const std::optional<QSizeF> size = VectorImageRasterizer::intrinsicSize(path);
        if (!size)
            throw MediaImportError(MediaImportError::Kind::unreadable, fileName);
        return stillAsset(path, *size);
    }
    const std::optional<QSize> size = uprightPixelSize(path);
    if (!size)
        throw MediaImportError(MediaImportError::Kind::unreadable, fileName);
    return stillAsset(path, QSizeF(*size));
}

MediaAsset importTimeBased(const QString& path, const QString& fileName, MediaKind declaredKind)
{
    MediaProbe probe;
    try {
        // Exact lengths, even where the container only estimates one.
        probe = MediaProbe::probe(path, MediaProbe::Accuracy::precise);
    } catch (const MediaError& error) {
        if (error.kind() == MediaError::Kind::permissionRefused)
            throw MediaImportError(MediaImportError::Kind::permissionRefused, fileName, path);
        throw MediaImportError(MediaImportError::Kind::unreadable, fileName);
    }
    if (!probe.hasVideo() && !probe.hasAudio())
        throw MediaImportError(MediaImportError::Kind::noUsableTracks, fileName);
    // A length no project can hold is a damaged header, not a file to keep.
    if (!QMTime::fromMediaTime(probe.duration).isStorable())
        throw MediaImportError(MediaImportError::Kind::unreadable, fileName);

    MediaAsset asset{
        .name = withoutExtension(fileName),
        // A "video" holding only sound is audio; audio stays audio even with a picture track.
        .kind = probe.hasVideo() ? declaredKind : MediaKind::audio,
        .path = path,
        .duration = QMTime::fromMediaTime(probe.duration),
        .hasVideoTrack = probe.hasVideo(),
        .hasAudioTrack = probe.hasAudio(),
    };
    if (probe.hasVideo()) {
        const MediaVideoTrack& video = probe.videoTracks.front();
        const QSize shown = video.displaySize();
        asset.naturalSize = QMSize(shown.width(), shown.height());
        // Rates are matched to the standard ones at the precision a nominal
        // rate is usually stated with, so 30000/1001 and 29.97 agree.
        const float rate = float(video.nominalFrameRate.value());
        if (rate > 0)
            asset.frameRate = FrameRate::fromFPS(rate);
    }
    if (probe.hasAudio()) {
        const MediaAudioTrack& audio = probe.audioTracks.front();
        asset.audioChannelCount = audio.channelCount;
        asset.audioSampleRate = audio.sampleRate;
    }
    return asset;
}

} // namespace
} // namespace mediaimport

const QStringList& MediaImportService::supportedVideoTypes()
{
    static const QStringList types{QStringLiteral("video/*"), QStringLiteral("video/mp4"),
                                   QStringLiteral("video/quicktime")};
    return types;
}

const QStringList& MediaImportService::supportedAudioTypes()
{
    static const QStringList types{QStringLiteral("audio/*"), QStringLiteral("audio/mpeg"),
                                   QStringLiteral("audio/x-wav"), QStringLiteral("audio/x-aiff"),
                                   QStringLiteral("audio/mp4")};
    return types;
}

const QStringList& MediaImportService::supportedImageTypes()
{
    static const QStringList types{
        QStringLiteral("image/*"),    QStringLiteral("image/png"),       QStringLiteral("image/jpeg"),
        QStringLiteral("image/heif"), QStringLiteral("image/tiff"),      QStringLiteral("image/gif"),
        QStringLiteral("image/webp"), QStringLiteral("application/pdf"), QStringLiteral("image/svg+xml")};
    return types;
}

QStringList MediaImportService::allSupportedTypes()
{
    return supportedVideoTypes() + supportedAudioTypes() + supportedImageTypes();
}

std::optional<MediaKind> MediaImportService::mediaKindByExtension(const QString& fileName)
{
    const QString extension = mediaimport::extensionOf(fileName).toLower();
    if (extension.isEmpty())
        return std::nullopt;
    for (const auto& [kind, extensions] : mediaimport::kindByExtension()) {
        if (extensions.contains(extension))
            return kind;
    }
    return std::nullopt;
}

std::optional<MediaKind> MediaImportService::mediaKind(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    if (url.isLocalFile())
        return mediaKindOfFile(QFileInfo(path));
    return mediaKindByExtension(QFileInfo(path).fileName());
}

std::optional<MediaKind> MediaImportService::mediaKindOfFile(const QFileInfo& file,
                                                             QHash<QString, std::optional<MediaKind>>* typeKinds)
{
    // The content type of a folder, a FIFO, a device or a socket is what it
    // is, never a media type: the name decides.
    if (file.isDir() || (!file.isFile() && file.exists()))
        return mediaKindByExtension(file.fileName());
    return mediaKindOfListedFile(file.filePath(), file.fileName(), typeKinds);
}

std::optional<MediaKind> MediaImportService::mediaKindOfListedFile(const QString& path, const QString& fileName,
                                                                   QHash<QString, std::optional<MediaKind>>* typeKinds)
{
    if (const MediaNameKinds::Verdict byName = MediaNameKinds::shared().of(fileName); byName.settled)
        return byName.kind;
    const std::optional<QMimeType> type = mediaimport::contentType(QFileInfo(path));
    if (!type)
        return mediaKindByExtension(fileName);
    std::optional<MediaKind> kind;
    if (typeKinds) {
        const auto known = typeKinds->constFind(type->name());
        kind = known != typeKinds->cend() ? known.value()
                                          : *typeKinds->insert(type->name(), MediaNameKinds::kindOfType(*type));
    } else {
        kind = MediaNameKinds::kindOfType(*type);
    }
    return kind ? kind : mediaKindByExtension(fileName);
}

MediaAsset MediaImportService::importAssetBlocking(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    const QString fileName = QFileInfo(path).fileName();
    const std::optional<MediaKind> kind = mediaKind(url);
    if (!kind)
        throw MediaImportError(MediaImportError::Kind::unsupportedType, fileName);
    // Only local files at absolute paths are read: the path of a web address
    // may name a local file that has nothing to do with it, and a relative
    // path would depend on the working folder of the moment.
    if (!url.isLocalFile() || QDir::isRelativePath(path))
        throw MediaImportError(MediaImportError::Kind::unreadable, fileName);
    // Said as what it is: a file the user may not read is not damaged.
    if (files::isReadPermissionRefused(path))
        throw MediaImportError(MediaImportError::Kind::permissionRefused, fileName, path);
    MediaAccessManager& access = MediaAccessManager::shared();
    // Without a bookmark the project finds the file by its path.
    const std::optional<QByteArray> bookmark = access.makeBookmark(url);
    const QFileInfo info(path);
    const qint64 fileSize = info.isFile() ? info.size() : 0;

    MediaAsset asset = *kind == MediaKind::image ? mediaimport::importImage(path, fileName)
                                                 : mediaimport::importTimeBased(path, fileName, *kind);
    asset.bookmark = bookmark;
    asset.fileSizeBytes = fileSize;
    noteDirectAccess(access, asset, url);
    return asset;
}

QFuture<MediaAsset> MediaImportService::importAsset(const QUrl& url) const
{
    return QtConcurrent::run(QThreadPool::globalInstance(), [url] { return importAssetBlocking(url); });
}

QFuture<MediaImportResults> MediaImportService::importAssets(const QList<QUrl>& urls) const
{
    return QtConcurrent::run(QThreadPool::globalInstance(), [urls] {
        MediaImportResults results;
        for (const QUrl& url : urls) {
            try {
                results.assets.push_back(importAssetBlocking(url));
            } catch (const MediaImportError& error) {
                results.failures.emplace_back(url, error);
            }
        }
        return results;
    });
}
