/*
 * Plain pairs of doubles with vector arithmetic for points, exact comparison, hashing and
 * conversions to and from the Qt types. Values pass through unchecked, so negative sizes,
 * infinities and NaN are kept as given. The JSON functions declared at the end carry the same two
 * components.
 */
#pragma once

// Two-dimensional points (also used as vectors and offsets) and sizes.

#include "platform/hash/Hasher.h"
#include "platform/json/JsonDecode.h"

#include <QJsonValue>
#include <QPointF>
#include <QSizeF>

#include <cmath>

struct QMPoint {
    double x = 0;
    double y = 0;

    constexpr QMPoint() = default;
    constexpr QMPoint(double x, double y) : x(x), y(y) {}
    explicit QMPoint(const QPointF& p) : x(p.x()), y(p.y()) {}
    QPointF toPointF() const { return {x, y}; }

    static const QMPoint zero;

    // (3, 4) gives 5. The squares overflow to infinity once a coordinate passes about 1.3e154, so
    // callers with such values must scale down first.
    double length() const { return std::sqrt(x * x + y * y); }
    QMPoint scaled(double factor) const { return {x * factor, y * factor}; }

    // Compares components exactly, with no tolerance: 0.1 + 0.2 does not match 0.3, and a NaN
    // component makes a point unequal even to itself.
    bool operator==(const QMPoint&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(x);
        h.add(y);
    }
};

inline QMPoint operator+(const QMPoint& a, const QMPoint& b)
{
    return {a.x + b.x, a.y + b.y};
}
inline QMPoint operator-(const QMPoint& a, const QMPoint& b)
{
    return {a.x - b.x, a.y - b.y};
}
inline QMPoint operator*(const QMPoint& p, double factor)
{
    return p.scaled(factor);
}

struct QMSize {
    double width = 0;
    double height = 0;

    constexpr QMSize() = default;
    constexpr QMSize(double width, double height) : width(width), height(height) {}
    explicit QMSize(const QSizeF& s) : width(s.width()), height(s.height()) {}
    QSizeF toSizeF() const { return {width, height}; }

    static const QMSize zero;

    // width / height, and exactly 0 for a zero height.
    double aspectRatio() const { return height == 0 ? 0.0 : width / height; }

    bool operator==(const QMSize&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(width);
        h.add(height);
    }
};

// Defined after the structs because a type is still incomplete inside its own body; inline lets
// all including sources share one object.
inline constexpr QMPoint QMPoint::zero{};
inline constexpr QMSize QMSize::zero{};

QM_DECLARE_HASH(QMPoint)
QM_DECLARE_HASH(QMSize)

QJsonValue toJson(const QMPoint& point);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const QMPoint& point);
template <>
QMPoint fromJson<QMPoint>(const json::Value& json);
QJsonValue toJson(const QMSize& size);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const QMSize& size);
template <>
QMSize fromJson<QMSize>(const json::Value& json);
