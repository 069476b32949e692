#pragma once

// A bounded set of open video track readers, keyed by file and track, so that
// many clips can be read without holding a file open for each of them. A
// reader is handed out to one holder at a time through a lease and comes back
// to the pool when the lease ends; the least recently used idle readers are
// closed beyond the pool's capacity. An idle reader whose file has since
// been removed or replaced is closed rather than lent again: an open file
// would go on giving the old pictures. Thread-safe; the pool must outlive
// its leases.

#include "platform/media/VideoTrackReader.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class VideoReaderPool {
public:
    // The number of readers kept open when the pool chooses the default.
    static constexpr int defaultCapacity = 16;

    explicit VideoReaderPool(int capacity = defaultCapacity);
    ~VideoReaderPool();
    VideoReaderPool(const VideoReaderPool&) = delete;
    VideoReaderPool& operator=(const VideoReaderPool&) = delete;

    // Which file a path named when a reader opened it.
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 modified = 0; // nanoseconds
        qint64 size = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    // The exclusive use of one reader until it is destroyed.
    class Lease {
    public:
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        ~Lease();

        VideoTrackReader& operator*() const { return *m_reader; }
        VideoTrackReader* operator->() const { return m_reader.get(); }

    private:
        friend class VideoReaderPool;
        Lease(VideoReaderPool* pool, int videoTrack, std::unique_ptr<VideoTrackReader> reader,
              std::optional<FileIdentity> identity);
        void giveBack();

        VideoReaderPool* m_pool = nullptr;
        int m_videoTrack = 0;
        std::optional<FileIdentity> m_identity;
        std::unique_ptr<VideoTrackReader> m_reader;
    };

    // An idle reader of the track, or a newly opened one when none is idle
    // (closing the least recently used idle readers to make room). Throws
    // MediaError as VideoTrackReader's constructor does. When every open
    // reader is leased the pool opens one more, and closes the surplus as
    // leases end, rather than make the caller wait for another thread.
    Lease acquire(const QString& path, int videoTrack = 0);

    // The readers open now, idle or leased.
    int openCount() const;
    int capacity() const { return m_capacity; }

private:
    struct Idle {
        QString path;
        int videoTrack = 0;
        std::unique_ptr<VideoTrackReader> reader;
        std::optional<FileIdentity> identity;
        quint64 lastUse = 0;
    };

    // The file at `path` now; none when it cannot be looked at.
    static std::optional<FileIdentity> identityOf(const QString& path);
    void giveBack(int videoTrack, std::unique_ptr<VideoTrackReader> reader, std::optional<FileIdentity> identity);
    // Takes idle readers beyond the capacity out of the pool, the least
    // recently used first, for the caller to close outside the lock.
    std::vector<std::unique_ptr<VideoTrackReader>> takeSurplus();

    const int m_capacity;
    mutable std::mutex m_lock;
    std::vector<Idle> m_idle;
    int m_leased = 0;
    quint64 m_clock = 0;
};
