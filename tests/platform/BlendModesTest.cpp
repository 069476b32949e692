#include "platform/image/BlendModes.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace imaging;
using namespace fixtures;

namespace {

// The blend functions on straight colours in 0 … 1, written out plainly.
double hardLight(double cb, double cs)
{
    return cs <= 0.5 ? cb * 2 * cs : cb + (2 * cs - 1) - cb * (2 * cs - 1);
}

double softLight(double cb, double cs)
{
    if (cs <= 0.5)
        return cb - (1 - 2 * cs) * cb * (1 - cb);
    const double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
    return cb + (2 * cs - 1) * (d - cb);
}

const struct {
    BlendKernel kernel;
    const char* name;
    std::function<double(double cb, double cs)> blend;
} kernels[] = {
    {BlendKernel::multiply, "multiply", [](double cb, double cs) { return cb * cs; }},
    {BlendKernel::screen, "screen", [](double cb, double cs) { return cb + cs - cb * cs; }},
    {BlendKernel::overlay, "overlay", [](double cb, double cs) { return hardLight(cs, cb); }},
    {BlendKernel::softLight, "softLight", softLight},
    {BlendKernel::hardLight, "hardLight", hardLight},
    {BlendKernel::darken, "darken", [](double cb, double cs) { return std::min(cb, cs); }},
    {BlendKernel::lighten, "lighten", [](double cb, double cs) { return std::max(cb, cs); }},
    {BlendKernel::difference, "difference", [](double cb, double cs) { return std::abs(cb - cs); }},
};

// The composite of one source pixel over one backdrop pixel, by the formula.
Pixel expectedBlend(Pixel source, Pixel backdrop, const std::function<double(double, double)>& blend)
{
    const double as = alphaOf(source) / 255.0;
    const double ab = alphaOf(backdrop) / 255.0;
    const auto channel = [&](int s, int b) {
        const double cs = as > 0 ? s / 255.0 / as : 0;
        const double cb = ab > 0 ? b / 255.0 / ab : 0;
        const double c = (1 - ab) * cs * as + (1 - as) * cb * ab + as * ab * blend(cb, cs);
        return int(std::lround(255 * c));
    };
    return makePixel(channel(redOf(source), redOf(backdrop)), channel(greenOf(source), greenOf(backdrop)),
                     channel(blueOf(source), blueOf(backdrop)), int(std::lround(255 * (as + ab - as * ab))));
}

TEST(BlendModes, EveryKernelFollowsItsFormula)
{
    // Opaque, half-transparent and transparent pixels, with channels on both
    // sides of the halfway and quarter points where the functions switch.
    const Pixel pixels[] = {
        transparentPixel,
        greyPixel(0),
        greyPixel(255),
        makePixel(200, 100, 30, 255),
        makePixel(60, 128, 250, 255),
        makePixel(64, 32, 100, 128),
        makePixel(10, 120, 60, 128),
        makePixel(3, 1, 2, 5),
        makePixel(20, 0, 7, 40),
    };
    for (const auto& k : kernels)
        for (const Pixel s : pixels)
            for (const Pixel b : pixels) {
                const Pixel got =
                    blended(filled(s, QRect(0, 0, 1, 1)), filled(b, QRect(0, 0, 1, 1)), k.kernel).pixelAt(0, 0);
                EXPECT_TRUE(near(got, expectedBlend(s, b, k.blend), 1))
                    << k.name << std::hex << ": " << s << " over " << b << " gave " << got;
            }
}

TEST(BlendModes, ExtentsAndConstants)
{
    const Image source = noise(QRect(0, 0, 6, 4), 1);
    const Image backdrop = noise(QRect(3, 2, 6, 5), 2);
    for (const auto& k : kernels) {
        const Image out = blended(source, backdrop, k.kernel);
        // Each shows unchanged where the other is transparent.
        EXPECT_EQ(out.extent(), QRect(0, 0, 9, 7)) << k.name;
        EXPECT_EQ(out.pixelAt(0, 0), source.pixelAt(0, 0)) << k.name;
        EXPECT_EQ(out.pixelAt(8, 6), backdrop.pixelAt(8, 6)) << k.name;
        EXPECT_EQ(out.pixelAt(0, 6), transparentPixel) << k.name;
        EXPECT_TRUE(near(out.pixelAt(4, 3), expectedBlend(source.pixelAt(4, 3), backdrop.pixelAt(4, 3), k.blend), 1))
            << k.name;
    }

    // A layer over an infinite background colour: infinite, the background
    // everywhere beyond the layer.
    const Pixel paper = makePixel(240, 200, 90, 255);
    const Image over = blended(source, Image::constant(paper), BlendKernel::multiply);
    EXPECT_TRUE(over.isInfinite());
    EXPECT_EQ(over.pixelAt(-50, 1000), paper);
    EXPECT_EQ(over.pixelAt(2, 2), expectedBlend(source.pixelAt(2, 2), paper, kernels[0].blend));
    // The same over the background cropped to the frame, as drawn.
    const Image framed = blended(source, Image::constant(paper).cropped(QRect(-2, -2, 20, 10)), BlendKernel::screen);
    EXPECT_EQ(framed.extent(), QRect(-2, -2, 20, 10));
    EXPECT_EQ(framed.pixelAt(17, 7), paper);
    EXPECT_TRUE(near(framed.pixelAt(1, 1), expectedBlend(source.pixelAt(1, 1), paper, kernels[1].blend), 1));
    // Two constants blend to a constant.
    const Image both = blended(Image::constant(greyPixel(128)), Image::constant(paper), BlendKernel::darken);
    EXPECT_EQ(both.kind(), Image::Kind::Constant);
    EXPECT_TRUE(near(both.pixelAt(0, 0), makePixel(128, 128, 90, 255), 1));
    EXPECT_TRUE(blended(Image(), Image(), BlendKernel::overlay).isEmpty());
}

TEST(BlendModes, AgreeWithQPainter)
{
    // The stage draws its sprites with QPainter's composition modes of the
    // same names; both roads must give the same frame. Random premultiplied
    // pixels cover every mix of colours and alphas.
    const struct {
        BlendKernel kernel;
        QPainter::CompositionMode mode;
        int tolerance;
    } modes[] = {
        {BlendKernel::multiply, QPainter::CompositionMode_Multiply, 1},
        {BlendKernel::screen, QPainter::CompositionMode_Screen, 1},
        {BlendKernel::overlay, QPainter::CompositionMode_Overlay, 1},
        // The same soft-light formula, but the raster engine works it in
        // integer steps (the square root and the cubic round on the way) and
        // strays up to 3 levels from the exact value, where ours keeps
        // within 1 of it (see the formula test above).
        {BlendKernel::softLight, QPainter::CompositionMode_SoftLight, 3},
        {BlendKernel::hardLight, QPainter::CompositionMode_HardLight, 1},
        {BlendKernel::darken, QPainter::CompositionMode_Darken, 1},
        {BlendKernel::lighten, QPainter::CompositionMode_Lighten, 1},
        {BlendKernel::difference, QPainter::CompositionMode_Difference, 1},
    };
    const QRect rect(0, 0, 64, 64);
    for (const bool opaque : {false, true}) {
        const Image source = noise(rect, 21, opaque);
        const Image backdrop = noise(rect, 22, opaque);
        for (const auto& m : modes) {
            QImage painted = backdrop.toQImage();
            {
                QPainter painter(&painted);
                painter.setCompositionMode(m.mode);
                painter.drawImage(0, 0, source.toQImage());
            }
            const Image ours = blended(source, backdrop, m.kernel);
            const Image theirs = Image::fromQImage(painted);
            int worst = 0;
            for (int y = 0; y < rect.height(); ++y)
                for (int x = 0; x < rect.width(); ++x) {
                    const Pixel a = ours.pixelAt(x, y);
                    const Pixel b = theirs.pixelAt(x, y);
                    worst = std::max({worst, std::abs(redOf(a) - redOf(b)), std::abs(greenOf(a) - greenOf(b)),
                                      std::abs(blueOf(a) - blueOf(b)), std::abs(alphaOf(a) - alphaOf(b))});
                }
            EXPECT_LE(worst, m.tolerance) << int(m.kernel) << (opaque ? " opaque" : " translucent");
        }
    }
}

} // namespace
