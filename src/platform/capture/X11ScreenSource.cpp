/*
 * Grabs a screen's rectangle from the X display through an FFmpeg input device, for one still
 * picture or for a running stream. Both ways build the same device and option list and differ in
 * frame rate, cursor and what receives the samples. openStream opens the picture and, if wanted,
 * the sound, and returns them as a pair that the caller starts; the two then share a sink and one
 * end notification. A still waits on a promise that the reader's callbacks settle.
 */
#include "platform/capture/X11ScreenSource.h"

#include "platform/capture/CaptureDevices.h"
#include "platform/capture/DeviceReader.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <future>

namespace capture {

namespace {

// Turns the screen's place on the X display into FFmpeg options. A 1920 × 1080 screen to the right
// of another of that width gives video_size "1920x1080", grab_x "1920" and grab_y "0".
std::vector<std::pair<QString, QString>> grabOptions(const ScreenDisplay& display, int framesPerSecond,
                                                     bool showsCursor)
{
    return {{QStringLiteral("video_size"),
             QStringLiteral("%1x%2").arg(display.pixels.width()).arg(display.pixels.height())},
            {QStringLiteral("grab_x"), QString::number(display.pixels.x())},
            {QStringLiteral("grab_y"), QString::number(display.pixels.y())},
            {QStringLiteral("framerate"), QString::number(framesPerSecond)},
            {QStringLiteral("draw_mouse"), showsCursor ? QStringLiteral("1") : QStringLiteral("0")}};
}

CaptureDevice screenDevice()
{
    return {x11DisplayName(), x11DisplayName(), QStringLiteral("x11grab")};
}

class X11ScreenStream final : public ScreenStream {
public:
    X11ScreenStream(std::unique_ptr<DeviceReader> picture, std::unique_ptr<DeviceReader> sound)
        : m_picture(std::move(picture)), m_sound(std::move(sound))
    {
    }
    ~X11ScreenStream() override { stop(); }

    bool hasSound() const override { return bool(m_sound); }
    void start(Sink sink, Stopped stopped) override
    {
        // Either input ending ends the stream, once.
        auto once = std::make_shared<std::once_flag>();
        // The flag is shared by the copies that the two readers hold, so when both end, the caller
        // hears the first reason and not the second.
        const auto ended = [once, stopped](const QString& why) { std::call_once(*once, [&] { stopped(why); }); };
        m_picture->start(sink, ended);
        if (m_sound)
            m_sound->start(sink, ended);
    }
    void stop() override
    {
        m_picture->stop();
        if (m_sound)
            m_sound->stop();
    }

private:
    std::unique_ptr<DeviceReader> m_picture;
    std::unique_ptr<DeviceReader> m_sound;
};

} // namespace

std::vector<ScreenDisplay> X11ScreenSource::displays()
{
    // Without an X display name there is nothing for x11grab to open, so no screen is offered.
    if (x11DisplayName().isEmpty())
        return {};
    return desktopScreens();
}

std::vector<quint32> X11ScreenSource::windows()
{
    std::vector<quint32> ids;
    // Covers this program's own top-level windows. winId() creates the native window if there is
    // none yet, so the call can have that effect; X11 window ids fit in 32 bits.
    for (const QWindow* window : QGuiApplication::allWindows())
        ids.push_back(quint32(window->winId()));
    return ids;
}

QImage X11ScreenSource::snapshot(const ScreenDisplay& display, QSize size)
{
    DeviceReader reader(openCaptureDevice(screenDevice(), grabOptions(display, 30, true)), DeviceReader::Kind::picture,
                        size);
    std::promise<QImage> picture;
    std::once_flag once;
    // Frames keep coming until the reader stops, but a promise takes one result: the flag lets the
    // first frame or the first failure through and drops the rest.
    reader.start(
        [&](CaptureSample&& sample) { std::call_once(once, [&] { picture.set_value(sample.image); }); },
        [&](const QString& why) {
            std::call_once(once, [&] { picture.set_exception(std::make_exception_ptr(CaptureOpenError{why, 0})); });
        });
    std::future<QImage> result = picture.get_future();
    // Blocks until one of the callbacks has run, and throws the CaptureOpenError if that was the
    // failure.
    QImage image = result.get();
    reader.stop();
    // A picture of another size is stretched to fit exactly: 1920 × 1200 asked for as 1920 × 1080
    // loses its proportions, not its edges.
    return image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::unique_ptr<ScreenStream> X11ScreenSource::openStream(const ScreenDisplay& display,
                                                          const ScreenStreamConfiguration& configuration)
{
    // Opened outside the try below: a picture that cannot be opened fails the whole call, while
    // sound that cannot be opened is left out.
    auto picture = std::make_unique<DeviceReader>(
        openCaptureDevice(screenDevice(),
                          grabOptions(display, configuration.framesPerSecond, configuration.showsCursor)),
        DeviceReader::Kind::picture, configuration.size);
    std::unique_ptr<DeviceReader> sound;
    if (configuration.capturesSound) {
        const std::vector<CaptureDevice> monitors = listOutputMonitors();
        // No sound server: the recording goes on silent.
        if (!monitors.empty()) {
            try {
                sound =
                    std::make_unique<DeviceReader>(openCaptureDevice(monitors.front(), {}), DeviceReader::Kind::sound);
            } catch (const CaptureOpenError&) {
                sound.reset();
            }
        }
    }
    return std::make_unique<X11ScreenStream>(std::move(picture), std::move(sound));
}

} // namespace capture
