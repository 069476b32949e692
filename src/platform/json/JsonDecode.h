#pragma once

// Strict readers for stored JSON. Every function either returns a complete
// value or throws DecodeError; nothing is defaulted, converted or clamped
// beyond what the caller asks for.

#include "platform/json/DecodeError.h"
#include "platform/json/JsonValue.h"
#include "platform/json/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QUuid>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Each stored type specialises this reader beside its declaration. A
// QJsonValue passes as a json::Value.
template <class T>
T fromJson(const json::Value& json);

namespace json {

QJsonObject object(const QJsonValue& value);
QJsonArray array(const QJsonValue& value);
Object object(const Value& value);
Array array(const Value& value);
double number(const Value& value);
// A JSON number with a whole value that fits the type; a fraction or a value
// out of range is corrupt data, anything but a number a type mismatch.
qint64 int64(const Value& value);
qint32 int32(const Value& value);
bool boolean(const Value& value);
QString string(const Value& value);
// The 36-character hyphenated form, hexadecimal digits in either case.
QUuid uuid(const Value& value);

// Written form of an identifier: hyphenated, upper-case, without braces.
QString uuidText(const QUuid& id);
QJsonValue fromUuid(const QUuid& id);

// The text of a coding-path component. Only an error path renders it, so
// that decoding a well-formed file builds no key or index strings.
inline QString pathComponent(const QString& key)
{
    return key;
}
inline QString pathComponent(QLatin1String key)
{
    return QString(key);
}
inline QString pathComponent(qsizetype index)
{
    return QString::number(index);
}

// Runs `decode` on a member and puts the member's key (or array index) in
// front of any error path.
template <class V, class Key, class F>
auto member(const V& value, const Key& key, F&& decode) -> decltype(decode(value))
{
    try {
        return decode(value);
    } catch (const DecodeError& error) {
        throw error.prefixed(pathComponent(key));
    }
}

// A required member: missing or null fails with key-not-found.
template <class F>
auto required(const QJsonObject& obj, QLatin1String key, F&& decode) -> decltype(decode(QJsonValue()))
{
    const QJsonValue value = obj.value(key);
    if (value.isUndefined() || value.isNull())
        throw DecodeError::keyNotFound(QString(key));
    return member(value, key, std::forward<F>(decode));
}

template <class F>
auto required(const Object& obj, QLatin1String key, F&& decode) -> decltype(decode(Value()))
{
    const Value value = obj.value(key);
    if (value.isUndefined() || value.isNull())
        throw DecodeError::keyNotFound(QString(key));
    return member(value, key, std::forward<F>(decode));
}

// An optional member: missing or null gives no value; anything else must decode.
template <class F>
auto optional(const QJsonObject& obj, QLatin1String key, F&& decode)
    -> std::optional<std::decay_t<decltype(decode(QJsonValue()))>>
{
    const QJsonValue value = obj.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return member(value, key, std::forward<F>(decode));
}

template <class F>
auto optional(const Object& obj, QLatin1String key, F&& decode)
    -> std::optional<std::decay_t<decltype(decode(Value()))>>
{
    const Value value = obj.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return member(value, key, std::forward<F>(decode));
}

// The same for an object whose other members have been read: `unread`
// counts the members not yet found, and once it is zero the rest are known to
// be missing without looking for them.
template <class F>
auto optional(const Object& obj, QLatin1String key, F&& decode, qsizetype& unread)
    -> std::optional<std::decay_t<decltype(decode(Value()))>>
{
    if (unread <= 0)
        return std::nullopt;
    const Value value = obj.value(key);
    if (value.isUndefined())
        return std::nullopt;
    --unread;
    if (value.isNull())
        return std::nullopt;
    return member(value, key, std::forward<F>(decode));
}

// A JSON array whose every element decodes with `decodeElement`.
template <class F>
auto arrayOf(const QJsonValue& value, F&& decodeElement)
    -> std::vector<std::decay_t<decltype(decodeElement(QJsonValue()))>>
{
    const QJsonArray elements = array(value);
    std::vector<std::decay_t<decltype(decodeElement(QJsonValue()))>> result;
    result.reserve(size_t(elements.size()));
    for (qsizetype i = 0; i < elements.size(); ++i)
        result.push_back(member(QJsonValue(elements.at(i)), i, decodeElement));
    return result;
}

template <class F>
auto arrayOf(const Value& value, F&& decodeElement) -> std::vector<std::decay_t<decltype(decodeElement(Value()))>>
{
    const Array elements = array(value);
    std::vector<std::decay_t<decltype(decodeElement(Value()))>> result;
    result.reserve(size_t(elements.size()));
    qsizetype i = 0;
    for (const Value element : elements)
        result.push_back(member(element, i++, decodeElement));
    return result;
}

// Writes a list of values with `encode` as a JSON array.
template <class Container, class F>
QJsonArray toArray(const Container& items, F&& encode)
{
    QJsonArray result;
    for (const auto& item : items)
        result.append(encode(item));
    return result;
}

} // namespace json
