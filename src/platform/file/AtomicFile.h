#pragma once

// Writing a whole file so that a crash or a full disk mid-write leaves the
// previous version intact: the data goes to a temporary file in the same
// folder, which is then renamed over the target.

#include <QByteArray>
#include <QString>

namespace files {

// Replaces the file at `path` with `data`. Throws FileError (a write) when
// the temporary file cannot be made, written or renamed into place; the
// file at `path` is then as it was before.
void writeAtomically(const QString& path, const QByteArray& data);

// Makes a write past the process's file-size limit fail with EFBIG instead
// of ending the process (SIGXFSZ is ignored for the whole process).
// Every writer of large files calls it before its first write.
void ignoreFileSizeSignal();

} // namespace files
