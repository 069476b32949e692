#pragma once

// What the readers of stored types see of a JSON value: either a value of a
// Qt tree (QJsonValue, as from the clipboard or a settings file) or a node
// of a Tape (a project file read straight from its bytes). Both read alike:
// the same questions have the same answers for the same JSON.

#include "platform/json/JsonTape.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace json {

class Array;
class Object;

class Value {
public:
    // A missing value (QJsonValue::Undefined).
    Value() = default;
    Value(const QJsonValue& value) : m_tree(value) {}
    // Anything a QJsonValue is made from (a QJsonObject, a QString, a number, …).
    template <class T>
        requires(!std::is_same_v<
                     std::decay_t<T>,
                     Value> && !std::is_same_v<std::decay_t<T>, QJsonValue> && std::is_constructible_v<QJsonValue, T>)
    Value(T&& value) : m_tree(QJsonValue(std::forward<T>(value))) {}
    Value(const Tape& tape, std::uint32_t index) : m_tape(&tape), m_index(index) {}

    bool isUndefined() const { return m_tape ? false : m_tree.isUndefined(); }
    bool isNull() const { return m_tape ? kind() == Tape::Kind::null : m_tree.isNull(); }
    bool isBool() const
    {
        return m_tape ? kind() == Tape::Kind::boolTrue || kind() == Tape::Kind::boolFalse : m_tree.isBool();
    }
    bool isDouble() const
    {
        return m_tape ? kind() == Tape::Kind::integer || kind() == Tape::Kind::real : m_tree.isDouble();
    }
    bool isString() const { return m_tape ? kind() == Tape::Kind::string : m_tree.isString(); }
    bool isArray() const { return m_tape ? kind() == Tape::Kind::array : m_tree.isArray(); }
    bool isObject() const { return m_tape ? kind() == Tape::Kind::object : m_tree.isObject(); }

    bool toBool() const { return m_tape ? kind() == Tape::Kind::boolTrue : m_tree.toBool(); }
    double toDouble() const;
    // The number when it has a whole value in the 64-bit range, else `fallback`.
    qint64 toInteger(qint64 fallback = 0) const;
    QString toString() const;
    Object toObject() const;
    Array toArray() const;

    // The text of a string written without escapes or bytes beyond ASCII,
    // in place; false for any other value. Lets a reader check a short
    // string without making a QString of it.
    bool plainText(std::string_view& text) const;

    // The value as a Qt tree.
    QJsonValue toJsonValue() const;

private:
    Tape::Kind kind() const { return m_tape->node(m_index).kind; }

    const Tape* m_tape = nullptr;
    std::uint32_t m_index = 0;
    QJsonValue m_tree{QJsonValue::Undefined};
};

class Object {
public:
    Object() = default;
    Object(const QJsonObject& object) : m_tree(object) {}
    Object(const Tape& tape, std::uint32_t index) : m_tape(&tape), m_index(index) {}

    // The member named `key`, or an undefined value.
    Value value(QLatin1String key) const;
    Value value(const QString& key) const;
    bool contains(QLatin1String key) const { return !value(key).isUndefined(); }
    qsizetype size() const;

    // Every member, in the order QJsonObject gives them (keys by code point).
    std::vector<std::pair<QString, Value>> members() const;

private:
    Value find(std::string_view key) const;

    const Tape* m_tape = nullptr;
    std::uint32_t m_index = 0;
    QJsonObject m_tree;
};

class Array {
public:
    Array() = default;
    Array(const QJsonArray& array) : m_tree(array) {}
    Array(const Tape& tape, std::uint32_t index) : m_tape(&tape), m_index(index) {}

    qsizetype size() const;

    // Elements in order. A tape's elements are found one after the other, so
    // read an array through these rather than by index.
    class const_iterator {
    public:
        Value operator*() const
        {
            return m_array->m_tape ? Value(*m_array->m_tape, m_node) : Value(m_array->m_tree.at(m_position));
        }
        const_iterator& operator++()
        {
            ++m_position;
            if (m_array->m_tape)
                m_node = m_array->m_tape->after(m_node);
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_position == other.m_position; }

    private:
        friend class Array;
        const_iterator(const Array* array, qsizetype position, std::uint32_t node)
            : m_array(array), m_position(position), m_node(node)
        {
        }
        const Array* m_array;
        qsizetype m_position;
        std::uint32_t m_node;
    };
    const_iterator begin() const { return const_iterator(this, 0, m_index + 1); }
    const_iterator end() const { return const_iterator(this, size(), 0); }

private:
    const Tape* m_tape = nullptr;
    std::uint32_t m_index = 0;
    QJsonArray m_tree;
};

// Whether two values hold the same JSON, whichever road each came by: the
// same kinds, texts and members in the same order, and numbers that answer
// toDouble() with the same bits and toInteger() alike.
bool sameJson(const Value& a, const Value& b);

} // namespace json
