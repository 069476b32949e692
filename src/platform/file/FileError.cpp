/*
 * Builds the error that file operations throw and reads whole files into memory, with or without a
 * size bound. The error composes its message at construction, from the path's last part, the
 * operation and the system's reason. The bounded read examines the name, opens it, examines the
 * opened file again and then reads with a buffer that grows up to one byte past the bound. A wrong
 * kind of file or too large a size comes back as a status, while system failures are thrown.
 */
#include "platform/file/FileError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileError::FileError(QString path, QFileDevice::FileError error, QString reason, Operation operation)
    : m_path(std::move(path)), m_error(error), m_reason(std::move(reason)), m_operation(operation)
{
    // Composed now because what() is noexcept and returns a pointer, which needs a string that
    // lives as long as the exception.
    m_what = description().toStdString();
}

QString FileError::description() const
{
    const QString name = QFileInfo(m_path).fileName();
    switch (m_operation) {
    case Operation::read:
        // Leaves the switch for the read message at the end.
        break;
    case Operation::write:
        // Both values go into one arg call: with chained calls, a "%2" inside a file name would be
        // taken for the place of the reason.
        return QCoreApplication::translate("FileError", "The file \"%1\" could not be saved: %2").arg(name, m_reason);
    case Operation::copy:
        return QCoreApplication::translate("FileError", "The file \"%1\" could not be copied: %2").arg(name, m_reason);
    case Operation::createFolder:
        return QCoreApplication::translate("FileError", "The folder \"%1\" could not be created: %2")
            .arg(name, m_reason);
    }
    return QCoreApplication::translate("FileError", "The file \"%1\" could not be read: %2").arg(name, m_reason);
}

const char* FileError::what() const noexcept
{
    return m_what.c_str();
}

namespace files {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.error(), file.errorString());
    QByteArray content = file.readAll();
    // QFile::readAll() returns what it got even after a failure, so the error state tells a
    // cut-short read from a complete one.
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, file.error(), file.errorString());
    return content;
}

BoundedRead readRegularFile(const QString& path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    const auto fail = [&](int error) {
        return FileError(path, QFileDevice::OpenError, QString::fromLocal8Bit(std::strerror(error)));
    };
    // Asked before opening: opening a pipe for reading waits for a writer.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        throw fail(errno);
    if (!S_ISREG(info.st_mode))
        return {BoundedRead::Status::notRegularFile, {}};
    if (info.st_size > maxBytes)
        return {BoundedRead::Status::tooLarge, {}};

    // Something else may have taken the name meanwhile: the open never waits
    // and what was opened is asked again.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw fail(errno);
    BoundedRead result;
    if (::fstat(fd, &info) != 0) {
        // Kept before close, which may change errno.
        const int error = errno;
        ::close(fd);
        throw fail(error);
    }
    if (!S_ISREG(info.st_mode))
        result.status = BoundedRead::Status::notRegularFile;
    else if (info.st_size > maxBytes)
        result.status = BoundedRead::Status::tooLarge;
    if (result.status != BoundedRead::Status::read) {
        ::close(fd);
        return result;
    }

    // The file may still grow while it is read: the buffer has room for one
    // byte beyond what stat saw, and reading past the bound stops at once.
    QByteArray& content = result.content;
    // For 100 bytes the buffer holds 101: the first read can take 100 and the next returns 0,
    // which confirms the end without growing the buffer. An empty file gets one byte of room.
    content.resize(qsizetype(info.st_size + 1));
    qint64 total = 0;
    for (;;) {
        if (total == content.size()) {
            if (total > maxBytes)
                break;
            // At least doubles, by 64 KiB or more, but stops at one byte past the bound: 101 bytes
            // grow to 65637 if maxBytes allows it.
            content.resize(qsizetype(std::min<qint64>(maxBytes + 1, total + std::max<qint64>(total, 65536))));
        }
        const ssize_t got = ::read(fd, content.data() + total, size_t(content.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw FileError(path, QFileDevice::ReadError, QString::fromLocal8Bit(std::strerror(error)));
        }
        if (got == 0)
            break;
        total += got;
    }
    ::close(fd);
    // The extra byte is the proof of excess. With maxBytes 10, a file that grew from 10 to 12
    // bytes is read up to 11 and reported as too large, without its content.
    if (total > maxBytes)
        return {BoundedRead::Status::tooLarge, {}};
    content.truncate(qsizetype(total));
    return result;
}

} // namespace files
