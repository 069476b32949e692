#pragma once

// A picture on its way to the frame compositor: pixels whose extent starts
// at the origin, with the size they stand for in layer pixels. For bitmaps
// the program draws, the pixel size is this size rounded to whole pixels.
// A vector still keeps a raster finer than its size, so that it stays sharp
// when enlarged, and footage shown small comes decoded at a coarser one: its
// pixels are then `pixelScale` layer pixels wide and high.

#include "platform/image/Image.h"

#include <QSizeF>
#include <QTransform>

struct GeneratedImage {
    imaging::Image image;
    QSizeF size;
    QSizeF pixelScale{1, 1};

    GeneratedImage(imaging::Image image, QSizeF size, double pixelScale = 1)
        : GeneratedImage(std::move(image), size, QSizeF(pixelScale, pixelScale))
    {
    }
    GeneratedImage(imaging::Image image, QSizeF size, QSizeF pixelScale)
        : image(std::move(image)), size(size), pixelScale(pixelScale)
    {
    }

    // One pixel per layer pixel.
    bool hasLayerPixels() const { return pixelScale == QSizeF(1, 1); }
    // The image's pixels to layer pixels.
    QTransform toLayerPixels() const { return QTransform::fromScale(pixelScale.width(), pixelScale.height()); }
};
