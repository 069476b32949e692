#include "model/animation/FrameRate.h"

#include "model/animation/Rounding.h"
#include "platform/json/JsonDecode.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

FrameRate::FrameRate(qint32 numerator, qint32 denominator) : numerator(numerator), denominator(denominator)
{
    if (numerator <= 0 || denominator <= 0)
        throw std::invalid_argument("frame rate must be positive");
}

FrameRate FrameRate::fromFPS(double fps)
{
    // The standard rates lie more than 0.01 apart, so at most one can match.
    for (const FrameRate& rate : standardRates()) {
        if (std::abs(rate.fps() - fps) < 0.005)
            return rate;
    }
    const qint64 thousandths = roundToInt64(fps * 1000.0);
    const qint64 numerator = std::clamp<qint64>(thousandths, 1, std::numeric_limits<qint32>::max());
    return FrameRate(qint32(numerator), 1000);
}

const std::vector<FrameRate>& FrameRate::standardRates()
{
    static const std::vector<FrameRate> rates{fps23_976, fps24, fps25, fps29_97, fps30, fps50, fps59_94, fps60};
    return rates;
}

qint64 FrameRate::nominalFPS() const
{
    return std::max<qint64>(1, roundToInt64(fps()));
}

qint64 FrameRate::frameIndexAt(const QMTime& t) const
{
    // The millionth of a frame absorbs the error of times that were rounded
    // to a tick just short of a frame boundary.
    return saturatingInt64(std::floor(t.seconds() * fps() + 0.000001));
}

QMTime FrameRate::timeForFrame(qint64 frame) const
{
    qint64 ticks = 0;
    if (__builtin_mul_overflow(frame, qint64(denominator), &ticks))
        ticks = (frame < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return QMTime(ticks, numerator);
}

qint64 FrameRate::frameCountFor(const QMTime& duration) const
{
    return roundToInt64(duration.seconds() * fps());
}

QString FrameRate::displayName() const
{
    if (denominator == 1)
        return QStringLiteral("%1 fps").arg(numerator);
    return QString::asprintf("%.3f fps", fps());
}

QJsonValue toJson(const FrameRate& rate)
{
    return QJsonObject{{QStringLiteral("numerator"), rate.numerator},
                       {QStringLiteral("denominator"), rate.denominator}};
}

template <>
FrameRate fromJson<FrameRate>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    // Every operation on a rate divides by one of the two, so a file that
    // holds 0 or less cannot be worked with and is refused here.
    auto positive = [](const json::Value& value) {
        const qint32 n = json::int32(value);
        if (n <= 0)
            throw DecodeError::dataCorrupted(QStringLiteral("A frame rate must be positive, not %1.").arg(n));
        return n;
    };
    const qint32 numerator = json::required(obj, QLatin1String("numerator"), positive);
    const qint32 denominator = json::required(obj, QLatin1String("denominator"), positive);
    return FrameRate(numerator, denominator);
}

namespace {

// Tab and the Unicode space separators; line breaks stay and make the field invalid.
bool isFieldSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QStringView trimmedField(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isFieldSpace(text.at(begin)))
        ++begin;
    while (end > begin && isFieldSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// An optional "+" or "-" and one or more ASCII digits, within the 64-bit range.
std::optional<qint64> parseDecimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-'))) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate towards the negative side, which holds one more value.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (__builtin_mul_overflow(value, qint64(10), &value)
            || __builtin_sub_overflow(value, qint64(c - u'0'), &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

} // namespace

QString Timecode::stringFor(const QMTime& t) const
{
    const qint64 frame = std::max<qint64>(0, frameRate.frameIndexAt(t));
    const qint64 perSecond = frameRate.nominalFPS();
    const qint64 totalSeconds = frame / perSecond;
    return QString::asprintf("%02lld:%02lld:%02lld:%02lld", static_cast<long long>(totalSeconds / 3600),
                             static_cast<long long>((totalSeconds / 60) % 60),
                             static_cast<long long>(totalSeconds % 60), static_cast<long long>(frame % perSecond));
}

QString Timecode::shortStringFor(const QMTime& t) const
{
    const QString full = stringFor(t);
    if (full.startsWith(QLatin1String("00:")))
        return full.mid(3);
    return full;
}

std::optional<QMTime> Timecode::timeFrom(const QString& text) const
{
    const QList<QStringView> pieces = QStringView(text).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() < 2 || pieces.size() > 4)
        return std::nullopt;

    // hours, minutes, seconds, frames; missing leading fields are zero.
    qint64 fields[4] = {0, 0, 0, 0};
    const qsizetype offset = 4 - pieces.size();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const std::optional<qint64> number = parseDecimal(trimmedField(pieces.at(i)));
        if (!number)
            return std::nullopt;
        fields[offset + i] = *number;
    }

    const qint64 perSecond = frameRate.nominalFPS();
    if (fields[3] >= perSecond)
        return std::nullopt;

    qint64 total = fields[0];
    if (__builtin_mul_overflow(total, qint64(60), &total) || __builtin_add_overflow(total, fields[1], &total)
        || __builtin_mul_overflow(total, qint64(60), &total) || __builtin_add_overflow(total, fields[2], &total)
        || __builtin_mul_overflow(total, perSecond, &total) || __builtin_add_overflow(total, fields[3], &total))
        return std::nullopt;
    // A frame whose start lies beyond the 64-bit tick range is not a time either.
    qint64 ticks = 0;
    if (__builtin_mul_overflow(total, qint64(frameRate.denominator), &ticks))
        return std::nullopt;
    return frameRate.timeForFrame(total);
}
