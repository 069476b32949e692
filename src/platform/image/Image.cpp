/*
 * Keeps images as small values that share stored pixels, and puts off pixel work until something
 * reads them. Cropping, moving and clamping rewrite only the extent, origin and clamp rectangle;
 * materialized() is where a lazy image turns into pixels, filled row by row in a PixelBuffer that
 * becomes a bitmap image again. RowReader hands kernels single rows, in place where it can, and
 * RowWindow remembers the latest ones. Coordinates run upwards while a QImage stores its top row
 * first, so code that finds a stored row flips y. Rectangles are placed, moved and grown through
 * representable(), whose null rect makes the caller give up.
 */
#include "platform/image/Image.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/ScratchMemory.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace imaging {

namespace {

// The usable coordinate range: far beyond any bitmap, yet sums of two
// coordinates never overflow an int.
constexpr int farCoordinate = 1 << 29;

QM_VECTOR_KERNEL
void greyToPixels(const uchar* grey, Pixel* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = greyPixel(grey[i]);
}

// A count of 0 writes nothing; materialized() and RowReader::row() count on that when the extent
// reaches an edge of the region.
void fillPixels(Pixel* out, int count, Pixel colour)
{
    std::fill(out, out + count, colour);
}

// The rectangle with these corners (inclusive), worked out in 64 bits, when
// it can be an extent: the columns and rows one before and one past it fit
// an int too, so kernels may walk to x + width, and QRect's own tests
// (which look one before the left edge) stay exact. A null rect otherwise:
// a placement that far out is given up like a result too large to make.
QRect representable(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    // Both ends can fit an int while the size does not: -1500000000 to 1500000000 spans 3000000001
    // columns and is refused by the last test.
    const auto fits = [](qint64 low, qint64 high) {
        return low > INT_MIN && high < INT_MAX && high - low + 1 <= INT_MAX;
    };
    if (!fits(left, right) || !fits(top, bottom))
        return {};
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

// `size` placed with its bottom-left pixel at `origin`; null when it would
// reach past the integer range.
QRect placed(QPoint origin, QSize size)
{
    // Widened before adding, so the sum itself cannot overflow. Corners are inclusive, hence the
    // -1: origin 10 and width 4 end at column 13.
    return representable(origin.x(), origin.y(), qint64(origin.x()) + size.width() - 1,
                         qint64(origin.y()) + size.height() - 1);
}

// `rect` moved by (dx, dy); null when it would leave the integer range.
QRect shifted(const QRect& rect, int dx, int dy)
{
    return representable(qint64(rect.left()) + dx, qint64(rect.top()) + dy, qint64(rect.right()) + dx,
                         qint64(rect.bottom()) + dy);
}

} // namespace

Image Image::constant(Pixel colour)
{
    Image result;
    result.m_kind = Kind::Constant;
    result.m_infinite = true;
    result.m_colour = colour;
    return result;
}

Image Image::fromQImage(const QImage& bitmap, QPoint origin)
{
    if (bitmap.isNull())
        return {};
    // Tested before any conversion, so a placement that will be given up costs no pixel work.
    if (placed(origin, bitmap.size()).isNull())
        return {};
    // fromGrey() comes back here through PixelBuffer::image() with a bitmap already in the working
    // format, so this branch is taken once.
    if (bitmap.format() == QImage::Format_Grayscale8)
        return fromGrey(bitmap, origin);
    Image result;
    result.m_kind = Kind::Bitmap;
    result.m_pixels = bitmap.format() == workingFormat ? bitmap : bitmap.convertToFormat(workingFormat);
    if (result.m_pixels.isNull())
        return {};
    result.m_origin = origin;
    // storedRect() is built from m_origin and m_pixels, so both must be set first.
    result.m_extent = result.storedRect();
    return result;
}

// Mattes arrive as grey bitmaps, one per frame and mask, so their
// conversion is worth a kernel of its own.
Image Image::fromGrey(const QImage& grey, QPoint origin)
{
    PixelBuffer out(QRect(origin, grey.size()));
    if (out.isNull())
        return {};
    const int width = grey.width();
    const int height = grey.height();
    // The callback gets rows [first, end) counted from the top of the bitmap, and the buffer wants
    // y. With height 4 and origin y 10, row 0 goes to y 13 and row 3 to y 10.
    forEachBand(height, width, [&](int first, int end) {
        for (int row = first; row < end; ++row)
            greyToPixels(grey.constScanLine(row), out.row(origin.y() + height - 1 - row), width);
    });
    return out.image();
}

QRect Image::extent() const
{
    if (m_kind == Kind::Empty)
        return {};
    return m_infinite ? infiniteExtent() : m_extent;
}

QRect Image::infiniteExtent()
{
    return {-farCoordinate, -farCoordinate, 2 * farCoordinate, 2 * farCoordinate};
}

QRect Image::united(const QRect& a, const QRect& b)
{
    // Tests for empty, not null: a rect with only one zero side is not null to Qt, yet covers
    // nothing and must not stretch the result.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.united(b);
}

QRect Image::outset(const QRect& rect, int margin)
{
    // The corners move, so each side grows by twice the margin. A null rect has its right one less
    // than its left, so with a margin of 2 it comes out 4 by 4 rather than null.
    return representable(qint64(rect.left()) - margin, qint64(rect.top()) - margin, qint64(rect.right()) + margin,
                         qint64(rect.bottom()) + margin);
}

Image Image::cropped(const QRect& rect) const
{
    if (m_kind == Kind::Empty || rect.isEmpty())
        return {};
    const QRect bounded = rect.intersected(infiniteExtent());
    if (bounded == infiniteExtent())
        return *this;
    Image result = *this;
    // Only the extent shrinks. Stored pixels, origin and clamp rectangle stay whole, so a cropped
    // clamped image still repeats its old edges inside the new extent.
    result.m_extent = m_infinite ? bounded : m_extent.intersected(bounded);
    result.m_infinite = false;
    if (result.m_extent.isEmpty())
        return {};
    return result;
}

Image Image::translated(int dx, int dy) const
{
    if (m_kind == Kind::Empty)
        return {};
    Image result = *this;
    if (m_kind == Kind::Bitmap || m_kind == Kind::Clamped) {
        // The stored pixels move with the image and must stay addressable.
        const QRect stored = shifted(storedRect(), dx, dy);
        if (stored.isNull())
            return {};
        // In y-up terms a QRect's top is its lowest row, so topLeft() is the bottom-left pixel
        // that m_origin stands for.
        result.m_origin = stored.topLeft();
    }
    if (m_kind == Kind::Clamped) {
        result.m_clampRect = shifted(m_clampRect, dx, dy);
        if (result.m_clampRect.isNull())
            return {};
    }
    // A cropped clamped image may have an extent well outside its stored pixels, so the extent
    // needs its own range check. An infinite image has none to move.
    if (!m_infinite) {
        result.m_extent = shifted(m_extent, dx, dy);
        if (result.m_extent.isNull())
            return {};
    }
    return result;
}

Image Image::clampedToExtent() const
{
    switch (m_kind) {
    case Kind::Empty:
        return {};
    case Kind::Constant:
        return constant(m_colour);
    case Kind::Bitmap: {
        Image result = *this;
        result.m_kind = Kind::Clamped;
        // The extent, not the stored rectangle: a cropped view repeats its own edge pixels, not
        // those of the larger bitmap it shares.
        result.m_clampRect = m_extent;
        result.m_infinite = true;
        return result;
    }
    case Kind::Clamped:
        break;
    }
    if (m_infinite)
        return *this;
    // Clamping to the extent after clamping to the stored rectangle is one
    // clamp to the extent's corners as the first clamp moves them.
    const QRect& c = m_clampRect;
    // With clamp columns 0 to 9 and an extent of 5 to 20, x0 is 5 and x1 is 9, as column 20
    // already showed column 9. An extent of 15 to 20 gives 9 and 9, a single repeated column.
    // Clamping keeps the order of the corners, so the rectangle is not empty.
    const int x0 = std::clamp(m_extent.left(), c.left(), c.right());
    const int x1 = std::clamp(m_extent.right(), c.left(), c.right());
    const int y0 = std::clamp(m_extent.top(), c.top(), c.bottom());
    const int y1 = std::clamp(m_extent.bottom(), c.top(), c.bottom());
    Image result = *this;
    result.m_clampRect = QRect(QPoint(x0, y0), QPoint(x1, y1));
    result.m_infinite = true;
    return result;
}

Pixel Image::storedPixel(int x, int y) const
{
    // With 4 stored rows and origin y 10, y 12 is row 3 - 2 = 1 from the top. Nothing is checked
    // here; pixelAt() tests the extent first.
    const int row = m_pixels.height() - 1 - (y - m_origin.y());
    return reinterpret_cast<const Pixel*>(m_pixels.constScanLine(row))[x - m_origin.x()];
}

const Pixel* Image::pixelsAt(int x, int y) const
{
    Q_ASSERT(m_kind == Kind::Bitmap && m_extent.contains(x, y));
    const int row = m_pixels.height() - 1 - (y - m_origin.y());
    // Steps by bytesPerLine() because rows may be padded. constBits() does not detach, so reading
    // leaves the storage shared.
    return reinterpret_cast<const Pixel*>(m_pixels.constBits() + m_pixels.bytesPerLine() * row) + (x - m_origin.x());
}

void Image::detachPixels()
{
    Q_ASSERT(m_kind == Kind::Bitmap);
    // Copies the whole stored bitmap when it is shared, even for a small view. Pointers taken from
    // pixelsAt() before this may still lead to the old storage, so take them afterwards.
    m_pixels.detach();
    m_knownOpaque = false;
}

Image Image::markedOpaque() const
{
    Q_ASSERT(m_kind == Kind::Bitmap);
    Image result = *this;
    result.m_knownOpaque = true;
    return result;
}

Pixel Image::pixelAt(int x, int y) const
{
    if (m_kind == Kind::Empty || !extent().contains(x, y))
        return transparentPixel;
    switch (m_kind) {
    case Kind::Empty:
        return transparentPixel;
    case Kind::Constant:
        return m_colour;
    case Kind::Bitmap:
        return storedPixel(x, y);
    case Kind::Clamped:
        return storedPixel(std::clamp(x, m_clampRect.left(), m_clampRect.right()),
                           std::clamp(y, m_clampRect.top(), m_clampRect.bottom()));
    }
    return transparentPixel;
}

QImage Image::toQImage() const
{
    if (m_kind == Kind::Empty || m_infinite)
        return {};
    // If this fails the result is the empty image, whose null QImage passes through copy() below
    // and comes out null.
    const Image bitmap = materialized(m_extent);
    if (bitmap.storedRect() == m_extent)
        return bitmap.m_pixels;
    // A view into a larger bitmap: copy out the viewed part (rows top first).
    const QRect stored = bitmap.storedRect();
    // With stored rows y 0 to 9 and an extent of y 2 to 5, the view starts at row 9 - 5 = 4 of the
    // bitmap.
    const int topRow = stored.y() + stored.height() - 1 - (m_extent.y() + m_extent.height() - 1);
    return bitmap.m_pixels.copy(m_extent.x() - stored.x(), topRow, m_extent.width(), m_extent.height());
}

Image Image::readableOver(const QRect& region) const
{
    // Unlike materialized(), this leaves the extent uncropped, so the result may reach beyond the
    // region.
    if (m_kind == Kind::Bitmap && m_extent.contains(region))
        return *this;
    return materialized(region);
}

Image Image::materialized(const QRect& region) const
{
    if (region.isEmpty())
        return {};
    if (m_kind == Kind::Bitmap && m_extent.contains(region))
        return cropped(region);
    if (m_kind == Kind::Clamped && extent().intersected(m_clampRect).contains(region)) {
        // Inside the repeated rectangle the stored pixels show as they are.
        Image view = *this;
        view.m_kind = Kind::Bitmap;
        view.m_infinite = false;
        view.m_extent = region;
        view.m_clampRect = QRect();
        return view;
    }
    // The new pixels are uninitialised, so the loop below must write each one, transparent ones
    // included.
    PixelBuffer out(region);
    if (out.isNull())
        return {};
    const QRect inside = extent().intersected(region);
    const int x0 = region.x();
    const int width = region.width();
    forEachBand(region.height(), width, [&](int first, int end) {
        for (int y = region.y() + first; y < region.y() + end; ++y) {
            Pixel* row = out.row(y);
            if (inside.isEmpty() || y < inside.top() || y > inside.bottom()) {
                fillPixels(row, width, transparentPixel);
                continue;
            }
            // Columns [a, b) of the region lie inside the extent.
            const int a = inside.left() - x0;
            const int b = inside.right() + 1 - x0;
            // For region columns 0 to 9 and an extent of 3 to 6, a is 3 and b is 7: three
            // transparent pixels, four from the image, three transparent.
            fillPixels(row, a, transparentPixel);
            fillPixels(row + b, width - b, transparentPixel);
            switch (m_kind) {
            case Kind::Empty:
                break;
            case Kind::Constant:
                fillPixels(row + a, b - a, m_colour);
                break;
            case Kind::Bitmap:
                std::memcpy(row + a, pixelsAt(inside.left(), y), size_t(b - a) * sizeof(Pixel));
                break;
            case Kind::Clamped: {
                const QRect& c = m_clampRect;
                const int sy = std::clamp(y, c.top(), c.bottom());
                const int row0 = m_pixels.height() - 1 - (sy - m_origin.y());
                const Pixel* stored = reinterpret_cast<const Pixel*>(m_pixels.constScanLine(row0));
                const int sx = m_origin.x(); // column of stored[0]
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    if (x < c.left()) {
                        row[x - x0] = stored[c.left() - sx];
                    } else if (x > c.right()) {
                        row[x - x0] = stored[c.right() - sx];
                    } else {
                        // The middle run is copied at once and x set to its last column, from
                        // which the loop steps on. With clamp columns 0 to 9 and inside -2 to 12,
                        // two pixels repeat column 0, ten are copied, and three repeat column 9.
                        const int runEnd = std::min(c.right(), inside.right());
                        std::memcpy(row + (x - x0), stored + (x - sx), size_t(runEnd - x + 1) * sizeof(Pixel));
                        x = runEnd;
                    }
                }
                break;
            }
            }
        }
    });
    return out.image();
}

RowReader::RowReader(const Image& image, const QRect& region) : m_region(region)
{
    // Nothing to read: every row is transparent.
    if (region.isEmpty() || image.isEmpty())
        return;
    if (image.kind() == Image::Kind::Constant) {
        // As wide as a materialized region may be.
        if (region.width() > maximumBitmapSide) {
            m_null = true;
            return;
        }
        // This one row serves for every y, which is why pixelsAt() ignores y for a constant.
        m_uniform.assign(size_t(region.width()), image.constantColour());
        m_inside = image.extent().intersected(region);
    } else {
        // A bitmap is kept whole and may cover only part of the region; row() fills in the rest.
        m_source = image.kind() == Image::Kind::Bitmap ? image : image.materialized(region);
        if (m_source.isEmpty()) {
            m_null = true;
            return;
        }
        m_inside = m_source.extent().intersected(region);
    }
    // Concerns columns only; row() checks y for itself.
    m_covers = m_inside.left() == region.left() && m_inside.right() == region.right();
}

const Pixel* RowReader::row(int y, Pixel* scratch) const
{
    const bool rowInside = !m_inside.isEmpty() && y >= m_inside.top() && y <= m_inside.bottom();
    // The pointer leads into the reader's own pixels and leaves scratch untouched, so it must not
    // be used after the reader is gone.
    if (rowInside && m_covers)
        return pixelsAt(m_region.x(), y);
    const int width = m_region.width();
    if (!rowInside) {
        fillPixels(scratch, width, transparentPixel);
        return scratch;
    }
    const int a = m_inside.left() - m_region.x();
    const int b = m_inside.right() + 1 - m_region.x();
    fillPixels(scratch, a, transparentPixel);
    std::memcpy(scratch + a, pixelsAt(m_inside.left(), y), size_t(b - a) * sizeof(Pixel));
    fillPixels(scratch + b, width - b, transparentPixel);
    return scratch;
}

// INT_MIN marks a slot as unfilled; no usable extent contains that row. The reader is held by
// reference and must outlive the window, `width` must be at least the width of its region, and
// `rows` must be above 0 because row() divides by it.
RowWindow::RowWindow(const RowReader& reader, int width, int rows)
    : m_reader(reader), m_width(width), m_scratch(size_t(width) * size_t(rows)), m_held(size_t(rows), INT_MIN),
      m_pixels(size_t(rows), nullptr)
{
}

const Pixel* RowWindow::row(int y)
{
    const int rows = int(m_held.size());
    // The second remainder brings negative rows into range: with 3 slots, y -1 gives slot 2.
    // Neighbouring rows take different slots, and row y is replaced when y + 3 is read.
    const size_t slot = size_t(((y % rows) + rows) % rows);
    if (m_held[slot] != y) {
        // The pointer is stored because the reader may answer with pixels in place instead of this
        // slot's scratch.
        m_pixels[slot] = m_reader.row(y, m_scratch.data() + slot * size_t(m_width));
        m_held[slot] = y;
    }
    return m_pixels[slot];
}

PixelBuffer::PixelBuffer(const QRect& region) : m_region(region)
{
    if (region.isEmpty() || representable(region.left(), region.top(), region.right(), region.bottom()).isNull()
        || region.width() > maximumBitmapSide || region.height() > maximumBitmapSide)
        return;
    m_bitmap = scratchBitmap(region.width(), region.height(), workingFormat);
    if (m_bitmap.isNull())
        return;
    // bits() may detach, so it is called once here and row() works from the plain pointer, which
    // several threads can share. image() passes on the same storage, so finish writing before
    // handing out the result.
    m_bits = m_bitmap.bits();
    m_stride = m_bitmap.bytesPerLine();
}

} // namespace imaging
