/*
 * Asks FFmpeg's device inputs what they can capture, and opens a device only after checking it.
 * The listing functions share one helper, which registers the inputs on first use and answers a
 * failed query with an empty list. Opening runs discovery again, or for x11grab compares with the
 * current display, so an entry that has gone stale since it was listed is refused before FFmpeg
 * tries it.
 */
#include "platform/capture/CaptureDevices.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <QCoreApplication>
#include <QGuiApplication>

#include <mutex>

namespace capture {

namespace {

// av_find_input_format finds the device inputs only once they are registered, so this comes before
// any lookup. The log level holds for the whole process; lesser errors then show only in returned
// codes.
void registerDevices()
{
    static std::once_flag once;
    std::call_once(once, [] {
        avdevice_register_all();
        // The devices' and encoders' notes are not for the terminal.
        av_log_set_level(AV_LOG_FATAL);
    });
}

// Empty when FFmpeg lacks the input, when the query fails and when no device is there; callers
// cannot tell these apart.
std::vector<CaptureDevice> listed(const char* format)
{
    registerDevices();
    std::vector<CaptureDevice> devices;
    const AVInputFormat* input = av_find_input_format(format);
    if (!input)
        return devices;
    AVDeviceInfoList* list = nullptr;
    if (avdevice_list_input_sources(input, nullptr, nullptr, &list) < 0 || !list)
        return devices;
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* info = list->devices[i];
        if (!info || !info->device_name)
            continue;
        const QString id = QString::fromUtf8(info->device_name);
        // A missing or empty description falls back to the id, so people still see something to
        // choose by.
        const QString name = info->device_description ? QString::fromUtf8(info->device_description) : id;
        devices.push_back({id, name.isEmpty() ? id : name, QString::fromLatin1(format)});
    }
    avdevice_free_list_devices(&list);
    return devices;
}

bool isMonitor(const CaptureDevice& device)
{
    return device.id.endsWith(QLatin1String(".monitor"));
}

} // namespace

QString deviceErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

std::vector<CaptureDevice> listCameras()
{
    return listed("video4linux2");
}

std::vector<CaptureDevice> listMicrophones()
{
    std::vector<CaptureDevice> microphones;
    for (const CaptureDevice& device : listed("pulse")) {
        if (!isMonitor(device))
            microphones.push_back(device);
    }
    // ALSA is asked also when Pulse runs but lists nothing except monitors.
    if (!microphones.empty())
        return microphones;
    return listed("alsa");
}

std::vector<CaptureDevice> listOutputMonitors()
{
    std::vector<CaptureDevice> monitors;
    for (const CaptureDevice& device : listed("pulse")) {
        if (isMonitor(device))
            monitors.push_back(device);
    }
    return monitors;
}

QString x11DisplayName()
{
    // DISPLAY alone does not tell: a Wayland session often sets it too, for XWayland.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    return qEnvironmentVariable("DISPLAY");
}

AVFormatContext* openCaptureDevice(const CaptureDevice& device,
                                   const std::vector<std::pair<QString, QString>>& options)
{
    registerDevices();
    // Only the device inputs, and only what their discovery lists.
    std::vector<CaptureDevice> known;
    const char* format = nullptr;
    if (device.format == QLatin1String("v4l2")) {
        format = "video4linux2";
        known = listCameras();
    } else if (device.format == QLatin1String("pulse")) {
        format = "pulse";
        // The unfiltered list, so that monitors of outputs can be opened as well as microphones.
        known = listed("pulse");
    } else if (device.format == QLatin1String("alsa")) {
        format = "alsa";
        known = listed("alsa");
    } else if (device.format == QLatin1String("x11grab")) {
        format = "x11grab";
    }
    // The comparison is exact: with DISPLAY ":0", the id ":0" passes and ":0.0" does not.
    const bool listedDevice =
        device.format == QLatin1String("x11grab")
            ? !device.id.isEmpty() && device.id == x11DisplayName()
            : std::any_of(known.begin(), known.end(), [&](const CaptureDevice& d) { return d.id == device.id; });
    if (!format || !listedDevice)
        throw CaptureOpenError{
            QCoreApplication::translate("CaptureDevices", "%1 is not a capture device of this computer.")
                .arg(device.id),
            0};
    const AVInputFormat* input = av_find_input_format(format);
    if (!input)
        throw CaptureOpenError{
            QCoreApplication::translate("CaptureDevices", "%1 cannot be captured by this build.").arg(device.format),
            0};

    AVDictionary* dictionary = nullptr;
    for (const auto& [key, value] : options)
        av_dict_set(&dictionary, key.toUtf8().constData(), value.toUtf8().constData(), 0);
    AVFormatContext* context = nullptr;
    const int opened = avformat_open_input(&context, device.id.toUtf8().constData(), input, &dictionary);
    // Holds whatever options the input did not take; they are dropped without an error. Freed
    // before the check so that both outcomes release it.
    av_dict_free(&dictionary);
    // AVUNERROR turns FFmpeg's negative code back into the system's number: -13 becomes 13,
    // EACCES.
    if (opened < 0)
        throw CaptureOpenError{QCoreApplication::translate("CaptureDevices", "%1 could not be opened: %2")
                                   .arg(device.name, deviceErrorText(opened)),
                               AVUNERROR(opened)};
    return context;
}

} // namespace capture
