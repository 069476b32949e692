/*
 * Evaluates a layer's transform channels at a time, builds matrices from them and converts the
 * transform to and from JSON. The matrix path runs from affineTransform(), which puts the anchor
 * at the origin, through pivotTransform(), which works on the plain values from resolved().
 * Opacity is resolved along with the rest but plays no part in the matrices. The two JSON writers
 * must agree on keys and their order.
 */
#include "model/layer/LayerTransform.h"

#include <QJsonObject>

#include <cmath>
#include <numbers>

LayerTransform LayerTransform::centered(const QMSize& size)
{
    LayerTransform transform;
    // Since the default anchor is the layer's middle, that middle lands here: a size of 1920 by
    // 1080 gives (960, 540).
    transform.position = AnimatedProperty::fromPoint(size.width / 2, size.height / 2);
    return transform;
}

bool LayerTransform::isAnimated() const
{
    return position.isAnimated() || scale.isAnimated() || rotation.isAnimated() || anchorPoint.isAnimated()
        || opacity.isAnimated() || skew.isAnimated();
}

// Returns a pointer to member rather than a reference, so that one switch serves both the const
// and the non-const operator[]. A new channel needs a case here, or it would silently select the
// position.
AnimatedProperty LayerTransform::*LayerTransform::keyPath(Channel channel)
{
    switch (channel) {
    case Channel::position:
        return &LayerTransform::position;
    case Channel::scale:
        return &LayerTransform::scale;
    case Channel::rotation:
        return &LayerTransform::rotation;
    case Channel::anchorPoint:
        return &LayerTransform::anchorPoint;
    case Channel::opacity:
        return &LayerTransform::opacity;
    case Channel::skew:
        return &LayerTransform::skew;
    }
    return &LayerTransform::position; // unreachable for a declared channel
}

LayerTransform::Resolved LayerTransform::resolved(const QMTime& t) const
{
    // A channel whose value cannot be read as its kind falls back to that
    // channel's neutral value, not to zero.
    Resolved r;
    r.position = position.pointValueAt(t, QMPoint(0, 0)).toPointF();
    r.scale = scale.pointValueAt(t, QMPoint(100, 100)).toPointF();
    r.rotationDegrees = rotation.doubleValueAt(t, 0);
    r.anchorPoint = anchorPoint.pointValueAt(t, QMPoint(0.5, 0.5)).toPointF();
    r.opacity = opacity.doubleValueAt(t, 100);
    r.skewDegrees = skew.doubleValueAt(t, 0);
    r.flipHorizontally = flipHorizontally;
    r.flipVertically = flipVertically;
    return r;
}

QTransform LayerTransform::pivotTransform(const QMTime& t) const
{
    const Resolved r = resolved(t);
    constexpr double degrees = std::numbers::pi / 180;

    // QTransform composes left to right (`A * B` applies A first), so each
    // step that must act on the point before the ones already built goes on
    // the left.
    QTransform m = QTransform::fromTranslate(r.position.x(), r.position.y());

    const double theta = r.rotationDegrees * degrees;
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    // With y up, positive angles turn counter-clockwise: at 90 degrees (1, 0) becomes (0, 1).
    m = QTransform(cosT, sinT, -sinT, cosT, 0, 0) * m;

    // -0 compares equal to 0 and adds no shear either.
    if (r.skewDegrees != 0) {
        // Shear adds k times y to x and leaves y alone: at 45 degrees k is 1, so (0, 10) becomes
        // (10, 10).
        const double k = std::tan(r.skewDegrees * degrees);
        m = QTransform(1, 0, k, 1, 0, 0) * m;
    }

    // A flip negates its axis, so 50 percent flipped gives -0.5. As this step acts first, the
    // mirroring happens about the anchor, before any shear or rotation.
    const double sx = r.scale.x() / 100 * (r.flipHorizontally ? -1 : 1);
    const double sy = r.scale.y() / 100 * (r.flipVertically ? -1 : 1);
    m = QTransform::fromScale(sx, sy) * m;
    return m;
}

QTransform LayerTransform::affineTransform(const QMTime& t, const QSizeF& layerSize) const
{
    const QPointF anchor = anchorPoint.pointValueAt(t, QMPoint(0.5, 0.5)).toPointF();
    // The anchor moves to the origin, which scale, shear and rotation leave fixed, so it ends
    // exactly at the position. For a 200 by 100 layer with the default anchor, 50 percent scale,
    // 90 degrees rotation and position (300, 200), the point (200, 50) goes to (100, 0), (50, 0),
    // (0, 50) and finally (300, 250).
    return QTransform::fromTranslate(-anchor.x() * layerSize.width(), -anchor.y() * layerSize.height())
         * pivotTransform(t);
}

void LayerTransform::hashInto(Hasher& h) const
{
    // Covers the same fields that operator== compares; a field left out would give transforms that
    // differ only there the same hash.
    h.add(position);
    h.add(scale);
    h.add(rotation);
    h.add(anchorPoint);
    h.add(opacity);
    h.add(skew);
    h.add(flipHorizontally);
    h.add(flipVertically);
}

QJsonValue toJson(const LayerTransform& transform)
{
    return QJsonObject{
        {QStringLiteral("p"), toJson(transform.position)},  {QStringLiteral("s"), toJson(transform.scale)},
        {QStringLiteral("r"), toJson(transform.rotation)},  {QStringLiteral("a"), toJson(transform.anchorPoint)},
        {QStringLiteral("o"), toJson(transform.opacity)},   {QStringLiteral("k"), toJson(transform.skew)},
        {QStringLiteral("fh"), transform.flipHorizontally}, {QStringLiteral("fv"), transform.flipVertically},
    };
}

void writeJson(JsonStream& stream, const LayerTransform& transform)
{
    // Members go out in alphabetical order because QJsonObject keeps its keys sorted, and the text
    // has to match that of toJson(). A new key belongs at its sorted place, not at the end.
    ObjectWriter(stream)
        .member("a", transform.anchorPoint)
        .member("fh", transform.flipHorizontally)
        .member("fv", transform.flipVertically)
        .member("k", transform.skew)
        .member("o", transform.opacity)
        .member("p", transform.position)
        .member("r", transform.rotation)
        .member("s", transform.scale);
}

template <>
LayerTransform fromJson<LayerTransform>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const auto property = fromJson<AnimatedProperty>;
    LayerTransform transform;
    transform.position = json::required(obj, QLatin1String("p"), property);
    transform.scale = json::required(obj, QLatin1String("s"), property);
    transform.rotation = json::required(obj, QLatin1String("r"), property);
    transform.anchorPoint = json::required(obj, QLatin1String("a"), property);
    transform.opacity = json::required(obj, QLatin1String("o"), property);
    // Without a stored skew the member initialiser stands, a constant 0; absent flips likewise
    // read as false.
    if (auto skew = json::optional(obj, QLatin1String("k"), property))
        transform.skew = std::move(*skew);
    transform.flipHorizontally = json::optional(obj, QLatin1String("fh"), json::boolean).value_or(false);
    transform.flipVertically = json::optional(obj, QLatin1String("fv"), json::boolean).value_or(false);
    return transform;
}
