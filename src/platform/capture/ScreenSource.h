#pragma once

// What screen capture needs of the system: the displays that can be
// captured, one picture of a display, and a stream of its pictures with the
// computer's sound. One interface with a source per kind of desktop (X11,
// Wayland through the desktop portal), so that the recording itself never asks which one it runs on.

#include "platform/capture/CaptureSample.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace capture {

struct ScreenDisplay {
    // Stable for one screen across re-plugging: a hash of its name.
    quint32 id = 0;
    // The screen's name as the desktop gives it; empty when it gives none.
    QString name;
    // The size in logical pixels (points).
    int width = 0;
    int height = 0;
    // Where the display lies on the desktop, in device pixels.
    QRect pixels;

    bool operator==(const ScreenDisplay&) const = default;
};

struct ScreenStreamConfiguration {
    // Pictures are scaled to this size.
    QSize size;
    int framesPerSecond = 30;
    bool showsCursor = true;
    bool capturesSound = true;
    // Windows to leave out of the picture, where the desktop can.
    std::vector<quint32> excludedWindows;
};

// A running capture of one display. Samples arrive on the source's threads.
class ScreenStream {
public:
    using Sink = std::function<void(CaptureSample&&)>;
    // The stream ended by itself, and why; from a thread of the source's.
    using Stopped = std::function<void(const QString& why)>;

    virtual ~ScreenStream() = default;
    // Whether the stream brings sound; known before it starts.
    virtual bool hasSound() const = 0;
    // Throws CaptureOpenError when capture cannot start.
    virtual void start(Sink sink, Stopped stopped) = 0;
    // Returns once no sample will be handed on any more.
    virtual void stop() = 0;
};

class ScreenSource {
public:
    virtual ~ScreenSource() = default;

    // The displays that can be captured, in the desktop's order; throws
    // CaptureOpenError when the desktop refuses to tell. GUI thread.
    virtual std::vector<ScreenDisplay> displays() = 0;
    // The identifiers of the windows on the desktop, on screen or not.
    // Throws CaptureOpenError when they cannot be had. GUI thread.
    virtual std::vector<quint32> windows() = 0;

    // The rest may block for a while: call it off the GUI thread.
    // One picture of the display at `size`, cursor shown. Throws
    // CaptureOpenError.
    virtual QImage snapshot(const ScreenDisplay& display, QSize size) = 0;
    // Opens the display's capture (and the sound, where it can: a stream
    // without sound is no failure). Throws CaptureOpenError.
    virtual std::unique_ptr<ScreenStream> openStream(const ScreenDisplay& display,
                                                     const ScreenStreamConfiguration& configuration) = 0;
};

// The source of the desktop this program runs on: x11grab and the sound
// server's monitor on X11; the desktop portal's screen sharing and the same
// monitor on Wayland when a portal answers; otherwise (offscreen, Wayland
// without a portal) one that lists no display.
std::unique_ptr<ScreenSource> makeSystemScreenSource();

enum class ScreenSourceKind { x11, wayland, none };
// Which source captures the desktop: X11 where Qt draws on an X display
// (`platformName` "xcb" with `display` set); the portal's where the session
// is Wayland (`platformName` "wayland", or "xcb" with `waylandDisplay` set
// and no `display`) and `portalAnswers()`, which is asked for nothing else;
// none otherwise (offscreen among them).
ScreenSourceKind chooseScreenSource(const QString& platformName, const QString& display, const QString& waylandDisplay,
                                    const std::function<bool()>& portalAnswers);

// The desktop's screens as Qt knows them, as displays. GUI thread.
std::vector<ScreenDisplay> desktopScreens();

// A display's identifier from its name: 32-bit FNV-1a of the UTF-8 bytes.
quint32 displayID(const QString& name);

} // namespace capture
