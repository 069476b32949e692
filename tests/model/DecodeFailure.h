#pragma once

// Test support: JSON text in and out, and how reading a model value fails.

#include "platform/json/JsonDecode.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <QJsonObject>

#include <optional>
#include <vector>

// Parses JSON text (an object or an array) into a value.
inline QJsonValue parseJson(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Writes a value as compact JSON text (the value must be an object or an array).
inline QString jsonText(const QJsonValue& value)
{
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

struct DecodeFailureCase {
    QString json;
    DecodeError::Kind kind;
    QStringList codingPath;
};

// Reading each case's text as a T must fail with the case's kind and path.
template <class T>
void expectDecodeFailures(const std::vector<DecodeFailureCase>& cases)
{
    for (const DecodeFailureCase& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        try {
            fromJson<T>(parseJson(c.json));
            ADD_FAILURE() << "read without an error";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.codingPath(), c.codingPath);
        }
    }
}

// The kind of error that reading `value` as a T throws, or nothing when it reads.
template <class T>
std::optional<DecodeError::Kind> bareDecodeFailure(const QJsonValue& value)
{
    try {
        fromJson<T>(value);
    } catch (const DecodeError& e) {
        return e.kind();
    }
    return std::nullopt;
}

// The same for JSON text holding an object or an array.
template <class T>
std::optional<DecodeError::Kind> decodeFailure(const QByteArray& text)
{
    return bareDecodeFailure<T>(parseJson(QString::fromUtf8(text)));
}

// For each key: the object without it and the object with it set to null,
// both expected to fail with key-not-found at that key.
inline std::vector<DecodeFailureCase> missingKeyCases(const QJsonObject& full, const QStringList& keys)
{
    std::vector<DecodeFailureCase> cases;
    for (const QString& key : keys) {
        QJsonObject changed = full;
        changed.remove(key);
        cases.push_back({jsonText(changed), DecodeError::Kind::KeyNotFound, {key}});
        changed.insert(key, QJsonValue::Null);
        cases.push_back({jsonText(changed), DecodeError::Kind::KeyNotFound, {key}});
    }
    return cases;
}

// The object with `key` set to `value`, expected to fail with `kind` at the
// path `key` followed by `innerPath`.
inline DecodeFailureCase replacedKeyCase(QJsonObject full, const QString& key, const QJsonValue& value,
                                         DecodeError::Kind kind, const QStringList& innerPath = {})
{
    full.insert(key, value);
    return {jsonText(full), kind, QStringList{key} + innerPath};
}
