/*
 * Opens a portal session and reads the shared screen from its PipeWire node, for one still picture
 * or for a running stream. openStream joins that picture with a sound reader when the
 * configuration asks for sound and a monitor can be opened; the caller then starts the pair. Both
 * inputs feed one sink and share one end notification. A still runs a short-lived stream of its
 * own and gets its first result through a promise. Either way the session comes first, since the
 * PipeWire stream is built from its descriptor and node id.
 */
#include "platform/capture/WaylandScreenSource.h"

#include "platform/capture/CaptureDevices.h"
#include "platform/capture/DeviceReader.h"
#include "platform/capture/PipeWireStream.h"

#include <QCoreApplication>

#include <future>
#include <mutex>

namespace capture {

namespace {

// The picture stream and the sound of one portal session; the session (and
// with it the PipeWire remote) outlives both.
class WaylandScreenStream final : public ScreenStream {
public:
    WaylandScreenStream(std::unique_ptr<PortalScreenCastSession> session, QSize size, int framesPerSecond,
                        std::unique_ptr<DeviceReader> sound)
        : m_session(std::move(session)),
          m_picture(m_session->pipeWireFd(), m_session->nodeId(), size, framesPerSecond), m_sound(std::move(sound))
    {
    }
    ~WaylandScreenStream() override { stop(); }

    bool hasSound() const override { return bool(m_sound); }
    void start(Sink sink, Stopped stopped) override
    {
        // Either input ending ends the stream, once.
        auto once = std::make_shared<std::once_flag>();
        // A once_flag cannot be copied, so both copies of this callback reach the same one through
        // the shared pointer. If the picture ends first, its reason is reported and a later end of
        // the sound is dropped.
        const auto ended = [once, stopped](const QString& why) { std::call_once(*once, [&] { stopped(why); }); };
        m_picture.start(
            [sink](QImage&& picture, double time) {
                CaptureSample sample;
                sample.type = CaptureSample::Type::screen;
                sample.time = time;
                sample.image = std::move(picture);
                sink(std::move(sample));
            },
            ended);
        if (m_sound) {
            try {
                m_sound->start(sink, ended);
            } catch (...) {
                // The picture already runs at this point, so it is stopped before the exception
                // goes on to the caller.
                m_picture.stop();
                throw;
            }
        }
    }
    void stop() override
    {
        m_picture.stop();
        if (m_sound)
            m_sound->stop();
    }

private:
    // Declared before m_picture, whose constructor reads the descriptor and node id from it;
    // members are destroyed in reverse order, so the session goes last.
    std::unique_ptr<PortalScreenCastSession> m_session;
    PipeWireScreenStream m_picture;
    std::unique_ptr<DeviceReader> m_sound;
};

// What the computer plays, where a sound server offers it; none otherwise.
std::unique_ptr<DeviceReader> outputMonitorReader()
{
    const std::vector<CaptureDevice> monitors = listOutputMonitors();
    if (monitors.empty())
        return nullptr;
    try {
        return std::make_unique<DeviceReader>(openCaptureDevice(monitors.front(), {}), DeviceReader::Kind::sound);
    } catch (const CaptureOpenError&) {
        // A monitor that cannot be opened counts as no sound; other exceptions still reach the
        // caller.
        return nullptr;
    }
}

} // namespace

WaylandScreenSource::WaylandScreenSource(PortalScreenCast portal) : m_portal(std::move(portal))
{
}

std::vector<ScreenDisplay> WaylandScreenSource::displays()
{
    return desktopScreens();
}

std::vector<quint32> WaylandScreenSource::windows()
{
    return {};
}

QImage WaylandScreenSource::snapshot(const ScreenDisplay& display, QSize size)
{
    // The monitor the user picks in the portal's dialog; our display's size
    // only shapes the picture.
    (void)display;
    std::unique_ptr<PortalScreenCastSession> session = m_portal.open();
    PipeWireScreenStream stream(session->pipeWireFd(), session->nodeId(), size, 30);
    std::promise<QImage> picture;
    std::once_flag once;
    // The first picture or the first failure settles the promise. Without the flag, the next frame
    // would set it again, which throws std::future_error.
    stream.start(
        [&](QImage&& image, double) { std::call_once(once, [&] { picture.set_value(std::move(image)); }); },
        [&](const QString& why) {
            std::call_once(once, [&] { picture.set_exception(std::make_exception_ptr(CaptureOpenError{why, 0})); });
        });
    std::future<QImage> result = picture.get_future();
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // The callbacks refer to the local promise and flag, which are destroyed before the
        // stream, so the stream is stopped before leaving.
        stream.stop();
        throw CaptureOpenError{QCoreApplication::translate("WaylandScreenSource", "The screen sent no picture."), 0};
    }
    stream.stop();
    // Rethrows the CaptureOpenError if the stream ended before a picture came.
    return result.get();
}

std::unique_ptr<ScreenStream> WaylandScreenSource::openStream(const ScreenDisplay& display,
                                                              const ScreenStreamConfiguration& configuration)
{
    (void)display;
    // The portal's dialog confirms the monitor here.
    std::unique_ptr<PortalScreenCastSession> session = m_portal.open();
    std::unique_ptr<DeviceReader> sound = configuration.capturesSound ? outputMonitorReader() : nullptr;
    return std::make_unique<WaylandScreenStream>(std::move(session), configuration.size, configuration.framesPerSecond,
                                                 std::move(sound));
}

} // namespace capture
