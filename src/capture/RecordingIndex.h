#pragma once

// The recordings that have begun and not yet been dealt with in the run that
// made them: a movie in the recordings folder, what kind it is, and the
// project it was recorded for. A recording is listed once its movie file is
// made and taken off when it has been imported, given up, or its failure
// told. What is still listed at a launch was cut short by a run that ended
// during it (killed, crashed, quit), and its movie, kept in the recordings
// folder, was never mentioned.
//
// Kept in "unfinished-recordings.json" in the private support folder, one
// entry per movie, at most `maximumCount` (the oldest go first). The file is
// replaced whole at each change, so a crash mid-write leaves the previous
// list. GUI thread only.

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace RecordingIndex {

inline constexpr int maximumCount = 64;
// The most the index file is read at: far more than `maximumCount` entries.
inline constexpr qint64 maximumFileBytes = 1 << 20;

enum class Kind { screen, camera };

struct Entry {
    // Absolute path of the movie, directly in the recordings folder.
    QString moviePath;
    Kind kind = Kind::screen;
    QUuid projectID;
    QString projectName;
    QDateTime startedAt;

    bool operator==(const Entry&) const = default;
};

QString indexPath();

// Lists `entry`, replacing one of the same movie. A failure to write is
// logged: the recording itself goes on.
void add(const Entry& entry);
// Takes the movie off the list; nothing when it is not listed.
void remove(const QString& moviePath);
// Every entry, oldest first. An unreadable index gives none; an entry that
// names a movie anywhere but directly in the recordings folder is left out.
std::vector<Entry> entries();

// The label an imported movie of this kind is told with ("Screen recording",
// "Webcam"), as its recorder tells it.
QString importLabel(Kind kind);

} // namespace RecordingIndex
