#pragma once

// Test support for video decoding: the frames of a clip as the ffmpeg command
// decodes them (every frame, in order, as BGRA), and which of them a picture
// is.

#include "TestMedia.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <limits>
#include <vector>

namespace testmedia {

// Writes a 64×48 H.264 clip of the moving test pattern with each frame's
// number written in bright bars (bit i in columns 8i to 8i + 7), so that no
// two frames look alike; with B-frames and a keyframe every `gop` frames.
// `retime` follows the pattern in the source graph; `extra` are output
// options. Returns what ffmpeg said on failure.
inline QString numberedClip(const QString& out, const QString& rate, double seconds, int gop,
                            const QStringList& extra = {}, const QString& retime = {})
{
    return ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc2=size=64x48:rate=%1:duration=%2,format=yuv420p,"
                                             "geq=lum='0.3*lum(X,Y)+150*mod(floor(N/pow(2,floor(X/8))),2)'"
                                             ":cb='cb(X,Y)':cr='cr(X,Y)'%3")
                                  .arg(rate)
                                  .arg(seconds)
                                  .arg(retime)}
                  + extra
                  + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("veryfast"), QStringLiteral("-bf"), QStringLiteral("2"),
                                QStringLiteral("-g"), QString::number(gop), QStringLiteral("-keyint_min"),
                                QString::number(gop), QStringLiteral("-sc_threshold"), QStringLiteral("0"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), out});
}

struct ReferenceFrames {
    int width = 0;
    int height = 0;
    std::vector<QByteArray> frames; // width × height × 4 bytes each, BGRA
};

// Every frame of `path`, decoded by the ffmpeg command at the size given
// (turned upright when the file asks for it, as the command does).
inline ReferenceFrames referenceFrames(const QString& path, int width, int height, const QString& scratch)
{
    ReferenceFrames reference;
    reference.width = width;
    reference.height = height;
    const QString said = ffmpeg({QStringLiteral("-i"), path, QStringLiteral("-fps_mode"),
                                 QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                 QStringLiteral("-pix_fmt"), QStringLiteral("bgra"), scratch});
    EXPECT_EQ(said, QString());
    QFile file(scratch);
    if (!file.open(QIODevice::ReadOnly))
        return reference;
    const QByteArray all = file.readAll();
    const qsizetype frameBytes = qsizetype(width) * height * 4;
    for (qsizetype at = 0; at + frameBytes <= all.size(); at += frameBytes)
        reference.frames.push_back(all.mid(at, frameBytes));
    return reference;
}

// The mean absolute difference per channel between a picture and a
// reference frame of the same size; the largest double when sizes differ.
inline double difference(const QImage& picture, const ReferenceFrames& reference, size_t index)
{
    if (picture.width() != reference.width || picture.height() != reference.height)
        return std::numeric_limits<double>::max();
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto* expected = reinterpret_cast<const uchar*>(reference.frames[index].constData());
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        const uchar* want = expected + qsizetype(y) * reference.width * 4;
        // Only colour: the command's alpha is opaque as ours is.
        for (int x = 0; x < reference.width * 4; ++x)
            if (x % 4 != 3)
                sum += std::abs(int(row[x]) - int(want[x]));
    }
    return double(sum) / (double(reference.width) * reference.height * 3);
}

struct Match {
    int index = -1;
    double difference = std::numeric_limits<double>::max();
};

// The reference frame the picture is closest to.
inline Match closestFrame(const QImage& picture, const ReferenceFrames& reference)
{
    Match best;
    for (size_t i = 0; i < reference.frames.size(); ++i) {
        const double d = difference(picture, reference, i);
        if (d < best.difference)
            best = Match{int(i), d};
    }
    return best;
}

} // namespace testmedia
