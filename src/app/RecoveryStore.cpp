/*
 * Moves snapshots and their manifests between folders under the autosave support directory. A
 * record's state is not stored in it but read from where its snapshot lies: a path of the right
 * shape under the deferred folder makes it deferred, and anything else is treated as belonging to
 * the autosave folder. Both defer and discard branch on that test, and setAside ends in discard.
 * Steps are ordered so that a failure leaves the snapshot where it was.
 */
#include "app/RecoveryStore.h"

#include "document/AutosaveService.h"
#include "platform/file/FileError.h"
#include "platform/file/PrivateFolder.h"
#include "platform/json/JsonDates.h"
#include "platform/json/JsonDecode.h"
#include "platform/log/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// These names are the on-disk format of an entry: the reader and deferredEntryOf look for exactly
// them, so entries written under other names would no longer be found.
const QString deferredSnapshotName = QStringLiteral("snapshot.quillmoor");
const QString deferredManifestName = QStringLiteral("manifest.json");

// The snapshot's location is left out, as the reader derives it from the entry folder. A record
// without an original path gets no such key, which reads back as none.
QByteArray deferredManifest(const RecoveryRecord& record)
{
    QJsonObject obj{
        {QStringLiteral("projectID"), json::fromUuid(record.projectID)},
        {QStringLiteral("projectName"), record.projectName},
        {QStringLiteral("savedAt"), json::fromDate(record.savedAt)},
    };
    if (record.originalPath)
        obj.insert(QStringLiteral("originalPath"), *record.originalPath);
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

// Both files must be regular files and not links. Whatever is thrown while reading yields none, so
// one damaged entry does not hide the others from deferredRecords.
std::optional<RecoveryRecord> readDeferredEntry(const QString& folder)
{
    const QFileInfo manifestInfo(folder + QLatin1Char('/') + deferredManifestName);
    const QFileInfo snapshotInfo(folder + QLatin1Char('/') + deferredSnapshotName);
    if (!manifestInfo.isFile() || manifestInfo.isSymLink() || !snapshotInfo.isFile() || snapshotInfo.isSymLink())
        return std::nullopt;
    try {
        const QJsonObject obj =
            QJsonDocument::fromJson(AutosaveService::readRecoveryFile(manifestInfo.filePath())).object();
        RecoveryRecord record;
        record.projectID = json::uuid(obj.value(QStringLiteral("projectID")));
        record.projectName = obj.value(QStringLiteral("projectName")).toString();
        record.savedAt = json::isoDateFromJson(obj.value(QStringLiteral("savedAt")));
        if (obj.value(QStringLiteral("originalPath")).isString())
            record.originalPath = obj.value(QStringLiteral("originalPath")).toString();
        record.snapshotURL = QUrl::fromLocalFile(snapshotInfo.filePath());
        return record;
    } catch (...) {
        return std::nullopt;
    }
}

// The entry folder a deferred record's snapshot lies in, or empty.
QString deferredEntryOf(const RecoveryRecord& record)
{
    const QFileInfo snapshot(record.snapshotURL.toLocalFile());
    // Judged by the path alone, without asking whether the file exists, so it still answers after
    // the snapshot has been moved away. For "Deferred/X/snapshot.quillmoor" the entry is
    // "Deferred/X"; a snapshot directly in "Deferred", or one under another file name, gives an
    // empty string.
    const QString entry = QDir::cleanPath(snapshot.path());
    const QString root = QDir::cleanPath(RecoveryStore::deferredDirectory());
    if (QFileInfo(entry).path() != root || snapshot.fileName() != deferredSnapshotName)
        return {};
    return entry;
}

} // namespace

namespace RecoveryStore {

QString deferredDirectory()
{
    return AutosaveService::supportDirectory() + QStringLiteral("/Deferred");
}

QString recoveredDirectory()
{
    return AutosaveService::supportDirectory() + QStringLiteral("/Recovered");
}

QString notRecoveredDirectory()
{
    return AutosaveService::supportDirectory() + QStringLiteral("/Not Recovered");
}

// Only finds the name and reserves nothing, so the caller should use it at once. For the project
// "a/b" and the label "Recovered" it gives "a-b (Recovered).quillmoor", and "a-b (Recovered
// 2).quillmoor" when that is taken.
QString freeProjectFileName(const QString& projectName, const QString& folder, const QString& label)
{
    QString base = projectName;
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    base = base.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Untitled");
    QString name = QStringLiteral("%1 (%2).quillmoor").arg(base, label);
    // exists() follows links and is false for one whose target is gone, so links are tested
    // separately to count as taken names too.
    for (int n = 2; QFileInfo::exists(folder + QLatin1Char('/') + name)
                    || QFileInfo(folder + QLatin1Char('/') + name).isSymLink();
         ++n)
        name = QStringLiteral("%1 (%2 %3).quillmoor").arg(base, label).arg(n);
    return name;
}

std::vector<RecoveryRecord> deferredRecords()
{
    std::vector<RecoveryRecord> records;
    const QFileInfo root(deferredDirectory());
    if (!root.isDir() || root.isSymLink())
        return records;
    for (const QFileInfo& item :
         QDir(root.filePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        // The directory filter also lists links to folders; skipping them keeps the scan inside
        // the deferred folder.
        if (item.isSymLink())
            continue;
        if (auto record = readDeferredEntry(item.filePath()))
            records.push_back(std::move(*record));
    }
    // Stable, so records saved at the same moment keep the name order of the listing.
    std::stable_sort(records.begin(), records.end(),
                     [](const RecoveryRecord& a, const RecoveryRecord& b) { return a.savedAt > b.savedAt; });
    return records;
}

bool isDeferred(const RecoveryRecord& record)
{
    return !deferredEntryOf(record).isEmpty();
}

void defer(const std::vector<RecoveryRecord>& records)
{
    for (const RecoveryRecord& record : records) {
        if (isDeferred(record))
            continue;
        // A fresh identifier names the entry, not the project's own, so several snapshots of one
        // project can wait side by side.
        const QString entry = deferredDirectory() + QLatin1Char('/') + json::uuidText(QUuid::createUuid());
        std::optional<QString> failure = files::ensurePrivateFolder(deferredDirectory());
        if (!failure)
            failure = files::ensurePrivateFolder(entry);
        if (!failure) {
            try {
                // The manifest goes first and the snapshot last: until the move succeeds, the
                // snapshot is still in its old place and the half-made entry can be thrown away.
                files::writePrivateFile(entry + QLatin1Char('/') + deferredManifestName, deferredManifest(record));
                // Same file system: the snapshot moves whole or not at all.
                if (!QFile::rename(record.snapshotURL.toLocalFile(), entry + QLatin1Char('/') + deferredSnapshotName))
                    failure = QStringLiteral("the snapshot could not be moved");
            } catch (const FileError& error) {
                failure = error.description();
            }
        }
        if (failure) {
            SystemLog::write(QStringLiteral("Quillmoor recovery could not keep \"%1\" for later: %2")
                                 .arg(record.projectName, *failure));
            // The snapshot is not in the entry at this point, so removing the folder deletes at
            // most the new manifest. The loop then goes on with the next record.
            QDir(entry).removeRecursively();
            continue;
        }
        // Reached only once the entry is complete. The snapshot has already left the autosave
        // folder, so its manifest is all that remains to delete there.
        QFile::remove(AutosaveService::manifestPath(record.projectID));
    }
}

std::optional<QString> setAside(const RecoveryRecord& record)
{
    const QString snapshot = record.snapshotURL.toLocalFile();
    // A link with a missing target fails exists() but can still be moved, so only a path with
    // nothing at all at it ends here.
    if (!QFileInfo::exists(snapshot) && !QFileInfo(snapshot).isSymLink())
        return std::nullopt;
    const QString folder = notRecoveredDirectory();
    if (const std::optional<QString> failure = files::ensurePrivateFolder(folder)) {
        SystemLog::write(
            QStringLiteral("Quillmoor recovery could not set \"%1\" aside: %2").arg(record.projectName, *failure));
        return std::nullopt;
    }
    const QString target =
        folder + QLatin1Char('/') + freeProjectFileName(record.projectName, folder, QStringLiteral("Not Recovered"));
    // The entry itself moves, a link as a link: nothing is read or followed.
    if (::rename(QFile::encodeName(snapshot).constData(), QFile::encodeName(target).constData()) != 0) {
        SystemLog::write(QStringLiteral("Quillmoor recovery could not set \"%1\" aside: %2")
                             .arg(record.projectName, QString::fromLocal8Bit(std::strerror(errno))));
        return std::nullopt;
    }
    // Without its manifest the record is offered no more.
    discard(record);
    return target;
}

// A record outside the deferred folder is left to the autosave service, which finds the snapshot
// by project identifier; a deferred one is deleted here by its own path. That keeps a newer
// autosave of the same project untouched when an old deferred entry goes.
void discard(const RecoveryRecord& record)
{
    const QString entry = deferredEntryOf(record);
    if (entry.isEmpty()) {
        AutosaveService::shared().discardSnapshot(record.projectID);
        return;
    }
    // The snapshot may already be gone when setAside calls this; its removal then does nothing and
    // the manifest is still deleted.
    QFile::remove(entry + QLatin1Char('/') + deferredSnapshotName);
    QFile::remove(entry + QLatin1Char('/') + deferredManifestName);
    // rmdir removes only an empty folder, so an entry that holds other files stays, though without
    // its two files it is no longer listed.
    QDir().rmdir(entry);
}

} // namespace RecoveryStore
