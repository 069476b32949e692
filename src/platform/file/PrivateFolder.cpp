/*
 * Creates folders with mode 0700 and replaces files through a temporary one, using system calls
 * directly so that modes and link handling are under control. ensurePrivateFolder first makes what
 * is missing, then checks owner and mode on an open descriptor, and returns its failures as text.
 * The other two functions throw FileError instead. writePrivateFile writes, syncs and closes the
 * temporary file before renaming it, an order that keeps unfinished data from appearing under the
 * final name.
 */
#include "platform/file/PrivateFolder.h"

#include "platform/file/AtomicFile.h"
#include "platform/file/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates the folder and any missing folder above it, each with `mode`;
// a folder that exists already (or appears meanwhile) is fine here.
std::optional<QString> makeFolders(const QString& path, mode_t mode)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), mode) == 0 || errno == EEXIST)
        return std::nullopt;
    // ENOENT means a folder above is missing, which the recursion can mend; other errors are
    // final. For "/a/b/c" with just "/a" present, the call for "/a/b" succeeds first, then "c" is
    // tried again below.
    if (errno != ENOENT)
        return QStringLiteral("The folder \"%1\" could not be created: %2").arg(path, systemReason(errno));
    const QString parent = QFileInfo(path).path();
    // The root is its own parent, so the recursion ends here.
    if (parent == path)
        return QStringLiteral("The folder \"%1\" could not be created.").arg(path);
    if (auto failure = makeFolders(parent, mode))
        return failure;
    if (::mkdir(native.constData(), mode) == 0 || errno == EEXIST)
        return std::nullopt;
    return QStringLiteral("The folder \"%1\" could not be created: %2").arg(path, systemReason(errno));
}

} // namespace

std::optional<QString> ensurePrivateFolder(const QString& givenPath)
{
    if (!QDir::isAbsolutePath(givenPath))
        return QStringLiteral("The folder \"%1\" is not an absolute path.").arg(givenPath);
    // Also drops a trailing slash, with which the system would follow a link at the end of the
    // path in spite of O_NOFOLLOW.
    const QString path = QDir::cleanPath(givenPath);
    if (auto failure = makeFolders(path, S_IRWXU))
        return failure;

    // One open descriptor for the checks and the mode change, so that what is
    // checked is what is changed; O_NOFOLLOW refuses a symbolic link.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return QStringLiteral("\"%1\" is not a folder (it is a file or a symbolic link).").arg(path);
        return QStringLiteral("The folder \"%1\" could not be opened: %2").arg(path, systemReason(errno));
    }
    // The first failing check gives the reason, and ownership is settled before the mode is
    // touched. The mask takes in the set-id and sticky bits, so 0755 and 02700 are both set to
    // 0700, while a folder already at 0700 is left alone.
    struct stat info {};
    std::optional<QString> failure;
    if (::fstat(fd, &info) != 0)
        failure = QStringLiteral("The folder \"%1\" could not be examined: %2").arg(path, systemReason(errno));
    else if (info.st_uid != ::geteuid())
        failure = QStringLiteral("The folder \"%1\" belongs to another user.").arg(path);
    else if ((info.st_mode & 07777) != S_IRWXU && ::fchmod(fd, S_IRWXU) != 0)
        failure = QStringLiteral("The folder \"%1\" could not be made private: %2").arg(path, systemReason(errno));
    ::close(fd);
    return failure;
}

QString makeFreshPrivateFolder(const QString& prefix)
{
    if (!QDir::isAbsolutePath(prefix)) {
        throw FileError(prefix, QFileDevice::WriteError, QStringLiteral("It is not an absolute path."),
                        FileError::Operation::createFolder);
    }
    // mkdtemp makes the folder with mode 0700 under a name nobody had.
    QByteArray name = QFile::encodeName(prefix) + "XXXXXX";
    // Replaces the six X's in the buffer, which then holds the real name. Folders above the prefix
    // are not created here.
    if (!::mkdtemp(name.data()))
        throw FileError(prefix, QFileDevice::WriteError, systemReason(errno), FileError::Operation::createFolder);
    return QFile::decodeName(name);
}

void writePrivateFile(const QString& path, const QByteArray& data)
{
    ignoreFileSizeSignal();
    // mkstemp makes a new file with O_EXCL, so neither a link nor a file
    // prepared under the temporary name is ever opened.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    // Takes the error as a value, so errno is read before close and unlink can change it. When no
    // temporary file was made, there is nothing to remove.
    const auto fail = [&](int error) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.constData());
        }
        throw FileError(path, QFileDevice::WriteError, systemReason(error), FileError::Operation::write);
    };
    if (fd < 0)
        fail(errno);

    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so it is reported as EIO rather than tried forever.
        if (written <= 0)
            fail(written < 0 ? errno : EIO);
        // A short write moves on by what was taken: 4096 of 10000 bytes leaves 5904 for the next
        // turn.
        next += written;
        left -= written;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on a file with missing content.
    if (::fsync(fd) != 0)
        fail(errno);
    // From here on failures are handled without fail(), which would close the descriptor a second
    // time.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw FileError(path, QFileDevice::WriteError, systemReason(error), FileError::Operation::write);
    }
    // Replaces the old file in one step, so a reader finds either the old content or the new.
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw FileError(path, QFileDevice::WriteError, systemReason(error), FileError::Operation::write);
    }
}

} // namespace files
