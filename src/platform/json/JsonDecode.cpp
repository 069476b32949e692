#include "platform/json/JsonDecode.h"

#include <array>
#include <limits>
#include <optional>
#include <string_view>

namespace json {

namespace {

// The value of each hexadecimal digit of ASCII, -1 for other characters.
constexpr std::array<signed char, 128> hexDigitValues = [] {
    std::array<signed char, 128> values{};
    for (int c = 0; c < 128; ++c) {
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        values[size_t(c)] = static_cast<signed char>(value);
    }
    return values;
}();

} // namespace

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

Object object(const Value& value)
{
    if (!value.isObject())
        throw DecodeError::typeMismatch(QStringLiteral("an object"));
    return value.toObject();
}

Array array(const Value& value)
{
    if (!value.isArray())
        throw DecodeError::typeMismatch(QStringLiteral("an array"));
    return value.toArray();
}

double number(const Value& value)
{
    if (!value.isDouble())
        throw DecodeError::typeMismatch(QStringLiteral("a number"));
    return value.toDouble();
}

qint64 int64(const Value& value)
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

qint32 int32(const Value& value)
{
    const qint64 wide = int64(value);
    if (wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max())
        throw DecodeError::dataCorrupted(QStringLiteral("The number %1 does not fit a 32-bit integer.").arg(wide));
    return qint32(wide);
}

bool boolean(const Value& value)
{
    if (!value.isBool())
        throw DecodeError::typeMismatch(QStringLiteral("a boolean"));
    return value.toBool();
}

QString string(const Value& value)
{
    if (!value.isString())
        throw DecodeError::typeMismatch(QStringLiteral("a string"));
    return value.toString();
}

namespace {

char16_t codeUnit(char c)
{
    return static_cast<unsigned char>(c);
}

char16_t codeUnit(QChar c)
{
    return c.unicode();
}

// Reads the hyphenated form from any sequence of code units; none when it is
// not that form.
template <class Text>
std::optional<QUuid> uuidFromText(const Text& text)
{
    // Checked and read in one pass: the text is already known to be the
    // plain hyphenated form, so a general parser would only repeat the work.
    if (text.size() != 36)
        return std::nullopt;
    quint8 bytes[16] = {};
    int nibble = 0;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t u = codeUnit(text[i]);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (u != '-')
                return std::nullopt;
            continue;
        }
        // A table, not comparisons: digits and letters come in no
        // predictable order, and branching on them costs more than the rest.
        const int digit = u < 128 ? hexDigitValues[u] : -1;
        if (digit < 0)
            return std::nullopt;
        bytes[nibble / 2] = quint8(bytes[nibble / 2] << 4 | digit);
        ++nibble;
    }
    return QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                 ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9], bytes[10],
                 bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

} // namespace

QUuid uuid(const Value& value)
{
    // A tape's string is read where it lies, without a QString.
    std::string_view plain;
    if (value.plainText(plain)) {
        if (std::optional<QUuid> id = uuidFromText(plain))
            return *id;
    }
    const QString text = string(value);
    std::optional<QUuid> id = uuidFromText(QStringView(text));
    if (!id)
        throw DecodeError::dataCorrupted(QStringLiteral("\"%1\" is not an identifier.").arg(text));
    return *id;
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
