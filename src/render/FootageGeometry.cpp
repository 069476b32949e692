/*
 * Maps the stored rectangle through the orientation and takes both the upright size and the move
 * to the origin from that result, so the two agree.
 */
#include "render/FootageGeometry.h"

#include "platform/hash/Hasher.h"

#include <cmath>

namespace {

QRectF turnedRect(const FootageGeometry& geometry)
{
    return geometry.preferredTransform.mapRect(QRectF(QPointF(0, 0), geometry.naturalSize));
}

} // namespace

QSizeF FootageGeometry::displaySize() const
{
    const QRectF turned = turnedRect(*this);
    return {std::abs(turned.width()), std::abs(turned.height())};
}

QTransform FootageGeometry::uprightTransform() const
{
    // A quarter turn can map 1920x1080 to x from -1080 to 0; the move then adds 1080.
    const QRectF turned = turnedRect(*this);
    // The orientation first, then the move.
    return preferredTransform * QTransform::fromTranslate(-turned.left(), -turned.top());
}

size_t qHash(const FootageGeometry& geometry, size_t seed) noexcept
{
    Hasher h;
    h.add(geometry.naturalSize.width());
    h.add(geometry.naturalSize.height());
    const QTransform& t = geometry.preferredTransform;
    // All nine elements, so the hash covers everything the defaulted equality compares.
    for (const double value : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()})
        h.add(value);
    return h.value() ^ seed;
}
