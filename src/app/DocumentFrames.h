#pragma once

// Where each project's document window was when it last closed, so that the
// project opens there again. Kept in the settings under "documents.frames",
// by the project file's path (the identifier inside a file is shared by its
// copies, which may be open side by side), newest first; at most
// `maximumCount` projects are remembered. A frame is the window's content
// area in the desktop's coordinates, as the screens were then: the caller
// brings it onto the screens there are now.

#include <QRect>
#include <QString>

#include <optional>

namespace DocumentFrames {

inline constexpr int maximumCount = 50;
inline constexpr const char* settingsKey = "documents.frames";

// The frame the project at `path` was closed with; none when it was never
// closed here, or the stored one is unusable.
std::optional<QRect> frame(const QString& path);
// Keeps `frame` for `path`, first; an empty frame is not kept.
void remember(const QString& path, const QRect& frame);

} // namespace DocumentFrames
