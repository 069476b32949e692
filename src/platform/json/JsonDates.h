#pragma once

// The stored form of dates: ISO-8601 internet date-time in UTC with
// milliseconds ("2024-05-01T12:00:00.250Z"). Reading also takes whole seconds
// and a numeric zone offset, which it converts to UTC.

#include <QDateTime>
#include "platform/json/JsonValue.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace json {

// "yyyy-MM-ddTHH:mm:ss.zzzZ" of the date's UTC instant.
QString isoDateText(const QDateTime& date);
QJsonValue fromDate(const QDateTime& date);

// The UTC instant of a date written as YYYY-MM-DDTHH:MM:SS, an optional
// fraction of one or more digits (kept to the millisecond), then "Z" or an
// offset ±HH:MM. Nothing for any other text, including a date whose UTC form
// would fall outside the years 1 to 9999 and so could not be written back.
std::optional<QDateTime> parseIsoDate(const QString& text);

// A JSON string holding such a date. Not a string is a type mismatch; a
// string that is no such date is corrupt data: Unreadable date "…".
QDateTime isoDateFromJson(const Value& value);

} // namespace json
