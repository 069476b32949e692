#include "render/VectorImageRasterizer.h"

#include "platform/file/RegularFile.h"
#include "platform/image/Pixel.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace VectorImageRasterizer {

namespace {

// What a file that declares no size is taken to measure.
constexpr double undeclaredSide = 512;

// A length of the root element in points (one SVG user unit, "px", is one
// point; other units at 96 user units an inch); absent when it is missing,
// relative (percentages, font sizes), not above 0 or not finite.
std::optional<double> absoluteLength(QStringView text)
{
    const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*(px|pt|pc|mm|cm|in)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    if (unit == QLatin1String("pt"))
        value *= 96.0 / 72.0;
    else if (unit == QLatin1String("pc"))
        value *= 16.0;
    else if (unit == QLatin1String("mm"))
        value *= 96.0 / 25.4;
    else if (unit == QLatin1String("cm"))
        value *= 96.0 / 2.54;
    else if (unit == QLatin1String("in"))
        value *= 96.0;
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// The width and height of a "min-x min-y width height" view box; absent
// unless both are above 0 and finite.
std::optional<QSizeF> viewBoxSize(QStringView text)
{
    const QRegularExpression separators(QStringLiteral(R"([\s,]+)"));
    const QStringList parts = text.toString().trimmed().split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    bool wideOk = false;
    bool highOk = false;
    const double width = parts[2].toDouble(&wideOk);
    const double height = parts[3].toDouble(&highOk);
    if (!wideOk || !highOk || !std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return std::nullopt;
    return QSizeF(width, height);
}

// The size the root element declares: width and height, or the view box's
// size (with one of width or height, the other follows the view box's
// proportions); 512 x 512 when neither is there.
QSizeF declaredSize(const QByteArray& svg)
{
    QXmlStreamReader xml(svg);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (!xml.isStartElement())
        return QSizeF(undeclaredSide, undeclaredSide);
    const QXmlStreamAttributes attributes = xml.attributes();
    const std::optional<double> width = absoluteLength(attributes.value(QLatin1String("width")));
    const std::optional<double> height = absoluteLength(attributes.value(QLatin1String("height")));
    if (width && height)
        return QSizeF(*width, *height);
    const std::optional<QSizeF> box = viewBoxSize(attributes.value(QLatin1String("viewBox")));
    if (!box)
        return QSizeF(undeclaredSide, undeclaredSide);
    if (width)
        return QSizeF(*width, *width * box->height() / box->width());
    if (height)
        return QSizeF(*height * box->width() / box->height(), *height);
    return *box;
}

// The document without the pictures it links from other files: an SVG
// image element may name any path (a FIFO that never answers, a device, a
// file the user never chose), and the renderer would open it while drawing.
// Pictures embedded as data URLs stay. Absent when the XML is not well formed.
std::optional<QByteArray> withoutLinkedPictures(const QByteArray& svg)
{
    QXmlStreamReader reader(svg);
    QByteArray kept;
    QXmlStreamWriter writer(&kept);
    int skippedDepth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return std::nullopt;
        if (skippedDepth > 0) {
            if (reader.isStartElement())
                ++skippedDepth;
            else if (reader.isEndElement())
                --skippedDepth;
            continue;
        }
        if (reader.isStartElement() && reader.name() == QLatin1String("image")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (attribute.name() == QLatin1String("href")
                    && !attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
                    skippedDepth = 1;
                    break;
                }
            }
            if (skippedDepth > 0)
                continue;
        }
        writer.writeCurrentToken(reader);
    }
    return kept;
}

struct LoadedVector {
    std::unique_ptr<QSvgRenderer> renderer;
    QSizeF size; // natural size in points
};

std::optional<LoadedVector> load(const QString& path)
{
    QFile file;
    if (!files::openRegularFile(path, file))
        return std::nullopt;
    // Read as plain XML only: compressed content, which the renderer would
    // inflate without bound, is not well formed and is refused.
    const QByteArray svg = file.readAll();
    auto renderer = std::make_unique<QSvgRenderer>();
    // Drawn once as a still: an animated file starts no timer.
    renderer->setFramesPerSecond(0);
    const std::optional<QByteArray> drawn = withoutLinkedPictures(svg);
    if (!drawn || !renderer->load(*drawn) || !renderer->isValid())
        return std::nullopt;
    return LoadedVector{std::move(renderer), declaredSize(svg)};
}

QImage draw(const LoadedVector& vector, double longestSide)
{
    const double width = vector.size.width();
    const double height = vector.size.height();
    // Never below the natural size.
    const double k = std::max(1.0, longestSide / std::max(width, height));
    const double pixelWidth = std::round(width * k);
    const double pixelHeight = std::round(height * k);
    // Checked in floating point before anything is made, so that a file
    // declaring an absurd size costs nothing.
    if (!(pixelWidth > 0 && pixelHeight > 0 && pixelWidth <= imaging::maximumBitmapSide
          && pixelHeight <= imaging::maximumBitmapSide
          && pixelWidth * pixelHeight <= double(imaging::maximumBitmapPixels)))
        return {};
    QImage raster(int(pixelWidth), int(pixelHeight), imaging::workingFormat);
    if (raster.isNull())
        return {};
    raster.setColorSpace(QColorSpace::SRgb);
    raster.fill(Qt::transparent);
    QPainter painter(&raster);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    vector.renderer->render(&painter, QRectF(0, 0, pixelWidth, pixelHeight));
    painter.end();
    return raster;
}

} // namespace

bool isVector(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("svg");
}

std::optional<QSizeF> intrinsicSize(const QString& path)
{
    const std::optional<LoadedVector> vector = load(path);
    if (!vector)
        return std::nullopt;
    return vector->size;
}

QImage rasterise(const QString& path, double longestSide)
{
    const std::optional<LoadedVector> vector = load(path);
    if (!vector)
        return {};
    return draw(*vector, longestSide);
}

std::optional<StillImage> frameImage(const QString& path)
{
    const std::optional<LoadedVector> vector = load(path);
    if (!vector)
        return std::nullopt;
    const QImage raster = draw(*vector, targetPixels);
    if (raster.isNull())
        return std::nullopt;
    StillImage still;
    still.pixels = imaging::Image::fromQImage(raster);
    if (still.pixels.isEmpty())
        return std::nullopt;
    still.scale = vector->size.width() / raster.width();
    return still;
}

} // namespace VectorImageRasterizer
