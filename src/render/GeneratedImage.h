#pragma once

// A picture on its way to the frame compositor: pixels whose extent starts
// at the origin, with the size they stand for in layer pixels. For bitmaps
// the program draws, the pixel size is this size rounded to whole pixels.
// A vector still keeps a raster finer than its size, so that it stays sharp
// when enlarged: its pixels are then `pixelScale` layer pixels wide.

#include "platform/image/Image.h"

#include <QSizeF>

struct GeneratedImage {
    imaging::Image image;
    QSizeF size;
    double pixelScale = 1;

    GeneratedImage(imaging::Image image, QSizeF size, double pixelScale = 1)
        : image(std::move(image)), size(size), pixelScale(pixelScale)
    {
    }
};
