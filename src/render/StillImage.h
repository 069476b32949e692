#pragma once

// A still picture as layers draw it: its pixels, starting at the origin, and
// how many layer points one pixel stands for. Bitmap files give one pixel per
// point; a vector file is rasterised at a fixed high resolution and presented
// at its natural size, so that enlarging the layer stays sharp up to that
// resolution, and its scale is the natural width over the pixel width.

#include "platform/image/Image.h"

#include <QSizeF>

struct StillImage {
    imaging::Image pixels; // extent (0, 0, pixel width, pixel height)
    double scale = 1;      // layer points per pixel, both ways

    // The size in layer points: the pixel extent times the scale.
    QSizeF size() const
    {
        const QRect extent = pixels.extent();
        return QSizeF(extent.width() * scale, extent.height() * scale);
    }
};
