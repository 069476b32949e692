/*
 * Writes dates as UTC text with milliseconds and reads them back, also accepting other fraction
 * lengths and numeric offsets. Reading matches the pattern first, then checks the field ranges,
 * then converts to UTC. parseIsoDate reports a failure as nullopt, which isoDateFromJson turns
 * into a thrown DecodeError.
 */
#include "platform/json/JsonDates.h"

#include "platform/json/JsonDecode.h"

#include <QRegularExpression>

namespace json {

QString isoDateText(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second(), t.msec());
}

QJsonValue fromDate(const QDateTime& date)
{
    return isoDateText(date);
}

std::optional<QDateTime> parseIsoDate(const QString& text)
{
    // Qt's own ISO reader also takes a date without a time, or no zone, both of
    // which a stored date never is.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(?:(Z)|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto field = [&](int n) { return match.captured(n).toInt(); };

    const QDate date(field(1), field(2), field(3));
    int msec = 0;
    // Digits past the third are cut, not rounded, and short fractions are padded: .5 gives 500,
    // .1239 gives 123.
    if (match.hasCaptured(7))
        msec = match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(field(4), field(5), field(6), msec);
    // The pattern only counts digits, so 30 February or a second of 60 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    if (!match.hasCaptured(8)) {
        const int hours = field(10);
        const int minutes = field(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // An offset of +02:30 gives 9000 seconds, so 12:00 becomes 09:30 UTC.
        offsetSeconds = (hours * 60 + minutes) * 60;
        if (match.captured(9) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
    }
    const QDateTime utc = QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
    // The offset can carry a date out of the four-digit years: 9999-12-31T23:30:00-01:00 falls in
    // 10000.
    if (!utc.isValid() || utc.date().year() < 1 || utc.date().year() > 9999)
        return std::nullopt;
    return utc;
}

QDateTime isoDateFromJson(const Value& value)
{
    const QString text = string(value);
    if (auto date = parseIsoDate(text))
        return *date;
    throw DecodeError::dataCorrupted(QStringLiteral("Unreadable date \"%1\".").arg(text));
}

} // namespace json
