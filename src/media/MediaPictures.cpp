/*
 * Makes still and video pictures by choosing a decoder or a point in time and then blocking until
 * the image is there. Both video functions first probe the file for its length, turn that into a
 * time to look at, and pass it to one shared grab, which opens the file again.
 */
#include "media/MediaPictures.h"

#include "platform/image/ImageThumbnailReader.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaProbe.h"
#include "render/VectorImageRasterizer.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace mediapictures {

namespace {

constexpr qint32 timescale = 600;

MediaTime at600(double seconds)
{
    // Rounds to the nearest tick: 0.25 s becomes 150/600 and 0.05 s becomes 30/600.
    return MediaTime::make(std::llround(seconds * timescale), timescale);
}

// The file's length in seconds; 0 when it cannot be loaded.
double loadedDuration(const QString& path)
{
    try {
        const MediaTime duration = MediaProbe::probe(path).duration;
        const double seconds = duration.seconds();
        // Infinite, not-a-number and negative lengths all become 0, which the time functions below
        // read as unknown.
        return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

QImage grab(const QString& path, double seconds, int limit, double tolerance)
{
    FrameGrabberSettings settings;
    settings.maximumSize = QSize(limit, limit);
    settings.toleranceBefore = at600(tolerance);
    settings.toleranceAfter = at600(tolerance);
    settings.appliesPreferredTransform = true;
    try {
        FrameGrabber grabber(path, settings);
        return grabber.imageAt(at600(seconds)).image;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

QImage imageThumbnail(const QString& path, int limit)
{
    if (VectorImageRasterizer::isVector(path))
        return VectorImageRasterizer::rasterise(path, limit);
    return imaging::readImageThumbnail(path, limit);
}

double videoThumbnailTime(double duration)
{
    // A 30 s video gives min(1, 3) = 1 s, a 4 s one 0.4 s, and a 0.8 s or unknown length 0.
    return duration > 1 ? std::min(1.0, duration / 10) : 0.0;
}

double clipFrameTime(double seconds, double duration)
{
    const double wanted = std::max(0.0, seconds);
    // With a 10 s file, 12 s is pulled back to 9.95 s. The inner maximum matters for files under
    // 0.05 s, where the subtraction would go negative. With an unknown length the wanted time is
    // used as it is.
    return duration > 0 ? std::min(wanted, std::max(0.0, duration - 0.05)) : wanted;
}

QImage videoThumbnail(const QString& path, int limit)
{
    return grab(path, videoThumbnailTime(loadedDuration(path)), limit, 0.5);
}

QImage clipFrame(const QString& path, double seconds, int limit)
{
    return grab(path, clipFrameTime(seconds, loadedDuration(path)), limit, 0.25);
}

} // namespace mediapictures
