#include "platform/json/JsonDecode.h"

#include <limits>

namespace json {

QJsonObject object(const QJsonValue& value)
{
    if (!value.isObject())
        throw DecodeError::typeMismatch(QStringLiteral("an object"));
    return value.toObject();
}

QJsonArray array(const QJsonValue& value)
{
    if (!value.isArray())
        throw DecodeError::typeMismatch(QStringLiteral("an array"));
    return value.toArray();
}

double number(const QJsonValue& value)
{
    if (!value.isDouble())
        throw DecodeError::typeMismatch(QStringLiteral("a number"));
    return value.toDouble();
}

qint64 int64(const QJsonValue& value)
{
    if (!value.isDouble())
        throw DecodeError::typeMismatch(QStringLiteral("an integer"));
    // toInteger() falls back to its argument when the number is not a whole
    // value inside the 64-bit range; two different fallbacks tell that apart.
    const qint64 first = value.toInteger(0);
    if (first == value.toInteger(1))
        return first;
    throw DecodeError::dataCorrupted(
        QStringLiteral("The number %1 is not a 64-bit integer.").arg(value.toDouble(), 0, 'g', 17));
}

qint32 int32(const QJsonValue& value)
{
    const qint64 wide = int64(value);
    if (wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max())
        throw DecodeError::dataCorrupted(QStringLiteral("The number %1 does not fit a 32-bit integer.").arg(wide));
    return qint32(wide);
}

bool boolean(const QJsonValue& value)
{
    if (!value.isBool())
        throw DecodeError::typeMismatch(QStringLiteral("a boolean"));
    return value.toBool();
}

QString string(const QJsonValue& value)
{
    if (!value.isString())
        throw DecodeError::typeMismatch(QStringLiteral("a string"));
    return value.toString();
}

QUuid uuid(const QJsonValue& value)
{
    const QString text = string(value);
    bool wellFormed = text.size() == 36;
    for (qsizetype i = 0; wellFormed && i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const char16_t u = c.unicode();
        const bool hexDigit = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        wellFormed = hyphenPlace ? u == '-' : hexDigit;
    }
    if (!wellFormed)
        throw DecodeError::dataCorrupted(QStringLiteral("\"%1\" is not an identifier.").arg(text));
    return QUuid::fromString(text);
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QJsonValue fromUuid(const QUuid& id)
{
    return uuidText(id);
}

} // namespace json
