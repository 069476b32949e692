#pragma once

// An image of the pipeline: working pixels (premultiplied 8-bit RGBA) placed
// in a y-up pixel space by a signed integer extent. Besides stored bitmaps,
// three kinds stay lazy until a kernel reads them: the empty image, a
// constant colour (infinite until cropped) and a bitmap clamped to its extent
// (edge pixels repeated without end). Everything outside an image's extent
// reads as transparent.
//
// Extents are QRects read in y-up terms: x() and y() are the lowest column
// and row, width() and height() the size. Images are implicitly shared
// values; every operation returns a new image. A finite extent always fits
// the int range with room for one past its last column and row; an image
// placed or moved beyond that is given up (the empty image), as is a result
// larger than maximumBitmapSide.

#include "platform/image/Pixel.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

namespace imaging {

class Image {
public:
    enum class Kind {
        Empty,    // nothing; extent is a null rect
        Constant, // one colour everywhere in its extent
        Bitmap,   // stored pixels
        Clamped,  // stored pixels whose edges repeat outwards
    };

    // The empty image.
    Image() = default;
    static Image empty() { return {}; }
    // `colour` everywhere, with an infinite extent.
    static Image constant(Pixel colour);
    // `bitmap` in the working format, its bottom-left pixel placed at
    // `origin` (y up). A null bitmap gives the empty image; an 8-bit grey
    // one becomes opaque grey pixels.
    static Image fromQImage(const QImage& bitmap, QPoint origin = {});

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isInfinite() const { return m_kind != Kind::Empty && m_infinite; }
    // Null for the empty image, infiniteExtent() for an infinite one.
    QRect extent() const;
    // Stands for "everything"; cropping to it changes nothing.
    static QRect infiniteExtent();

    // The part of the image inside `rect`; an empty intersection gives the
    // empty image. Cropping a lazy image keeps it lazy.
    Image cropped(const QRect& rect) const;
    Image translated(int dx, int dy) const;
    Image translated(QPoint offset) const { return translated(offset.x(), offset.y()); }
    // Infinite, repeating the edge pixels of the extent outwards. A constant
    // colour stays itself; the empty image stays empty.
    Image clampedToExtent() const;

    // The pixel at (x, y), y up; transparent outside the extent.
    Pixel pixelAt(int x, int y) const;
    // The constant's colour; transparent for other kinds.
    Pixel constantColour() const { return m_kind == Kind::Constant ? m_colour : transparentPixel; }

    // The finite extent as a bitmap in the working format, top row first;
    // a null QImage for the empty and infinite images.
    QImage toQImage() const;

    // For kernels. A stored bitmap (Kind::Bitmap) whose extent is exactly
    // `region`, with transparent pixels outside this image's extent. Shares
    // storage when it can (a view into a larger bitmap); the empty image when
    // `region` is empty or cannot be allocated.
    Image materialized(const QRect& region) const;
    // A stored bitmap covering `region` that reads like this image there:
    // this image itself when it already is one, else materialized(region).
    Image readableOver(const QRect& region) const;
    // Kind::Clamped: the rectangle whose edge pixels repeat outwards.
    QRect clampRect() const { return m_kind == Kind::Clamped ? m_clampRect : QRect(); }
    // Pointer to the stored pixel (x, y); the pixels of a row follow it to
    // the right. Only for Kind::Bitmap with (x, y) inside the extent.
    const Pixel* pixelsAt(int x, int y) const;
    // Identifies the stored pixels: the same for images sharing them while
    // they are unchanged, another once they are copied to be written (see
    // detachPixels()); 0 for an image without stored pixels.
    qint64 pixelsKey() const { return m_pixels.isNull() ? 0 : m_pixels.cacheKey(); }
    // For kernels that write in place: makes this image the only holder of
    // its stored pixels (copying them when they are shared), so that what
    // pixelsAt() points to may then be written, by several threads at
    // once, without touching any other image. Only for Kind::Bitmap.
    void detachPixels();
    // Whether every pixel of a stored bitmap (or of the rectangle a clamped
    // one repeats) is known to be opaque, as the kernel that wrote them
    // found; false tells nothing. Cropping, moving and clamping keep it;
    // detachPixels() drops it, the pixels being about to be written.
    bool isKnownOpaque() const { return m_knownOpaque; }
    // For kernels: this image, whose stored pixels they have found opaque
    // all over. Only for Kind::Bitmap.
    Image markedOpaque() const;

    // The bounding rectangle of two extents (either may be null).
    static QRect united(const QRect& a, const QRect& b);
    // `rect` grown by `margin` on every side; a null rect when the result
    // would not fit the int range (see above), so kernels asked for it give up.
    static QRect outset(const QRect& rect, int margin);

private:
    static Image fromGrey(const QImage& grey, QPoint origin);
    QRect storedRect() const { return {m_origin, m_pixels.size()}; }
    Pixel storedPixel(int x, int y) const;

    Kind m_kind = Kind::Empty;
    bool m_infinite = false;
    QRect m_extent; // when finite
    Pixel m_colour = transparentPixel;
    QImage m_pixels;   // Bitmap, Clamped: top row first
    QPoint m_origin;   // y-up position of the stored bottom-left pixel
    QRect m_clampRect; // Clamped: the rectangle whose edges repeat
    bool m_knownOpaque = false;
};

// Reads an image a row at a time over a region, for kernels: rows of a
// stored bitmap are read in place where it covers them, and assembled in a
// scratch row (transparent outside the extent) where it does not, so a
// region a little larger than the bitmap costs no copy of it. A constant
// colour is read from one row of it; clamped images are materialized over
// the region once.
class RowReader {
public:
    RowReader(const Image& image, const QRect& region);

    // Null when a materialized region could not be had.
    bool isNull() const { return m_null; }
    // Pixels region.x() ... region.x() + region.width() - 1 of row y (inside
    // the region); `scratch` has room for region.width() pixels and may be
    // what is returned. Safe to call from several threads, each with its
    // own scratch.
    const Pixel* row(int y, Pixel* scratch) const;
    // The part of the region inside the image's extent; every pixel outside
    // it reads as transparent.
    const QRect& inside() const { return m_inside; }
    // Pixel (x, y) and those right of it, read in place; only inside inside().
    const Pixel* pixelsAt(int x, int y) const
    {
        return m_uniform.empty() ? m_source.pixelsAt(x, y) : m_uniform.data() + (x - m_region.x());
    }

private:
    QRect m_region;
    Image m_source;               // a stored bitmap, unless a constant
    std::vector<Pixel> m_uniform; // a constant's colour across the region
    QRect m_inside;               // the part of the region inside its extent
    bool m_covers = false;        // whether the extent spans all the region's columns
    bool m_null = false;
};

// The last few rows read through a RowReader, for a kernel that walks up
// the rows reading a few neighbours of each: every row is read (and, where
// needed, assembled) once. One per thread.
class RowWindow {
public:
    RowWindow(const RowReader& reader, int width, int rows);

    // Row y as RowReader::row gives it; valid until `rows` other rows have
    // been asked for.
    const Pixel* row(int y);

private:
    const RowReader& m_reader;
    int m_width;
    std::vector<Pixel> m_scratch;
    std::vector<int> m_held;            // the row each slot holds
    std::vector<const Pixel*> m_pixels; // where that row is
};

// A writable bitmap for a kernel's output, addressed in y-up coordinates.
class PixelBuffer {
public:
    // Uninitialised pixels covering `region`; null when the region is empty,
    // larger than maximumBitmapSide, reaches the end of the int range or the
    // memory cannot be had.
    explicit PixelBuffer(const QRect& region);

    bool isNull() const { return m_bits == nullptr; }
    const QRect& region() const { return m_region; }
    // The pixels of row y (y up), starting at column region().x(). Safe to
    // call from several threads at once.
    Pixel* row(int y) const
    {
        return reinterpret_cast<Pixel*>(m_bits + m_stride * (m_region.y() + m_region.height() - 1 - y));
    }
    // The result; the empty image for a null buffer.
    Image image() const { return isNull() ? Image() : Image::fromQImage(m_bitmap, m_region.topLeft()); }

private:
    QRect m_region;
    QImage m_bitmap;
    uchar* m_bits = nullptr;
    qsizetype m_stride = 0;
};

} // namespace imaging
