/*
 * Stands in for the screen in capture tests, with its displays, windows and failures taken from
 * one Shared block. The test keeps a pointer to that block, and the source and each stream it
 * opens hold the same one, so the test can change settings and read counters while a session owns
 * the source. Starting a stream stores its sink in the block, feed() pushes samples through that
 * sink, and stop() clears it.
 */
#pragma once

// Test support: a screen source whose displays, windows and failures the
// test sets, and whose stream the test feeds by hand.

#include "platform/capture/CaptureDevices.h"
#include "platform/capture/ScreenSource.h"

#include <mutex>

class FakeScreenSource final : public capture::ScreenSource {
public:
    struct Shared {
        std::mutex lock;
        std::vector<capture::ScreenDisplay> displays;
        std::optional<QString> refusal; // displays() throws this
        std::vector<quint32> windows;
        int windowQueries = 0;
        bool withSound = true;
        std::optional<QString> openFailure;
        std::optional<capture::ScreenStreamConfiguration> configuration;
        capture::ScreenStream::Sink sink;
        capture::ScreenStream::Stopped stopped;
        int streamsStopped = 0;
    };

    explicit FakeScreenSource(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    std::vector<capture::ScreenDisplay> displays() override
    {
        if (m_shared->refusal)
            throw capture::CaptureOpenError{*m_shared->refusal, 0};
        return m_shared->displays;
    }
    std::vector<quint32> windows() override
    {
        ++m_shared->windowQueries;
        return m_shared->windows;
    }
    QImage snapshot(const capture::ScreenDisplay&, QSize size) override
    {
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkGreen);
        return picture;
    }
    std::unique_ptr<capture::ScreenStream> openStream(const capture::ScreenDisplay&,
                                                      const capture::ScreenStreamConfiguration& configuration) override
    {
        if (m_shared->openFailure)
            throw capture::CaptureOpenError{*m_shared->openFailure, 0};
        // Recorded only once the failure check has passed, so it stays empty after a refused first
        // open.
        m_shared->configuration = configuration;
        return std::make_unique<Stream>(m_shared);
    }

    // Hands a sample to the running stream, as its capture thread would.
    static void feed(Shared& shared, capture::CaptureSample sample)
    {
        // The lock is held through the sink call, so stop() waits for a sample being delivered and
        // none follows until another start(). The mutex is not recursive: a sink must not call
        // start() or stop() on this thread. Samples fed before start() or after stop() are
        // dropped.
        const std::lock_guard lock(shared.lock);
        if (shared.sink)
            shared.sink(std::move(sample));
    }

private:
    class Stream final : public capture::ScreenStream {
    public:
        explicit Stream(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
        bool hasSound() const override { return m_shared->withSound; }
        void start(Sink sink, Stopped stopped) override
        {
            const std::lock_guard lock(m_shared->lock);
            m_shared->sink = std::move(sink);
            m_shared->stopped = std::move(stopped);
        }
        void stop() override
        {
            const std::lock_guard lock(m_shared->lock);
            m_shared->sink = nullptr;
            ++m_shared->streamsStopped;
        }

    private:
        std::shared_ptr<Shared> m_shared;
    };

    std::shared_ptr<Shared> m_shared;
};
