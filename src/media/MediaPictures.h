#pragma once

// The pictures the media-picture services make, each a blocking call for a
// worker thread: a still's thumbnail, a video's thumbnail and a filmstrip
// frame of a video. Each gives a null image when the file cannot be read;
// none throws. The picture's pixels are its size: one point per pixel.

#include <QImage>
#include <QString>

namespace mediapictures {

// A vector file rasterised with `limit` as its longest side (never below its
// natural size); any other still decoded small, upright, within limit ×
// limit.
QImage imageThumbnail(const QString& path, int limit);

// The frame near 1 s into the video, or a tenth of the way in for clips of
// 10 s or less, or the first for clips of 1 s or less; upright, within
// limit × limit. A quick-to-reach frame within half a second is taken.
QImage videoThumbnail(const QString& path, int limit);

// The frame near `seconds` (within a quarter of a second), upright, within
// limit × limit; a time at or past the end gives the frame 0.05 s before
// the end.
QImage clipFrame(const QString& path, double seconds, int limit);

// Where videoThumbnail and clipFrame look, given the file's duration in
// seconds (0 when it cannot be loaded).
double videoThumbnailTime(double duration);
double clipFrameTime(double seconds, double duration);

} // namespace mediapictures
