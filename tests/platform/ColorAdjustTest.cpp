/*
 * Checks the colour adjustments on images of a single pixel, where the expected result can be
 * worked out by hand. onePixel builds the input, adjusted reads the result back, and expectPixel
 * compares the two. Where a formula gives exact values they are listed; for white balance, and for
 * a third of a turn of hue, only the order of the channels is checked.
 */
#include "platform/image/ColorAdjust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace imaging;

namespace {

constexpr double pi = std::numbers::pi;

// The pixel is given premultiplied, so no colour channel should exceed its alpha.
Image onePixel(Pixel p)
{
    QImage bitmap(1, 1, workingFormat);
    bitmap.setPixel(0, 0, p);
    return Image::fromQImage(bitmap);
}

Pixel adjusted(const Image& image)
{
    return image.pixelAt(0, 0);
}

// Colour channels may be off by one level for rounding, but alpha must match exactly.
void expectPixel(Pixel got, int r, int g, int b, int a, const char* what)
{
    EXPECT_NEAR(redOf(got), r, 1) << what;
    EXPECT_NEAR(greenOf(got), g, 1) << what;
    EXPECT_NEAR(blueOf(got), b, 1) << what;
    EXPECT_EQ(alphaOf(got), a) << what;
}

TEST(ColorAdjust, ColorControlsGoldenPixels)
{
    // Luma of the first pixel: 0.2126 * 200 + 0.7152 * 100 + 0.0722 * 50 = 117.65. Brightness 0.2
    // adds 51 levels, and contrast 2 takes 100 to (100 - 127.5) * 2 + 127.5 = 72.5. The order case
    // gives (117.65 + 25.5 - 127.5) * 2 + 127.5 = 158.8; with contrast before brightness it would
    // be about 133.
    const struct {
        const char* what;
        Pixel in;
        double brightness, contrast, saturation;
        int r, g, b, a;
    } cases[] = {
        {"grey at saturation 0 is the Rec. 709 luma", makePixel(200, 100, 50, 255), 0, 1, 0, 118, 118, 118, 255},
        {"brightness adds to every channel", makePixel(200, 100, 50, 255), 0.2, 1, 1, 251, 151, 101, 255},
        {"contrast scales around mid-grey and clips", makePixel(200, 100, 50, 255), 0, 2, 1, 255, 72, 0, 255},
        {"saturation 2 doubles the distance from the luma", makePixel(140, 120, 100, 255), 0, 1, 2, 157, 117, 77, 255},
        {"works on the un-premultiplied colour", makePixel(100, 50, 25, 128), 0.1, 1, 1, 113, 63, 38, 128},
        {"saturation first, then brightness, then contrast", makePixel(200, 100, 50, 255), 0.1, 2, 0, 159, 159, 159,
         255},
        {"a transparent pixel stays transparent", transparentPixel, 0.5, 1, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        expectPixel(adjusted(colorControls(onePixel(c.in), c.brightness, c.contrast, c.saturation)), c.r, c.g, c.b,
                    c.a, c.what);
}

TEST(ColorAdjust, ExposureScalesThePremultipliedColourWithinItsAlpha)
{
    // Each step of exposure doubles the channels, and the pixel's alpha is the ceiling: 200
    // becomes 400, cut to 255. At alpha 128 below, 100 becomes 200 and is cut to 128.
    expectPixel(adjusted(exposureAdjust(onePixel(makePixel(60, 100, 200, 255)), 1)), 120, 200, 255, 255, "+1 EV");
    expectPixel(adjusted(exposureAdjust(onePixel(makePixel(60, 20, 100, 128)), 1)), 120, 40, 128, 128, "half alpha");
    expectPixel(adjusted(exposureAdjust(onePixel(makePixel(60, 100, 200, 255)), -2)), 15, 25, 50, 255, "−2 EV");
}

// The luma kept here weighs red by about 0.299, not by the 0.2126 of colorControls. Pure red has
// luma 76, so half a turn gives green and blue 2 * 76 - 0 = 152, and red 152 - 255, clipped to 0.
// Angles are in radians.
TEST(ColorAdjust, HueTurnsTheChromaAroundTheGreyAxis)
{
    // Half a turn: every colour becomes twice its luma minus itself.
    expectPixel(adjusted(hueAdjust(onePixel(makePixel(255, 0, 0, 255)), pi)), 0, 152, 152, 255, "red, half a turn");
    expectPixel(adjusted(hueAdjust(onePixel(makePixel(150, 100, 90, 255)), 2 * pi)), 150, 100, 90, 255, "full turn");
    expectPixel(adjusted(hueAdjust(onePixel(greyPixel(77)), 1.0)), 77, 77, 77, 255, "grey has no hue");
    // A third of a turn moves red the way the colour wheel runs, towards green.
    const Pixel turned = adjusted(hueAdjust(onePixel(makePixel(200, 30, 30, 255)), 2 * pi / 3));
    EXPECT_GT(greenOf(turned), redOf(turned));
    EXPECT_GT(greenOf(turned), blueOf(turned));
}

TEST(ColorAdjust, TemperatureAndTintMoveTheWhitePoint)
{
    // A middle grey leaves room for channels to move both up and down without clipping.
    const Image grey = onePixel(greyPixel(160));
    expectPixel(adjusted(temperatureAndTint(grey, 6500, 0, 6500, 0)), 160, 160, 160, 255, "same white");
    // The last two settings passed are the target white, against a fixed source of 6500 and 0. The
    // tint cases ask for a gap of more than 10 levels, so that rounding alone cannot satisfy them.
    const struct {
        const char* what;
        double temperature, tint;
        bool (*holds)(Pixel);
    } cases[] = {
        {"a lower target warms", 4200, 0, [](Pixel p) { return redOf(p) > greenOf(p) && greenOf(p) > blueOf(p); }},
        {"a higher target cools", 9000, 0, [](Pixel p) { return blueOf(p) > greenOf(p) && greenOf(p) > redOf(p); }},
        {"a positive tint turns magenta", 6500, 90,
         [](Pixel p) { return greenOf(p) + 10 < std::min(redOf(p), blueOf(p)); }},
        {"a negative tint turns green", 6500, -60,
         [](Pixel p) { return greenOf(p) > std::max(redOf(p), blueOf(p)) + 10; }},
    };
    for (const auto& c : cases) {
        const Pixel p = adjusted(temperatureAndTint(grey, 6500, 0, c.temperature, c.tint));
        EXPECT_TRUE(c.holds(p)) << c.what << ": " << redOf(p) << ", " << greenOf(p) << ", " << blueOf(p);
        EXPECT_EQ(alphaOf(p), 255) << c.what;
    }
}

// Compared exactly with the input, without the usual tolerance. Converting a NaN to an integer
// channel is undefined in C++, so such settings must be caught before the arithmetic reaches the
// pixels.
TEST(ColorAdjust, SettingsThatAreNotNumbersLeaveTheImage)
{
    const Image in = onePixel(makePixel(30, 60, 90, 200));
    const double nan = std::nan("");
    EXPECT_EQ(adjusted(colorControls(in, nan, 1, 1)), adjusted(in));
    EXPECT_EQ(adjusted(exposureAdjust(in, nan)), adjusted(in));
    EXPECT_EQ(adjusted(hueAdjust(in, INFINITY)), adjusted(in));
    EXPECT_EQ(adjusted(temperatureAndTint(in, 6500, 0, nan, 0)), adjusted(in));
}

} // namespace
