#include "platform/image/ImageThumbnailReader.h"

#include "platform/file/RegularFile.h"
#include "platform/image/Pixel.h"
#include "platform/image/StillImageReader.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace imaging {

namespace thumbnailread {
namespace {

QSize fitted(const QSize& size, const QSize& bound)
{
    if (size.width() <= bound.width() && size.height() <= bound.height())
        return size;
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage finished(QImage image)
{
    if (image.isNull())
        return {};
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    image.convertTo(workingFormat);
    return image.format() == workingFormat ? image : QImage();
}

bool isOneBit(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

// Qt's smooth reduction of a 1-bit picture by more than half gives black and
// white dithered, whatever the picture's two colours, so a decoder is never
// asked to reduce one. The picture is taken, as stored, down to twice the
// size by picking pixels, which keeps its colours and bounds what follows,
// and reduced smoothly from there in the working format.
QImage reducedOneBit(QImage image, const QSize& size)
{
    const QSize twice(std::min(image.width(), 2 * size.width()), std::min(image.height(), 2 * size.height()));
    if (twice != image.size())
        image = image.scaled(twice, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.convertTo(workingFormat);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Formats Qt cannot read (HEIF, PDF) are decoded whole and then reduced.
QImage readWhole(const QString& path, const QSize& bound)
{
    QImage image = readStillImageUpright(path);
    if (image.isNull())
        image = readStillImageAsStored(path);
    if (image.isNull())
        return {};
    const QSize size = fitted(image.size(), bound);
    if (size != image.size())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return finished(image);
}

} // namespace
} // namespace thumbnailread

QImage readImageThumbnail(const QString& path, int maxPixelSize)
{
    return readImageFitting(path, QSize(maxPixelSize, maxPixelSize));
}

QImage readImageFitting(const QString& path, const QSize& bound)
{
    using namespace thumbnailread;
    if (bound.isEmpty())
        return {};
    QFile file;
    if (!files::openRegularFile(path, file))
        return {};
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.startsWith("svg"))
        return {};
    if (format.isEmpty()) {
        file.close();
        return readWhole(path, bound);
    }
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() || declared.width() > maximumBitmapSide
        || declared.height() > maximumBitmapSide || qint64(declared.width()) * declared.height() > maximumBitmapPixels)
        return {};
    reader.setAutoTransform(true);
    if (isOneBit(reader.imageFormat())) {
        QImage image = reader.read();
        const QSize size = fitted(image.size(), bound);
        if (!image.isNull() && size != image.size())
            image = isOneBit(image.format()) ? reducedOneBit(image, size)
                                             : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return finished(image);
    }
    // The decoder scales the picture as it is stored and the turn comes
    // after, so a picture stored on its side is fitted to the bound turned.
    const bool onItsSide = reader.transformation() & QImageIOHandler::TransformationRotate90;
    reader.setScaledSize(onItsSide ? fitted(declared, bound.transposed()) : fitted(declared, bound));
    QImage image = reader.read();
    if (image.isNull()) {
        // Formats that cannot decode small are decoded whole first, which
        // Qt's own allocation limit may refuse where the still reader, which
        // raises that limit to its own caps, accepts the picture.
        file.close();
        return readWhole(path, bound);
    }
    return finished(image);
}

} // namespace imaging
