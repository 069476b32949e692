#pragma once

// Screen capture on Wayland: the desktop's screens as Qt knows them, the
// pictures through the desktop portal's screen sharing (its dialog asks the
// user for the monitor at each start, the cursor drawn in) read over
// PipeWire, and the sound through the Pulse monitor of the output, as on X11.
// The desktop composes the picture, so every window on it shows, also this
// program's own: windows cannot be left out.

#include "platform/capture/PortalScreenCast.h"
#include "platform/capture/ScreenSource.h"

#include <chrono>

namespace capture {

class WaylandScreenSource final : public ScreenSource {
public:
    explicit WaylandScreenSource(PortalScreenCast portal = PortalScreenCast());

    std::vector<ScreenDisplay> displays() override;
    // None: Wayland does not tell a program about other programs' windows.
    std::vector<quint32> windows() override;
    QImage snapshot(const ScreenDisplay& display, QSize size) override;
    std::unique_ptr<ScreenStream> openStream(const ScreenDisplay& display,
                                             const ScreenStreamConfiguration& configuration) override;

private:
    PortalScreenCast m_portal;
};

} // namespace capture
