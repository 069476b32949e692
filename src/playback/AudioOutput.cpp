/*
 * Renders sound on demand for a Qt audio sink that lives on a dedicated thread, and reports how
 * much of it has been heard. Starting and stopping are handed to that thread as blocking queued
 * calls, so both return only when the work there is done, and both must be called from some other
 * thread or they would deadlock. The played time is the one value read across threads without such
 * a call; it is an atomic, refreshed on every pull and by a short timer.
 */
#include "playback/AudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <limits>

namespace {

constexpr int sampleRate = 48000;
constexpr int channelCount = 2;
// Two channels of 4-byte floats make 8 bytes a frame.
constexpr qint64 bytesPerFrame = channelCount * qint64(sizeof(float));

// The endless stream the sink pulls: every read is rendered on demand.
class PullDevice final : public QIODevice {
public:
    explicit PullDevice(AudioOutput::Render render) : m_render(std::move(render)) {}

    bool isSequential() const override { return true; }
    // The int maximum, not the qint64 one, leaves room to add the base class's count without
    // overflow.
    qint64 bytesAvailable() const override { return std::numeric_limits<int>::max() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Only whole frames are rendered: a request for 1003 bytes gives 125 frames and returns
        // 1000, and one below 8 bytes returns 0.
        const qint64 frames = maxSize / bytesPerFrame;
        if (frames <= 0)
            return 0;
        m_render(reinterpret_cast<float*>(data), frames);
        return frames * bytesPerFrame;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    AudioOutput::Render m_render;
};

// A QAudioSink living on its own thread, so that mixing and decoding never
// wait for the GUI thread and the GUI thread never waits for them.
class SinkAudioOutput final : public AudioOutput {
public:
    explicit SinkAudioOutput(QAudioDevice device) : m_device(std::move(device))
    {
        m_thread.setObjectName(QStringLiteral("qm-audio-output"));
        m_thread.start();
        // It has no parent because moveToThread refuses an object that has one.
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
    }

    ~SinkAudioOutput() override
    {
        // Must come before quit: the blocking call needs the thread's event loop still running,
        // and the sink and timer have to be destroyed on that thread.
        stop();
        m_thread.quit();
        m_thread.wait();
        delete m_context; // its thread has finished
    }

    bool start(Render render) override
    {
        stop();
        bool started = false;
        // Capturing by reference works because the call blocks until the lambda has run.
        QMetaObject::invokeMethod(
            m_context, [&] { started = startOnThread(std::move(render)); }, Qt::BlockingQueuedConnection);
        return started;
    }

    void stop() override
    {
        QMetaObject::invokeMethod(
            m_context, [this] { stopOnThread(); }, Qt::BlockingQueuedConnection);
    }

    std::chrono::nanoseconds playedTime() const override
    {
        // Relaxed order is enough, as no other data is published through this value.
        return std::chrono::microseconds(m_playedMicroseconds.load(std::memory_order_relaxed));
    }

private:
    bool startOnThread(Render render)
    {
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channelCount);
        format.setSampleFormat(QAudioFormat::Float);
        if (!m_device.isFormatSupported(format))
            return false;
        m_playedMicroseconds = 0;
        // Every pull also refreshes the heard position.
        m_source = std::make_unique<PullDevice>([this, render = std::move(render)](float* out, qint64 frames) {
            render(out, frames);
            updatePlayed();
        });
        m_source->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(m_device, format);
        m_sink->start(m_source.get());
        if (m_sink->error() != QAudio::NoError) {
            stopOnThread();
            return false;
        }
        m_poll = std::make_unique<QTimer>();
        m_poll->setTimerType(Qt::PreciseTimer);
        // With no context object the lambda runs on the thread that emits, which is m_thread,
        // where the timer was made.
        QObject::connect(m_poll.get(), &QTimer::timeout, [this] { updatePlayed(); });
        m_poll->start(4);
        return true;
    }

    void stopOnThread()
    {
        // The sink goes before the source, since it reads through a raw pointer to it.
        m_poll.reset();
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_source.reset();
        m_playedMicroseconds = 0;
    }

    void updatePlayed()
    {
        if (!m_sink)
            return;
        const qint64 buffered = qMax<qint64>(0, m_sink->bufferSize() - m_sink->bytesFree());
        // Whole frames are turned into time, multiplying before dividing to keep precision: 19200
        // buffered bytes are 2400 frames, or 50000 microseconds, so 200000 processed gives 150000
        // heard.
        const qint64 bufferedMicroseconds = buffered / bytesPerFrame * 1000000 / sampleRate;
        m_playedMicroseconds.store(qMax<qint64>(0, m_sink->processedUSecs() - bufferedMicroseconds),
                                   std::memory_order_relaxed);
    }

    QAudioDevice m_device;
    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread; what runs there is invoked through it
    // Owned and used on m_thread only.
    std::unique_ptr<PullDevice> m_source;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QTimer> m_poll;
    std::atomic<qint64> m_playedMicroseconds = 0;
};

} // namespace

std::unique_ptr<AudioOutput> makeDefaultAudioOutput()
{
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    return std::make_unique<SinkAudioOutput>(std::move(device));
}
