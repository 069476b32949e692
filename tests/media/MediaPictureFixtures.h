#pragma once

// Test support for the media-picture services: a private pool and access
// manager per test, assets over files made by the tests, and a gate that
// holds a generator on its worker until the test lets it go.

#include "model/project/MediaAsset.h"
#include "platform/media/MediaAccessManager.h"
#include "support/EventLoop.h"
#include "support/TestMedia.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace mediapicturetests {

inline MediaAsset assetAt(const QString& path, MediaKind kind, bool hasAudio = false)
{
    MediaAsset asset;
    asset.name = QStringLiteral("asset");
    asset.kind = kind;
    asset.path = path;
    asset.hasVideoTrack = kind == MediaKind::video;
    asset.hasAudioTrack = hasAudio;
    return asset;
}

// A clip of the test pattern made with the ffmpeg command; empty on failure.
inline QString testClip(const QTemporaryDir& folder, const QString& name, const QString& size, double seconds,
                        const QStringList& extra = {})
{
    const QString path = folder.filePath(name);
    const QString said = testmedia::ffmpeg(
        QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("testsrc2=size=%1:rate=25:duration=%2").arg(size).arg(seconds)}
        + extra
        + QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    EXPECT_EQ(said, QString());
    return said.isEmpty() ? path : QString();
}

// Holds every generator call that passes through it until opened.
class Gate {
public:
    Gate() = default;
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    // A test that stops early must not leave a worker waiting on a gate
    // that is gone.
    ~Gate()
    {
        open();
        while (m_inside > 0)
            std::this_thread::yield();
    }

    void pass()
    {
        ++m_inside;
        ++m_waiting;
        {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [this] { return m_open; });
        }
        --m_inside;
    }
    void open()
    {
        {
            const std::lock_guard guard(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    int waiting() const { return m_waiting; }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
    std::atomic<int> m_waiting = 0;
    std::atomic<int> m_inside = 0;
};

// What every service test needs: an event loop, its own pool and an access
// manager reaching files by path. The pool is declared first, so that it
// outlives the service a test makes with it.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        pool.setMaxThreadCount(4);
    }

    // Lets the event loop run until every task has handed back.
    void settle()
    {
        ASSERT_TRUE(runEventLoopUntil([this] { return pool.activeThreadCount() == 0; }));
        runEventLoop(std::chrono::milliseconds(20));
    }

    QThreadPool pool;
    MediaAccessManager access{BookmarkFacility::noBookmarks()};
    QTemporaryDir folder;
};

} // namespace mediapicturetests
