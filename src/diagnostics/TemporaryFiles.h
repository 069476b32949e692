#pragma once

// Where the self-test's groups put the files they make: the program's
// private temporary folder ("$XDG_RUNTIME_DIR/quillmoor", else
// "<tmp>/quillmoor-<uid>"), made 0700 and checked to be this user's before
// use. A file is written under a temporary name in that folder and renamed
// over its final name, so a link left at that name is replaced, never
// followed, and a file of the same name from an earlier run is replaced.

#include <QByteArray>
#include <QString>

#include <optional>

namespace StageDiagnostics {

// The folder's path; none when it cannot be made or is not this user's alone.
std::optional<QString> selfTestFolder();

// Replaces the file at `path` with `data`; whether it was written.
bool writeSelfTestFile(const QString& path, const QByteArray& data);

} // namespace StageDiagnostics
