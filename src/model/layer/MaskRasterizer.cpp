#include "model/layer/MaskRasterizer.h"

#include "model/animation/Rounding.h"
#include "platform/image/GaussianBlur.h"
#include "platform/image/ParallelRows.h"
#include "platform/image/PixelKernels.h"
#include "platform/image/ScratchMemory.h"

#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <algorithm>
#include <cmath>

using imaging::Image;

namespace MaskRasterizer {

namespace {

constexpr int black = 0;
constexpr int white = 255;

// One side of the matte: rounded half away from zero, at least 1; nothing
// for a length that is not finite or too long.
std::optional<int> matteSide(double length)
{
    if (!std::isfinite(length))
        return std::nullopt;
    const qint64 rounded = roundToInt64(length);
    if (rounded > maximumMatteSide)
        return std::nullopt;
    return int(std::max<qint64>(1, rounded));
}

std::optional<QSize> matteSize(const QSizeF& layerSize)
{
    const auto width = matteSide(layerSize.width());
    const auto height = matteSide(layerSize.height());
    if (!width || !height)
        return std::nullopt;
    return QSize(*width, *height);
}

// An 8-bit grey bitmap of `size` filled with `level`.
std::optional<QImage> greyBitmap(const QSize& size, int level)
{
    QImage bitmap = imaging::scratchBitmap(size.width(), size.height(), QImage::Format_Grayscale8);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(uint(level));
    return bitmap;
}

// A painter that takes mask coordinates (y up from the bottom-left corner)
// onto the bitmap's rows (top row first), so the matte stays upright.
void preparePainter(QPainter& painter, int height)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(QTransform(1, 0, 0, -1, 0, height));
}

void fillPath(QPainter& painter, const MaskPath& path, int level)
{
    QPainterPath outline = path.painterPath();
    outline.setFillRule(Qt::WindingFill);
    painter.fillPath(outline, QColor(level, level, level));
}

// One mask's path alone: white on black.
std::optional<QImage> rasterise(const MaskPath& path, const QSize& size)
{
    auto bitmap = greyBitmap(size, black);
    if (!bitmap)
        return std::nullopt;
    QPainter painter(&*bitmap);
    preparePainter(painter, size.height());
    fillPath(painter, path, white);
    return bitmap;
}

bool anyNormal(const std::vector<const LayerMask*>& masks)
{
    return std::any_of(masks.begin(), masks.end(), [](const LayerMask* m) { return !m->inverted; });
}

// Hard-edged masks, all in one bitmap: the union of the normal masks minus
// the union of the inverted ones.
std::optional<Image> rasterImage(const std::vector<const LayerMask*>& masks, const QMTime& time, const QSize& size)
{
    auto bitmap = greyBitmap(size, anyNormal(masks) ? black : white);
    if (!bitmap)
        return std::nullopt;
    {
        QPainter painter(&*bitmap);
        preparePainter(painter, size.height());
        for (const LayerMask* mask : masks)
            if (!mask->inverted)
                fillPath(painter, mask->pathValueAt(time), white);
        for (const LayerMask* mask : masks)
            if (mask->inverted)
                fillPath(painter, mask->pathValueAt(time), black);
    }
    const Image matte = Image::fromQImage(*bitmap);
    if (matte.isEmpty())
        return std::nullopt;
    return matte;
}

// Every mask in a bitmap of its own, feathered ones blurred, combined in
// list order. Always gives a matte; a mask whose bitmap cannot be made is
// left out.
Image featheredImage(const std::vector<const LayerMask*>& masks, const QMTime& time, const QSize& size)
{
    const QRect rect(QPoint(0, 0), size);
    Image matte = Image::constant(imaging::greyPixel(anyNormal(masks) ? black : white)).cropped(rect);

    // Drawing one path is single-threaded, so the masks of a batch are drawn
    // side by side; a batch is small enough to bound the bitmaps held at once.
    const size_t batchSize = size_t(std::max(1, QThread::idealThreadCount()));
    std::vector<std::optional<QImage>> bitmaps;
    for (size_t batchStart = 0; batchStart < masks.size(); batchStart += batchSize) {
        const size_t count = std::min(batchSize, masks.size() - batchStart);
        bitmaps.assign(count, std::nullopt);
        imaging::forEachBand(int(count), qint64(size.width()) * size.height(), [&](int first, int end) {
            for (int i = first; i < end; ++i)
                bitmaps[size_t(i)] = rasterise(masks[batchStart + size_t(i)]->pathValueAt(time), size);
        });
        for (size_t i = 0; i < count; ++i) {
            if (!bitmaps[i])
                continue;
            const LayerMask& mask = *masks[batchStart + i];
            Image m = Image::fromQImage(*bitmaps[i]);
            bitmaps[i].reset();
            if (m.isEmpty())
                continue;
            const double feather = mask.featherValueAt(time);
            if (feather > featherThreshold)
                m = imaging::gaussianBlur(m.clampedToExtent(), feather / 2, rect);
            if (mask.inverted)
                matte = imaging::multiplyCompositing(matte, imaging::colorInvert(m)).cropped(rect);
            else
                matte = imaging::maximumCompositing(m, matte).cropped(rect);
        }
    }
    return matte;
}

} // namespace

std::optional<Image> image(const std::vector<LayerMask>& masks, const QMTime& time, const QSizeF& layerSize)
{
    std::vector<const LayerMask*> kept;
    for (const LayerMask& mask : masks)
        if (mask.isEnabled)
            kept.push_back(&mask);
    if (kept.empty())
        return std::nullopt;
    const auto size = matteSize(layerSize);
    if (!size)
        return std::nullopt;
    const bool feathered = std::any_of(kept.begin(), kept.end(), [&](const LayerMask* m) {
        return m->featherValueAt(time) > featherThreshold;
    });
    if (feathered)
        return featheredImage(kept, time, *size);
    return rasterImage(kept, time, *size);
}

Image apply(const Image& matte, const Image& image)
{
    if (image.isEmpty())
        return {};
    const QRect target = image.extent();
    Image moved = matte;
    if (!matte.isEmpty() && !matte.isInfinite()) {
        const QRect own = matte.extent();
        moved = matte.translated(target.x() - own.x(), target.y() - own.y());
    }
    return imaging::blendWithMask(image, moved.cropped(target));
}

} // namespace MaskRasterizer
