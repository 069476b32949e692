#pragma once

// A file could not be read: missing, not permitted, a folder, or an
// input/output failure. Carries the path and the system's reason.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <exception>
#include <string>

class FileError : public std::exception {
public:
    FileError(QString path, QFileDevice::FileError error, QString reason);

    const QString& path() const { return m_path; }
    QFileDevice::FileError error() const { return m_error; }
    const QString& reason() const { return m_reason; }

    QString description() const;
    const char* what() const noexcept override;

private:
    QString m_path;
    QFileDevice::FileError m_error;
    QString m_reason;
    std::string m_what;
};

namespace files {

// The whole content of the file at `path`. Throws FileError when it cannot be
// opened or read.
QByteArray readAll(const QString& path);

} // namespace files
