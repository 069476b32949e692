/*
 * Colours are adjusted pixel by pixel here, with alpha left as it is. Brightness, contrast and
 * saturation run through their own row function, while exposure, hue and white balance are each
 * reduced to one 3 × 3 matrix and share applyColorMatrix. Matrices are built in double and
 * narrowed to float just before the rows run. Either way the row function goes to
 * applyColorFunction, and its results stay within 0 … alpha, so pixels remain validly
 * premultiplied.
 */
#include "platform/image/ColorAdjust.h"

#include "platform/image/PixelKernels.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace imaging {

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;
using Vector3 = std::array<double, 3>;

// Vectors are columns, so the product applies b first and a second; the callers' nested products
// read from right to left.
Matrix3 multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += a[i][k] * b[k][j];
    return m;
}

Vector3 multiply(const Matrix3& a, const Vector3& v)
{
    Vector3 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            r[i] += a[i][k] * v[k];
    return r;
}

// The transposed cofactors over the determinant. Nothing guards against a zero determinant, so m
// must be invertible, as the fixed matrices passed in below are.
Matrix3 inverse(const Matrix3& m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
                     - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                     + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix3 r;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

// Rec. 709 luma weights.
constexpr float lumaRed = 0.2126f;
constexpr float lumaGreen = 0.7152f;
constexpr float lumaBlue = 0.0722f;

// Brightness 0 with contrast 1 and saturation 1 leaves colours as they are; saturation 0 gives
// grey, contrast 0 a flat 0.5.
struct ControlSettings {
    float brightness;
    float contrast;
    float saturation;
};

// Channels are handled in float on the un-premultiplied colour and
// premultiplied again with one rounding.
QM_VECTOR_KERNEL
void colorControlsRow(const Pixel* in, Pixel* out, int count, ControlSettings s)
{
    for (int i = 0; i < count; ++i) {
        const Pixel p = in[i];
        const int a = alphaOf(p);
        const float alpha = float(a);
        // With alpha 0 this avoids a division by zero, and the final multiplication by alpha keeps
        // the channels at 0 even when brightness is raised.
        const float inverse = a > 0 ? 1.0f / alpha : 0.0f;
        float r = float(redOf(p)) * inverse;
        float g = float(greenOf(p)) * inverse;
        float b = float(blueOf(p)) * inverse;
        const float luma = lumaRed * r + lumaGreen * g + lumaBlue * b;
        // Brightness comes before contrast, and only the contrast step clamps, so values pushed
        // out of range here can still be pulled back. A grey of 0.6 with brightness 0.1 and
        // contrast 2 goes to 0.7, then to 0.9.
        r = luma + s.saturation * (r - luma) + s.brightness;
        g = luma + s.saturation * (g - luma) + s.brightness;
        b = luma + s.saturation * (b - luma) + s.brightness;
        r = std::clamp((r - 0.5f) * s.contrast + 0.5f, 0.0f, 1.0f);
        g = std::clamp((g - 0.5f) * s.contrast + 0.5f, 0.0f, 1.0f);
        b = std::clamp((b - 0.5f) * s.contrast + 0.5f, 0.0f, 1.0f);
        out[i] = makePixel(int(r * alpha + 0.5f), int(g * alpha + 0.5f), int(b * alpha + 0.5f), a);
    }
}

// A linear map of the colour commutes with premultiplication, so it runs on
// the stored channels directly; results are kept within 0…alpha.
QM_VECTOR_KERNEL
void colorMatrixRow(const Pixel* in, Pixel* out, int count, const std::array<float, 9>& m)
{
    for (int i = 0; i < count; ++i) {
        const Pixel p = in[i];
        const int a = alphaOf(p);
        const float alpha = float(a);
        const float r = float(redOf(p));
        const float g = float(greenOf(p));
        const float b = float(blueOf(p));
        // The ceiling is alpha, not 255, as it stands for a straight value of 1: at alpha 128, a
        // red of 100 doubled to 200 is kept at 128.
        const float r2 = std::clamp(m[0] * r + m[1] * g + m[2] * b, 0.0f, alpha);
        const float g2 = std::clamp(m[3] * r + m[4] * g + m[5] * b, 0.0f, alpha);
        const float b2 = std::clamp(m[6] * r + m[7] * g + m[8] * b, 0.0f, alpha);
        out[i] = makePixel(int(r2 + 0.5f), int(g2 + 0.5f), int(b2 + 0.5f), a);
    }
}

Image applyColorMatrix(const Image& image, const Matrix3& matrix)
{
    std::array<float, 9> m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[size_t(3 * i + j)] = float(matrix[i][j]);
    // A NaN would pass through the clamp in colorMatrixRow and reach a conversion to int that is
    // undefined, so such a matrix leaves the image unchanged.
    for (const float v : m) {
        if (!std::isfinite(v))
            return image;
    }
    return applyColorFunction(image,
                              [m](const Pixel* in, Pixel* out, int count) { colorMatrixRow(in, out, count, m); });
}

// The white of a colour temperature and tint as CIE XYZ with Y = 1. The
// Planckian locus in CIE 1960 (u, v) follows Krystek's rational
// approximation; the tint moves the white along the locus's normal, 1/3000
// of a (u, v) unit per step, positive away from green.
Vector3 whitePoint(double kelvin, double tint)
{
    const double t = std::clamp(kelvin, 1000.0, 40000.0);
    auto locus = [](double t) {
        const double u = (0.860117757 + 1.54118254e-4 * t + 1.28641212e-7 * t * t)
                       / (1 + 8.42420235e-4 * t + 7.08145163e-7 * t * t);
        const double v = (0.317398726 + 4.22806245e-5 * t + 4.20481691e-8 * t * t)
                       / (1 - 2.89741816e-5 * t + 1.61456053e-7 * t * t);
        return std::array<double, 2>{u, v};
    };
    const auto at = locus(t);
    // One kelvin further along gives the direction of the locus, and turning that difference by a
    // quarter gives the normal.
    const auto next = locus(t + 1);
    double nu = -(next[1] - at[1]);
    double nv = next[0] - at[0];
    const double length = std::hypot(nu, nv);
    nu /= length;
    nv /= length;
    if (nv > 0) { // towards magenta is towards the purple line, below the locus
        nu = -nu;
        nv = -nv;
    }
    // A tint of 30 moves the white by 0.01; tint 0 leaves it on the locus.
    const double u = at[0] + nu * tint / 3000;
    const double v = at[1] + nv * tint / 3000;
    // From (u, v) to the chromaticity (x, y): u = 0.1978, v = 0.3122 gives d = 1.898, x ≈ 0.313
    // and y ≈ 0.329.
    const double d = 2 * u - 8 * v + 4;
    const double x = 3 * u / d;
    const double y = 2 * v / d;
    return {x / y, 1, (1 - x - y) / y};
}

} // namespace

Image colorControls(const Image& image, double brightness, double contrast, double saturation)
{
    if (!std::isfinite(brightness) || !std::isfinite(contrast) || !std::isfinite(saturation))
        return image;
    const ControlSettings s{float(brightness), float(contrast), float(saturation)};
    return applyColorFunction(image,
                              [s](const Pixel* in, Pixel* out, int count) { colorControlsRow(in, out, count, s); });
}

Image exposureAdjust(const Image& image, double ev)
{
    // Each step of ev doubles the channels. A NaN passes through exp2 and is caught by the check
    // in applyColorMatrix.
    const double k = std::exp2(ev);
    return applyColorMatrix(image, Matrix3{{{k, 0, 0}, {0, k, 0}, {0, 0, k}}});
}

Image hueAdjust(const Image& image, double radians)
{
    if (!std::isfinite(radians))
        return image;
    const Matrix3 toYIQ{{{0.299, 0.587, 0.114}, {0.596, -0.274, -0.322}, {0.211, -0.523, 0.312}}};
    // Red, yellow and green lie clockwise in the (I, Q) plane: turning the
    // chroma clockwise moves a hue the way the colour wheel runs.
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Y is kept while (I, Q) turns: at a quarter turn (1, 0) becomes (0, −1).
    const Matrix3 rotation{{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
    return applyColorMatrix(image, multiply(inverse(toYIQ), multiply(rotation, toYIQ)));
}

Image temperatureAndTint(const Image& image, double neutralTemperature, double neutralTint, double targetTemperature,
                         double targetTint)
{
    // Checked before whitePoint, whose clamp would turn an infinite temperature into an ordinary
    // 40000 or 1000.
    for (const double v : {neutralTemperature, neutralTint, targetTemperature, targetTint}) {
        if (!std::isfinite(v))
            return image;
    }
    // sRGB primaries with a D65 white, and the Bradford cone response.
    const Matrix3 rgbToXYZ{
        {{0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}}};
    const Matrix3 bradford{{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    const Vector3 from = multiply(bradford, whitePoint(neutralTemperature, neutralTint));
    const Vector3 to = multiply(bradford, whitePoint(targetTemperature, targetTint));
    // Each cone response is scaled on its own so that the neutral white lands exactly on the
    // target white. Equal neutral and target settings give the identity, and a target of lower
    // temperature weakens blue.
    const Matrix3 scale{{{to[0] / from[0], 0, 0}, {0, to[1] / from[1], 0}, {0, 0, to[2] / from[2]}}};
    const Matrix3 adapt = multiply(inverse(bradford), multiply(scale, bradford));
    // The adaptation works in XYZ, so the colour goes there and back; folding it all into one
    // matrix leaves a single clamp and rounding per pixel.
    return applyColorMatrix(image, multiply(inverse(rgbToXYZ), multiply(adapt, rgbToXYZ)));
}

} // namespace imaging
