#pragma once

// The stored form of raw bytes: standard Base64 with padding.

#include <QByteArray>
#include "platform/json/JsonValue.h"

#include <QJsonValue>

namespace json {

QJsonValue fromBytes(const QByteArray& bytes);
// A JSON string of Base64; anything that is not well-formed Base64 is corrupt data.
QByteArray bytes(const Value& value);

} // namespace json
