#include "platform/image/ColorMatrix.h"

#include "platform/image/PixelKernels.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>

namespace imaging {

namespace {

// The matrix in float, row by row: red, green, blue, alpha, each four
// weights followed by the bias.
using Weights = std::array<float, 20>;

// Each pixel through the matrix on its un-premultiplied colour, in float,
// premultiplied again with one rounding per channel.
QM_VECTOR_KERNEL
void colorMatrixRow(const Pixel* in, Pixel* out, int count, const Weights& m)
{
    for (int i = 0; i < count; ++i) {
        const Pixel p = in[i];
        const int a = alphaOf(p);
        const float inverse = a > 0 ? 1.0f / float(a) : 0.0f;
        const float v[4] = {float(redOf(p)) * inverse, float(greenOf(p)) * inverse, float(blueOf(p)) * inverse,
                            float(a) * (1.0f / 255)};
        float result[4];
        for (int c = 0; c < 4; ++c) {
            const float* w = m.data() + 5 * c;
            result[c] = std::clamp(w[0] * v[0] + w[1] * v[1] + w[2] * v[2] + w[3] * v[3] + w[4], 0.0f, 1.0f);
        }
        const float alpha = result[3] * 255;
        out[i] = makePixel(int(result[0] * alpha + 0.5f), int(result[1] * alpha + 0.5f), int(result[2] * alpha + 0.5f),
                           int(alpha + 0.5f));
    }
}

} // namespace

ColorRowFunction colorMatrixFunction(const ColorMatrix& matrix)
{
    Weights m;
    const ColorMatrix::Vector* rows[4] = {&matrix.red, &matrix.green, &matrix.blue, &matrix.alpha};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 4; ++k)
            m[size_t(5 * c + k)] = float((*rows[c])[size_t(k)]);
        m[size_t(5 * c + 4)] = float(matrix.bias[size_t(c)]);
    }
    for (const float w : m) {
        if (!std::isfinite(w))
            return {};
    }
    return [m](const Pixel* in, Pixel* out, int count) { colorMatrixRow(in, out, count, m); };
}

Image colorMatrix(const Image& image, const ColorMatrix& matrix)
{
    const ColorRowFunction function = colorMatrixFunction(matrix);
    return function ? applyColorFunction(image, function) : image;
}

} // namespace imaging
