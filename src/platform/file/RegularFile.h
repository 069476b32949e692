#pragma once

// Opening a file named by outside input for reading, only when it is a
// regular file: a FIFO would block the reader, a device could be endless,
// and a folder holds nothing to read.

#include <QFile>
#include <QString>

namespace files {

// Opens `path` read-only into `file` (which must not be open yet) when it
// names a regular file (a symbolic link is followed). The check is made on
// the opened file itself, so the file read is the one checked, and opening
// never waits on a FIFO. False, with `file` closed, otherwise.
bool openRegularFile(const QString& path, QFile& file);

// Whether `path` names a regular file that the system does not let this
// process read (its permissions, or a security policy), found by trying to
// open it as a reader would. False for anything else, readable or not.
bool isReadPermissionRefused(const QString& path);

} // namespace files
