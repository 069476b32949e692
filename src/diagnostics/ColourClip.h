#pragma once

// The footage groups' own test movies: H.264 clips of 320 × 180 at 30 fps in
// which every pixel of every frame has one opaque colour, so that the groups
// can find them again in the frames they render, export and read back.
//
// The movie writer only makes new files, so a clip is written under a fresh
// temporary name beside its destination and renamed over it: every run
// replaces what the run before left there.

#include "model/project/MediaAsset.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <array>
#include <optional>

namespace StageDiagnostics {

inline constexpr int colourClipWidth = 320;
inline constexpr int colourClipHeight = 180;
inline constexpr int colourClipRate = 30;

// Red, green and blue, each 0 to 1.
using ClipColour = std::array<double, 3>;

// ⌊seconds × 30⌋; 0 for a length that is not a finite positive number, and
// at most what a day of frames holds.
int colourClipFrameCount(double seconds);

// One frame of the clip: BGRA bytes (blue, green, red, alpha in memory),
// each component × 255 cut toward zero, alpha 255.
QImage colourClipFrame(const ClipColour& rgb);

// The path of a file the footage groups write: `name` in the program's
// private runtime folder, made when missing. Empty when the folder cannot
// be used (writing to and importing from an empty path fail).
QString selfTestFile(const QString& name);

// Writes the clip to `path` on the calling thread (never the GUI thread).
// Whether the clip was put in place; a failure leaves no movie at `path`
// and no partial file beside it.
bool writeColourClipBlocking(const QString& path, const ClipColour& rgb, double seconds);

// The same on a worker thread; the self-test awaits it and looks only at
// what the import of the file then says.
QFuture<void> writeColourClip(const QString& path, const ClipColour& rgb, double seconds);

// Imports the movie at `path` on a worker thread, as the library does; none
// when the import fails (why is not the footage groups' concern).
QFuture<std::optional<MediaAsset>> importMovie(const QString& path);

} // namespace StageDiagnostics
