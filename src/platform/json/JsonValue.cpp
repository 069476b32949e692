/*
 * Gives one reading interface over two sources: a node of a parsed Tape when `m_tape` is set,
 * otherwise the Qt JSON value held in `m_tree`. Accessors test `m_tape` first, then read the node
 * or pass the call on to Qt. Tape-backed values refer to the tape by pointer and index, so the
 * tape and its text must outlive them. Reading a tape value as the wrong kind gives a zero, empty
 * or fallback result, which leaves type checks to the caller.
 */
#include "platform/json/JsonValue.h"

#include <algorithm>
#include <cstring>

namespace json {

// Integers past 2^53 may round here: 9007199254740993 becomes 9007199254740992. toInteger() gives
// the exact value.
double Value::toDouble() const
{
    if (!m_tape)
        return m_tree.toDouble();
    const Tape::Node& n = m_tape->node(m_index);
    if (n.kind == Tape::Kind::integer)
        return double(n.number.integer);
    return n.kind == Tape::Kind::real ? n.number.real : 0.0;
}

qint64 Value::toInteger(qint64 fallback) const
{
    if (!m_tape)
        return m_tree.toInteger(fallback);
    // A real number of the tape never has a whole value in range: those are
    // held as integers.
    const Tape::Node& n = m_tape->node(m_index);
    return n.kind == Tape::Kind::integer ? n.number.integer : fallback;
}

QString Value::toString() const
{
    if (!m_tape)
        return m_tree.toString();
    return kind() == Tape::Kind::string ? m_tape->text(m_index) : QString();
}

Object Value::toObject() const
{
    if (!m_tape)
        return Object(m_tree.toObject());
    return kind() == Tape::Kind::object ? Object(*m_tape, m_index) : Object();
}

Array Value::toArray() const
{
    if (!m_tape)
        return Array(m_tree.toArray());
    return kind() == Tape::Kind::array ? Array(*m_tape, m_index) : Array();
}

// Succeeds only where the raw bytes equal the string's text: flags of 0 mean ASCII without
// escapes. On false `text` is left alone. The view points into the parsed text and lives no longer
// than it.
bool Value::plainText(std::string_view& text) const
{
    if (!m_tape || kind() != Tape::Kind::string || m_tape->node(m_index).flags != 0)
        return false;
    text = m_tape->rawText(m_index);
    return true;
}

// Rebuilds a Qt tree by recursion; for a tape the depth is bounded by Tape::maximumDepth.
QJsonValue Value::toJsonValue() const
{
    if (!m_tape)
        return m_tree;
    const Tape::Node& n = m_tape->node(m_index);
    switch (n.kind) {
    case Tape::Kind::null:
        return QJsonValue(QJsonValue::Null);
    case Tape::Kind::boolFalse:
        return false;
    case Tape::Kind::boolTrue:
        return true;
    case Tape::Kind::integer:
        return QJsonValue(qint64(n.number.integer));
    case Tape::Kind::real:
        return n.number.real;
    case Tape::Kind::string:
        return m_tape->text(m_index);
    case Tape::Kind::array: {
        QJsonArray array;
        for (const Value element : toArray())
            array.append(element.toJsonValue());
        return array;
    }
    case Tape::Kind::object: {
        QJsonObject object;
        for (const auto& [key, member] : toObject().members())
            object.insert(key, member.toJsonValue());
        return object;
    }
    }
    return QJsonValue(QJsonValue::Undefined);
}

Value Object::find(std::string_view key) const
{
    const Tape::Node& object = m_tape->node(m_index);
    const bool sorted = object.flags & Tape::keysSorted;
    const std::uint64_t prefix = Tape::keyPrefix(key);
    // The parser has refused objects with a key twice, so the first match
    // is the only one; in a sorted object a greater key ends the search.
    // Keys are told apart by their first eight bytes as one number, and
    // only keys longer than that by their text.
    for (std::uint32_t i = m_index + 1; i < object.second; i = m_tape->after(i + 1)) {
        const Tape::Node& candidate = m_tape->node(i);
        if (candidate.number.keyPrefix == prefix) {
            // Up to eight bytes the prefix holds the whole key, so equal prefix and length settle
            // it. The length is still needed because short keys are padded with zeros.
            // "identifier" and "identifies" share the prefix "identifi" and the length 10, so
            // there the text decides.
            if (candidate.second == key.size() && (key.size() <= 8 || m_tape->rawText(i) == key))
                return Value(*m_tape, i + 1);
            if (sorted && key < m_tape->rawText(i))
                break;
        } else if (sorted && prefix < candidate.number.keyPrefix) {
            break;
        }
    }
    return Value();
}

// The key's bytes are compared with the tape's UTF-8 as they stand, which suits ASCII keys; the
// QString overload converts first.
Value Object::value(QLatin1String key) const
{
    if (!m_tape)
        return Value(m_tree.value(key));
    return find(std::string_view(key.data(), size_t(key.size())));
}

Value Object::value(const QString& key) const
{
    if (!m_tape)
        return Value(m_tree.value(key));
    const QByteArray utf8 = key.toUtf8();
    return find(std::string_view(utf8.constData(), size_t(utf8.size())));
}

qsizetype Object::size() const
{
    return m_tape ? qsizetype(m_tape->node(m_index).first) : m_tree.size();
}

std::vector<std::pair<QString, Value>> Object::members() const
{
    std::vector<std::pair<QString, Value>> result;
    if (!m_tape) {
        result.reserve(size_t(m_tree.size()));
        for (auto it = m_tree.begin(); it != m_tree.end(); ++it)
            result.emplace_back(it.key(), Value(it.value()));
        return result;
    }
    const Tape::Node& object = m_tape->node(m_index);
    std::vector<std::uint32_t> keys;
    keys.reserve(object.first);
    for (std::uint32_t i = m_index + 1; i < object.second; i = m_tape->after(i + 1))
        keys.push_back(i);
    // Sorted by raw bytes so the order does not depend on how the text was written; sameJson()
    // pairs members by position and relies on it.
    if (!(object.flags & Tape::keysSorted))
        std::sort(keys.begin(), keys.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return m_tape->rawText(a) < m_tape->rawText(b); });
    result.reserve(keys.size());
    for (const std::uint32_t key : keys)
        result.emplace_back(m_tape->text(key), Value(*m_tape, key + 1));
    return result;
}

// Deep comparison that works across sources, a tape value against a Qt one included. Members are
// compared in key order, so {"a":1,"b":2} equals {"b":2,"a":1}, while array order matters.
bool sameJson(const Value& a, const Value& b)
{
    if (a.isUndefined() != b.isUndefined() || a.isNull() != b.isNull() || a.isBool() != b.isBool()
        || a.isDouble() != b.isDouble() || a.isString() != b.isString() || a.isArray() != b.isArray()
        || a.isObject() != b.isObject())
        return false;
    if (a.isBool())
        return a.toBool() == b.toBool();
    if (a.isDouble()) {
        const double x = a.toDouble(), y = b.toDouble();
        // Comparing bytes keeps 0.0 and -0.0 apart. The integers are compared too, since
        // 9007199254740992 and 9007199254740993 give the same double; two fallbacks tell a held 0
        // or 1 from a value that is no 64-bit integer.
        return std::memcmp(&x, &y, sizeof x) == 0 && a.toInteger(0) == b.toInteger(0)
            && a.toInteger(1) == b.toInteger(1);
    }
    if (a.isString())
        return a.toString() == b.toString();
    if (a.isArray()) {
        const Array x = a.toArray(), y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (!sameJson(*i, *j))
                return false;
        }
        return true;
    }
    if (a.isObject()) {
        const auto x = a.toObject().members(), y = b.toObject().members();
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (x[i].first != y[i].first || !sameJson(x[i].second, y[i].second))
                return false;
        }
    }
    // Two nulls or two undefined values also end here, having nothing beyond their kind to
    // compare.
    return true;
}

qsizetype Array::size() const
{
    return m_tape ? qsizetype(m_tape->node(m_index).first) : m_tree.size();
}

} // namespace json
