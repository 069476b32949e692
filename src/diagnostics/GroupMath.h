#pragma once

// Small pieces the self-test's layer-content groups share: a stable byte
// hash and the short number made of it, colours from hue, saturation and
// brightness, the text forms of colours, and the counts of light pixels in
// a rendered frame. The frame counts read 8-bit pixels of four bytes in the
// order blue, green, red, alpha, rows a given stride apart, and never read
// outside the bytes they are given.

#include "model/animation/QMColor.h"
#include "model/animation/QMTime.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

class PlaybackController;

namespace StageDiagnostics {

// 64-bit FNV-1a: the same number for the same bytes in every run.
std::uint64_t fnv1a64(QByteArrayView bytes);
// The hash read as a signed 64-bit number, reduced to the remainder of a
// truncating division by 100000: it keeps the hash's sign, |r| < 100000.
qint64 shortHash(std::uint64_t hash);

// A colour of hue, saturation and brightness (each 0…1, hue a fraction of a
// turn, taken modulo one turn) in sRGB components, computed in doubles.
QMColor colorFromHsb(double hue, double saturation, double brightness, double alpha = 1);

// "QMColor(red: 1.0, green: 1.0, blue: 1.0, alpha: 1.0)".
QString colorText(const QMColor& color);
// The four components as a group: "(1.0, 0.5, 0.0, 1.0)".
QString componentsText(const QMColor& color);
// The debug text of the drawing colour made of a model colour, as Qt writes
// it: "QColor(ARGB 1, 0.7638, 0.95, 0.76)".
QString drawingColorText(const QColor& color);

// Pixel rows to be read: `bytes` holds `height` rows `bytesPerRow` apart;
// the last row may be just as long as its pixels.
struct PixelRows {
    const uchar* bytes = nullptr;
    qsizetype byteCount = 0;
    qint64 width = 0;
    qint64 height = 0;
    qint64 bytesPerRow = 0;
};
// The rows of a frame in the working format (premultiplied, B G R A in
// memory); none for a null image or one in another format.
std::optional<PixelRows> pixelRowsOf(const QImage& frame);

// Every second row and, in each, every second pixel from the top-left one:
// a pixel counts when its blue, green or red byte is above 128. Pixels whose
// four bytes lie outside the buffer are not read.
qint64 lightSampledPixels(const PixelRows& rows);

// Every pixel: lit when its blue, green and red bytes are each above 160.
struct LitPixels {
    qint64 lit = 0;
    qint64 firstColumn = std::numeric_limits<qint64>::max();
    qint64 lastColumn = -1;
    // "x=<first>...<last>"; the start values when nothing is lit.
    QString box() const;
};
LitPixels litPixels(const PixelRows& rows);

// The frame at `t` of the player's current plan, drawn by the live preview
// renderer in the working format; none before the first plan is built or
// when the renderer gives nothing.
std::optional<QImage> currentPlanFrame(const PlaybackController& playback, const QMTime& t);

} // namespace StageDiagnostics
