/*
 * Runs AutosaveService on real files in a temporary data home and checks what it leaves on disk,
 * logs to stderr and offers for recovery. A project reaches the disk either at once through
 * writeSnapshot or after a wait through scheduleSnapshot; both end in a background write of a
 * snapshot and a manifest, so tests call waitForPendingWrites before they look. Scheduled writes
 * also need the event loop to run, since timers start them. beginSession leaves a lock file that
 * endSession removes, and a lock still there at the next beginSession marks an unclean end.
 */
#include "document/AutosaveService.h"
#include "support/TestFiles.h"

#include "document/ProjectCodec.h"
#include "platform/file/FileError.h"
#include "platform/json/JsonDates.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/StderrCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The layer count sets the size of the encoded project: tests that make writes fail through a file
// size limit ask for 40 layers to get well past it. Tests with two projects rely on starter()
// giving them different ids.
QMProject projectNamed(const QString& name, int layerCount = 3)
{
    QMProject project = QMProject::starter();
    project.name = name;
    for (int i = 0; i < layerCount; ++i) {
        project.updateActiveComposition([&](Composition& composition) {
            composition.layers.push_back(Layer(QStringLiteral("Layer %1").arg(i),
                                               LayerContent::adjustment({1920, 1080}),
                                               QMTimeRange(QMTime::zero, QMTime::fromSeconds(5))));
        });
    }
    return project;
}

QStringList itemsIn(const QString& folder)
{
    // Hidden and System are needed to see dot files and dangling links, which would otherwise pass
    // for an emptied folder. Names are sorted so that lists can be compared directly. A folder
    // that does not exist gives an empty list too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString& path)
{
    // lstat reports on a link itself and not on its target. The struct starts zeroed, so a path
    // that can't be read gives mode 0, which matches none of the expected modes.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // Drops the file type bits and keeps the permissions with the set-id and sticky bits, so an
    // extra one of those would show up as well.
    return info.st_mode & 07777;
}

QDateTime utc(const char* text)
{
    // Dereferences the parsed date unchecked, so `text` must be a valid ISO date.
    return *json::parseIsoDate(QString::fromLatin1(text));
}

// Every test gets a support folder of its own under a temporary data home.
class AutosaveServiceTest : public testing::Test {
protected:
    static constexpr std::chrono::milliseconds quietTime = 400ms;
    // Three quiet times, so a run of changes can go on well past the quiet time before this limit
    // ends it.
    static constexpr std::chrono::milliseconds longestWait = 1200ms;

    AutosaveServiceTest() { ensureCoreApplication(); }

    QString support() const { return AutosaveService::supportDirectory(); }
    QString autosave() const { return AutosaveService::autosaveDirectory(); }

    // A manifest as the service would write it, with the given members.
    static QByteArray manifestText(const QJsonObject& members) { return QJsonDocument(members).toJson(); }
    // Leaves out originalPath, which a manifest may lack. `savedAt` is taken as text so that a
    // test can also store one that is no date.
    static QJsonObject manifestOf(const QUuid& id, const QString& name, const char* savedAt)
    {
        return {{QStringLiteral("projectID"), json::uuidText(id)},
                {QStringLiteral("projectName"), name},
                {QStringLiteral("savedAt"), QString::fromLatin1(savedAt)}};
    }
    // A snapshot and its manifest, as a finished write leaves them.
    void leaveSnapshot(const QUuid& id, const QString& name, const char* savedAt)
    {
        // The project gets the given id before encoding, so the snapshot's content, its file name
        // and the manifest all agree.
        QMProject project = projectNamed(name);
        project.id = id;
        writeFile(AutosaveService::snapshotPath(id), ProjectCodec::encode(project));
        writeFile(AutosaveService::manifestPath(id), manifestText(manifestOf(id, name, savedAt)));
    }

    // The order of these members matters: the folder must exist before the variable names it, and
    // the variable must be set before the service is built. Destruction runs the other way, so the
    // service is gone before its folder is removed.
    QTemporaryDir dataHome;
    ScopedEnv xdg{"XDG_DATA_HOME", QFile::encodeName(dataHome.path())};
    AutosaveService service{quietTime, longestWait};
};

TEST_F(AutosaveServiceTest, BeginSessionOffersSnapshotsOnlyAfterAnUncleanEnd)
{
    struct Case {
        const char* name;
        // The three flags describe the disk before launch. A record is expected just when a lock
        // and a snapshot are both there.
        bool supportFolderExists;
        bool lockExists;
        bool snapshotsExist;
        bool expectRecord;
    };
    const Case cases[] = {
        {"first launch on a machine", false, false, false, false},
        {"launch after a crash, nothing saved", true, true, false, false},
        {"launch after a crash", true, true, true, true},
        {"launch after a clean end", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same service begins a session for each case, so the lock and files of the case
        // before have to go first.
        QDir(support()).removeRecursively();
        const QUuid id = QUuid::createUuid();
        if (c.supportFolderExists)
            QDir().mkpath(autosave());
        // The lock gets some content so that the check for an empty one below can tell a new lock
        // from this old one.
        if (c.lockExists)
            writeFile(AutosaveService::sessionLockPath(), "left by the last run");
        if (c.snapshotsExist) {
            leaveSnapshot(id, QStringLiteral("Trip"), "2024-05-01T12:00:00.000Z");
            writeFile(autosave() + QStringLiteral("/.hidden"), "x");
            // A folder with a file in it can't be removed by a plain delete, so clearing has to go
            // into it.
            writeFile(autosave() + QStringLiteral("/folder/inside"), "x");
        }
        // Listed before the session begins, as the reference for the crash case, where nothing may
        // disappear.
        const QStringList itemsBefore = itemsIn(autosave());

        const std::vector<RecoveryRecord> records = service.beginSession();

        if (c.expectRecord) {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].projectID, id);
            EXPECT_EQ(itemsIn(autosave()), itemsBefore); // offered, not removed
        } else {
            EXPECT_TRUE(records.empty());
            EXPECT_EQ(itemsIn(autosave()), QStringList()); // a clean end empties the folder, hidden items too
        }
        EXPECT_TRUE(QFileInfo(autosave()).isDir());
        EXPECT_TRUE(QFileInfo::exists(AutosaveService::sessionLockPath()));
        EXPECT_EQ(contentOf(AutosaveService::sessionLockPath()), QByteArray()); // a new, empty lock
        EXPECT_EQ(modeOf(support()), mode_t(0700));
        EXPECT_EQ(modeOf(autosave()), mode_t(0700));
    }
}

TEST_F(AutosaveServiceTest, EndSessionRemovesTheLockAndDropsPendingSnapshots)
{
    service.beginSession();
    const QMProject saved = projectNamed(QStringLiteral("Saved"));
    const QMProject pending = projectNamed(QStringLiteral("Pending"));
    service.writeSnapshot(saved);
    service.waitForPendingWrites();
    // Only starts a wait of 400 ms. Nothing is on disk for this project when the session ends.
    service.scheduleSnapshot(pending);

    service.endSession();
    // Runs for twice the quiet time, so a timer that outlived endSession would fire here, and the
    // wait after it would let its write finish.
    runEventLoop(quietTime * 2);
    service.waitForPendingWrites();

    EXPECT_FALSE(QFileInfo::exists(AutosaveService::sessionLockPath()));
    // Ending a session leaves finished snapshots in place; it is the next beginSession that clears
    // them, on finding no lock.
    EXPECT_TRUE(QFileInfo::exists(AutosaveService::snapshotPath(saved.id)));
    EXPECT_FALSE(QFileInfo::exists(AutosaveService::snapshotPath(pending.id)));

    // The next launch follows a clean end: nothing offered, everything cleared.
    AutosaveService nextRun{quietTime};
    EXPECT_TRUE(nextRun.beginSession().empty());
    EXPECT_EQ(itemsIn(autosave()), QStringList());
}

TEST_F(AutosaveServiceTest, SnapshotAndManifestHoldWhatWasWritten)
{
    for (const std::optional<QString>& originalPath :
         {std::optional<QString>(QStringLiteral("/home/ada/Films/Trip.quillmoor")), std::optional<QString>()}) {
        SCOPED_TRACE(originalPath.value_or(QStringLiteral("no original path")).toStdString());
        QMProject project = projectNamed(QStringLiteral("Trip / Day 2"));
        // An old date makes the stamp visible: the snapshot must carry the time of the write
        // instead of this one.
        project.modifiedAt = utc("2001-01-01T00:00:00.000Z");
        const QDateTime before = QDateTime::currentDateTimeUtc();
        service.writeSnapshot(project, originalPath);
        service.waitForPendingWrites();
        const QDateTime after = QDateTime::currentDateTimeUtc();

        // The snapshot is a complete project file, stamped when written.
        QMProject recovered = ProjectCodec::read(AutosaveService::snapshotPath(project.id));
        EXPECT_GE(recovered.modifiedAt, before);
        // The stamp is the one expected difference, so it is put back before the projects are
        // compared as a whole.
        recovered.modifiedAt = project.modifiedAt;
        EXPECT_EQ(recovered, project);

        const QByteArray manifestBytes = contentOf(AutosaveService::manifestPath(project.id));
        EXPECT_FALSE(manifestBytes.contains('\n'));
        const QJsonObject manifest = QJsonDocument::fromJson(manifestBytes).object();
        QStringList expectedKeys{QStringLiteral("projectID"), QStringLiteral("projectName"),
                                 QStringLiteral("savedAt")};
        // keys() returns the names sorted, and "originalPath" comes before "projectID". Without a
        // path the key must be absent, not present with a null value.
        if (originalPath)
            expectedKeys.prepend(QStringLiteral("originalPath"));
        EXPECT_EQ(manifest.keys(), expectedKeys);
        EXPECT_EQ(manifest.value(QStringLiteral("projectID")).toString(), json::uuidText(project.id));

        // No session was begun in this test, so the scan must work from the files alone, whatever
        // the state of the lock.
        const std::vector<RecoveryRecord> records = service.loadRecoveryRecords();
        ASSERT_EQ(records.size(), 1u);
        const RecoveryRecord& record = records[0];
        EXPECT_EQ(record.id(), project.id);
        EXPECT_EQ(record.projectName, project.name);
        EXPECT_EQ(record.originalPath, originalPath);
        EXPECT_EQ(record.snapshotURL, QUrl::fromLocalFile(AutosaveService::snapshotPath(project.id)));
        EXPECT_GE(record.savedAt, before.addMSecs(-1)); // stored to the millisecond
        EXPECT_LE(record.savedAt, after);
        EXPECT_EQ(AutosaveService::recoverProject(record).name, project.name);

        // The second pass makes another project, and its check for exactly one record fails if
        // this one stays.
        service.discardSnapshot(project.id);
        service.waitForPendingWrites();
        EXPECT_EQ(itemsIn(autosave()), QStringList());
    }
}

TEST_F(AutosaveServiceTest, RecordsComeFromReadableManifestsWithTheirSnapshot)
{
    service.beginSession();
    const QUuid older = QUuid::createUuid();
    const QUuid newest = QUuid::createUuid();
    const QUuid middle = QUuid::createUuid();
    const QUuid noSnapshot = QUuid::createUuid();
    // The snapshots are left out of date order, so the order of the records can't simply be that
    // in which they were written.
    leaveSnapshot(older, QStringLiteral("Older"), "2024-05-01T10:00:00.000Z");
    QJsonObject withPath = manifestOf(older, QStringLiteral("Older"), "2024-05-01T10:00:00.000Z");
    withPath.insert(QStringLiteral("originalPath"), QStringLiteral("/home/ada/Older.quillmoor"));
    withPath.insert(QStringLiteral("unknownKey"), 12);
    // Replaces the manifest that leaveSnapshot wrote. The path must come through in the record,
    // and the unknown key must not make the manifest unreadable.
    writeFile(AutosaveService::manifestPath(older), manifestText(withPath));
    leaveSnapshot(newest, QStringLiteral("Newest"), "2024-05-03T10:00:00.000Z");
    // Whole seconds are read too; the manifest's own file name does not matter.
    writeFile(AutosaveService::snapshotPath(middle), ProjectCodec::encode(projectNamed(QStringLiteral("Middle"))));
    // The snapshot is found through the projectID inside the manifest. The project encoded in it
    // has an id of its own, so the scan must not depend on the two being equal.
    const QString renamedManifest = autosave() + QStringLiteral("/renamed.manifest.json");
    writeFile(renamedManifest, manifestText(manifestOf(middle, QStringLiteral("Middle"), "2024-05-02T10:00:00Z")));

    // Skipped, and left where they are.
    const QString orphan = AutosaveService::manifestPath(noSnapshot);
    // Dated later than the others, so it would head the list if a manifest without a snapshot were
    // accepted.
    writeFile(orphan, manifestText(manifestOf(noSnapshot, QStringLiteral("Orphan"), "2024-05-04T10:00:00.000Z")));
    const QStringList unreadable{
        autosave() + QStringLiteral("/not-json.manifest.json"),
        autosave() + QStringLiteral("/no-name.manifest.json"),
        autosave() + QStringLiteral("/bad-id.manifest.json"),
        autosave() + QStringLiteral("/bad-date.manifest.json"),
    };
    writeFile(unreadable[0], "{ this is not json");
    // These broken manifests borrow the id of a project whose snapshot exists. Their one flaw is
    // thus the reason they are skipped, not a missing snapshot.
    QJsonObject noName = manifestOf(newest, QStringLiteral("x"), "2024-05-09T10:00:00.000Z");
    noName.remove(QStringLiteral("projectName"));
    writeFile(unreadable[1], manifestText(noName));
    QJsonObject badID = manifestOf(newest, QStringLiteral("x"), "2024-05-09T10:00:00.000Z");
    badID.insert(QStringLiteral("projectID"), QStringLiteral("not-a-uuid"));
    writeFile(unreadable[2], manifestText(badID));
    writeFile(unreadable[3], manifestText(manifestOf(newest, QStringLiteral("x"), "May 9th")));
    // A folder whose name ends like a manifest must be passed over as well.
    QDir().mkpath(autosave() + QStringLiteral("/folder.manifest.json"));

    const auto record = [&](const QUuid& id, const char* name, const char* savedAt,
                            std::optional<QString> originalPath = std::nullopt) {
        return RecoveryRecord{id, QString::fromLatin1(name), utc(savedAt), std::move(originalPath),
                              QUrl::fromLocalFile(AutosaveService::snapshotPath(id))};
    };
    // Newest first. The middle manifest has whole seconds, which must parse to the same moment as
    // the .000 form used here.
    const std::vector<RecoveryRecord> expected{
        record(newest, "Newest", "2024-05-03T10:00:00.000Z"),
        record(middle, "Middle", "2024-05-02T10:00:00.000Z"),
        record(older, "Older", "2024-05-01T10:00:00.000Z", QStringLiteral("/home/ada/Older.quillmoor")),
    };
    EXPECT_EQ(service.loadRecoveryRecords(), expected);
    EXPECT_TRUE(QFileInfo::exists(orphan));
    for (const QString& path : unreadable)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(AutosaveServiceTest, SchedulingWritesTheLastValueOnceAfterTheQuietTime)
{
    // Timed against the event loop; the checks only rely on lower bounds of
    // when timers fire, so a slow machine cannot make them fail.
    QMProject project = projectNamed(QStringLiteral("First value"));
    const QMProject other = projectNamed(QStringLiteral("Other project"));
    const QString snapshot = AutosaveService::snapshotPath(project.id);

    service.scheduleSnapshot(project);
    service.scheduleSnapshot(other);
    // Asks for about 266 ms and returns the time it really took. From 400 ms on, the first call's
    // timer may already have fired, and the rest would prove nothing.
    const auto firstWait = runEventLoop(quietTime * 2 / 3);
    if (firstWait >= quietTime)
        GTEST_SKIP() << "the event loop stalled for " << firstWait.count() << " ms";

    project.name = QStringLiteral("Second value");
    QElapsedTimer sinceSecondCall;
    // Started before the call, so it can't read less than the time since the wait was set. A
    // reading under 400 ms thus proves that the second wait is still running.
    sinceSecondCall.start();
    service.scheduleSnapshot(project);

    // Past the first call's quiet time, before the second call's.
    runEventLoop(quietTime / 2);
    service.waitForPendingWrites();
    // On a slow machine the second wait may be over already, and then the file may rightly exist,
    // so the check is left out.
    if (sinceSecondCall.elapsed() < quietTime.count()) {
        EXPECT_FALSE(QFileInfo::exists(snapshot)) << "the first call's wait was not replaced";
    }
    EXPECT_TRUE(QFileInfo::exists(AutosaveService::snapshotPath(other.id))) << "another project keeps its own wait";

    // Waits for the manifest as the sign that both files have been written.
    ASSERT_TRUE(runEventLoopUntil([&] { return QFileInfo::exists(AutosaveService::manifestPath(project.id)); }));
    EXPECT_GE(sinceSecondCall.elapsed(), quietTime.count());
    service.waitForPendingWrites();
    EXPECT_EQ(ProjectCodec::read(snapshot).name, QStringLiteral("Second value"));

    // Nothing more is written once the wait ended.
    const QByteArray written = contentOf(snapshot);
    runEventLoop(quietTime + 100ms);
    service.waitForPendingWrites();
    EXPECT_EQ(contentOf(snapshot), written);
}

TEST_F(AutosaveServiceTest, SteadyChangesAreSnapshottedWithinTheLongestWait)
{
    // Changes every quarter of the quiet time, so the quiet time never
    // passes: each round of them still gets its snapshot, the longest wait
    // after its first change, holding the latest value. Only lower bounds of
    // when timers fire are relied on; the rounds just end much later without
    // the longest wait.
    QMProject project = projectNamed(QStringLiteral("Change 0"));
    // The loop below takes the manifest's appearance as the sign that a snapshot was written.
    const QString manifest = AutosaveService::manifestPath(project.id);
    int changes = 0;
    // The second round shows that the longest wait starts afresh with the first change after a
    // write, instead of being used up once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(manifest);
        QElapsedTimer sinceFirstChange;
        sinceFirstChange.start();
        // The cap of 6 s ends the loop if no snapshot comes, so that a failure is reported instead
        // of a hang.
        while (!QFileInfo::exists(manifest) && sinceFirstChange.elapsed() < 5 * longestWait.count()) {
            project.name = QStringLiteral("Change %1").arg(++changes);
            service.scheduleSnapshot(project);
            // 100 ms between changes against a quiet time of 400 ms: each new change restarts the
            // quiet time long before it can run out.
            runEventLoop(quietTime / 4);
            // Lets a write that has just begun finish, so the loop stops before another change is
            // made and `changes` still names the value written.
            service.waitForPendingWrites();
        }
        const qint64 writtenAfter = sinceFirstChange.elapsed();
        ASSERT_TRUE(QFileInfo::exists(manifest)) << "steady changes were never snapshotted";
        // About twelve changes fit in before 1200 ms. A snapshot earlier than that would mean that
        // the quiet time had not been restarted by each change.
        EXPECT_GE(writtenAfter, longestWait.count());
        EXPECT_EQ(ProjectCodec::read(AutosaveService::snapshotPath(project.id)).name,
                  QStringLiteral("Change %1").arg(changes));
    }
}

TEST_F(AutosaveServiceTest, AFailedSnapshotIsToldOnceUntilOneIsWrittenAgain)
{
    QMProject project = projectNamed(QStringLiteral("Trip"), 40);
    const QMProject other = projectNamed(QStringLiteral("Other"), 40);
    // Collects each signal with its project, in the order in which they arrive.
    std::vector<std::pair<QUuid, QString>> told;
    QObject::connect(&service, &AutosaveService::snapshotFailed,
                     [&](const QUuid& id, const QString& reason) { told.emplace_back(id, reason); });
    const auto write = [&](const std::vector<QMProject>& projects, bool fullDisk) {
        stderrLinesOf([&] {
            // Declared outside the `if` so that the limit lasts until waitForPendingWrites has
            // returned. The writes happen in the background and would otherwise escape it.
            std::unique_ptr<FileSizeLimit> limit;
            if (fullDisk)
                limit = std::make_unique<FileSizeLimit>(2048);
            for (const QMProject& each : projects)
                service.writeSnapshot(each);
            service.waitForPendingWrites();
        });
        // The outcomes come back to this thread as queued calls.
        runEventLoop(20ms);
    };

    // A write that succeeds must tell nothing.
    write({project}, false);
    EXPECT_TRUE(told.empty());

    // Told once per project, however often the writes fail.
    write({project, project, other}, true);
    // With this one, four writes have failed, three for `project` and one for `other`, yet just
    // two signals are expected.
    write({project}, true);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].first, project.id);
    // The system's reason, without the snapshot's file name.
    EXPECT_EQ(told[0].second, QStringLiteral("File too large"));
    // The failure is kept per project, so the one already told for the first project does not
    // silence this one.
    EXPECT_EQ(told[1].first, other.id);

    // A snapshot written ends the failure: the next one is told again.
    write({project}, false);
    EXPECT_EQ(told.size(), 2u);
    // `project` had a good write in between and is told again. `other` has been failing since its
    // last signal and stays silent, so the count goes from 2 to 3.
    write({project, other}, true);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2].first, project.id);
}

TEST_F(AutosaveServiceTest, DiscardingRemovesWhatAQueuedWriteLeaves)
{
    const QMProject project = projectNamed(QStringLiteral("Trip"));
    const QMProject waiting = projectNamed(QStringLiteral("Waiting"));
    service.beginSession();

    // Nothing to discard: no error and no log line.
    EXPECT_EQ(stderrLinesOf([&] {
                  // Runs before anything was written for this project, so there are no files to
                  // remove.
                  service.discardSnapshot(project.id);
                  service.waitForPendingWrites();
              }),
              QStringList());

    // Queued before the discard, so removed by it.
    for (int i = 0; i < 3; ++i)
        service.writeSnapshot(project);
    // Called without waiting for the three writes. The removal has to take its turn after them, or
    // a late write would bring the files back.
    service.discardSnapshot(project.id);
    // A pending wait ends with the discard.
    service.scheduleSnapshot(waiting);
    service.discardSnapshot(waiting.id);
    // Longer than the quiet time, so a wait that had survived the discard would have fired and
    // left files.
    runEventLoop(quietTime + 200ms);
    service.waitForPendingWrites();

    // The session lock does not show up here, since it lies outside the autosave folder.
    EXPECT_EQ(itemsIn(autosave()), QStringList());
    EXPECT_TRUE(service.loadRecoveryRecords().empty());
}

TEST_F(AutosaveServiceTest, AFailedWriteLogsOnceAndKeepsThePreviousFiles)
{
    // The two failures strike at different stages: the size limit stops the file being written,
    // while the non-finite number already stops the project being encoded.
    struct Case {
        const char* name;
        bool fullDisk;
        bool nonFiniteValue;
        const char* expectedDetail;
    };
    const Case cases[] = {
        {"disk full", true, false, "could not be saved"},
        {"number that JSON cannot hold", false, true, "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder, so that the count of two files at the end covers this case's project
        // alone. It also takes away what the case before left.
        service.clearAll();
        QMProject project = projectNamed(QStringLiteral("Version 1"), 40);
        service.writeSnapshot(project);
        service.waitForPendingWrites();
        const QByteArray snapshot = contentOf(AutosaveService::snapshotPath(project.id));
        const QByteArray manifest = contentOf(AutosaveService::manifestPath(project.id));
        // Makes sure that the project is well over the 2048 byte limit used below. A smaller
        // snapshot would fit, and the disk full case would not fail at all.
        ASSERT_GT(snapshot.size(), 4096);

        project.name = QStringLiteral("Version 2");
        if (c.nonFiniteValue)
            project.updateActiveComposition([](Composition& composition) {
                // JSON has no form for NaN, so encoding must refuse the project.
                composition.audioSampleRate = std::numeric_limits<double>::quiet_NaN();
            });
        const QStringList lines = stderrLinesOf([&] {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.fullDisk)
                limit = std::make_unique<FileSizeLimit>(2048); // room for the log line, not the snapshot
            service.writeSnapshot(project);
            service.waitForPendingWrites();
        });

        // One line for the entire failed write, not one for each of its two files.
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Quillmoor autosave failed: "))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QLatin1String(c.expectedDetail), Qt::CaseInsensitive)) << lines[0].toStdString();
        // Both files must still hold version 1 byte for byte. A new manifest beside the old
        // snapshot would offer a version that can't be recovered.
        EXPECT_EQ(contentOf(AutosaveService::snapshotPath(project.id)), snapshot);
        EXPECT_EQ(contentOf(AutosaveService::manifestPath(project.id)), manifest);
        EXPECT_EQ(itemsIn(autosave()).size(), 2); // no temporary file left behind
    }
}

TEST_F(AutosaveServiceTest, AnUnusableSupportFolderTurnsAutosaveOff)
{
    // The target of the links below. Whatever the service wrote or cleared through a link would
    // show up here.
    QTemporaryDir elsewhere;
    struct Case {
        const char* name;
        // Gets the path of a support folder that does not exist yet and puts something unusable
        // there.
        std::function<void(const QString& supportFolder)> prepare;
    };
    std::vector<Case> cases{
        {"a file in its place", [](const QString& folder) { writeFile(folder, "not a folder"); }},
        {"a symbolic link in its place", [&](const QString& folder) { QFile::link(elsewhere.path(), folder); }},
        {"a symbolic link as the autosave folder",
         [&](const QString& folder) {
             QDir().mkpath(folder);
             QFile::link(elsewhere.path(), folder + QStringLiteral("/Autosave"));
         }},
    };
    // Only the superuser can make a folder that belongs to someone else.
    if (::geteuid() == 0) {
        // Added at run time, because chown to another user fails without superuser rights.
        cases.push_back({"a folder of another user", [](const QString& folder) {
                             QDir().mkpath(folder);
                             // A fatal assertion leaves just this lambda, so the loop below would
                             // carry on with the case.
                             ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before put in place and then makes the data home again, since
        // `prepare` needs it to exist.
        QDir(dataHome.path()).removeRecursively();
        QDir().mkpath(dataHome.path());
        c.prepare(support());
        // Gives the outside folder something to lose: a beginSession that followed the link and
        // cleared the folder would delete it.
        writeFile(elsewhere.filePath(QStringLiteral("keep.txt")), "outside");
        // Each case gets a new service, so one that turned itself off in an earlier case can't
        // hide the line expected here.
        AutosaveService offService{quietTime};
        const QMProject project = projectNamed(QStringLiteral("Trip"));

        // Declared outside the lambda because the capture of stderr returns the lines and not the
        // records.
        std::vector<RecoveryRecord> records;
        const QStringList lines = stderrLinesOf([&] {
            records = offService.beginSession();
            offService.writeSnapshot(project);
            offService.writeSnapshot(project);
            offService.waitForPendingWrites();
        });

        EXPECT_TRUE(records.empty());
        // One session start and two writes together give a single line, so later writes to a
        // folder known to be unusable stay quiet.
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Quillmoor autosave is off: "))) << lines[0].toStdString();
        EXPECT_EQ(itemsIn(elsewhere.path()), QStringList{QStringLiteral("keep.txt")});
        EXPECT_FALSE(QFileInfo::exists(AutosaveService::snapshotPath(project.id)));
        // Autosave must be off altogether and not fall back to the shared temporary folder.
        EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/Quillmoor/Autosave/")
                                       + json::uuidText(project.id) + QStringLiteral(".quillmoor")));
    }
}

TEST_F(AutosaveServiceTest, AnOpenSupportFolderIsMadePrivate)
{
    // Creates both folders. The modes are then set explicitly, so the test does not depend on the
    // umask.
    QDir().mkpath(autosave());
    ::chmod(QFile::encodeName(support()).constData(), 0755);
    ::chmod(QFile::encodeName(autosave()).constData(), 0777);
    // Folders that exist already must be tightened too, not just created with the right mode.
    service.beginSession();
    EXPECT_EQ(modeOf(support()), mode_t(0700));
    EXPECT_EQ(modeOf(autosave()), mode_t(0700));
}

TEST_F(AutosaveServiceTest, ClearingNeverFollowsALinkOutOfTheFolder)
{
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath(QStringLiteral("precious.txt"));
    writeFile(outsideFile, "keep me");
    writeFile(outside.filePath(QStringLiteral("folder/precious.txt")), "keep me too");

    // A real subfolder, so the clearing has to descend and then meets the nested link one level
    // down.
    QDir().mkpath(autosave() + QStringLiteral("/sub"));
    QFile::link(outside.path(), autosave() + QStringLiteral("/link-to-folder"));
    // The name ends like a manifest, so a link that looks like one of the service's own files is
    // covered as well.
    QFile::link(outsideFile, autosave() + QStringLiteral("/link-to-file.manifest.json"));
    QFile::link(outside.filePath(QStringLiteral("folder")), autosave() + QStringLiteral("/sub/nested-link"));
    // Its target does not exist, so a check that follows links would call the entry missing and
    // leave it behind.
    QFile::link(outside.filePath(QStringLiteral("gone")), autosave() + QStringLiteral("/dangling"));
    writeFile(autosave() + QStringLiteral("/.hidden"), "x");

    service.clearAll();
    // Looked at without waiting for pending writes, so clearAll must have finished by the time it
    // returns.
    EXPECT_EQ(itemsIn(autosave()), QStringList());
    EXPECT_EQ(itemsIn(outside.path()), (QStringList{QStringLiteral("folder"), QStringLiteral("precious.txt")}));
    EXPECT_EQ(itemsIn(outside.filePath(QStringLiteral("folder"))), QStringList{QStringLiteral("precious.txt")});

    // An autosave folder that is itself a link is not cleared at all.
    QDir(autosave()).removeRecursively();
    // The real folder has just been removed, so the link can take its place under the same name.
    QFile::link(outside.path(), autosave());
    service.clearAll();
    // Discarding works in the same folder and must refuse the link as well, even for an id that
    // has no files.
    service.discardSnapshot(QUuid::createUuid());
    service.waitForPendingWrites();
    EXPECT_EQ(itemsIn(outside.path()), (QStringList{QStringLiteral("folder"), QStringLiteral("precious.txt")}));
}

TEST_F(AutosaveServiceTest, WritesReplaceLinksInTheSupportFolderWithoutFollowingThem)
{
    QTemporaryDir outside;
    const QString lockTarget = outside.filePath(QStringLiteral("lock target.txt"));
    const QString snapshotTarget = outside.filePath(QStringLiteral("snapshot target.txt"));
    writeFile(lockTarget, "keep me");
    writeFile(snapshotTarget, "keep me too");
    // Nothing exists at this path. A write that followed the link would create the file there,
    // which the check below would notice.
    const QString danglingTarget = outside.filePath(QStringLiteral("never made"));

    QMProject project = projectNamed(QStringLiteral("Linked"));
    QDir().mkpath(autosave());
    // The links stand exactly where the service puts its lock, snapshot and manifest, so each of
    // its three kinds of write meets one.
    ASSERT_TRUE(QFile::link(lockTarget, AutosaveService::sessionLockPath()));
    ASSERT_TRUE(QFile::link(snapshotTarget, AutosaveService::snapshotPath(project.id)));
    ASSERT_TRUE(QFile::link(danglingTarget, AutosaveService::manifestPath(project.id)));

    service.beginSession();
    service.writeSnapshot(project);
    service.waitForPendingWrites();

    EXPECT_EQ(contentOf(lockTarget), QByteArray("keep me"));
    EXPECT_EQ(contentOf(snapshotTarget), QByteArray("keep me too"));
    EXPECT_FALSE(QFileInfo::exists(danglingTarget));
    for (const QString& written : {AutosaveService::sessionLockPath(), AutosaveService::snapshotPath(project.id),
                                   AutosaveService::manifestPath(project.id)}) {
        const QFileInfo info(written);
        // isFile follows links and would be true for a link to a file, so isSymLink has to be
        // checked too.
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << written.toStdString();
        // Readable and writable by the owner alone. modeOf does not follow links, so this is the
        // mode of the entry itself.
        EXPECT_EQ(modeOf(written), mode_t(0600)) << written.toStdString();
    }
    // at() throws if no record was found, so the test fails cleanly instead of reading past the
    // end.
    EXPECT_EQ(AutosaveService::recoverProject(service.loadRecoveryRecords().at(0)).name, QStringLiteral("Linked"));
}

TEST_F(AutosaveServiceTest, RecoveringPassesOnFileAndCodecErrors)
{
    const QUuid id = QUuid::createUuid();
    // Built by hand, as if the snapshot had vanished between the scan and the recovery.
    const RecoveryRecord record{id, QStringLiteral("Trip"), utc("2024-05-01T10:00:00.000Z"), std::nullopt,
                                QUrl::fromLocalFile(AutosaveService::snapshotPath(id))};
    EXPECT_THROW(AutosaveService::recoverProject(record), FileError);
    // Valid JSON, so the error must come from the format version and not from the parser.
    writeFile(AutosaveService::snapshotPath(id), "{\"fv\": 2}");
    try {
        AutosaveService::recoverProject(record);
        // Reached just when nothing was thrown. An exception of another type is not caught here
        // and fails the test through the framework.
        ADD_FAILURE() << "a newer snapshot was read";
    } catch (const ProjectCodecError& error) {
        EXPECT_EQ(error.kind(), ProjectCodecError::Kind::UnsupportedFormatVersion);
    }
}

} // namespace
