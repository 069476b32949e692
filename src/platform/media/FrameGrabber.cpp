/*
 * Reads one frame through the track reader, then turns it, shrinks it and converts its format, in
 * that order. Turning first means the size limit applies to the upright picture.
 */
#include "platform/media/FrameGrabber.h"

#include <QTransform>

#include <algorithm>

FrameGrabber::FrameGrabber(const QString& path, const FrameGrabberSettings& settings, int videoTrack)
    : m_reader(path, videoTrack), m_settings(settings)
{
}

GrabbedFrame FrameGrabber::imageAt(const MediaTime& t)
{
    const VideoFrame frame = m_reader.frameNear(t, m_settings.toleranceBefore, m_settings.toleranceAfter);
    QImage image = frame.picture;
    if (m_settings.appliesPreferredTransform) {
        // Only the turn and mirroring matter for the picture; where the
        // track would be placed does not.
        const QTransform& preferred = m_reader.track().preferredTransform;
        // An identity or a pure shift is skipped, which saves resampling the picture.
        if (preferred.type() > QTransform::TxTranslate)
            image = image.transformed(preferred, Qt::SmoothTransformation);
    }
    const QSize limit = m_settings.maximumSize;
    if (!limit.isEmpty() && (image.width() > limit.width() || image.height() > limit.height())) {
        // 1920 x 1080 within 320 x 320 gives 320 x 180. A 4000 x 1 picture within 100 x 100 would
        // give 100 x 0, so each side is kept at 1 or more.
        QSize fitted = image.size().scaled(limit, Qt::KeepAspectRatio);
        fitted = fitted.expandedTo(QSize(1, 1));
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return GrabbedFrame{image, frame.time};
}
