#pragma once

// Test support: how light a push button is drawn, from its median grey.

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <vector>

// The median grey level (0 to 255) of the button as drawn: its face, since
// the text covers less of it than the face does.
inline int medianGrey(QWidget& button)
{
    const QImage picture = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<int> greys;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            greys.push_back(qGray(picture.pixel(x, y)));
    if (greys.empty())
        return -1;
    std::nth_element(greys.begin(), greys.begin() + std::ptrdiff_t(greys.size() / 2), greys.end());
    return greys[greys.size() / 2];
}
