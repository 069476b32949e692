#pragma once

// A movie written in fragments (MovieFileWriter::Layout::fragmented) made,
// once it is complete, what every reader expects of a finished movie: one
// index in front of the media, with the track's frame count, its start and
// its rate, as an unfragmented movie has them.

#include <QString>

#include <optional>

namespace media {

// Rewrites the fragmented QuickTime movie at `path` with its index in front,
// stream for stream without coding anything again, and puts it in the
// place of the fragmented one in one step once it is complete. On any
// failure (a full disk among them) the fragmented movie stays as it was,
// still playable; the reason is returned.
std::optional<QString> rewriteWithIndexInFront(const QString& path);

} // namespace media
