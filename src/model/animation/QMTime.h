#pragma once

// A rational time: a signed tick count over a positive timescale. Times are
// never normalised; arithmetic and comparison happen at the larger of two
// timescales. Results that would leave the 64-bit range saturate.

#include "platform/hash/Hasher.h"
#include "platform/json/JsonDecode.h"
#include "platform/media/MediaTime.h"

#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <compare>

// The furthest from zero, in seconds, that a stored time may lie: far past
// any real project, and near enough that sums, frame indices and pixel
// places of such times stay well inside their 64-bit ranges.
inline constexpr qint64 largestStoredSeconds = 1'000'000'000;

struct QMTime {
    static constexpr qint32 defaultTimescale = 600000;

    qint64 value = 0;
    qint32 timescale = defaultTimescale;

    constexpr QMTime() = default;
    // Throws std::invalid_argument("timescale must be positive") when timescale <= 0.
    QMTime(qint64 value, qint32 timescale);

    static const QMTime zero;

    // Seconds times timescale, rounded half away from zero.
    static QMTime fromSeconds(double seconds, qint32 timescale = defaultTimescale);
    // A valid, finite media time with a positive timescale keeps its ticks;
    // anything else is zero.
    static QMTime fromMediaTime(const MediaTime& time);
    MediaTime mediaTime() const { return MediaTime::make(value, timescale); }

    double seconds() const { return double(value) / double(timescale); }
    // Whether the time lies within `largestStoredSeconds` of zero, as every
    // time a project or a payload holds must.
    bool isStorable() const;
    bool isZero() const { return value == 0; }
    bool isPositive() const { return value > 0; }

    // The same instant at `targetTimescale`, rounded.
    QMTime converted(qint32 targetTimescale) const;
    static qint32 commonTimescale(const QMTime& a, const QMTime& b)
    {
        return a.timescale == b.timescale ? a.timescale : std::max(a.timescale, b.timescale);
    }

    static QMTime clamp(const QMTime& t, const QMTime& min, const QMTime& max);

    // "900000/600000 (1.500s)"
    QString description() const;

    // Exact order of the rational values, for sorting and keyed containers:
    // `<` rounds to a common timescale and is not a strict weak order when
    // timescales do not divide each other.
    static std::strong_ordering compareExact(const QMTime& a, const QMTime& b);
    static bool exactlyLess(const QMTime& a, const QMTime& b) { return compareExact(a, b) < 0; }
    struct ExactLess {
        bool operator()(const QMTime& a, const QMTime& b) const { return exactlyLess(a, b); }
    };

    void hashInto(Hasher& h) const;
};

namespace qmtime_detail {
QMTime add(const QMTime& a, const QMTime& b);
QMTime subtract(const QMTime& a, const QMTime& b);
bool equalAcrossTimescales(const QMTime& a, const QMTime& b);
bool lessAcrossTimescales(const QMTime& a, const QMTime& b);
qint64 saturatingSum(qint64 a, qint64 b);
qint64 saturatingDifference(qint64 a, qint64 b);
} // namespace qmtime_detail

// Same-timescale operands, by far the common case, take the inline path.
inline QMTime operator+(const QMTime& a, const QMTime& b)
{
    if (a.timescale == b.timescale) {
        QMTime r = a;
        r.value = qmtime_detail::saturatingSum(a.value, b.value);
        return r;
    }
    return qmtime_detail::add(a, b);
}

inline QMTime operator-(const QMTime& a, const QMTime& b)
{
    if (a.timescale == b.timescale) {
        QMTime r = a;
        r.value = qmtime_detail::saturatingDifference(a.value, b.value);
        return r;
    }
    return qmtime_detail::subtract(a, b);
}

QMTime operator*(const QMTime& t, double factor);

inline bool operator==(const QMTime& a, const QMTime& b)
{
    return a.timescale == b.timescale ? a.value == b.value : qmtime_detail::equalAcrossTimescales(a, b);
}

inline bool operator<(const QMTime& a, const QMTime& b)
{
    return a.timescale == b.timescale ? a.value < b.value : qmtime_detail::lessAcrossTimescales(a, b);
}
inline bool operator!=(const QMTime& a, const QMTime& b)
{
    return !(a == b);
}
inline bool operator>(const QMTime& a, const QMTime& b)
{
    return b < a;
}
inline bool operator<=(const QMTime& a, const QMTime& b)
{
    return !(b < a);
}
inline bool operator>=(const QMTime& a, const QMTime& b)
{
    return !(a < b);
}

QM_DECLARE_HASH(QMTime)

QJsonValue toJson(const QMTime& time);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const QMTime& time);
// Reads {"v": ticks, "ts": timescale}; a timescale of 0 or less reads as
// 600000. A time that is not storable is corrupt data.
template <>
QMTime fromJson<QMTime>(const json::Value& json);

// A half-open range [start, start + duration).
struct QMTimeRange {
    QMTime start;
    QMTime duration;

    QMTimeRange() = default;
    QMTimeRange(const QMTime& start, const QMTime& duration) : start(start), duration(duration) {}
    static QMTimeRange fromStartEnd(const QMTime& start, const QMTime& end) { return {start, end - start}; }

    static const QMTimeRange zero;

    QMTime end() const { return start + duration; }
    bool isEmpty() const { return !duration.isPositive(); }
    MediaTimeRange mediaTimeRange() const { return {start.mediaTime(), duration.mediaTime()}; }

    bool contains(const QMTime& t) const;
    bool intersects(const QMTimeRange& other) const;
    std::optional<QMTimeRange> intersection(const QMTimeRange& other) const;
    QMTime offsetOf(const QMTime& t) const { return t - start; }
    QMTimeRange shifted(const QMTime& by) const { return {start + by, duration}; }

    bool operator==(const QMTimeRange& other) const { return start == other.start && duration == other.duration; }

    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(QMTimeRange)

QJsonValue toJson(const QMTimeRange& range);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const QMTimeRange& range);
template <>
QMTimeRange fromJson<QMTimeRange>(const json::Value& json);
