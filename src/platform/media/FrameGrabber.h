#pragma once

// Single pictures of a video file for thumbnails and clip frames: the frame
// near a time within a tolerance, turned upright by the track's orientation
// and scaled down to fit a maximum size. Keeps its reader open between
// pictures, so a series of times (a filmstrip) reads on through the file.
// One grabber serves one thread at a time.

#include "platform/media/MediaTime.h"
#include "platform/media/VideoTrackReader.h"

#include <QImage>
#include <QSize>
#include <QString>

struct FrameGrabberSettings {
    // The picture is scaled down, keeping its shape, to fit inside this
    // size; an empty size keeps the displayed size.
    QSize maximumSize;
    // How far before and after the time asked for the frame may lie; a wider
    // window lets the grabber take a keyframe instead of decoding up to the
    // exact frame. Zero: exactly the frame shown at that time.
    MediaTime toleranceBefore = MediaTime::make(0, 1);
    MediaTime toleranceAfter = MediaTime::make(0, 1);
    // Turns the picture by the track's preferred transform (upright).
    bool appliesPreferredTransform = true;
};

struct GrabbedFrame {
    // Opaque, premultiplied BGRA.
    QImage image;
    // The presentation time of the frame the picture comes from.
    MediaTime time;
};

class FrameGrabber {
public:
    // Throws MediaError as VideoTrackReader does.
    explicit FrameGrabber(const QString& path, const FrameGrabberSettings& settings = {}, int videoTrack = 0);

    // The picture near `t`. Throws MediaError when the frame cannot be read.
    GrabbedFrame imageAt(const MediaTime& t);

private:
    VideoTrackReader m_reader;
    FrameGrabberSettings m_settings;
};
