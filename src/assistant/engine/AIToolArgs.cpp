/*
 * Turns the argument text of a tool call into typed values. `Args::fromJSON` accepts only an
 * object, and the readers then fetch keys through `present`, which makes null and missing the
 * same. Optional readers return nothing for a value they cannot use, while the required ones throw
 * a ToolError whose text becomes the answer to the model. The free functions at the end do the
 * strict text and range checks the readers rely on.
 */
#include "assistant/engine/AIToolArgs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace AIToolExecutor {

ToolError ToolError::unknownTool(const QString& name)
{
    return ToolError(QStringLiteral("Unknown tool '%1'.").arg(name));
}

ToolError invalidNumber(const QString& key)
{
    return ToolError::message(QStringLiteral("Invalid number for '%1'.").arg(key));
}

Args Args::fromJSON(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Checked before the object test, so broken text is reported with the parser's reason and the
    // general message is left for valid JSON of the wrong shape.
    if (error.error != QJsonParseError::NoError)
        throw ToolError::message(error.errorString());
    if (!document.isObject())
        throw ToolError::message(QStringLiteral("Invalid tool arguments JSON."));
    return Args(document.object());
}

std::optional<QJsonValue> Args::present(const QString& key) const
{
    const auto found = m_object.constFind(key);
    if (found == m_object.constEnd() || found->isNull() || found->isUndefined())
        return std::nullopt;
    return *found;
}

std::optional<QString> Args::string(const QString& key) const
{
    const std::optional<QJsonValue> value = present(key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

std::optional<double> Args::number(const QString& key) const
{
    const std::optional<QJsonValue> value = present(key);
    if (!value)
        return std::nullopt;
    // Stays empty for an array or object, and for text that is not a number, so a caller sees
    // these as it sees a missing key.
    std::optional<double> read;
    if (value->isDouble())
        read = value->toDouble();
    else if (value->isBool())
        read = value->toBool() ? 1.0 : 0.0;
    else if (value->isString())
        read = numberFromText(value->toString());
    // Text such as "inf" or "1e400" gets through `numberFromText` as an infinity and is dropped
    // here.
    if (read && !std::isfinite(*read))
        return std::nullopt;
    return read;
}

std::optional<bool> Args::flag(const QString& key) const
{
    const std::optional<QJsonValue> value = present(key);
    if (!value)
        return std::nullopt;
    if (value->isBool())
        return value->toBool();
    if (value->isDouble())
        return value->toDouble() != 0;
    // Text is matched against the list, not read as a number: the number 2 is true, but the string
    // "2" is false, and so is " true" with its space.
    if (value->isString()) {
        const QString lower = value->toString().toLower();
        return lower == QLatin1String("true") || lower == QLatin1String("yes") || lower == QLatin1String("on")
            || lower == QLatin1String("1");
    }
    return std::nullopt;
}

std::optional<QJsonObject> Args::object(const QString& key) const
{
    const std::optional<QJsonValue> value = present(key);
    if (!value || !value->isObject())
        return std::nullopt;
    return value->toObject();
}

QString Args::requireString(const QString& key) const
{
    std::optional<QString> text = string(key);
    if (!text || text->isEmpty())
        throw ToolError::message(QStringLiteral("Missing string '%1'.").arg(key));
    return *text;
}

QUuid Args::uuid(const QString& key) const
{
    // A missing or empty value fails inside `requireString` with its "Missing string" message;
    // only non-empty text reaches the UUID check.
    const std::optional<QUuid> id = uuidFromText(requireString(key));
    if (!id)
        throw ToolError::message(QStringLiteral("Invalid UUID for '%1'.").arg(key));
    return *id;
}

std::vector<QUuid> Args::uuidArray(const QString& key) const
{
    const std::optional<QJsonValue> value = present(key);
    if (!value || !value->isArray())
        throw ToolError::message(QStringLiteral("Missing array '%1'.").arg(key));
    const QJsonArray elements = value->toArray();
    // Tested before anything is reserved or parsed: 1000 elements pass, 1001 do not. An empty
    // array passes and gives an empty list.
    if (elements.size() > maxIdentifiersPerCall)
        throw ToolError::message(
            QStringLiteral("Too many identifiers in '%1'; at most %2 are taken.").arg(key).arg(maxIdentifiersPerCall));
    std::vector<QUuid> ids;
    ids.reserve(size_t(elements.size()));
    for (const QJsonValue& element : elements) {
        const std::optional<QUuid> id = element.isString() ? uuidFromText(element.toString()) : std::nullopt;
        // One bad element refuses the whole call, so a tool never works on part of a list.
        if (!id)
            throw ToolError::message(QStringLiteral("Invalid UUID in '%1'.").arg(key));
        ids.push_back(*id);
    }
    return ids;
}

std::optional<QMTime> Args::seconds(const QString& key) const
{
    const std::optional<double> value = number(key);
    if (!value)
        return std::nullopt;
    // Only a finite number gets this far. 1e300 is one, but its tick count leaves the 64-bit
    // range, so it is an error and not a missing value.
    const std::optional<QMTime> time = timeFromSeconds(*value);
    if (!time)
        throw invalidNumber(key);
    return time;
}

std::optional<double> numberFromText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod skips leading white space, and a NUL would end the text early.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())) || bytes.contains('\0'))
        return std::nullopt;
    // The "C" locale: a point is the decimal separator whatever the user's locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const char* begin = bytes.constData();
    char* end = nullptr;
    const double value = strtod_l(begin, &end, cLocale);
    // The whole text must have been consumed: "12abc" stops after "12" and "1,5" after "1", and
    // both are refused. Empty text had to be turned away earlier, since it would pass this test
    // and read as 0.
    if (end != begin + bytes.size())
        return std::nullopt;
    return value;
}

std::optional<QMTime> timeFromSeconds(double seconds)
{
    // Rounded to the nearest tick, halves away from zero. The range is tested on the double
    // because converting one that does not fit to qint64 is undefined behaviour.
    const double ticks = std::round(seconds * double(QMTime::defaultTimescale));
    // 2^63 itself does not fit; every double below it does.
    if (!std::isfinite(ticks) || ticks < -9223372036854775808.0 || ticks >= 9223372036854775808.0)
        return std::nullopt;
    // Nor is a time kept that the project file could not be read back with.
    const QMTime time(qint64(ticks), QMTime::defaultTimescale);
    if (!time.isStorable())
        return std::nullopt;
    return time;
}

std::optional<QUuid> uuidFromText(const QString& text)
{
    // QUuid also reads a form in braces, which is 38 characters long and is refused here.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        // Compared with ASCII ranges, since QChar's own digit test would also admit digits of
        // other scripts.
        const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hexDigit)
            return std::nullopt;
    }
    // The shape is proven by now; QUuid reports malformed text only by returning a null id.
    return QUuid::fromString(text);
}

} // namespace AIToolExecutor
