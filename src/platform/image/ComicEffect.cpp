#include "platform/image/ComicEffect.h"

#include "platform/image/Edges.h"
#include "platform/image/ParallelRows.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace imaging {

namespace {

// Edge strengths (the strongest channel of the edge picture, 0…1) between
// these turn from no outline to full black ink.
constexpr float outlineStart = 0.2f;
constexpr float outlineFull = 0.45f;

// One halftone screen: the rotation that takes a position into screen cells.
struct Screen {
    float cosine;
    float sine;
};

std::array<Screen, 4> screens()
{
    // Cyan, magenta, yellow, black: the customary angles, apart enough that
    // the screens do not beat against each other.
    const double degrees[4] = {15, 75, 0, 45};
    std::array<Screen, 4> result;
    for (size_t i = 0; i < 4; ++i) {
        const double a = degrees[i] * std::numbers::pi / 180;
        result[i] = {float(std::cos(a) / comicDotPitch), float(std::sin(a) / comicDotPitch)};
    }
    return result;
}

[[gnu::always_inline]] inline float clamp01(float v)
{
    return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f;
}

// Ink up to where neighbouring dots touch is drawn with dots whose area is
// its share of the cell; beyond it the radius grows evenly until full ink
// fills the cell's corners.
constexpr float touchingInk = float(std::numbers::pi / 4);
constexpr float touchingRadius = float(comicDotPitch / 2);
constexpr float fullRadius = float(comicDotPitch * std::numbers::sqrt2 / 2);

// The share of a pixel at (x, y) that a round dot of ink `amount` covers:
// the dot of the nearest cell centre, its rim smoothed over a pixel.
[[gnu::always_inline]] inline float dotCoverage(const Screen& s, float x, float y, float amount)
{
    const float u = s.cosine * x + s.sine * y;
    const float v = s.cosine * y - s.sine * x;
    const float du = (u - std::floor(u) - 0.5f) * float(comicDotPitch);
    const float dv = (v - std::floor(v) - 0.5f) * float(comicDotPitch);
    const float distance = std::sqrt(du * du + dv * dv);
    const float radius =
        amount <= touchingInk
            ? float(comicDotPitch) * std::sqrt(amount * float(1 / std::numbers::pi))
            : touchingRadius + (fullRadius - touchingRadius) * (amount - touchingInk) * (1 / (1 - touchingInk));
    // With almost no ink the smoothed rim alone must not show.
    return clamp01(radius - distance + 0.5f) * clamp01(2 * radius);
}

// One row of the drawing: pixels `in`, edge picture `edge`, row y, columns
// from x0, into `out`.
QM_VECTOR_KERNEL
void comicRow(const Pixel* in, const Pixel* edge, Pixel* out, int count, int x0, int y, const std::array<Screen, 4>& s)
{
    const float py = float(y) + 0.5f;
    for (int i = 0; i < count; ++i) {
        const Pixel p = in[i];
        const int a = alphaOf(p);
        const float inverse = 1.0f / float(std::max(a, 1)); // a transparent pixel is all zeros
        const float r = float(redOf(p)) * inverse;
        const float g = float(greenOf(p)) * inverse;
        const float b = float(blueOf(p)) * inverse;
        // Full grey-component replacement: black carries what the three
        // colours share.
        const float k = 1 - std::max(r, std::max(g, b));
        const float rest = k < 1 ? 1 / (1 - k) : 0.0f;
        const float c = clamp01((1 - r - k) * rest);
        const float m = clamp01((1 - g - k) * rest);
        const float ye = clamp01((1 - b - k) * rest);
        const float px = float(x0 + i) + 0.5f;
        const float black = 1 - dotCoverage(s[3], px, py, k);
        const Pixel e = edge[i];
        const float strength = float(std::max(redOf(e), std::max(greenOf(e), blueOf(e)))) * (1.0f / 255);
        const float t = clamp01((strength - outlineStart) * (1 / (outlineFull - outlineStart)));
        const float paper = black * (1 - t * t * (3 - 2 * t)) * float(a);
        const float r2 = (1 - dotCoverage(s[0], px, py, c)) * paper;
        const float g2 = (1 - dotCoverage(s[1], px, py, m)) * paper;
        const float b2 = (1 - dotCoverage(s[2], px, py, ye)) * paper;
        out[i] = makePixel(int(r2 + 0.5f), int(g2 + 0.5f), int(b2 + 0.5f), a);
    }
}

// Pixels looked at together for transparency.
constexpr int stretch = 32;

// Whether all of `count` pixels are wholly transparent.
QM_VECTOR_KERNEL
bool transparent(const Pixel* pixels, int count)
{
    Pixel alphas = 0;
    for (int i = 0; i < count; ++i)
        alphas |= pixels[i] & 0xff000000u;
    return alphas == 0;
}

Image comicOver(const Image& image, const QRect& outRect)
{
    // The edges are drawn a row at a time as the drawing needs them.
    const QRect sourceRect = Image::outset(outRect, 1);
    const RowReader source(image, sourceRect);
    PixelBuffer out(outRect);
    if (source.isNull() || out.isNull())
        return {};
    const std::array<Screen, 4> s = screens();
    const int width = outRect.width();
    const int sourceWidth = sourceRect.width();
    forEachBand(outRect.height(), qint64(width) * 100, [&](int first, int end) {
        std::vector<Pixel> edge(static_cast<size_t>(width));
        RowWindow rows(source, sourceWidth, 3);
        for (int y = outRect.y() + first; y < outRect.y() + end; ++y) {
            const Pixel* below = rows.row(y - 1);
            const Pixel* at = rows.row(y);
            const Pixel* above = rows.row(y + 1);
            Pixel* row = out.row(y);
            // Ink and outline are drawn at the pixel's alpha, so wholly
            // transparent stretches stay transparent and are skipped.
            for (int x = 0; x < width;) {
                int runEnd = x;
                while (runEnd < width && !transparent(at + 1 + runEnd, std::min(stretch, width - runEnd)))
                    runEnd = std::min(runEnd + stretch, width);
                if (runEnd == x) {
                    runEnd = std::min(x + stretch, width);
                    std::fill(row + x, row + runEnd, transparentPixel);
                } else {
                    edgesRow(below + x, at + x, above + x, edge.data() + x, runEnd - x, 1);
                    comicRow(at + 1 + x, edge.data() + x, row + x, runEnd - x, outRect.x() + x, y, s);
                }
                x = runEnd;
            }
        }
    });
    return out.image();
}

} // namespace

Image comicEffect(const Image& image)
{
    return comicEffect(image, Image::infiniteExtent());
}

Image comicEffect(const Image& image, const QRect& region)
{
    if (image.isEmpty() || region.isEmpty())
        return {};
    QRect outRect = region.intersected(Image::infiniteExtent());
    if (!image.isInfinite())
        outRect = outRect.intersected(image.extent());
    else if (outRect == Image::infiniteExtent())
        outRect = image.kind() == Image::Kind::Clamped ? image.clampRect() : QRect();
    if (outRect.isEmpty())
        return {};
    return comicOver(image, outRect);
}

} // namespace imaging
