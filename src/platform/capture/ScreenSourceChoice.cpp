#include "platform/capture/CaptureDevices.h"
#include "platform/capture/PortalScreenCast.h"
#include "platform/capture/ScreenSource.h"
#include "platform/capture/WaylandScreenSource.h"
#include "platform/capture/X11ScreenSource.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace capture {

namespace {

// A source that lists nothing: no desktop this program can capture.
class NoScreenSource final : public ScreenSource {
public:
    // An empty list rather than an exception, so a desktop without capture looks like one with no
    // displays.
    std::vector<ScreenDisplay> displays() override { return {}; }
    std::vector<quint32> windows() override { return {}; }
    QImage snapshot(const ScreenDisplay&, QSize) override { throw CaptureOpenError{noDisplay(), 0}; }
    std::unique_ptr<ScreenStream> openStream(const ScreenDisplay&, const ScreenStreamConfiguration&) override
    {
        throw CaptureOpenError{noDisplay(), 0};
    }

private:
    static QString noDisplay()
    {
        return QCoreApplication::translate("ScreenSource", "No display is available to capture.");
    }
};

} // namespace

quint32 displayID(const QString& name)
{
    quint32 hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        // The cast keeps bytes above 127 from being sign-extended, which would flip the hash's
        // upper bits where char is signed. An empty name returns the starting value.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

std::vector<ScreenDisplay> desktopScreens()
{
    std::vector<ScreenDisplay> displays;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        // Width and height stay logical while the rectangle is scaled: a width of 1280 at ratio
        // 1.5 gives 1920 device pixels.
        displays.push_back({displayID(screen->name()), screen->name(), geometry.width(), geometry.height(),
                            QRect(QPoint(qRound(geometry.x() * ratio), qRound(geometry.y() * ratio)),
                                  QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)))});
    }
    return displays;
}

ScreenSourceKind chooseScreenSource(const QString& platformName, const QString& display, const QString& waylandDisplay,
                                    const std::function<bool()>& portalAnswers)
{
    // Tested first, so xcb with both display variables set counts as X11.
    if (platformName == QLatin1String("xcb") && !display.isEmpty())
        return ScreenSourceKind::x11;
    // A Wayland session: Qt draws there, or xcb was asked for where only a
    // Wayland display is offered. Offscreen draws on no desktop at all.
    const bool wayland = platformName == QLatin1String("wayland")
                      || (platformName == QLatin1String("xcb") && !waylandDisplay.isEmpty() && display.isEmpty());
    // The portal comes last because asking it can block on the bus; an empty function counts as
    // no.
    if (wayland && portalAnswers && portalAnswers())
        return ScreenSourceKind::wayland;
    return ScreenSourceKind::none;
}

std::unique_ptr<ScreenSource> makeSystemScreenSource()
{
    switch (chooseScreenSource(QGuiApplication::platformName(), qEnvironmentVariable("DISPLAY"),
                               qEnvironmentVariable("WAYLAND_DISPLAY"),
                               [] { return PortalScreenCast().available(); })) {
    case ScreenSourceKind::x11:
        return std::make_unique<X11ScreenSource>();
    case ScreenSourceKind::wayland:
        return std::make_unique<WaylandScreenSource>();
    case ScreenSourceKind::none:
        break;
    }
    return std::make_unique<NoScreenSource>();
}

} // namespace capture
