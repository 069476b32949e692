#pragma once

// Small pictures, values and checks shared by the effect tests.

#include "effects/EffectCatalog.h"

#include "platform/image/Image.h"

#include <gtest/gtest.h>

namespace effecttest {

inline PropertyValue number(double v)
{
    return PropertyValue::fromDouble(v);
}

inline PropertyValue flag(bool v)
{
    return PropertyValue::fromBool(v);
}

// The catalog effect `id` drawn over `input` with `values`.
inline imaging::Image draw(const char* id, const EffectValues& values, const imaging::Image& input,
                           double renderScale = 1)
{
    const EffectDescriptor* effect = EffectCatalog::descriptor(QString::fromUtf8(id));
    if (!effect) {
        ADD_FAILURE() << "no effect " << id;
        return input;
    }
    return effect->apply(input, values, EffectRenderContext(QMSize(1920, 1080), QMTime::zero, renderScale));
}

// 16 × 16 opaque pixels: columns 0…7 orange (200, 100, 50), columns 8…15
// sky blue (40, 160, 220).
inline imaging::Image twoColours(QPoint origin = {})
{
    QImage bitmap(16, 16, imaging::workingFormat);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            bitmap.setPixel(c, r,
                            c < 8 ? imaging::makePixel(200, 100, 50, 255) : imaging::makePixel(40, 160, 220, 255));
    return imaging::Image::fromQImage(bitmap, origin);
}

// Whether `output` is `input` itself: the same stored pixels, not a copy.
inline bool isUntouched(const imaging::Image& output, const imaging::Image& input)
{
    if (output.kind() != input.kind() || output.extent() != input.extent())
        return false;
    const QRect e = input.extent();
    return output.pixelsAt(e.x(), e.y()) == input.pixelsAt(e.x(), e.y());
}

inline void expectSamePixels(const imaging::Image& a, const imaging::Image& b)
{
    ASSERT_EQ(a.extent(), b.extent());
    EXPECT_TRUE(a.toQImage() == b.toQImage());
}

} // namespace effecttest
