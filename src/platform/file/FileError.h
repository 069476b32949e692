#pragma once

// A file could not be read (missing, not permitted, a folder, or an
// input/output failure), or could not be written, copied or made as a
// folder. Carries the path, what was being done and the system's reason.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <exception>
#include <string>

class FileError : public std::exception {
public:
    enum class Operation { read, write, copy, createFolder };

    FileError(QString path, QFileDevice::FileError error, QString reason, Operation operation = Operation::read);

    const QString& path() const { return m_path; }
    QFileDevice::FileError error() const { return m_error; }
    const QString& reason() const { return m_reason; }
    Operation operation() const { return m_operation; }

    QString description() const;
    const char* what() const noexcept override;

private:
    QString m_path;
    QFileDevice::FileError m_error;
    QString m_reason;
    Operation m_operation;
    std::string m_what;
};

namespace files {

// The whole content of the file at `path`. Throws FileError when it cannot be
// opened or read.
QByteArray readAll(const QString& path);

// The whole content of a file that is read into memory in one piece, when
// it is a regular file (a symbolic link to one counts) of at most `maxBytes`.
// Anything else is never read: a folder, a device or a socket is refused
// from its metadata, and a pipe is never opened in a way that could wait.
struct BoundedRead {
    enum class Status { read, notRegularFile, tooLarge };
    Status status = Status::read;
    QByteArray content; // empty unless read
};
// Throws FileError when the item cannot be examined, opened or read (it is
// missing, or not permitted).
BoundedRead readRegularFile(const QString& path, qint64 maxBytes);

} // namespace files
