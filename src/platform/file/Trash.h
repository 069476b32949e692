#pragma once

// Moving a file to the user's Trash (the freedesktop trash, through Qt).
// Only what a media library may hold is moved: a regular file, or a symbolic
// link as the link itself. A folder, a device or a FIFO is never moved, so a
// stale path that now names a folder cannot send a whole tree to the Trash.

#include <QString>

namespace files {

struct TrashOutcome {
    enum class Status {
        moved,
        missing, // nothing at the path, or a link that leads nowhere
        failed,
    };
    Status status = Status::missing;
    QString error; // why it failed, for the user; empty otherwise
};

// Moves the file at the absolute `path` to the Trash. A relative path is
// not looked up against the working folder: it counts as missing.
TrashOutcome moveFileToTrash(const QString& path);

} // namespace files
