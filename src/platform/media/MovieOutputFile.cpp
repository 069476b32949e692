/*
 * Holds a movie's bytes behind one open descriptor and lets an FFmpeg muxer write, seek and
 * re-read them through callbacks, so no path is opened again while muxing. The file comes from
 * createAt() or createFor(), which settle whether it has a name from the start, a temporary one,
 * or none. attach() then ties the muxer to it; flushToDisk() belongs before place(), which gives
 * the final name but flushes nothing itself. The device and inode recorded for a named file are
 * compared before it is renamed or removed. Temporary names carry the process id, which a later
 * createFor() in the same folder uses to clear leftovers.
 */
#include "platform/media/MovieOutputFile.h"

#include "platform/media/MediaError.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {

namespace {

// Bytes the muxer's writes are gathered in before they reach the file.
constexpr int outputWriteBufferSize = 1 << 16;
constexpr int secondPassBufferSize = 1 << 16;

QString outputFileError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

[[noreturn]] void refuseOutputFile(const QString& path, int code)
{
    throw MediaError(MediaError::Kind::unwritable, path, outputFileError(code));
}

// Whether the filesystem or the kernel has no unnamed files, as opposed to
// a folder that cannot be written at all.
bool lacksUnnamedFiles(int code)
{
    // EISDIR belongs here because O_TMPFILE contains O_DIRECTORY: a kernel that does not know the
    // flag sees a plain attempt to open a folder for writing. Errors such as EACCES or ENOSPC are
    // left out, since a named file would fail on them as well.
    return code == EOPNOTSUPP || code == EISDIR || code == EINVAL || code == ENOSYS;
}

// Gives the unnamed file open as `fd` the name `path`; 0 or the errno.
int linkUnnamed(int fd, const QString& path)
{
    const QByteArray target = QFile::encodeName(path);
    char byDescriptor[64];
    std::snprintf(byDescriptor, sizeof byDescriptor, "/proc/self/fd/%d", fd);
    // The /proc entry is itself a symbolic link, so AT_SYMLINK_FOLLOW is what makes the new name
    // point at the open file rather than at that link. linkat never replaces an existing name; it
    // fails with EEXIST, which place() relies on.
    if (::linkat(AT_FDCWD, byDescriptor, AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int viaProc = errno;
    if (viaProc != ENOENT)
        return viaProc;
    // No /proc: the descriptor itself, which needs more rights.
    if (::linkat(fd, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno;
}

// Each reader keeps its own position because it shares the descriptor with the writing side, whose
// file offset must not move.
struct SecondPassReader {
    int fd = -1;
    int64_t position = 0;
};

int readSecondPass(void* opaque, uint8_t* buffer, int size)
{
    auto* reader = static_cast<SecondPassReader*>(opaque);
    for (;;) {
        // pread leaves the descriptor's offset alone, so reading back can alternate with
        // writePacket(). It sees only bytes already written to the descriptor, not those still in
        // the writing context's buffer.
        const ssize_t got = ::pread(reader->fd, buffer, size_t(size), reader->position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return AVERROR(errno);
        // FFmpeg expects AVERROR_EOF at the end of the data, not a count of 0.
        if (got == 0)
            return AVERROR_EOF;
        reader->position += got;
        return int(got);
    }
}

int64_t outputFileSize(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return AVERROR(errno);
    return status.st_size;
}

int64_t seekSecondPass(void* opaque, int64_t offset, int whence)
{
    auto* reader = static_cast<SecondPassReader*>(opaque);
    const int64_t size = outputFileSize(reader->fd);
    // AVSEEK_SIZE asks for the size without moving; a negative size is already an AVERROR and is
    // passed on as it is.
    if ((whence & AVSEEK_SIZE) || size < 0)
        return size;
    int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        target += reader->position;
        break;
    case SEEK_END:
        target += size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // With 1000 bytes in the file, SEEK_END and -200 give 800, while -1200 gives -200 and is
    // refused with the position unchanged. A target past the end is accepted, and the next read
    // there reports the end of the file.
    if (target < 0)
        return AVERROR(EINVAL);
    reader->position = target;
    return target;
}

} // namespace

std::unique_ptr<MovieOutputFile> MovieOutputFile::createAt(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        throw MediaError(MediaError::Kind::unwritable, path, QStringLiteral("not an absolute path"));
    std::unique_ptr<MovieOutputFile> file(new MovieOutputFile);
    // Made here, and only here, so that what is removed later is known to be ours.
    file->m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file->m_fd < 0)
        refuseOutputFile(path, errno);
    struct stat made {};
    ::fstat(file->m_fd, &made);
    file->m_device = made.st_dev;
    file->m_inode = made.st_ino;
    file->m_path = path;
    return file;
}

// Clears leftovers first, then tries an unnamed file, and falls back to a temporary name only when
// unnamed files are unsupported or not wanted. The unnamed file keeps an empty path and no
// recorded identity, as there is no name to check.
std::unique_ptr<MovieOutputFile> MovieOutputFile::createFor(const QString& destination, UnnamedFiles unnamed)
{
    if (!QDir::isAbsolutePath(destination))
        throw MediaError(MediaError::Kind::unwritable, destination, QStringLiteral("not an absolute path"));
    const QString folder = QFileInfo(destination).path();
    removeAbandonedTemporaryMovies(folder);
    if (unnamed == UnnamedFiles::whereSupported) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::unique_ptr<MovieOutputFile> file(new MovieOutputFile);
            file->m_fd = fd;
            file->m_unnamed = true;
            return file;
        }
        if (!lacksUnnamedFiles(errno))
            refuseOutputFile(destination, errno);
    }
    for (int attempt = 0;; ++attempt) {
        const QString candidate = temporaryMoviePath(destination);
        try {
            std::unique_ptr<MovieOutputFile> file = createAt(candidate);
            // Set only after createAt() succeeded; from here on the destructor removes the file
            // unless place() clears the flag.
            file->m_temporary = true;
            return file;
        } catch (const MediaError&) {
            // Only a name taken meanwhile is worth another try.
            if (attempt > 20 || !(QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()))
                throw;
        }
    }
}

MovieOutputFile::~MovieOutputFile()
{
    // The buffer is released through the context because FFmpeg may have replaced the one it was
    // given, and avio_context_free() does not free it. Nothing is flushed here: bytes still
    // buffered are lost unless flushToDisk() ran before.
    if (m_writer) {
        av_freep(&m_writer->buffer);
        avio_context_free(&m_writer);
    }
    // Removed while the descriptor is still open: that keeps the inode number from being reused,
    // so the identity check cannot match a newer file.
    if (m_temporary)
        remove();
    if (m_fd >= 0)
        ::close(m_fd);
}

QString MovieOutputFile::currentPath() const
{
    return m_path;
}

// lstat looks at the name itself, so a symbolic link put there does not count as the file even
// when it leads to it.
bool MovieOutputFile::isStillOwnFile() const
{
    struct stat now {};
    return !m_path.isEmpty() && ::lstat(QFile::encodeName(m_path).constData(), &now) == 0 && S_ISREG(now.st_mode)
        && now.st_dev == m_device && now.st_ino == m_inode;
}

int MovieOutputFile::writePacket(void* opaque, uint8_t* buffer, int size)
{
    const int fd = static_cast<MovieOutputFile*>(opaque)->m_fd;
    // write may take fewer bytes than asked: of 65536 it might take 40000, and the next round
    // offers the remaining 25536. FFmpeg gets either the full size or an error.
    for (int done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, buffer + done, size_t(size - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return AVERROR(errno);
        done += int(wrote);
    }
    return size;
}

int64_t MovieOutputFile::seek(void* opaque, int64_t offset, int whence)
{
    const int fd = static_cast<MovieOutputFile*>(opaque)->m_fd;
    if (whence & AVSEEK_SIZE)
        return outputFileSize(fd);
    const off_t to = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return to < 0 ? AVERROR(errno) : int64_t(to);
}

// Created on first use and then shared by attach() and flushToDisk(). Null means out of memory,
// and a later call tries again.
AVIOContext* MovieOutputFile::writer()
{
    if (!m_writer) {
        auto* buffer = static_cast<unsigned char*>(av_malloc(outputWriteBufferSize));
        if (!buffer)
            return nullptr;
        m_writer = avio_alloc_context(buffer, outputWriteBufferSize, 1, this, nullptr, &MovieOutputFile::writePacket,
                                      &MovieOutputFile::seek);
        if (!m_writer)
            av_free(buffer);
    }
    return m_writer;
}

int MovieOutputFile::attach(AVFormatContext* context)
{
    context->pb = writer();
    if (!context->pb)
        return AVERROR(ENOMEM);
    // Tells libavformat that `pb` belongs to the caller, so it does not close it.
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    av_freep(&context->url);
    // The context frees its url with FFmpeg's allocator, hence the copy. An unnamed file gets a
    // plain label, which is never opened: openSecondPass() ignores the url.
    context->url = av_strdup(m_path.isEmpty() ? "movie" : QFile::encodeName(m_path).constData());
    context->opaque = this;
    context->io_open = &MovieOutputFile::openSecondPass;
    context->io_close2 = &MovieOutputFile::closeSecondPass;
    return 0;
}

int MovieOutputFile::openSecondPass(AVFormatContext* context, AVIOContext** pb, const char*, int flags, AVDictionary**)
{
    // Also refuses read-write requests, as their flags include the write bit. The muxer has only
    // the one writing context.
    if (flags & AVIO_FLAG_WRITE)
        return AVERROR(EPERM);
    auto* file = static_cast<MovieOutputFile*>(context->opaque);
    auto* buffer = static_cast<unsigned char*>(av_malloc(secondPassBufferSize));
    auto* state = new SecondPassReader{file->m_fd, 0};
    *pb = buffer
            ? avio_alloc_context(buffer, secondPassBufferSize, 0, state, &readSecondPass, nullptr, &seekSecondPass)
            : nullptr;
    if (!*pb) {
        av_free(buffer);
        delete state;
        return AVERROR(ENOMEM);
    }
    return 0;
}

int MovieOutputFile::closeSecondPass(AVFormatContext*, AVIOContext* pb)
{
    if (!pb)
        return 0;
    // The reader state hangs on the context, so it goes first, while `pb` can still be read.
    delete static_cast<SecondPassReader*>(pb->opaque);
    av_freep(&pb->buffer);
    avio_context_free(&pb);
    return 0;
}

int MovieOutputFile::flushToDisk()
{
    if (m_writer) {
        // avio_flush returns nothing; a failed write, including an earlier one, shows only in the
        // context's error field. Flushing must precede fdatasync, which knows nothing of bytes
        // still in that buffer.
        avio_flush(m_writer);
        if (m_writer->error < 0)
            return m_writer->error;
    }
    if (::fdatasync(m_fd) != 0)
        return AVERROR(errno);
    return 0;
}

// Neither the descriptor's offset nor the writing context's buffer changes, so a later write
// beyond `size` would leave a gap that reads as zeros.
void MovieOutputFile::truncate(qint64 size)
{
    (void)::ftruncate(m_fd, off_t(size));
}

// A named file is renamed over the destination. An unnamed one is linked straight to it when the
// name is free, and otherwise linked to a temporary name and renamed, because a link cannot
// replace anything.
std::optional<QString> MovieOutputFile::place(const QString& destination)
{
    const QByteArray target = QFile::encodeName(destination);
    if (!m_unnamed) {
        if (!isStillOwnFile())
            return QStringLiteral("the file was replaced while it was being written");
        if (::rename(QFile::encodeName(m_path).constData(), target.constData()) != 0)
            return outputFileError(errno);
        m_path = destination;
        m_temporary = false;
        return std::nullopt;
    }
    // Nothing there yet: the name is given in one step, and never takes the
    // place of something that came meanwhile.
    struct stat existing {};
    if (::lstat(target.constData(), &existing) != 0 && errno == ENOENT) {
        const int linked = linkUnnamed(m_fd, destination);
        if (linked == 0) {
            m_unnamed = false;
            m_path = destination;
            return std::nullopt;
        }
        // EEXIST means something took the name since the lstat, so the replacing road below is
        // used instead.
        if (linked != EEXIST)
            return outputFileError(linked);
    }
    // Something to replace: a temporary name of this process's first, then
    // renamed over it. A kill in between leaves a name the next export into
    // this folder knows to remove.
    QString temporary;
    // Starts as EEXIST so that the loop runs; only a name already taken leads to another attempt,
    // up to 20.
    int linked = EEXIST;
    for (int attempt = 0; attempt < 20 && linked == EEXIST; ++attempt) {
        temporary = temporaryMoviePath(destination);
        linked = linkUnnamed(m_fd, temporary);
    }
    if (linked != 0)
        return outputFileError(linked);
    if (::rename(QFile::encodeName(temporary).constData(), target.constData()) != 0) {
        // Kept before unlink, which may overwrite errno.
        const int code = errno;
        ::unlink(QFile::encodeName(temporary).constData());
        return outputFileError(code);
    }
    m_unnamed = false;
    m_path = destination;
    return std::nullopt;
}

void MovieOutputFile::remove()
{
    if (m_unnamed || !isStillOwnFile())
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    m_temporary = false;
}

// For "/a/clip.mp4" in process 4321 the result looks like "/a/.clip.mp4.4321.0badf00d.part". The
// form must stay in step with the pattern in removeAbandonedTemporaryMovies(), or leftovers are no
// longer recognised. The length limit counts encoded bytes, since one character can take several.
QString temporaryMoviePath(const QString& destination)
{
    const QFileInfo info(destination);
    QString base = info.fileName();
    // Room for the suffix within the longest name a folder takes.
    while (QFile::encodeName(base).size() > 200)
        base.chop(1);
    return QStringLiteral("%1/.%2.%3.%4.part")
        .arg(info.path(), base)
        .arg(qint64(::getpid()))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

void removeAbandonedTemporaryMovies(const QString& folder)
{
    // The first part is greedy, so a movie name with dots and digits of its own still yields the
    // last number before the hex part: ".a.12.mp4.4321.0badf00d.part" gives 4321.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.([0-9]+)\\.[0-9a-f]{8}\\.part$"));
    const QDir directory(folder);
    const QStringList names =
        directory.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        bool isNumber = false;
        const qint64 pid = match.captured(1).toLongLong(&isNumber);
        // The range is checked before the cast to pid_t, because a narrowed number could name
        // another process, and kill treats 0 and negative values as process groups. This process's
        // own files are skipped, as they may be in use.
        if (!isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
            continue;
        // A process that runs, or that is not ours to signal, may still be writing it.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray path = QFile::encodeName(directory.filePath(name));
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

} // namespace media
