/*
 * Does the tick arithmetic behind rational times and half-open ranges, along with their hashing
 * and JSON forms. Operands with different timescales are first converted to the larger one, which
 * rounds through double, then added or subtracted in 128 bits and clamped to 64. Exact comparison
 * avoids that rounding by cross-multiplying. Ranges hold only a start and a duration, so their
 * tests derive the end through the same time operators.
 */
#include "model/animation/QMTime.h"

#include "model/animation/Rounding.h"
#include "platform/json/JsonDecode.h"

#include <QJsonObject>

#include <stdexcept>

namespace {

qint64 saturate(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (v < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

} // namespace

const QMTime QMTime::zero{};
const QMTimeRange QMTimeRange::zero{};

QMTime::QMTime(qint64 value, qint32 timescale) : value(value), timescale(timescale)
{
    if (timescale <= 0)
        throw std::invalid_argument("timescale must be positive");
}

QMTime QMTime::fromSeconds(double seconds, qint32 timescale)
{
    return QMTime(roundToInt64(seconds * double(timescale)), timescale);
}

bool QMTime::isStorable() const
{
    // Both bounds are inclusive; at timescale 600000 they are ±600,000,000,000,000 ticks.
    const __int128 limit = __int128(largestStoredSeconds) * timescale;
    return -limit <= value && value <= limit;
}

QMTime QMTime::fromMediaTime(const MediaTime& time)
{
    if (!time.valid || time.indefinite || time.timescale <= 0)
        return zero;
    return QMTime(time.value, time.timescale);
}

QMTime QMTime::converted(qint32 targetTimescale) const
{
    // Returning early keeps the ticks exact, since the path below goes through double, which
    // cannot hold every integer beyond 2^53.
    if (targetTimescale == timescale)
        return *this;
    // 1001 ticks at 30000 become 20020 at 600000, but 1 tick at 600000 becomes 0 at 30, so
    // converting back may not restore the value.
    const double q = double(value) * double(targetTimescale) / double(timescale);
    return QMTime(roundToInt64(q), targetTimescale);
}

QMTime QMTime::clamp(const QMTime& t, const QMTime& min, const QMTime& max)
{
    // The lower bound is tested first and wins if the bounds are crossed. A returned bound keeps
    // its own timescale, not that of `t`.
    if (t < min)
        return min;
    if (t > max)
        return max;
    return t;
}

QString QMTime::description() const
{
    return QStringLiteral("%1/%2 (%3s)").arg(value).arg(timescale).arg(QString::asprintf("%.3f", seconds()));
}

std::strong_ordering QMTime::compareExact(const QMTime& a, const QMTime& b)
{
    // Cross-multiplying keeps the order because timescales are positive, and the products need 128
    // bits. 1/3 against 333333/1000000 compares 1000000 with 999999 and is greater, while `<` and
    // `==` round both to 333333 and see them as equal.
    return __int128(a.value) * b.timescale <=> __int128(b.value) * a.timescale;
}

void QMTime::hashInto(Hasher& h) const
{
    // Hashing at one fixed timescale lets 1/2 and 300000/600000 both add 300000; hashing the raw
    // ticks would separate these equal times.
    h.add(converted(defaultTimescale).value);
}

namespace qmtime_detail {

qint64 saturatingSum(qint64 a, qint64 b)
{
    return saturate(__int128(a) + b);
}

qint64 saturatingDifference(qint64 a, qint64 b)
{
    return saturate(__int128(a) - b);
}

QMTime add(const QMTime& a, const QMTime& b)
{
    // Each operand is rounded before the sum: 1/2 + 1/3 at timescale 3 turns 1.5 ticks into 2 and
    // gives 3/3, not 5/6.
    const qint32 ts = QMTime::commonTimescale(a, b);
    return QMTime(saturatingSum(a.converted(ts).value, b.converted(ts).value), ts);
}

QMTime subtract(const QMTime& a, const QMTime& b)
{
    const qint32 ts = QMTime::commonTimescale(a, b);
    return QMTime(saturatingDifference(a.converted(ts).value, b.converted(ts).value), ts);
}

bool equalAcrossTimescales(const QMTime& a, const QMTime& b)
{
    const qint32 ts = QMTime::commonTimescale(a, b);
    return a.converted(ts).value == b.converted(ts).value;
}

bool lessAcrossTimescales(const QMTime& a, const QMTime& b)
{
    const qint32 ts = QMTime::commonTimescale(a, b);
    return a.converted(ts).value < b.converted(ts).value;
}

} // namespace qmtime_detail

QMTime operator*(const QMTime& t, double factor)
{
    return QMTime(roundToInt64(double(t.value) * factor), t.timescale);
}

QJsonValue toJson(const QMTime& time)
{
    return QJsonObject{{QStringLiteral("v"), QJsonValue(time.value)}, {QStringLiteral("ts"), time.timescale}};
}

void writeJson(JsonStream& stream, const QMTime& time)
{
    ObjectWriter(stream).member("ts", qint64(time.timescale)).member("v", qint64(time.value));
}

template <>
QMTime fromJson<QMTime>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const qint64 value = json::required(obj, QLatin1String("v"), json::int64);
    const qint32 stored = json::required(obj, QLatin1String("ts"), json::int32);
    // The default must be substituted before construction, because the constructor throws
    // std::invalid_argument for a timescale of 0 or less instead of a DecodeError.
    const QMTime time(value, stored > 0 ? stored : QMTime::defaultTimescale);
    if (!time.isStorable())
        throw DecodeError::dataCorrupted(QStringLiteral("A time must lie within %1 seconds of zero, not %2 seconds.")
                                             .arg(largestStoredSeconds)
                                             .arg(time.seconds(), 0, 'g', 6));
    return time;
}

bool QMTimeRange::contains(const QMTime& t) const
{
    return t >= start && t < end();
}

bool QMTimeRange::intersects(const QMTimeRange& other) const
{
    // Strict comparisons keep ranges that only touch apart: [0, 2) and [2, 4) do not intersect.
    return start < other.end() && other.start < end();
}

std::optional<QMTimeRange> QMTimeRange::intersection(const QMTimeRange& other) const
{
    // The overlap runs from the later start to the earlier end: [0, 4) and [2, 6) give start 2 and
    // duration 2.
    const QMTime s = other.start < start ? start : other.start;
    const QMTime myEnd = end();
    const QMTime otherEnd = other.end();
    const QMTime e = otherEnd < myEnd ? otherEnd : myEnd;
    if (s < e)
        return fromStartEnd(s, e);
    return std::nullopt;
}

void QMTimeRange::hashInto(Hasher& h) const
{
    h.add(start);
    h.add(duration);
}

QJsonValue toJson(const QMTimeRange& range)
{
    return QJsonObject{{QStringLiteral("s"), toJson(range.start)}, {QStringLiteral("d"), toJson(range.duration)}};
}

void writeJson(JsonStream& stream, const QMTimeRange& range)
{
    ObjectWriter(stream).member("d", range.duration).member("s", range.start);
}

template <>
QMTimeRange fromJson<QMTimeRange>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    // Start and duration are each checked against the storable limit, but their sum is not, and a
    // negative duration is accepted.
    const QMTime start = json::required(obj, QLatin1String("s"), fromJson<QMTime>);
    const QMTime duration = json::required(obj, QLatin1String("d"), fromJson<QMTime>);
    return {start, duration};
}
