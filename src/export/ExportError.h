#pragma once

// Why an export did not produce its file; the description is what the user
// is shown for the failed job.

#include <QString>

#include <exception>
#include <string>

class ExportError : public std::exception {
public:
    enum class Kind { readerFailed, writerFailed, nothingToRender, cancelled };

    static ExportError readerFailed(const QString& message) { return ExportError(Kind::readerFailed, message); }
    static ExportError writerFailed(const QString& message) { return ExportError(Kind::writerFailed, message); }
    static ExportError nothingToRender() { return ExportError(Kind::nothingToRender, {}); }
    static ExportError cancelled() { return ExportError(Kind::cancelled, {}); }

    Kind kind() const { return m_kind; }
    // The payload of readerFailed and writerFailed; empty for the others.
    const QString& message() const { return m_message; }
    QString description() const;
    const char* what() const noexcept override { return m_what.c_str(); }

    bool operator==(const ExportError& other) const { return m_kind == other.m_kind && m_message == other.m_message; }

private:
    ExportError(Kind kind, QString message);

    Kind m_kind;
    QString m_message;
    std::string m_what;
};
