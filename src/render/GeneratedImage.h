#pragma once

// A picture on its way to the frame compositor: pixels whose extent starts
// at the origin, with the size they stand for in layer pixels. For bitmaps
// the program draws, the pixel size is this size rounded to whole pixels.

#include "platform/image/Image.h"

#include <QSizeF>

struct GeneratedImage {
    imaging::Image image;
    QSizeF size;

    GeneratedImage(imaging::Image image, QSizeF size) : image(std::move(image)), size(size) {}
};
