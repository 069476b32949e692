#pragma once

// The few application settings the viewer reads, from the application's
// own settings file.

#include <QString>

namespace StageSettings {

// The boolean stored under `key`; `fallback` when nothing or something
// else is stored there.
bool flag(const QString& key, bool fallback);
// The text stored under `key`; empty when nothing is.
QString text(const QString& key);

// The keys the viewer panel reads besides the clean-playback choice.
inline const QString surroundColorKey = QStringLiteral("viewer.surroundColor");
inline const QString smartGuidesKey = QStringLiteral("viewer.smartGuides");

} // namespace StageSettings
