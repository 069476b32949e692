#pragma once

// The file a movie is written into, reached through its descriptor only, so
// that nothing put in its place by name while it is written is ever written,
// read or removed. Either a new file made at its final path (a recording,
// which keeps what was written when the program dies), or a file that takes
// its name only once it is complete (an export): unnamed in the
// destination's folder (O_TMPFILE) until then, so that a killed export
// leaves nothing behind; where the folder's filesystem has no unnamed files,
// a hidden temporary name that carries this process's id, so that the next
// export into that folder can tell an abandoned one and remove it.

#include <QString>

#include <memory>
#include <optional>

#include <sys/types.h>

struct AVDictionary;
struct AVFormatContext;
struct AVIOContext;

namespace media {

class MovieOutputFile {
public:
    // Whether the unnamed road is taken where the folder supports it; tests
    // force the named one.
    enum class UnnamedFiles { whereSupported, never };

    // A new regular file at the absolute path `path`, where nothing may
    // exist yet. Throws MediaError(unwritable).
    static std::unique_ptr<MovieOutputFile> createAt(const QString& path);
    // A file that becomes `destination` (an absolute path) at place().
    // First removes the temporary movies that ended processes left in that
    // folder. Throws MediaError(unwritable).
    static std::unique_ptr<MovieOutputFile> createFor(const QString& destination,
                                                      UnnamedFiles unnamed = UnnamedFiles::whereSupported);

    // Closes the file. An unnamed one vanishes with it; a temporary named
    // one is removed; one made at its path is kept.
    ~MovieOutputFile();
    MovieOutputFile(const MovieOutputFile&) = delete;
    MovieOutputFile& operator=(const MovieOutputFile&) = delete;

    // Where the file is now: its path, its temporary name, or empty while
    // it has none.
    QString currentPath() const;
    bool isUnnamed() const { return m_unnamed; }

    // Makes the muxer `context` write into this file, through a context
    // owned here, and read it back through one of its own for a second pass
    // (the index moved to the front); it opens nothing else. 0 or a
    // negative AVERROR. The file must outlive the muxer; before the muxer is
    // freed its `pb` is to be set to null.
    int attach(AVFormatContext* context);
    // Flushes what the writing context holds and the file to the disk; the
    // first error, negative AVERROR, or 0.
    int flushToDisk();
    // Cuts the file back to `size` bytes (what is past a failed write).
    void truncate(qint64 size);

    // The complete file takes the name `destination` in the same folder,
    // replacing a file or a link there (the link itself, never what it
    // points to) in one step: whoever opens that name sees the old file or
    // the new one, never a part. Only while the file is still the one made
    // here. Afterwards it is no longer this object's to remove. The reason
    // when it fails.
    std::optional<QString> place(const QString& destination);
    // Removes the file when it is still the one made here (an unnamed one
    // needs nothing).
    void remove();

private:
    MovieOutputFile() = default;
    bool isStillOwnFile() const;
    AVIOContext* writer();
    static int writePacket(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);
    static int openSecondPass(AVFormatContext* context, AVIOContext** pb, const char* url, int flags,
                              AVDictionary** options);
    static int closeSecondPass(AVFormatContext* context, AVIOContext* pb);

    int m_fd = -1;
    QString m_path; // empty while unnamed
    bool m_unnamed = false;
    bool m_temporary = false; // m_path is a temporary name to be removed
    dev_t m_device = 0;
    ino_t m_inode = 0;
    AVIOContext* m_writer = nullptr;
};

// The hidden temporary name, in the folder of `destination`, of a movie this
// process writes for it.
QString temporaryMoviePath(const QString& destination);
// Removes, in `folder`, the temporary movies (hidden ".<name>.<pid>.<hex>.part"
// files of this user) whose process no longer runs.
void removeAbandonedTemporaryMovies(const QString& folder);

} // namespace media
