#include "model/layer/MaskRasterizer.h"

#include "model/animation/Rounding.h"
#include "platform/image/GaussianBlur.h"
#include "platform/image/ParallelRows.h"
#include "platform/image/PixelKernels.h"
#include "platform/image/ScratchMemory.h"
#include "platform/image/VectorKernel.h"
#include "platform/thread/PoolHandOver.h"

#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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

std::optional<QSize> matteSize(const QSizeF& layerSize, const QSizeF& scale)
{
    const auto width = matteSide(layerSize.width() * scale.width());
    const auto height = matteSide(layerSize.height() * scale.height());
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

// A painter that takes mask coordinates (layer pixels, y up from the
// bottom-left corner) onto the bitmap's rows (top row first) at `scale`
// matte pixels per layer pixel, so the matte stays upright.
void preparePainter(QPainter& painter, int height, const QSizeF& scale)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(QTransform(scale.width(), 0, 0, -scale.height(), 0, height));
}

void fillPath(QPainter& painter, const MaskPath& path, int level)
{
    QPainterPath outline = path.painterPath();
    outline.setFillRule(Qt::WindingFill);
    painter.fillPath(outline, QColor(level, level, level));
}

// Runs paint(0) ... paint(count - 1) side by side on the application's
// shared thread pool and returns once all are done. Qt's raster engine fills
// in place on that pool's threads, while from any other thread it splits
// every fill into pieces for that pool, which costs several times the fill
// itself. Should the pool be busy, the calling thread paints whatever no pool
// thread has taken up after a short while, so nothing waits on a full pool.
void paintOnSharedPool(int count, const std::function<void(int)>& paint)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (count <= 0)
        return;
    if (pool->contains(QThread::currentThread())) {
        for (int i = 0; i < count; ++i)
            paint(i);
        return;
    }
    // Shared with the helpers: one that starts after the call has returned
    // finds nothing left to take and never touches `paint`.
    struct Work {
        const std::function<void(int)>* paint = nullptr;
        int count = 0;
        std::mutex mutex;
        std::condition_variable changed;
        int taken = 0;
        int finished = 0;

        void run()
        {
            for (;;) {
                int i;
                {
                    std::lock_guard lock(mutex);
                    if (taken == count)
                        return;
                    i = taken++;
                }
                changed.notify_all();
                (*paint)(i);
                {
                    std::lock_guard lock(mutex);
                    ++finished;
                }
                changed.notify_all();
            }
        }
    };
    auto work = std::make_shared<Work>();
    work->paint = &paint;
    work->count = count;
    for (int i = 0; i < std::min(count, std::max(1, pool->maxThreadCount())); ++i)
        PoolHandOver::start(*pool, [work] { work->run(); });
    {
        std::unique_lock lock(work->mutex);
        work->changed.wait_for(lock, std::chrono::milliseconds(5), [&] { return work->taken == count; });
    }
    work->run();
    std::unique_lock lock(work->mutex);
    work->changed.wait(lock, [&] { return work->finished == count; });
}

// One mask's path alone: white on black.
std::optional<QImage> rasterise(const MaskPath& path, const QSize& size, const QSizeF& scale)
{
    auto bitmap = greyBitmap(size, black);
    if (!bitmap)
        return std::nullopt;
    QPainter painter(&*bitmap);
    preparePainter(painter, size.height(), scale);
    fillPath(painter, path, white);
    return bitmap;
}

bool anyNormal(const std::vector<const LayerMask*>& masks)
{
    return std::any_of(masks.begin(), masks.end(), [](const LayerMask* m) { return !m->inverted; });
}

// Hard-edged masks, all in one bitmap: the union of the normal masks minus
// the union of the inverted ones.
std::optional<Image> rasterImage(const std::vector<const LayerMask*>& masks, const QMTime& time, const QSize& size,
                                 const QSizeF& scale)
{
    auto bitmap = greyBitmap(size, anyNormal(masks) ? black : white);
    if (!bitmap)
        return std::nullopt;
    paintOnSharedPool(1, [&](int) {
        QPainter painter(&*bitmap);
        preparePainter(painter, size.height(), scale);
        for (const LayerMask* mask : masks)
            if (!mask->inverted)
                fillPath(painter, mask->pathValueAt(time), white);
        for (const LayerMask* mask : masks)
            if (mask->inverted)
                fillPath(painter, mask->pathValueAt(time), black);
    });
    const Image matte = Image::fromQImage(*bitmap);
    if (matte.isEmpty())
        return std::nullopt;
    return matte;
}

// The matte so far combined with one more mask, level by level: a normal
// mask takes the maximum, an inverted one multiplies by its inverse. Both
// act on grey pixels exactly as the per-channel compositing of grey images
// does.
QM_VECTOR_KERNEL
void combineRow(quint8* matte, const quint8* mask, int count, bool inverted)
{
    if (inverted) {
        for (int i = 0; i < count; ++i)
            matte[i] = quint8(imaging::multiplyChannels(matte[i], white - mask[i]));
    } else {
        for (int i = 0; i < count; ++i)
            matte[i] = std::max(matte[i], mask[i]);
    }
}

// Combines `mask`, which covers `maskRect`, into `matte` over `region`
// (inside both); rectangles are y up from the matte's bottom-left pixel.
void combine(QImage& matte, const QImage& mask, const QRect& maskRect, const QRect& region, bool inverted)
{
    uchar* bits = matte.bits();
    const qsizetype bytesPerLine = matte.bytesPerLine();
    const int top = region.y() + region.height() - 1;
    imaging::forEachBand(region.height(), region.width(), [&](int first, int end) {
        for (int y = top - end + 1; y <= top - first; ++y) {
            uchar* to = bits + bytesPerLine * (matte.height() - 1 - y) + region.x();
            const uchar* from =
                mask.constScanLine(maskRect.y() + maskRect.height() - 1 - y) + (region.x() - maskRect.x());
            combineRow(to, from, region.width(), inverted);
        }
    });
}

// Where a mask's own bitmap can be other than black: the bounds of its
// path in matte pixels, with a pixel to spare for the antialiased rim, y up.
QRect coveredRect(const MaskPath& path, const QSizeF& scale)
{
    const QRectF bounds =
        QTransform::fromScale(scale.width(), scale.height()).mapRect(path.painterPath().boundingRect());
    // Far beyond any matte, yet sums of coordinates stay within integers.
    constexpr double far = 1 << 24;
    auto bounded = [](double v) { return std::isfinite(v) ? std::clamp(v, -far, +far) : std::nan(""); };
    const double left = bounded(bounds.left());
    const double right = bounded(bounds.right());
    const double bottom = bounded(bounds.top()); // the smallest y: the bottom, y up
    const double top = bounded(bounds.bottom());
    if (std::isnan(left) || std::isnan(right) || std::isnan(bottom) || std::isnan(top))
        return QRect(-int(far), -int(far), 2 * int(far), 2 * int(far));
    return QRect(QPoint(int(std::floor(left)) - 1, int(std::floor(bottom)) - 1),
                 QPoint(int(std::ceil(right)) + 1, int(std::ceil(top)) + 1));
}

// Every mask in a bitmap of its own, feathered ones blurred, combined in
// list order, all on one grey level per pixel. A mask changes the matte
// only where its bitmap is not black, so the blur and the combination run
// over its path's bounds (grown by the blur's spread) alone. Always gives
// a matte; a mask whose bitmap cannot be made is left out.
Image featheredImage(const std::vector<const LayerMask*>& masks, const QMTime& time, const QSize& size,
                     const QSizeF& scale)
{
    const QRect rect(QPoint(0, 0), size);
    const int background = anyNormal(masks) ? black : white;
    std::optional<QImage> matte = greyBitmap(size, background);
    if (!matte)
        return Image::constant(imaging::greyPixel(background)).cropped(rect);

    // Drawing one path is single-threaded, so the masks of a batch are drawn
    // side by side; a batch is small enough to bound the bitmaps held at once.
    const size_t batchSize = size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    std::vector<std::optional<QImage>> bitmaps;
    for (size_t batchStart = 0; batchStart < masks.size(); batchStart += batchSize) {
        const size_t count = std::min(batchSize, masks.size() - batchStart);
        bitmaps.assign(count, std::nullopt);
        paintOnSharedPool(int(count), [&](int i) {
            bitmaps[size_t(i)] = rasterise(masks[batchStart + size_t(i)]->pathValueAt(time), size, scale);
        });
        for (size_t i = 0; i < count; ++i) {
            if (!bitmaps[i])
                continue;
            const LayerMask& mask = *masks[batchStart + i];
            QImage m = std::move(*bitmaps[i]);
            bitmaps[i].reset();
            QRect maskRect = rect;
            QRect region = coveredRect(mask.pathValueAt(time), scale);
            const double feather = mask.featherValueAt(time);
            if (feather > featherThreshold) {
                // The feather is a length in layer pixels, like the path.
                const double radius = feather / 2 * (scale.width() + scale.height()) / 2;
                region = Image::outset(region, imaging::gaussianBlurSupport(radius)).intersected(rect);
                if (region.isEmpty())
                    continue;
                m = imaging::gaussianBlurGrey(m, radius, region);
                maskRect = region;
            }
            region = region.intersected(rect);
            if (m.isNull() || region.isEmpty())
                continue;
            combine(*matte, m, maskRect, region, mask.inverted);
        }
    }
    const Image result = Image::fromQImage(*matte);
    if (result.isEmpty())
        return Image::constant(imaging::greyPixel(background)).cropped(rect);
    return result;
}

// What a matte is made from: the masks' values at one time and the size it
// is drawn at. Equal inputs make equal mattes, whatever the time.
struct MatteInputs {
    struct Mask {
        MaskPath path;
        double feather = 0;
        bool inverted = false;
        bool operator==(const Mask&) const = default;
    };
    std::vector<Mask> masks;
    QSize size;
    QSizeF scale;
    bool operator==(const MatteInputs&) const = default;
};

// The last mattes made, newest first: a mask that does not change (most
// do not) is drawn, and above all feathered, once instead of on every
// frame. Small, since only the layers being drawn now come back.
class MatteCache {
public:
    std::optional<Image> find(const MatteInputs& inputs)
    {
        const std::lock_guard lock(m_lock);
        const auto it =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) { return entry.first == inputs; });
        if (it == m_entries.end())
            return std::nullopt;
        std::rotate(m_entries.begin(), it, it + 1);
        return m_entries.front().second;
    }
    void keep(MatteInputs inputs, const Image& matte)
    {
        // A matte too large to keep many of is made each time.
        if (qint64(inputs.size.width()) * inputs.size.height() > keptPixels)
            return;
        const std::lock_guard lock(m_lock);
        m_entries.insert(m_entries.begin(), {std::move(inputs), matte});
        if (m_entries.size() > keptMattes)
            m_entries.pop_back();
    }

private:
    static constexpr size_t keptMattes = 8;
    static constexpr qint64 keptPixels = qint64(4096) * 4096;
    std::mutex m_lock;
    std::vector<std::pair<MatteInputs, Image>> m_entries;
};

MatteCache& matteCache()
{
    static MatteCache cache;
    return cache;
}

} // namespace

std::optional<Image> image(const std::vector<LayerMask>& masks, const QMTime& time, const QSizeF& layerSize,
                           const QSizeF& scale)
{
    std::vector<const LayerMask*> kept;
    for (const LayerMask& mask : masks)
        if (mask.isEnabled)
            kept.push_back(&mask);
    if (kept.empty())
        return std::nullopt;
    if (!(scale.width() > 0 && scale.height() > 0 && std::isfinite(scale.width()) && std::isfinite(scale.height())))
        return std::nullopt;
    const auto size = matteSize(layerSize, scale);
    if (!size)
        return std::nullopt;
    MatteInputs inputs{{}, *size, scale};
    for (const LayerMask* mask : kept)
        inputs.masks.push_back({mask->pathValueAt(time), mask->featherValueAt(time), mask->inverted});
    if (std::optional<Image> made = matteCache().find(inputs))
        return made;
    const bool feathered = std::any_of(inputs.masks.begin(), inputs.masks.end(),
                                       [&](const MatteInputs::Mask& m) { return m.feather > featherThreshold; });
    std::optional<Image> matte =
        feathered ? featheredImage(kept, time, *size, scale) : rasterImage(kept, time, *size, scale);
    if (matte)
        matteCache().keep(std::move(inputs), *matte);
    return matte;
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
