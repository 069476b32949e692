#pragma once

// The text styling group: the active composition's layers give way to one
// new text layer, which is restyled (the bold Helvetica face, a pale green,
// the last face of the Helvetica family) with the light pixels of a frame
// counted after each change; between the edits it writes how colours from
// hue, saturation and brightness, the drawing colour and the font lookup
// come out, and the stroke of a content with no stroke width.

#include "diagnostics/SelfTestRunner.h"

#include <QString>

#include <optional>

class PlaybackController;

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runTextStyleGroup(SelfTestRun& run);

// The sampled light pixels of the frame at time zero of the player's
// current plan; −1 when there is no plan or no frame.
qint64 lightPixelsNow(const PlaybackController& playback);

// The PostScript name of the last face of an installed family, or of the
// family that stands in for it (Helvetica → Nimbus Sans); none when
// neither is installed.
std::optional<QString> lastFaceOfFamily(const QString& family);

} // namespace StageDiagnostics
