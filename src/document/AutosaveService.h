#pragma once

// Keeps a crash-recovery copy (a snapshot) of every project being edited,
// written a quiet time after its last change (and, while the changes keep
// coming, no later than the longest wait after the first change it does not
// hold yet), and a session lock that tells the next launch whether this run
// ended cleanly. After an unclean end the snapshots left on disk come back as
// recovery records. The user's own project files are never touched.
//
// Files live in the private support folder ($XDG_DATA_HOME/Quillmoor):
// "session.lock" directly in it, and in its "Autosave" folder, per project,
// "<ID>.quillmoor" (a complete project file) and "<ID>.manifest.json".
// When the support folder cannot be had as a folder of this user's alone,
// autosave is off, with one log line; it is never moved elsewhere.
//
// Called on the GUI thread. Encoding and writing run on one serial worker,
// in the order asked, for all projects together; removing a project's
// snapshot runs on the same worker, so it also removes what a write queued
// before it leaves.

#include "document/RecoveryRecord.h"
#include "model/project/QMProject.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

class AutosaveService : public QObject {
    Q_OBJECT

public:
    using RecoveryRecord = ::RecoveryRecord;

    // The quiet time after a project's last scheduled change before its
    // snapshot is written.
    static constexpr std::chrono::milliseconds debounceInterval{15'000};
    // The longest a scheduled change waits for its snapshot, however the
    // changes keep coming: someone who edits steadily, pausing less than the
    // quiet time, still has a snapshot this long after the first change.
    static constexpr std::chrono::milliseconds maximumWait{15'000};

    // The one service of the application, made on first use on the GUI thread.
    static AutosaveService& shared();

    // A service of its own with another quiet time and longest wait (`shared`
    // uses `debounceInterval` and `maximumWait`; none waits as long as the
    // quiet time); for tools and tests. It shares the files on disk with
    // every other service of the same user.
    explicit AutosaveService(std::chrono::milliseconds quietTime,
                             std::optional<std::chrono::milliseconds> longestWait = std::nullopt,
                             QObject* parent = nullptr);
    ~AutosaveService() override;

    // Locations, derived from the environment on every call.
    static QString supportDirectory();
    static QString autosaveDirectory();
    static QString sessionLockPath();
    static QString snapshotPath(const QUuid& projectID);
    static QString manifestPath(const QUuid& projectID);

    // At launch: after an unclean end, the snapshots on disk as records;
    // after a clean one (or none before), nothing, and the autosave folder
    // is emptied. Then the folders and a new session lock are made.
    std::vector<RecoveryRecord> beginSession();
    // At termination: forgets every pending snapshot unwritten and removes
    // the session lock; snapshots on disk stay.
    void endSession();

    // Writes the project's snapshot once no further call for the same
    // project identifier came for the quiet time; each call restarts the
    // wait and replaces the value to write, but the write comes no later
    // than the longest wait after the first call since the last write.
    // Projects with the same identifier share one wait and one snapshot.
    void scheduleSnapshot(const QMProject& project, const std::optional<QString>& originalPath = std::nullopt);
    // Queues the snapshot and its manifest for writing now, ending any wait
    // for the project. A failure is logged ("Quillmoor autosave failed: …"),
    // leaves the files written before as they were and is told once through
    // snapshotFailed.
    void writeSnapshot(const QMProject& project, const std::optional<QString>& originalPath = std::nullopt);
    // Ends any wait for the project and queues the removal of its snapshot
    // and manifest after the writes queued before; missing files are fine.
    void discardSnapshot(const QUuid& projectID);

    // Every snapshot that has a readable manifest, newest first. Manifests
    // that cannot be read, or whose snapshot is missing, give no record and
    // stay on disk.
    std::vector<RecoveryRecord> loadRecoveryRecords() const;
    // Removes everything in the autosave folder, hidden items included,
    // without following a symbolic link out of it. The lock stays.
    void clearAll();
    // The project in a record's snapshot. Throws FileError when the file
    // cannot be read, ProjectCodecError when it is no readable project.
    static QMProject recoverProject(const RecoveryRecord& record);
    // The bytes of a file recovery reads (a snapshot or a manifest), read as
    // a project file is: a regular file only, opened without waiting, of at
    // most ProjectCodec::maxFileBytes. Throws FileError otherwise.
    static QByteArray readRecoveryFile(const QString& path);

    // Blocks until every queued write and removal has run; for tools and tests.
    void waitForPendingWrites();

Q_SIGNALS:
    // A snapshot of the project could not be written (a full disk, the
    // support folder unusable); `reason` says why in a person's words (for a
    // file, the system's reason without the snapshot's name). Sent on the GUI
    // thread once, when the first write fails after one that worked (or after
    // the start), and not again for the failures that follow until a snapshot
    // of the project has been written.
    void snapshotFailed(const QUuid& projectID, const QString& reason);

private:
    // Whether "autosave is off" has been logged since the folders last
    // could be had; shared with the queued jobs, which outlive no service
    // but must not touch it.
    struct OffNotice {
        std::atomic<bool> reported{false};
    };

    // A project's wait for its snapshot: the timer, restarted at every call,
    // when the write comes at the latest, and what the last call gave.
    struct PendingSnapshot {
        QTimer* timer = nullptr;
        QDeadlineTimer latest;
        QMProject project;
        std::optional<QString> originalPath;
    };

    void cancelTimer(const QUuid& projectID);
    // On the GUI thread, after each write job: tells a failure once.
    void noteWriteOutcome(const QUuid& projectID, const std::optional<QString>& failure);
    // Logs "autosave is off" for a failure unless it was logged already;
    // a success ends the outage. Returns the failure.
    static std::optional<QString> noteAvailability(OffNotice& notice, std::optional<QString> failure);
    // Makes the support and autosave folders; the reason they cannot be
    // had, logged once per outage, or none.
    static std::optional<QString> ensureDirectories(OffNotice& notice);
    // The reason the snapshot could not be written, or none.
    static std::optional<QString> runWriteJob(const QMProject& project, const std::optional<QString>& originalPath,
                                              OffNotice& notice);

    std::chrono::milliseconds m_quietTime;
    std::chrono::milliseconds m_longestWait;
    QHash<QUuid, PendingSnapshot> m_pending;
    // The projects whose last write failed, and has been told.
    QSet<QUuid> m_failing;
    std::shared_ptr<OffNotice> m_offNotice = std::make_shared<OffNotice>();
    QThreadPool m_queue; // one thread: the serial writer
};
