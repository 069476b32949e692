#pragma once

// The one way media files are opened for demuxing: only absolute paths to
// existing regular files, read through the file protocol alone and only by
// demuxers of ordinary media containers, so that a file can never make the
// demuxer reach the network, other files by pattern or playlist, or block on
// a FIFO or device.

#include "platform/media/MediaError.h"

#include <QString>
#include <QStringList>

#include <memory>

struct AVFormatContext;

namespace media {

// Frees a demuxer context opened by `openMediaFile`.
struct FormatContextCloser {
    void operator()(AVFormatContext* context) const;
};
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;

// Throws MediaError(refusedPath) unless `path` is an absolute path naming an
// existing regular file (symbolic links followed) that this process may read.
void checkMediaPath(const QString& path);

// The demuxers a media file may be read by.
const QStringList& allowedDemuxers();

// Opens `path` and reads its stream information. Throws MediaError: a
// refused path, a format not on the list (unsupportedFormat) or a file that
// cannot be read (unreadable).
FormatContextPtr openMediaFile(const QString& path);

// Whether the stream at `index` is a cover picture rather than media.
bool isAttachedPicture(const AVFormatContext* context, int index);

} // namespace media
