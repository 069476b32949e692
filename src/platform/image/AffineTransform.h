#pragma once

// Placing an image through an affine transform: layers are moved, scaled and
// rotated into the output pixels of a frame this way.

#include "platform/image/Image.h"

#include <QTransform>

#include <optional>
#include <vector>

namespace imaging {

// The image mapped through `transform`, which takes y-up pixel coordinates of
// the source to y-up pixel coordinates of the result (the centre of pixel
// (x, y) lies at (x + 0.5, y + 0.5)). The result covers the bounding box of
// the mapped extent, rounded outwards and cut to `clip`, so that an enlarged
// or far-off image costs only the part that is kept.
//
// Pixels are sampled bilinearly on premultiplied values, transparent outside
// the source extent, so edges fall off over one source pixel. Shrinking by
// more than 2 along a source axis first halves the source along that axis
// with 2 × 2 box averages (aligned to the extent's corner, so that a moving
// image keeps its averages) until the bilinear step is at most 2: a large
// still shrunk to a thumbnail does not alias.
//
// A whole-pixel translation only moves the extent (no resampling, no copy;
// within 1/1024 of a whole pixel counts as whole). A constant colour stays
// constant, cut to `clip`; the empty image stays empty. A clamped image is
// transformed as its finite pixels: those of its extent, or of its repeated
// rectangle when infinite; its edges no longer repeat.
//
// The empty image results from a transform that is not affine, not
// invertible or not finite, and from a result (already cut to `clip`) larger
// than maximumBitmapSide or maximumBitmapPixels.
Image transformed(const Image& image, const QTransform& transform, const QRect& clip = Image::infiniteExtent());

// What transformed() makes of a rectangle of one colour (a finite constant
// image) when it samples the rectangle at its own size: the same pixels,
// without a bitmap. Placed upright (no turning or shear), they are told as
// the colour times a share of each row and of each column (in 256ths,
// rounded as the sampling rounds them, the row's first). Turned or sheared,
// each row is told by where it samples the rectangle: the colour whole along
// one run, where all four taps of every pixel fall inside the rectangle (the
// weights of a tap sum to one), sampled as transformed() samples it at the
// edges on either side. An empty extent when transformed() gives the empty
// image.
struct PlacedColour {
    // Where a turned row samples the rectangle: its pixels first … last
    // (offsets into the extent's row) from the fixed-point position (u, v)
    // on, stepped by (du, dv); within them wholeFirst … wholeLast take the
    // colour whole (none when wholeFirst > wholeLast).
    struct TurnedRow {
        int first = 0;
        int last = -1;
        int wholeFirst = 0;
        int wholeLast = -1;
        qint64 u = 0;
        qint64 v = 0;
    };
    // The pixels of a row that may differ from transparency, [from, to),
    // and within them the run [runFrom, runTo) that is all `runColour`.
    struct Row {
        int from = 0;
        int to = 0;
        int runFrom = 0;
        int runTo = 0;
        Pixel runColour = transparentPixel;
    };

    QRect extent;
    Pixel colour = transparentPixel;
    std::vector<quint16> columns;      // upright: one per column of the extent, 0 … 256
    std::vector<quint16> rows;         // upright: one per row
    std::vector<TurnedRow> turnedRows; // turned: one per row of the extent
    qint64 du = 0;                     // turned: the steps along a row
    qint64 dv = 0;
    QSize sampled; // turned: the rectangle's size in the pixels it is sampled in
    QRect full;

    bool isTurned() const { return !turnedRows.empty(); }
    // Row y of the extent.
    Row row(int y) const;
    // Pixels x0 … x1 − 1 of row y (all within the extent) into `out`.
    void rowPixels(int y, int x0, int x1, Pixel* out) const;
    // Upright: the colour times row y's share, and that times column x's.
    Pixel rowColour(int y) const;
    Pixel mixed(Pixel rowColour, int x) const;
    Pixel pixelAt(int x, int y) const;
    // A rectangle where the colour is whole (upright, the whole of it;
    // turned, one that is largest across); null when there is none.
    QRect fullRect() const { return full; }
    // The memory that tells the pixels, in two-byte shares, for bounds on
    // how many are kept.
    size_t entries() const
    {
        return columns.size() + rows.size() + turnedRows.size() * (sizeof(TurnedRow) / sizeof(quint16));
    }
    // The pixels as a bitmap.
    Image image() const;
};
// None when the image is not a finite constant colour or when the
// transform shrinks it by more than 2 along one of its axes (the averages
// transformed() first takes are not told this way).
std::optional<PlacedColour> placedColour(const Image& image, const QTransform& transform,
                                         const QRect& clip = Image::infiniteExtent());

// A finite image halved across and up by the same 2 × 2 box averages that
// transformed() shrinks with, placed at the origin: a picture kept halved
// ahead of time and then placed draws as the whole picture would. The
// empty image for the empty and infinite images.
Image halvedBothWays(const Image& image);

} // namespace imaging
