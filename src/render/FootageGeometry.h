#pragma once

// The stored size and orientation of a footage layer's video track. Footage
// goes onto the media timeline as stored; the frame compositor turns each
// frame upright with this.

#include <QSizeF>
#include <QTransform>

#include <functional>

struct FootageGeometry {
    QSizeF naturalSize;            // the track's stored pixel size
    QTransform preferredTransform; // the track's orientation

    // The size of a frame once turned upright: the stored rectangle mapped
    // through the orientation, as absolute width and height.
    QSizeF displaySize() const;
    // The orientation followed by the move that brings the turned frame to
    // the rectangle from (0, 0) to displaySize().
    QTransform uprightTransform() const;

    bool operator==(const FootageGeometry&) const = default;
};

size_t qHash(const FootageGeometry& geometry, size_t seed = 0) noexcept;

template <>
struct std::hash<FootageGeometry> {
    size_t operator()(const FootageGeometry& geometry) const noexcept { return qHash(geometry); }
};
