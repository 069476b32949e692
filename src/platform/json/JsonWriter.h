#pragma once

// Compact JSON text in one fixed form, so that writing an unchanged value
// always gives the same bytes: one line, object keys sorted by code point at
// every level, "/" written as "\/", non-ASCII text as UTF-8, integers as
// integers and other numbers in their shortest round-trip form.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <exception>
#include <string>
#include <type_traits>

// The value cannot be written: it holds a number that is not finite. JSON has
// no form for NaN or infinity, and writing a stand-in would corrupt the file.
class JsonWriteError : public std::exception {
public:
    explicit JsonWriteError(double offendingValue, QStringList codingPath = {});

    double offendingValue() const { return m_value; }
    // Keys and array indices from the outermost value down to the number.
    const QStringList& codingPath() const { return m_codingPath; }

    // The same error one level further out: `component` goes in front of the path.
    JsonWriteError prefixed(const QString& component) const;

    // A user-facing sentence naming the value and where it is.
    QString description() const;
    const char* what() const noexcept override;

private:
    double m_value;
    QStringList m_codingPath;
    std::string m_what;
};

// Writes JSON text of that form as it goes, so that a value can be saved
// straight from the model without building a QJsonValue tree first. Objects
// are written with ObjectWriter, arrays with json::writeArray; the caller
// emits keys in code-point order.
class JsonStream {
public:
    JsonStream();

    void null() { m_out.append("null"); }
    void boolean(bool b) { m_out.append(b ? "true" : "false"); }
    // Whole numbers up to 2^53 as integers, others in their shortest
    // round-trip form; a number that is not finite throws JsonWriteError.
    void number(double d);
    void integer(qint64 i);
    void string(const QString& text);
    void string(QLatin1String text);
    // A whole tree, object keys sorted.
    void value(const QJsonValue& v);
    void value(const QJsonObject& o);
    void value(const QJsonArray& a);

    void put(char c) { m_out.push_back(c); }

    QByteArray bytes() const { return QByteArray(m_out.data(), qsizetype(m_out.size())); }

private:
    friend class JsonTreeWriter;
    std::string m_out;
};

// Writes one object's members. Keys must come in code-point order (checked
// in debug builds); an error in a member's value gets the key on its path.
class ObjectWriter {
public:
    explicit ObjectWriter(JsonStream& stream) : m_stream(stream) { m_stream.put('{'); }
    ~ObjectWriter() noexcept(false)
    {
        if (std::uncaught_exceptions() == m_exceptionsAtStart)
            m_stream.put('}');
    }
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    template <class T>
    ObjectWriter& member(const char* key, const T& value);

private:
    void key(const char* key);

    JsonStream& m_stream;
    const char* m_lastKey = nullptr;
    int m_exceptionsAtStart = std::uncaught_exceptions();
};

namespace json {

template <class T>
void write(JsonStream& stream, const T& value);

// Each element with json::write, in order; an error gets the index on its path.
template <class Container>
void writeArray(JsonStream& stream, const Container& items)
{
    stream.put('[');
    qsizetype index = 0;
    for (const auto& item : items) {
        if (index > 0)
            stream.put(',');
        try {
            write(stream, item);
        } catch (const JsonWriteError& error) {
            throw error.prefixed(QString::number(index));
        }
        ++index;
    }
    stream.put(']');
}

// Plain values directly; a type with a streaming writeJson() through it; any
// other type through its toJson() tree, which gives the same text.
template <class T>
void write(JsonStream& stream, const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        stream.boolean(value);
    else if constexpr (std::is_integral_v<T>)
        stream.integer(qint64(value));
    else if constexpr (std::is_floating_point_v<T>)
        stream.number(double(value));
    else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QLatin1String>)
        stream.string(value);
    else if constexpr (std::is_same_v<T,
                                      QJsonValue> || std::is_same_v<T, QJsonObject> || std::is_same_v<T, QJsonArray>)
        stream.value(value);
    else if constexpr (requires { writeJson(stream, value); })
        writeJson(stream, value);
    else if constexpr (requires { toJson(value); })
        stream.value(QJsonValue(toJson(value)));
    else
        writeArray(stream, value);
}

} // namespace json

template <class T>
ObjectWriter& ObjectWriter::member(const char* k, const T& value)
{
    key(k);
    try {
        json::write(m_stream, value);
    } catch (const JsonWriteError& error) {
        throw error.prefixed(QString::fromLatin1(k));
    }
    return *this;
}

namespace JsonWriter {

// The whole value as compact JSON text. Throws JsonWriteError, and returns
// nothing, when any number in it is not finite. An undefined value is
// written as null, as an array element holding one would be read back.
QByteArray write(const QJsonValue& value);

} // namespace JsonWriter
