#pragma once

// The capture devices of this machine, found through FFmpeg's device
// inputs, and the one way to open one: only the device formats below, and
// only devices that discovery lists. Files, URLs and generated sources are
// never opened here (tests bring their own).

#include <QString>

#include <vector>

struct AVFormatContext;

namespace capture {

struct CaptureDevice {
    // What the device input is opened with: "/dev/video0", a Pulse source
    // name, an ALSA device.
    QString id;
    // The name shown to people: the camera's card, the source's description.
    QString name;
    // "v4l2", "pulse", "alsa".
    QString format;

    bool operator==(const CaptureDevice&) const = default;
};

// Cameras: Video4Linux devices that capture.
std::vector<CaptureDevice> listCameras();
// Microphones: Pulse sources (PipeWire serves them too) without the
// monitors of outputs; else ALSA capture devices.
std::vector<CaptureDevice> listMicrophones();
// The Pulse monitor of the default output, what the computer plays; none
// without a sound server.
std::vector<CaptureDevice> listOutputMonitors();

// Why a device could not be opened.
struct CaptureOpenError {
    QString description;
    // The system's error number when the device refused (EACCES: access).
    int code = 0;
    // The device opened but gives nothing of the kind asked for.
    bool noStream = false;
};
// Opens the device for reading with the given FFmpeg options. Throws
// CaptureOpenError when the format is not one of the device inputs above,
// discovery does not list the device (for x11grab: it is not the display
// this program draws on) or it cannot be opened. The caller owns the result.
AVFormatContext* openCaptureDevice(const CaptureDevice& device,
                                   const std::vector<std::pair<QString, QString>>& options);

// FFmpeg's text for an error code.
QString deviceErrorText(int code);

// The X display this program draws on, for x11grab ("" when it draws on
// none: offscreen, Wayland).
QString x11DisplayName();

} // namespace capture
