#include "render/GeneratedImageFactory.h"

#include "platform/image/Pixel.h"
#include "render/ShapePathBuilder.h"
#include "render/TextLayoutBuilder.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The pixel size of a bitmap for `size` points: each side rounded (halves
// away from zero) and at least 1. None when a side is not a number or the
// bitmap would be larger than the pipeline holds: sizes come from project
// files, and such a picture is given up before anything is allocated.
std::optional<QSize> bitmapSize(const QSizeF& size)
{
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::nullopt;
    const double width = std::max(1.0, std::round(size.width()));
    const double height = std::max(1.0, std::round(size.height()));
    if (!(width <= imaging::maximumBitmapSide && height <= imaging::maximumBitmapSide)
        || width * height > double(imaging::maximumBitmapPixels))
        return std::nullopt;
    return QSize(int(width), int(height));
}

// A transparent bitmap of `scale` pixels per point, in the pipeline's
// working format (sRGB-encoded, like every picture of the pipeline); null
// when refused or out of memory. Drawn smaller than one pixel per point, it
// reaches to the next whole pixel, so nothing drawn up to the edge of
// `size` is cut off.
QImage makeContext(const QSizeF& size, double scale)
{
    if (!bitmapSize(size))
        return {};
    const std::optional<QSize> pixels =
        scale == 1
            ? bitmapSize(size)
            : bitmapSize(QSizeF(std::ceil(size.width() * scale - 1e-6), std::ceil(size.height() * scale - 1e-6)));
    if (!pixels)
        return {};
    QImage bitmap(*pixels, imaging::workingFormat);
    if (bitmap.isNull())
        return {};
    bitmap.fill(Qt::transparent);
    return bitmap;
}

QColor drawingColor(const QMColor& colour)
{
    return colour.toQColor();
}

std::optional<GeneratedImage> solidImage(const SolidContent& solid, double scale)
{
    std::optional<QSize> pixels = bitmapSize(solid.size.toSizeF());
    if (!pixels)
        return std::nullopt;
    const double width = std::max(1.0, solid.size.width);
    const double height = std::max(1.0, solid.size.height);
    const auto channel = [](double v, double alpha) {
        return int(std::lround(std::clamp(v, 0.0, 1.0) * alpha * 255));
    };
    const double alpha = std::isfinite(solid.color.alpha) ? std::clamp(solid.color.alpha, 0.0, 1.0) : 1.0;
    const auto component = [](double v) { return std::isfinite(v) ? v : 0.0; };
    const imaging::Pixel colour =
        imaging::makePixel(channel(component(solid.color.red), alpha), channel(component(solid.color.green), alpha),
                           channel(component(solid.color.blue), alpha), int(std::lround(alpha * 255)));
    if (scale == 1)
        return GeneratedImage{imaging::Image::constant(colour).cropped(QRect(QPoint(0, 0), *pixels)),
                              QSizeF(width, height)};
    // Smaller, its pixels cover the layer's rectangle exactly: a colour has
    // no detail to keep, and a solid of whole pixels at the reduced scale
    // is placed without resampling.
    pixels = bitmapSize(QSizeF(width * scale, height * scale));
    return GeneratedImage{imaging::Image::constant(colour).cropped(QRect(QPoint(0, 0), *pixels)),
                          QSizeF(width, height), QSizeF(width / pixels->width(), height / pixels->height())};
}

std::optional<GeneratedImage> shapeImage(const ShapeContent& shape, double scale)
{
    const double stroke = shape.isStroked ? shape.strokeWidth : 0.0;
    if (!bitmapSize(QSizeF(shape.size.width + stroke, shape.size.height + stroke)))
        return std::nullopt;
    const QSizeF canvas(std::max(1.0, shape.size.width + stroke), std::max(1.0, shape.size.height + stroke));
    QImage bitmap = makeContext(canvas, scale);
    if (bitmap.isNull())
        return std::nullopt;
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is built with y up, from the bitmap's bottom-left.
        painter.setTransform(QTransform(scale, 0, 0, -scale, 0, bitmap.height()));
        // Half the stroke each side of the outline keeps it inside the canvas.
        const QRectF outline(stroke / 2, stroke / 2, shape.size.width, shape.size.height);
        const QPainterPath path = ShapePathBuilder::path(shape, outline);
        if (shape.isFilled)
            painter.fillPath(path, drawingColor(shape.fillColor));
        if (shape.isStroked && shape.strokeWidth > 0) {
            painter.strokePath(path, QPen(drawingColor(shape.strokeColor), shape.strokeWidth, Qt::SolidLine,
                                          Qt::FlatCap, Qt::RoundJoin));
        }
    }
    return GeneratedImage(imaging::Image::fromQImage(bitmap), canvas, 1 / scale);
}

std::optional<GeneratedImage> textImage(const TextContent& text, qint64 revealed, double scale)
{
    if (!TextLayoutBuilder::fontsAvailable())
        return std::nullopt;
    const TextLayoutBuilder::StyledText styled = TextLayoutBuilder::attributedString(text, revealed);
    const TextLayoutBuilder::TextFrame frame = TextLayoutBuilder::frame(text, styled);
    QImage bitmap = makeContext(frame.size, scale);
    if (bitmap.isNull())
        return std::nullopt;
    if (text.hasBackground())
        bitmap.fill(drawingColor(text.backgroundColor));
    {
        QPainter painter(&bitmap);
        // The text rectangle is given with y up, in points from the bottom
        // of the frame; the painter draws y down.
        const QRectF rect = frame.textRect;
        painter.scale(scale, scale);
        TextLayoutBuilder::draw(
            styled, painter,
            QRectF(rect.x(), bitmap.height() / scale - rect.y() - rect.height(), rect.width(), rect.height()),
            frame.wrapWidth, scale);
    }
    return GeneratedImage(imaging::Image::fromQImage(bitmap), frame.size, 1 / scale);
}

// The scale a picture is drawn at: a reduced one as asked, anything else
// (full size and above, not a number) at one pixel per point.
double drawingScale(double scale)
{
    return scale > 0 && scale < 1 ? scale : 1.0;
}

QString cacheKey(const ShapeContent& shape, double scale)
{
    return QStringLiteral("shape:%1@%2").arg(qint64(qHash(shape))).arg(scale, 0, 'g', 17);
}

QString cacheKey(const TextContent& text, qint64 revealed, double scale)
{
    return QStringLiteral("text:%1:%2@%3").arg(qint64(qHash(text))).arg(revealed).arg(scale, 0, 'g', 17);
}

} // namespace

GeneratedImageFactory& GeneratedImageFactory::shared()
{
    static GeneratedImageFactory factory;
    return factory;
}

GeneratedImageFactory::GeneratedImageFactory() : m_cache(cacheLimit)
{
}

template <class Build>
std::optional<GeneratedImage> GeneratedImageFactory::cached(const QString& key, Build build)
{
    {
        const std::lock_guard lock(m_lock);
        if (const GeneratedImage* hit = m_cache.object(key))
            return *hit;
    }
    // Drawn without the lock: two threads that miss one key both draw, and
    // the later picture stays.
    std::optional<GeneratedImage> made = build();
    if (!made)
        return std::nullopt;
    const std::lock_guard lock(m_lock);
    m_cache.insert(key, new GeneratedImage(*made));
    return made;
}

std::optional<GeneratedImage> GeneratedImageFactory::image(const LayerContent& content, double textReveal,
                                                           double scale)
{
    scale = drawingScale(scale);
    switch (content.kind()) {
    case LayerKind::video:
    case LayerKind::audio:
    case LayerKind::image:
    case LayerKind::precomposition:
        return std::nullopt;
    case LayerKind::text: {
        const TextContent& text = *content.textContent();
        const qint64 revealed = TextLayoutBuilder::revealedCount(textReveal, text.string);
        return cached(cacheKey(text, revealed, scale), [&] { return textImage(text, revealed, scale); });
    }
    case LayerKind::shape: {
        const ShapeContent& shape = *content.shapeContent();
        return cached(cacheKey(shape, scale), [&] { return shapeImage(shape, scale); });
    }
    case LayerKind::solid: {
        return solidImage(*content.solidContent(), scale);
    }
    case LayerKind::adjustment:
        return GeneratedImage(imaging::Image::empty(), content.adjustmentSize()->toSizeF());
    }
    return std::nullopt;
}

void GeneratedImageFactory::clearCache()
{
    const std::lock_guard lock(m_lock);
    m_cache.clear();
}
