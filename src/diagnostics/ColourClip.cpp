/*
 * Makes movies of one flat colour and imports them again. The writer fills a partial file beside
 * the destination with copies of a single frame, and the file is moved into place only after both
 * finishing steps succeed. writeColourClip runs this on a worker thread and drops the result, so a
 * failed write shows only when importMovie gives none. Its future must therefore finish before the
 * import of the same path begins.
 */
#include "diagnostics/ColourClip.h"

#include "app/SingleInstance.h"
#include "media/MediaImportService.h"
#include "platform/file/PrivateFolder.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <cmath>
#include <memory>

namespace StageDiagnostics {

namespace {

// NaN fails the first comparison and gives 0, so the conversion at the end sees only values
// between 0 and 1.
quint8 colourByte(double component)
{
    // Cut toward zero: 0.5 gives 127. Components outside 0…1 are held there.
    if (!(component > 0))
        return 0;
    if (component >= 1)
        return 255;
    return quint8(component * 255);
}

// A name beside `destination` that nothing has yet.
QString partialClipPath(const QString& destination)
{
    const QFileInfo info(destination);
    for (;;) {
        const QString candidate = QStringLiteral("%1/.%2.%3.part")
                                      .arg(info.path(), info.fileName())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // lstat does not follow links, so a dangling link also counts as a taken name. A missing
        // folder makes it fail too, which ends the loop.
        struct stat existing {};
        if (::lstat(QFile::encodeName(candidate).constData(), &existing) != 0)
            return candidate;
    }
}

} // namespace

int colourClipFrameCount(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // 24 × 3600 × 30 = 2,592,000 frames, which keeps a huge length from overflowing the int. 3 s
    // gives 90 frames, 0.05 s gives 1.
    constexpr double mostFrames = 24.0 * 3600 * colourClipRate;
    return int(std::min(std::floor(seconds * colourClipRate), mostFrames));
}

QImage colourClipFrame(const ClipColour& rgb)
{
    QImage frame(colourClipWidth, colourClipHeight, QImage::Format_ARGB32_Premultiplied);
    if (frame.isNull())
        return frame;
    // The colour comes in as red, green, blue and is stored in reverse. With alpha at 255 the
    // premultiplied components equal the plain ones.
    const quint8 pixel[4] = {colourByte(rgb[2]), colourByte(rgb[1]), colourByte(rgb[0]), 255};
    for (int row = 0; row < frame.height(); ++row) {
        uchar* line = frame.scanLine(row);
        for (int column = 0; column < frame.width(); ++column)
            std::copy(pixel, pixel + 4, line + column * 4);
    }
    return frame;
}

QString selfTestFile(const QString& name)
{
    const QString folder = SingleInstance::runtimeDirectory();
    // ensurePrivateFolder's result tests true when the folder cannot be used.
    return files::ensurePrivateFolder(folder) ? QString() : folder + QLatin1Char('/') + name;
}

bool writeColourClipBlocking(const QString& path, const ClipColour& rgb, double seconds)
{
    if (path.isEmpty())
        return false;
    // A clip that cannot be written must not leave the last run's in its
    // place: the import would then find a movie and read old frames.
    QFile::remove(path);
    std::unique_ptr<media::MovieFileWriter> writer;
    try {
        // The container is given outright, as the partial name ends in .part.
        writer = std::make_unique<media::MovieFileWriter>(partialClipPath(path), QStringLiteral("mov"));
    } catch (const MediaError&) {
        return false;
    }
    media::VideoEncoding encoding;
    encoding.encoder = QStringLiteral("libx264");
    encoding.width = colourClipWidth;
    encoding.height = colourClipHeight;
    encoding.frameRateNumerator = colourClipRate;
    encoding.frameRateDenominator = 1;
    const bool written = [&] {
        if (!writer->addVideo(encoding) || !writer->start())
            return false;
        const QImage frame = colourClipFrame(rgb);
        const int count = colourClipFrameCount(seconds);
        for (int i = 0; i < count && !frame.isNull(); ++i) {
            if (!writer->appendVideo(frame))
                return false;
        }
        // Each step runs only if the one before it succeeded, so an unfinished movie is never
        // moved to the destination.
        return writer->finishVideo() && writer->finish() && writer->moveTo(path);
    }();
    if (!written)
        writer->removeFile();
    return written;
}

QFuture<void> writeColourClip(const QString& path, const ClipColour& rgb, double seconds)
{
    // Captured by value, as the caller's arguments may be gone when the worker runs.
    return QtConcurrent::run([path, rgb, seconds] { writeColourClipBlocking(path, rgb, seconds); });
}

QFuture<std::optional<MediaAsset>> importMovie(const QString& path)
{
    return QtConcurrent::run([path]() -> std::optional<MediaAsset> {
        try {
            return MediaImportService::importAssetBlocking(QUrl::fromLocalFile(path));
        } catch (...) {
            // Catches every exception, so none reaches the caller through the future.
            return std::nullopt;
        }
    });
}

} // namespace StageDiagnostics
