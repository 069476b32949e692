#include "platform/image/SubpixelTranslate.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {

namespace {

// Moves beyond this act as this: far beyond any picture, and the extent
// arithmetic stays within integers.
constexpr double largestMove = 1 << 28;
constexpr double wholeTolerance = 1.0 / 1024;

// A move split into whole pixels and a remainder in [0, 1).
struct Split {
    int whole = 0;
    float fraction = 0;
};

Split split(double move)
{
    move = std::clamp(move, -largestMove, largestMove);
    double whole = std::floor(move);
    double fraction = move - whole;
    if (fraction < wholeTolerance) {
        fraction = 0;
    } else if (fraction > 1 - wholeTolerance) {
        whole += 1;
        fraction = 0;
    }
    return {int(whole), float(fraction)};
}

// out = at · (1 − fy) + below · fy, with each row first mixed with its left
// neighbour: x · (1 − fx) + left · fx. Rows hold one pixel more on the left.
QM_VECTOR_KERNEL
void bilinearRow(const quint8* at, const quint8* below, quint8* out, int count, float fx, float fy)
{
    const float w00 = (1 - fx) * (1 - fy); // the pixel itself
    const float w10 = fx * (1 - fy);       // its left neighbour
    const float w01 = (1 - fx) * fy;       // the one below
    const float w11 = fx * fy;             // below and left
    for (int i = 4; i < 4 * count + 4; ++i) {
        const float v =
            w00 * float(at[i]) + w10 * float(at[i - 4]) + w01 * float(below[i]) + w11 * float(below[i - 4]);
        out[i - 4] = quint8(int(std::min(v + 0.5f, 255.0f)));
    }
}

// The image moved by the fractions (0…1) alone, over `outRect`: pixel (x, y)
// mixes the source pixels (x, y), (x − 1, y), (x, y − 1), (x − 1, y − 1).
Image resampleOver(const Image& image, float fx, float fy, const QRect& outRect)
{
    const QRect sourceRect = outRect.adjusted(-1, -1, 0, 0);
    const RowReader source(image, sourceRect);
    PixelBuffer out(outRect);
    if (source.isNull() || out.isNull())
        return {};
    // Columns whose two source columns both lie inside the image are read in
    // place; the few at its edges mix in transparency one by one.
    const QRect& inside = source.inside();
    const int innerFirst = inside.isEmpty() ? outRect.right() + 1 : std::max(outRect.left(), inside.left() + 1);
    const int innerLast = inside.isEmpty() ? outRect.right() : std::min(outRect.right(), inside.right());
    const std::vector<Pixel> transparent(size_t(outRect.width()), transparentPixel);
    auto bytes = [](const Pixel* p) { return reinterpret_cast<const quint8*>(p); };
    auto pixel = [&](int x, int y) { return inside.contains(x, y) ? *source.pixelsAt(x, y) : transparentPixel; };
    forEachBand(outRect.height(), qint64(outRect.width()) * 8, [&](int first, int end) {
        for (int y = outRect.y() + first; y < outRect.y() + end; ++y) {
            Pixel* row = out.row(y);
            if (innerFirst <= innerLast) {
                auto from = [&](int sourceY) {
                    const bool rowInside = sourceY >= inside.top() && sourceY <= inside.bottom();
                    return bytes(rowInside ? source.pixelsAt(innerFirst - 1, sourceY) : transparent.data());
                };
                bilinearRow(from(y), from(y - 1), reinterpret_cast<quint8*>(row + (innerFirst - outRect.x())),
                            innerLast - innerFirst + 1, fx, fy);
            }
            for (int x = outRect.left(); x <= outRect.right(); ++x) {
                if (x == innerFirst && innerFirst <= innerLast)
                    x = innerLast + 1;
                if (x > outRect.right())
                    break;
                const Pixel at[2] = {pixel(x - 1, y), pixel(x, y)};
                const Pixel below[2] = {pixel(x - 1, y - 1), pixel(x, y - 1)};
                bilinearRow(bytes(at), bytes(below), reinterpret_cast<quint8*>(row + (x - outRect.x())), 1, fx, fy);
            }
        }
    });
    return out.image();
}

} // namespace

Image translatedBy(const Image& image, double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return image;
    const Split x = split(dx);
    const Split y = split(dy);
    const Image moved = image.translated(x.whole, y.whole);
    if ((x.fraction == 0 && y.fraction == 0) || moved.isEmpty()
        || (moved.kind() == Image::Kind::Constant && moved.isInfinite()))
        return moved;
    // A sum of weights that add up to 1 keeps premultiplied pixels valid.
    const int growX = x.fraction > 0 ? 1 : 0;
    const int growY = y.fraction > 0 ? 1 : 0;
    if (moved.isInfinite()) {
        // Beyond the repeated rectangle the mix reads repeated pixels only.
        const QRect over = moved.clampRect().adjusted(0, 0, growX, growY);
        return resampleOver(moved, x.fraction, y.fraction, over).clampedToExtent();
    }
    return resampleOver(moved, x.fraction, y.fraction, moved.extent().adjusted(0, 0, growX, growY));
}

} // namespace imaging
