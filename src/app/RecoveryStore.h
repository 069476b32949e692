#pragma once

// Where recoverable work waits. Snapshots left in the autosave folder by a
// run that did not end cleanly are offered once; when the user decides later,
// they move to a folder of their own ("Deferred" in the private support
// folder), one entry per snapshot, out of reach of the autosave folder's
// clearing at the next clean launch and of new snapshots of the same
// project, until the user recovers or discards them.

#include "document/RecoveryRecord.h"

#include <QString>

#include <optional>
#include <vector>

namespace RecoveryStore {

QString deferredDirectory();
// The folder recovered copies are written to ("Recovered").
QString recoveredDirectory();
// The folder snapshots that could not be recovered are kept in ("Not
// Recovered"), out of reach of every scan, for the user to deal with.
QString notRecoveredDirectory();

// A free name in `folder` for a file of the project `projectName`: the name
// with "/" made "-" ("Untitled" when blank), " (" + label + ").quillmoor",
// or " (" + label + " 2).quillmoor" and onwards while a name is taken.
QString freeProjectFileName(const QString& projectName, const QString& folder, const QString& label);

// Every deferred snapshot with a readable manifest, newest first.
std::vector<RecoveryRecord> deferredRecords();
bool isDeferred(const RecoveryRecord& record);
// Moves the records still in the autosave folder to entries of their own;
// deferred ones stay where they are. A record that cannot be moved stays
// in the autosave folder (logged).
void defer(const std::vector<RecoveryRecord>& records);
// Deletes the record's snapshot and manifest wherever they lie.
void discard(const RecoveryRecord& record);
// Moves the snapshot of a record whose recovery failed into the "Not
// Recovered" folder, where it is no longer offered; its new path, or none
// when it could not be moved (it is then left, and offered, as it was).
std::optional<QString> setAside(const RecoveryRecord& record);

} // namespace RecoveryStore
