#pragma once

// Test support: still picture files written by the tests themselves.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include "support/TestFiles.h"

namespace stills {

// A width x height opaque blue picture whose top-left 10 x 10 corner is red.
inline QImage markedPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    QPainter(&picture).fillRect(0, 0, 10, 10, QColor(255, 0, 0));
    return picture;
}

// `picture` encoded in `format` ("png", "jpeg", ...).
inline QByteArray encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.write(picture);
    return bytes;
}

// A JPEG of `picture` carrying an EXIF orientation tag with `orientation`
// (6: the stored rows are to be turned 90 degrees clockwise for display).
// The APP1 segment goes right after the start-of-image marker.
inline QByteArray jpegWithOrientation(const QImage& picture, int orientation)
{
    QByteArray jpeg = encoded(picture, "jpeg");
    static const char exifHead[] =
        "\xFF\xE1\x00\x22"                  // APP1, 34 bytes with the length
        "Exif\x00\x00"                      // EXIF identifier
        "MM\x00\x2A\x00\x00\x00\x08"        // big-endian TIFF header, IFD at 8
        "\x00\x01"                          // one entry
        "\x01\x12\x00\x03\x00\x00\x00\x01"; // Orientation, SHORT, count 1
    QByteArray segment(exifHead, sizeof exifHead - 1);
    segment.append(char(0));
    segment.append(char(orientation));
    segment.append(QByteArray(2, '\0')); // padding of the value field
    segment.append(QByteArray(4, '\0')); // no next IFD
    jpeg.insert(2, segment);
    return jpeg;
}

} // namespace stills
