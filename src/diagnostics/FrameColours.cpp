/*
 * Reads the colour at the centre of movie frames and single images and turns it into short text.
 * The movie path starts in dominantColours on a worker thread, or in dominantColoursBlocking
 * directly, which opens one reader, fetches a frame for each usable time and names its colour
 * through centrePixel and colourName. The image path, clipFrameSummary and describeCentre, writes
 * the bytes as numbers instead. Both paths meet in centreBytes, which does the bounds checks and
 * reads the pixel memory.
 */
#include "diagnostics/FrameColours.h"

#include "diagnostics/LogText.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoTrackReader.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace StageDiagnostics {

namespace {

// Four bytes a pixel with blue, green and red in bytes 0 to 2 on this
// (little-endian) machine.
bool isBlueFirst(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    default:
        return false;
    }
}

// Premultiplied images pass through unchanged, so a half-transparent pure red (alpha 128) reads as
// about 128, not 255.
QImage blueFirst(const QImage& image)
{
    return isBlueFirst(image.format()) ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// The three bytes at the centre pixel, read as blue, green and red, with
// `bytesPerPixel` between pixels; none when they lie beyond the data.
std::optional<CentrePixel> centreBytes(const QImage& image, qsizetype bytesPerPixel)
{
    if (image.isNull() || bytesPerPixel < 3)
        return std::nullopt;
    // Rows can be padded, so the row offset uses bytesPerLine, not the width. A 5 × 3 image with
    // four bytes a pixel and 20 bytes a row gives row 1, column 2: 20 + 8 = 28.
    const qsizetype offset =
        qsizetype(image.height() / 2) * image.bytesPerLine() + qsizetype(image.width() / 2) * bytesPerPixel;
    if (offset < 0 || offset + 3 > image.sizeInBytes())
        return std::nullopt;
    const uchar* bytes = image.constBits() + offset;
    return CentrePixel{bytes[2], bytes[1], bytes[0]};
}

QString rgbText(const CentrePixel& pixel)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(pixel.red).arg(pixel.green).arg(pixel.blue);
}

} // namespace

std::optional<CentrePixel> centrePixel(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    return centreBytes(blueFirst(image), 4);
}

QString colourName(const CentrePixel& pixel)
{
    // The binding follows the declaration order of CentrePixel's fields; reordering them there
    // would swap the channels here.
    const auto [r, g, b] = pixel;
    if (r > 150 && g < 80)
        return QStringLiteral("red");
    if (g > 150 && r < 80)
        return QStringLiteral("green");
    if (r < 40 && g < 40 && b < 40)
        return QStringLiteral("black");
    return rgbText(pixel);
}

QStringList dominantColoursBlocking(const QString& path, const std::vector<double>& times)
{
    QStringList entries;
    // Stays empty when the file cannot be opened, so the loop still yields one entry per time,
    // each "none".
    std::optional<VideoTrackReader> reader;
    try {
        reader.emplace(path);
    } catch (const MediaError&) {
    }
    for (const double t : times) {
        QString name = QStringLiteral("none");
        if (reader && std::isfinite(t)) {
            try {
                // Times snap to the nearest 1/600 s: 1.2345 × 600 = 740.7 becomes 741/600 = 1.235
                // s. The isfinite test above is needed because llround has no defined result for
                // NaN or infinity.
                const MediaTime at = MediaTime::make(std::llround(t * 600), 600);
                const VideoFrame frame = reader->frameAt(at);
                // The reader answers a time past the end with the last frame;
                // there is no frame shown then.
                const bool pastEnd = frame.duration.isNumeric() && frame.duration.value > 0
                                  && at.seconds() >= frame.time.seconds() + frame.duration.seconds();
                // A frame at 2.0 s lasting 0.04 s covers times below 2.04 s; 2.04 itself is past
                // it. Without a positive, numeric duration the end cannot be judged and the frame
                // counts as shown.
                if (!pastEnd) {
                    if (const std::optional<CentrePixel> pixel = centrePixel(frame.picture))
                        name = colourName(*pixel);
                }
            } catch (const MediaError&) {
            }
        }
        entries.append(LogText::number(t) + QStringLiteral("s=") + name);
    }
    return entries;
}

QFuture<QStringList> dominantColours(const QString& path, std::vector<double> times)
{
    // The lambda owns copies of the path and the times, so the caller's arguments may go away
    // while the worker runs.
    return QtConcurrent::run([path, times = std::move(times)] { return dominantColoursBlocking(path, times); });
}

QString describeCentre(const QImage& image)
{
    const std::optional<CentrePixel> pixel = centreBytes(image, image.depth() / 8);
    return pixel ? rgbText(*pixel) : QStringLiteral("?");
}

QString clipFrameSummary(const std::optional<QImage>& frame)
{
    if (!frame)
        return QStringLiteral("nil");
    // A null frame skips the conversion and comes out as "0x0 ?", distinct from the "nil" of an
    // absent one.
    const QImage image = frame->isNull() ? *frame : blueFirst(*frame);
    return QStringLiteral("%1x%2 ").arg(frame->width()).arg(frame->height()) + describeCentre(image);
}

} // namespace StageDiagnostics
