#pragma once

// Whether the editing overlays on the stage (handles, guides and the like)
// show while the composition plays, and the setting that chooses it: the
// transport bar writes the setting and the viewer reads it.

#include <QString>

namespace PlaybackAppearance {

// The settings key of the clean-playback choice: true (the default when
// nothing is stored) hides the overlays while playing.
const QString& cleanPreferenceKey();

// False exactly while playing with clean playback on.
constexpr bool showsOverlays(bool isPlaying, bool cleanPlayback)
{
    return !(isPlaying && cleanPlayback);
}

// The stored choice, true when absent or not a boolean.
bool isCleanPlayback();

} // namespace PlaybackAppearance
