#include "platform/file/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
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
    if (errno != ENOENT)
        return QStringLiteral("The folder \"%1\" could not be created: %2").arg(path, systemReason(errno));
    const QString parent = QFileInfo(path).path();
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

} // namespace files
