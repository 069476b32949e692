/*
 * Lends out open readers and takes them back, matching idle ones by path, track and the identity
 * `stat` gives the file. `acquire` moves an idle entry's reader into a lease, or opens a new one;
 * ending the lease passes the reader to the pool's `giveBack`, which files it as idle again. Both
 * sides share the idle list and the leased count under one mutex, and trim through `takeSurplus`,
 * which expects that mutex to be held.
 */
#include "platform/media/VideoReaderPool.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>

VideoReaderPool::VideoReaderPool(int capacity) : m_capacity(capacity)
{
    if (capacity < 1)
        throw std::invalid_argument("a reader pool holds at least one reader");
}

VideoReaderPool::~VideoReaderPool() = default;

std::optional<VideoReaderPool::FileIdentity> VideoReaderPool::identityOf(const QString& path)
{
    struct stat info {};
    // `stat` follows symbolic links, so a link pointed at another file changes the identity though
    // the path stays the same.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Seconds and nanoseconds join into one number: 5 s and 20 ns give 5000000020.
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino),
                        qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec, qint64(info.st_size)};
}

VideoReaderPool::Lease VideoReaderPool::acquire(const QString& path, int videoTrack)
{
    // Declared before any lock guard, so it is destroyed after them and the readers in it close
    // with the mutex released.
    std::vector<std::unique_ptr<VideoTrackReader>> closing;
    // Taken before opening: if the file is replaced in between, the reader carries the older
    // identity and a later `acquire` drops it.
    const std::optional<FileIdentity> identity = identityOf(path);
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_idle.end();
        for (auto it = m_idle.begin(); it != m_idle.end();) {
            if (it->path != path || it->videoTrack != videoTrack) {
                ++it;
                continue;
            }
            // A file removed or replaced since: its reader goes.
            if (!identity || it->identity != identity) {
                closing.push_back(std::move(it->reader));
                it = m_idle.erase(it);
                found = m_idle.end();
                continue;
            }
            if (found == m_idle.end() || it->lastUse > found->lastUse)
                found = it;
            ++it;
        }
        if (found != m_idle.end()) {
            std::unique_ptr<VideoTrackReader> reader = std::move(found->reader);
            m_idle.erase(found);
            ++m_leased;
            // Nothing to trim here: one reader went from idle to leased, so the total did not
            // grow.
            return Lease(this, videoTrack, std::move(reader), identity);
        }
    }
    // Opening reads the file: never under the lock. Room is made only once
    // the new reader is open, so a file that fails to open closes nothing.
    auto reader = std::make_unique<VideoTrackReader>(path, videoTrack);
    const std::lock_guard<std::mutex> guard(m_lock);
    // Counted before trimming so the new reader takes part: with capacity 16 and 16 idle, 16 + 1
    // exceeds 16 and one idle reader goes.
    ++m_leased;
    std::vector<std::unique_ptr<VideoTrackReader>> surplus = takeSurplus();
    std::move(surplus.begin(), surplus.end(), std::back_inserter(closing));
    return Lease(this, videoTrack, std::move(reader), identity);
}

int VideoReaderPool::openCount() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return int(m_idle.size()) + m_leased;
}

void VideoReaderPool::giveBack(int videoTrack, std::unique_ptr<VideoTrackReader> reader,
                               std::optional<FileIdentity> identity)
{
    // Closing frees decoder threads and buffers: done after the lock.
    std::vector<std::unique_ptr<VideoTrackReader>> closing;
    const std::lock_guard<std::mutex> guard(m_lock);
    --m_leased;
    const QString path = reader->path();
    // The clock ticks on return, so `lastUse` orders readers by when their leases ended.
    m_idle.push_back(Idle{path, videoTrack, std::move(reader), identity, ++m_clock});
    closing = takeSurplus();
}

std::vector<std::unique_ptr<VideoTrackReader>> VideoReaderPool::takeSurplus()
{
    std::vector<std::unique_ptr<VideoTrackReader>> taken;
    // Leased readers count but cannot be taken. With capacity 2 and 3 leased, nothing goes until
    // one returns; then 1 + 2 exceeds 2 and that one is taken.
    while (!m_idle.empty() && int(m_idle.size()) + m_leased > m_capacity) {
        const auto oldest = std::min_element(m_idle.begin(), m_idle.end(),
                                             [](const Idle& a, const Idle& b) { return a.lastUse < b.lastUse; });
        taken.push_back(std::move(oldest->reader));
        m_idle.erase(oldest);
    }
    return taken;
}

VideoReaderPool::Lease::Lease(VideoReaderPool* pool, int videoTrack, std::unique_ptr<VideoTrackReader> reader,
                              std::optional<FileIdentity> identity)
    : m_pool(pool), m_videoTrack(videoTrack), m_identity(identity), m_reader(std::move(reader))
{
}

VideoReaderPool::Lease::Lease(Lease&& other) noexcept
    : m_pool(std::exchange(other.m_pool, nullptr)), m_videoTrack(other.m_videoTrack), m_identity(other.m_identity),
      m_reader(std::move(other.m_reader))
{
}

VideoReaderPool::Lease& VideoReaderPool::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        // The reader held so far goes back first; overwriting it would destroy it while the pool
        // still counted it as leased.
        giveBack();
        m_pool = std::exchange(other.m_pool, nullptr);
        m_videoTrack = other.m_videoTrack;
        m_identity = other.m_identity;
        m_reader = std::move(other.m_reader);
    }
    return *this;
}

VideoReaderPool::Lease::~Lease()
{
    giveBack();
}

void VideoReaderPool::Lease::giveBack()
{
    // A moved-from lease has no pool and returns nothing. The identity handed back is the one from
    // `acquire`, not a fresh look at the file.
    if (m_pool && m_reader)
        m_pool->giveBack(m_videoTrack, std::move(m_reader), m_identity);
    m_pool = nullptr;
}
