#pragma once

// The recordings folder and the dated names of the files recorded into it:
// "<prefix>-yyyyMMdd-HHmmss.<ext>", with "-2", "-3", … added while a name
// is taken. Holds no state: the folder is worked out on every use.
//
// No producer replaces a file here: movies are made new by their writer, a
// snapshot is moved in without replacing, and a name taken since it was
// handed out is given up for the next free one.

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace RecordingStorage {

// "$XDG_DATA_HOME/Quillmoor/Recordings". Each call makes the folder, and
// missing folders above it, private to the user (0700); the path is
// returned whether or not that worked, and a failure shows when the file is
// written.
QString recordingsDirectory();

// A file in the recordings folder whose name is free at the moment of the
// call; no file is created. `pathExtension` comes without its dot.
QUrl makeURL(const QString& prefix, const QString& pathExtension);
// The same at the given local time, for tests.
QUrl makeURL(const QString& prefix, const QString& pathExtension, const QDateTime& now);

// The date stamp of a name, "yyyyMMdd-HHmmss" in the local time of `now`,
// with ASCII digits whatever the locale.
QString dateStamp(const QDateTime& now);

// The next free name after `taken`, which someone else took since it was
// handed out: the same base with the next counter.
QString nextFreePath(const QString& taken);

// Moves the finished file at `from` (in the same folder) to `to` without
// replacing anything; a name taken meanwhile gives way to the next free one.
// The path the file now has; empty, with the file left where it was, when
// it could not be moved.
QString moveIntoPlace(const QString& from, const QString& to);

} // namespace RecordingStorage
