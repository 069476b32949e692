#include "platform/image/SharpenLuminance.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/ScratchMemory.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {

namespace {

// Radii beyond this compare against surroundings so wide that the sharpening
// is a change of local contrast; they act as this.
constexpr double maximumRadius = 100;

std::vector<float> gaussianWeights(double radius, int reach)
{
    std::vector<float> weights;
    double total = 0;
    std::vector<double> exact;
    for (int k = -reach; k <= reach; ++k) {
        exact.push_back(std::exp(-double(k) * k / (2 * radius * radius)));
        total += exact.back();
    }
    for (const double w : exact)
        weights.push_back(float(w / total));
    return weights;
}

// Premultiplied luma, 0…255.
QM_VECTOR_KERNEL
void lumaRow(const Pixel* in, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = 0.2126f * float(redOf(in[i])) + 0.7152f * float(greenOf(in[i])) + 0.0722f * float(blueOf(in[i]));
}

QM_VECTOR_KERNEL
void blurAlong(const float* in, float* out, int count, const float* weights, int taps, qint64 step)
{
    // Tap by tap over the whole line, so that the loop over pixels vectorises.
    for (int i = 0; i < count; ++i)
        out[i] = weights[0] * in[i];
    for (int t = 1; t < taps; ++t) {
        const float w = weights[t];
        const float* line = in + t * step;
        for (int i = 0; i < count; ++i)
            out[i] += w * line[i];
    }
}

QM_VECTOR_KERNEL
void sharpenRow(const Pixel* in, const float* luma, const float* blurred, Pixel* out, int count, float sharpness)
{
    for (int i = 0; i < count; ++i) {
        const Pixel p = in[i];
        const int a = alphaOf(p);
        const float alpha = float(a);
        const float delta = sharpness * (luma[i] - blurred[i]);
        const int r = int(std::clamp(float(redOf(p)) + delta, 0.0f, alpha) + 0.5f);
        const int g = int(std::clamp(float(greenOf(p)) + delta, 0.0f, alpha) + 0.5f);
        const int b = int(std::clamp(float(blueOf(p)) + delta, 0.0f, alpha) + 0.5f);
        out[i] = makePixel(r, g, b, a);
    }
}

// The sharpened image over `outRect`, reading `image` as it reads anywhere.
Image sharpenOver(const Image& image, const QRect& outRect, float sharpness, double radius)
{
    const int reach = int(std::ceil(3 * radius));
    const std::vector<float> weights = gaussianWeights(radius, reach);
    const int taps = 2 * reach + 1;
    const QRect sourceRect = Image::outset(outRect, reach);
    // A finite image is read where it is, the rows around it as transparent;
    // a clamped one is laid out with its repeated edges.
    const Image source = image.isInfinite() ? image.materialized(sourceRect) : image.readableOver(image.extent());
    const QRect inside = source.extent().intersected(sourceRect);
    PixelBuffer out(outRect);
    const int sw = sourceRect.width();
    const int sh = sourceRect.height();
    const int w = outRect.width();
    ScratchFloats luma(qint64(sw) * sh);
    ScratchFloats across(qint64(w) * sh);
    if (source.isEmpty() || out.isNull() || luma.isNull() || across.isNull())
        return {};
    // Planes are stored bottom row first, in y-up order.
    forEachBand(sh, qint64(sw) * (taps + 1), [&](int first, int end) {
        for (int j = first; j < end; ++j) {
            float* lumaLine = luma.data() + qint64(j) * sw;
            const int y = sourceRect.y() + j;
            if (y < inside.y() || y > inside.bottom()) {
                std::fill(lumaLine, lumaLine + sw, 0.0f);
            } else {
                const int left = inside.x() - sourceRect.x();
                const int right = inside.right() + 1 - sourceRect.x();
                std::fill(lumaLine, lumaLine + left, 0.0f);
                lumaRow(source.pixelsAt(inside.x(), y), lumaLine + left, right - left);
                std::fill(lumaLine + right, lumaLine + sw, 0.0f);
            }
            blurAlong(lumaLine, across.data() + qint64(j) * w, w, weights.data(), taps, 1);
        }
    });
    forEachBand(outRect.height(), qint64(w) * (taps + 4), [&](int first, int end) {
        std::vector<float> blurred(static_cast<size_t>(w));
        for (int j = first; j < end; ++j) {
            // Output row j reads rows j…j + 2·reach of the horizontal pass.
            blurAlong(across.data() + qint64(j) * w, blurred.data(), w, weights.data(), taps, w);
            const int y = outRect.y() + j;
            const float* lumaLine = luma.data() + qint64(j + reach) * sw + reach;
            sharpenRow(source.pixelsAt(outRect.x(), y), lumaLine, blurred.data(), out.row(y), w, sharpness);
        }
    });
    return out.image();
}

} // namespace

Image sharpenLuminance(const Image& image, double sharpness, double radius)
{
    if (image.isEmpty() || !std::isfinite(sharpness) || sharpness == 0 || !(radius > 0))
        return image;
    if (image.kind() == Image::Kind::Constant)
        return image;
    radius = std::min(radius, maximumRadius);
    if (image.isInfinite()) {
        // Clamped: beyond the repeated rectangle grown by the blur's reach,
        // the surroundings repeat too.
        const int reach = int(std::ceil(3 * radius));
        const Image inner = sharpenOver(image, Image::outset(image.clampRect(), reach), float(sharpness), radius);
        return inner.isEmpty() ? Image() : inner.clampedToExtent();
    }
    return sharpenOver(image, image.extent(), float(sharpness), radius);
}

} // namespace imaging
