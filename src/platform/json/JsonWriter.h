#pragma once

// Compact JSON text in one fixed form, so that writing an unchanged value
// always gives the same bytes: one line, object keys sorted by code point at
// every level, "/" written as "\/", non-ASCII text as UTF-8, integers as
// integers and other numbers in their shortest round-trip form.

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <exception>
#include <string>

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

namespace JsonWriter {

// The whole value as compact JSON text. Throws JsonWriteError, and returns
// nothing, when any number in it is not finite. An undefined value is
// written as null, as an array element holding one would be read back.
QByteArray write(const QJsonValue& value);

} // namespace JsonWriter
