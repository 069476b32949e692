#pragma once

// Reading the pixels of a rendered frame for the self-test's lines: the
// frame's bytes as they lie in memory (B, G, R, A, four bytes a pixel, rows
// of `bytesPerRow` bytes, which may be more than four times the width, top
// row first), read only inside the frame's width, height and buffer.

#include <QImage>
#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace StageDiagnostics {

struct FrameBytes {
    std::span<const std::uint8_t> bytes;
    qint64 width = 0;
    qint64 height = 0;
    qint64 bytesPerRow = 0;

    // The bytes of a frame in the working format; empty for a null image or
    // one in any other format.
    static FrameBytes of(const QImage& image);
    bool isEmpty() const { return width <= 0 || height <= 0 || bytes.empty(); }
    // The first byte of the pixel, none outside the frame or its buffer.
    const std::uint8_t* pixel(qint64 x, qint64 y) const;
};

// The alpha byte at a pixel; none outside the frame.
std::optional<int> alphaAt(const FrameBytes& frame, qint64 x, qint64 y);
// The alpha byte as a line writes it: decimal, "?" outside the frame.
QString alphaText(const FrameBytes& frame, qint64 x, qint64 y);

// The least and greatest column and row of the pixels that matched, and
// their count; the start values stand when none matched.
struct PixelExtent {
    qint64 minX = std::numeric_limits<qint64>::max();
    qint64 minY = std::numeric_limits<qint64>::max();
    qint64 maxX = -1;
    qint64 maxY = -1;
    qint64 count = 0;

    void add(qint64 x, qint64 y);
    // "x=<minX>...<maxX> y=<minY>...<maxY> px=<count>".
    QString text() const;
    bool operator==(const PixelExtent&) const = default;
};

// Every pixel classed by alpha (0, 1…254, 255); the pixels of alpha above
// 200 that are clearly red (red above 200, green and blue below 60) or
// clearly green (green above 200, red and blue below 60) each spread an
// extent.
struct AlphaClasses {
    qint64 transparent = 0;
    qint64 partial = 0;
    qint64 opaque = 0;
    PixelExtent red;
    PixelExtent green;

    bool operator==(const AlphaClasses&) const = default;
};

AlphaClasses classPixels(const FrameBytes& frame);

} // namespace StageDiagnostics
