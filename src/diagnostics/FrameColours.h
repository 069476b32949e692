#pragma once

// What the footage groups read back out of pictures: the colour at a
// frame's centre, named or written as its bytes, for frames of an exported
// movie at exact times and for the timeline's clip frames.

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace StageDiagnostics {

struct CentrePixel {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The centre pixel (column width ÷ 2, row height ÷ 2) of a picture whose
// pixels are four bytes with blue, green and red in bytes 0 to 2; other
// layouts are converted to that first. None for a null picture.
std::optional<CentrePixel> centrePixel(const QImage& image);

// "red" (R > 150 and G < 80), "green" (G > 150 and R < 80), "black" (all
// three below 40), else "rgb(R,G,B)".
QString colourName(const CentrePixel& pixel);

// "<t>s=<name>" for each time, in order: the frame of the movie shown at
// exactly that time, "none" when there is none (a time past the movie's
// end, a file that cannot be read). Runs on the calling thread.
QStringList dominantColoursBlocking(const QString& path, const std::vector<double>& times);
// The same on a worker thread; never fails.
QFuture<QStringList> dominantColours(const QString& path, std::vector<double> times);

// "rgb(R,G,B)" of the centre pixel of the image's bytes as they stand,
// read as blue, green, red: the bytes per pixel are the depth ÷ 8. "?" for a
// null image, fewer than three bytes a pixel, or a pixel whose three bytes
// lie beyond the image's data.
QString describeCentre(const QImage& image);

// A clip frame's summary: "nil" when absent, else "<w>x<h> " and its centre.
// Frames other than four bytes a pixel blue first are converted to ARGB32.
QString clipFrameSummary(const std::optional<QImage>& frame);

} // namespace StageDiagnostics
