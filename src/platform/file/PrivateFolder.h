#pragma once

// Folders that only the current user may enter, for the program's own files
// (autosave snapshots, the session lock). A folder found in a state that
// another user could have prepared is refused rather than used.

#include <QByteArray>
#include <QString>

#include <optional>

namespace files {

// Makes `path` usable as a private folder: creates it with mode 0700 when it
// is missing (missing folders above it too, also 0700), then checks, without
// following a symbolic link, that it is a folder owned by this user, and
// takes group and other access away from it. The reason it cannot be used,
// or none when it can.
std::optional<QString> ensurePrivateFolder(const QString& path);

// Makes a new folder of this user's alone (mode 0700) named `prefix`
// followed by six random characters (mkdtemp), so that a name another user
// prepared is never taken. Its path; throws FileError (making a folder)
// when none can be made.
QString makeFreshPrivateFolder(const QString& prefix);

// Replaces whatever is at `path` with a file of this user's alone (mode
// 0600) holding `data`. The data goes to a new temporary file in the same
// folder, which is renamed over `path`: a symbolic link there is replaced
// itself, never followed, so nothing outside the folder is written, and a
// crash mid-write leaves the previous file whole. Throws FileError (a write).
void writePrivateFile(const QString& path, const QByteArray& data);

} // namespace files
