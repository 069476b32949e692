#pragma once

// Screen capture on X11: the desktop's screens as Qt knows them, pictures
// through FFmpeg's x11grab (the composed screen, cursor drawn in, so every
// window on it shows, also this program's own) and the sound through the
// Pulse monitor of the output.

#include "platform/capture/ScreenSource.h"

namespace capture {

class X11ScreenSource final : public ScreenSource {
public:
    std::vector<ScreenDisplay> displays() override;
    std::vector<quint32> windows() override;
    QImage snapshot(const ScreenDisplay& display, QSize size) override;
    std::unique_ptr<ScreenStream> openStream(const ScreenDisplay& display,
                                             const ScreenStreamConfiguration& configuration) override;
};

} // namespace capture
