#pragma once

// Test support: pictures reduced to a checksum, to hold drawn frames to the
// exact pixels an earlier build of the code drew. An optimised build on a
// processor with fused multiply-add rounds some float sums otherwise than an
// unoptimised one (or one on a processor without), so a stored checksum
// comes in both kinds.

#include "platform/image/Image.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <QRect>

#include <cstring>
#include <string>
#include <vector>

namespace picturechecksum {

// Whether this is an optimised build on a processor with fused
// multiply-add.
inline bool fusesMultiplyAdds()
{
#if defined(__OPTIMIZE__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)                          \
    && !defined(__SANITIZE_THREAD__)
    return __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// The stored checksum that applies to this build: `fused` or `unfused`.
inline std::string expected(const char* fused, const char* unfused)
{
    return fusesMultiplyAdds() ? fused : unfused;
}

// The first 16 hex digits of the MD5 of the extent and of the pixels row by
// row (y up), as stored in memory.
inline std::string of(const imaging::Image& image)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    const QRect extent = image.extent();
    const int box[4] = {extent.x(), extent.y(), extent.width(), extent.height()};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(box), sizeof box));
    if (image.kind() == imaging::Image::Kind::Bitmap) {
        for (int y = extent.y(); y < extent.y() + extent.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.pixelsAt(extent.x(), y)),
                                        qsizetype(extent.width()) * qsizetype(sizeof(imaging::Pixel))));
    }
    return hash.result().toHex().left(16).toStdString();
}

// The same for a bitmap, top row first, its pixels as stored.
inline std::string of(const QImage& bitmap)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    const int box[3] = {bitmap.width(), bitmap.height(), int(bitmap.format())};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(box), sizeof box));
    const qsizetype rowBytes = qsizetype(bitmap.width()) * bitmap.depth() / 8;
    for (int y = 0; y < bitmap.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(bitmap.constScanLine(y)), rowBytes));
    return hash.result().toHex().left(16).toStdString();
}

// One checksum of several, in order.
inline std::string ofAll(const std::vector<std::string>& checksums)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const std::string& checksum : checksums)
        hash.addData(QByteArrayView(checksum.data(), qsizetype(checksum.size())));
    return hash.result().toHex().left(16).toStdString();
}

} // namespace picturechecksum
