#pragma once

// The one error that every reader of stored JSON throws: a required key is
// missing, a value has the wrong JSON type, or a value is not acceptable.

#include <QString>
#include <QStringList>

#include <exception>
#include <string>

class DecodeError : public std::exception {
public:
    enum class Kind { KeyNotFound, TypeMismatch, DataCorrupted };

    DecodeError(Kind kind, QString message, QStringList codingPath = {});

    static DecodeError keyNotFound(const QString& key);
    static DecodeError typeMismatch(const QString& expected);
    static DecodeError dataCorrupted(const QString& message);

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    // Keys and array indices from the outermost value down to the failing one.
    const QStringList& codingPath() const { return m_codingPath; }

    // The same error one level further out: `component` goes in front of the path.
    DecodeError prefixed(const QString& component) const;

    // A user-facing sentence naming what went wrong and where.
    QString description() const;
    const char* what() const noexcept override;

private:
    Kind m_kind;
    QString m_message;
    QStringList m_codingPath;
    std::string m_what;
};
