#pragma once

// Enumerations with a fixed vocabulary: each case has a raw name (its stored
// form) and a display name. A type opts in by specialising EnumTraits with a
// `cases` array in declaration order.

#include "platform/json/JsonDecode.h"
#include "platform/json/JsonWriter.h"

#include <QJsonValue>
#include <QString>

#include <QHash>

#include <optional>
#include <type_traits>
#include <vector>

template <class E>
struct EnumCase {
    E value;
    const char* rawValue;
    const char* displayName;
};

template <class E>
struct EnumTraits; // static constexpr EnumCase<E> cases[] = {...};

template <class E>
const EnumCase<E>& enumCase(E value)
{
    for (const auto& c : EnumTraits<E>::cases) {
        if (c.value == value)
            return c;
    }
    return EnumTraits<E>::cases[0]; // unreachable for a declared case
}

template <class E>
QString rawValue(E value)
{
    return QString::fromUtf8(enumCase(value).rawValue);
}

template <class E>
QString displayName(E value)
{
    return QString::fromUtf8(enumCase(value).displayName);
}

// Exact, case-sensitive match of a raw name.
template <class E>
std::optional<E> fromRawValue(const QString& raw)
{
    for (const auto& c : EnumTraits<E>::cases) {
        if (raw == QLatin1String(c.rawValue))
            return c.value;
    }
    return std::nullopt;
}

template <class E>
std::vector<E> allCases()
{
    std::vector<E> result;
    for (const auto& c : EnumTraits<E>::cases)
        result.push_back(c.value);
    return result;
}

template <class E>
QJsonValue enumToJson(E value)
{
    return rawValue(value);
}

// Enumerations with a vocabulary hash by case and are stored as their raw name.
template <class E>
concept HasEnumTraits = std::is_enum_v<E> && requires
{
    EnumTraits<E>::cases;
};

template <HasEnumTraits E>
size_t qHash(E value, size_t seed = 0) noexcept
{
    return ::qHash(int(value), seed);
}

template <HasEnumTraits E>
QJsonValue toJson(E value)
{
    return enumToJson(value);
}

// Saved straight to a stream, as the same raw name toJson gives.
template <HasEnumTraits E>
void writeJson(JsonStream& stream, E value)
{
    stream.string(rawValue(value));
}

// A JSON string naming one of the cases; any other name is corrupt data.
template <class E>
E enumFromJson(const json::Value& json)
{
    const QString raw = json::string(json);
    if (auto value = fromRawValue<E>(raw))
        return *value;
    throw DecodeError::dataCorrupted(QStringLiteral("\"%1\" is not a known name.").arg(raw));
}
