/*
 * Reads the clean-playback choice from the settings on each call and keeps no copy of it.
 */
#include "stage/PlaybackAppearance.h"

#include "stage/StageSettings.h"

namespace PlaybackAppearance {

const QString& cleanPreferenceKey()
{
    static const QString key = QStringLiteral("playback.cleanPreview");
    return key;
}

bool isCleanPlayback()
{
    return StageSettings::flag(cleanPreferenceKey(), true);
}

} // namespace PlaybackAppearance
