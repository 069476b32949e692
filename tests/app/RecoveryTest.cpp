/*
 * Plays several runs of the program within one process to check what is offered after a crash and
 * what each answer does with it. A ProgramRun begins an autosave session and gathers the records
 * to offer, and one that is dropped without quitCleanly stands for a crash. An Answer passes those
 * records to the presenter with hooks that give a fixed response and note what was asked, opened
 * and alerted. The runs hand work to each other through files in the user folders, so
 * FreshUserFolders must be created before them and outlive them.
 */
#include "app/RecoveryPresenter.h"
#include "app/RecoveryStore.h"

#include "FreshUserFolders.h"
#include "document/AutosaveService.h"
#include "document/ProjectDocument.h"

#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Response = RecoveryPresenter::Response;

QMProject projectNamed(const QString& name)
{
    QMProject project = QMProject::starter();
    project.name = name;
    return project;
}

// One run of the program as far as autosave goes: its own service.
struct ProgramRun {
    AutosaveService service{std::chrono::milliseconds(10)};
    std::vector<RecoveryRecord> records;

    ProgramRun()
    {
        // The session yields what a crashed run left, and the store yields what was put off
        // earlier; together they are everything this launch would offer.
        records = service.beginSession();
        for (RecoveryRecord& record : RecoveryStore::deferredRecords())
            records.push_back(std::move(record));
    }
    void autosave(const QMProject& project)
    {
        service.writeSnapshot(project);
        // The snapshot must be on disk before the run goes out of scope, or the next run might not
        // find it.
        service.waitForPendingWrites();
    }
    void quitCleanly() { service.endSession(); }
};

// Carries out an answer and records what the presenter asked and did.
struct Answer {
    // Without openFailure each open succeeds; with a text, each open fails with that text as its
    // reason.
    explicit Answer(Response response, std::optional<QString> openFailure = std::nullopt)
        : response(response), openFailure(std::move(openFailure))
    {
    }

    Response response;
    std::optional<QString> openFailure;
    QString message{};
    QString informative{};
    QStringList opened{};
    QStringList alerts{};

    // The hooks write into this object, so it must stay alive until the call returns; its fields
    // are then ready to check.
    void present(const std::vector<RecoveryRecord>& records)
    {
        RecoveryPresenter::Hooks hooks;
        hooks.ask = [this](const QString& m, const QString& i) {
            message = m;
            informative = i;
            return response;
        };
        hooks.alert = [this](const QString& m, const QString& i) { alerts.append(m + QLatin1Char('|') + i); };
        hooks.open = [this](const QString& path) {
            opened.append(path);
            return openFailure;
        };
        RecoveryPresenter::present(records, hooks);
        // Lets work queued on the shared service finish, so that callers can look at the folders
        // straight away.
        AutosaveService::shared().waitForPendingWrites();
    }
};

// Sorted by name so that lists compare directly. Pipes and devices are left out by this filter,
// and a folder that does not exist gives an empty list.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(RecoveryTest, MessageAndSummaryNameEveryProject)
{
    const QDateTime when = QDateTime(QDate(2026, 3, 4), QTime(9, 30), Qt::UTC);
    std::vector<RecoveryRecord> records{{QUuid::createUuid(), "Promo", when, std::nullopt, {}}};
    // Formatted with the local time zone and locale, so the expected text holds on whatever
    // machine runs the test.
    const QString date = QLocale().toString(when.toLocalTime(), QLocale::ShortFormat);
    EXPECT_EQ(RecoveryPresenter::message(records), "Recover unsaved work?");
    EXPECT_EQ(RecoveryPresenter::summary(records), "Promo - autosaved " + date);

    records.push_back({QUuid::createUuid(), "Teaser", when, std::nullopt, {}});
    records.push_back({QUuid::createUuid(), "Intro", when, std::nullopt, {}});
    EXPECT_EQ(RecoveryPresenter::message(records), "Recover 3 projects with unsaved work?");
    EXPECT_EQ(RecoveryPresenter::summary(records).split('\n').size(), 3);

    // With no records the ask hook is never called, so the message stays empty.
    Answer nothing{Response::recover};
    nothing.present({});
    EXPECT_TRUE(nothing.message.isEmpty());
}

TEST(RecoveryTest, RecoveredCopiesGetFreeNamesOfTheirOwn)
{
    FreshUserFolders folders;
    const QString folder = folders.path("files");
    struct Case {
        QString project, expected;
    } cases[] = {
        {"Promo", "Promo (Recovered).quillmoor"},
        {"A/B", "A-B (Recovered).quillmoor"},
        {"   ", "Untitled (Recovered).quillmoor"},
    };
    // A slash would split the name into a folder and a file, so it becomes a dash, and a name of
    // blanks falls back to Untitled.
    for (const Case& c : cases)
        EXPECT_EQ(RecoveryPresenter::recoveredFileName(c.project, folder), c.expected) << c.project.toStdString();

    // An empty file is enough to occupy a name. The numbering starts at 2 and goes on to the first
    // free one.
    QFile(folder + "/Promo (Recovered).quillmoor").open(QIODevice::WriteOnly);
    EXPECT_EQ(RecoveryPresenter::recoveredFileName("Promo", folder), "Promo (Recovered 2).quillmoor");
    QFile(folder + "/Promo (Recovered 2).quillmoor").open(QIODevice::WriteOnly);
    EXPECT_EQ(RecoveryPresenter::recoveredFileName("Promo", folder), "Promo (Recovered 3).quillmoor");
}

TEST(RecoveryTest, DecideLaterKeepsTheWorkAcrossCleanLaunchesUntilRecovered)
{
    FreshUserFolders folders;
    const QMProject promo = projectNamed("Promo");
    const QMProject ab = projectNamed("A/B");
    {
        ProgramRun crashed;
        EXPECT_TRUE(crashed.records.empty());
        crashed.autosave(promo);
        crashed.autosave(ab);
    } // no clean quit: the lock stays

    {
        ProgramRun second;
        ASSERT_EQ(second.records.size(), 2u);
        Answer later{Response::decideLater};
        later.present(second.records);
        EXPECT_TRUE(later.message.startsWith("Recover 2 projects"));
        EXPECT_TRUE(later.opened.isEmpty());
        // A new autosave of the same project must not replace what was put off.
        QMProject newer = promo;
        // The copy keeps promo's identifier, so its snapshot could collide with the one that was
        // put off if both were kept in one place.
        newer.name = "Promo newer";
        second.autosave(newer);
        second.quitCleanly();
    }

    ProgramRun third;
    // The second run ended cleanly, so both records come from the deferred store and not from the
    // session.
    ASSERT_EQ(third.records.size(), 2u); // offered again after a clean launch
    QStringList names;
    for (const RecoveryRecord& record : third.records)
        names.append(record.projectName);
    names.sort();
    // Promo, and not Promo newer, shows that the older snapshot survived the later autosave.
    EXPECT_EQ(names, (QStringList{"A/B", "Promo"}));

    Answer recover{Response::recover};
    recover.present(third.records);
    const QString recovered = RecoveryStore::recoveredDirectory();
    EXPECT_EQ(namesIn(recovered), (QStringList{"A-B (Recovered).quillmoor", "Promo (Recovered).quillmoor"}));
    EXPECT_EQ(recover.opened.size(), 2);
    // Only the file name gains the (Recovered) mark; the project inside keeps its own name.
    EXPECT_EQ(ProjectDocument::openFile(recovered + "/Promo (Recovered).quillmoor")->project().name, "Promo");
    // Recovered work is private to the user: others may neither read nor enter the folder.
    EXPECT_EQ(QFile::permissions(recovered) & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    EXPECT_TRUE(RecoveryStore::deferredRecords().empty());
    third.quitCleanly();

    ProgramRun fourth;
    EXPECT_TRUE(fourth.records.empty());
}

TEST(RecoveryTest, DiscardDeletesEverySnapshotAndOpensNothing)
{
    FreshUserFolders folders;
    {
        ProgramRun crashed;
        crashed.autosave(projectNamed("One"));
        crashed.autosave(projectNamed("Two"));
    }
    ProgramRun next;
    ASSERT_EQ(next.records.size(), 2u);
    Answer discard{Response::discard};
    discard.present(next.records);
    EXPECT_TRUE(discard.opened.isEmpty());
    EXPECT_TRUE(namesIn(AutosaveService::autosaveDirectory()).isEmpty());
    // The folder for recovered copies is not even created when nothing is recovered.
    EXPECT_FALSE(QDir(RecoveryStore::recoveredDirectory()).exists());
}

TEST(RecoveryTest, FailuresAreShownPerProjectAndTheOthersStillRecover)
{
    FreshUserFolders folders;
    {
        ProgramRun crashed;
        crashed.autosave(projectNamed("Good"));
        crashed.autosave(projectNamed("Lost"));
    }
    ProgramRun next;
    ASSERT_EQ(next.records.size(), 2u);
    // The snapshot of one project has gone missing since launch.
    for (const RecoveryRecord& record : next.records) {
        // The records were read when the run began, so the presenter still holds one that points
        // to a file no longer there.
        if (record.projectName == "Lost")
            QFile::remove(record.snapshotURL.toLocalFile());
    }
    // The two projects fail at different steps. Good is copied but its copy does not open, so its
    // alert names the copy; Lost has no snapshot to copy. That makes two alerts.
    Answer recover{Response::recover, QStringLiteral("The file is damaged.")};
    recover.present(next.records);

    ASSERT_EQ(recover.alerts.size(), 2);
    const QString copy = RecoveryStore::recoveredDirectory() + "/Good (Recovered).quillmoor";
    EXPECT_TRUE(QFile::exists(copy));
    bool namedCopy = false, namedLost = false;
    for (const QString& alert : recover.alerts) {
        // Gathered over all alerts, so the check does not depend on their order.
        namedCopy = namedCopy || alert.contains(copy);
        namedLost = namedLost || alert.startsWith("Could not recover \"Lost\"");
    }
    EXPECT_TRUE(namedCopy);
    EXPECT_TRUE(namedLost);
}

TEST(RecoveryTest, ASnapshotThatIsNoRegularFileIsRefusedWithoutWaitingOnIt)
{
    FreshUserFolders folders;
    {
        ProgramRun crashed;
        crashed.autosave(projectNamed("Good"));
        crashed.autosave(projectNamed("Pipe"));
        crashed.autosave(projectNamed("Device"));
    }
    ProgramRun next;
    ASSERT_EQ(next.records.size(), 3u);
    // Since launch, one snapshot has become a pipe no one writes to, and one
    // a link to a device.
    QString pipe;
    for (const RecoveryRecord& record : next.records) {
        const QString snapshot = record.snapshotURL.toLocalFile();
        if (record.projectName == "Pipe") {
            pipe = snapshot;
            ASSERT_TRUE(QFile::remove(snapshot));
            // Opening a pipe for reading normally blocks until someone opens it for writing, which
            // nobody does here.
            ASSERT_EQ(::mkfifo(QFile::encodeName(snapshot).constData(), 0600), 0);
        } else if (record.projectName == "Device") {
            ASSERT_TRUE(QFile::remove(snapshot));
            // The link itself looks harmless and reading it would end at once with no data, so the
            // kind of its target has to be checked.
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), snapshot));
        }
    }

    Answer recover{Response::recover};
    std::atomic<bool> done = false;
    // Recovery runs on a thread of its own so that a blocked open cannot hang the test. The fields
    // of recover are read only after the join; until then only the atomic flag is shared.
    std::thread recovering([&] {
        recover.present(next.records);
        done = true;
    });
    const bool finished = runEventLoopUntil([&] { return done.load(); }, std::chrono::seconds(10));
    if (!finished) {
        // A reader stuck opening the pipe is let go, so the test can end.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    recovering.join();
    EXPECT_TRUE(finished) << "recovery waited on the pipe";

    EXPECT_EQ(recover.opened, QStringList{RecoveryStore::recoveredDirectory() + "/Good (Recovered).quillmoor"});
    QStringList refused;
    for (const QString& alert : recover.alerts) {
        // The alert hook joins title and text with a bar, so section 0 is the title alone.
        if (alert.contains("It is not a regular file."))
            refused.append(alert.section('|', 0, 0));
    }
    refused.sort();
    EXPECT_EQ(refused, (QStringList{"Could not recover \"Device\"", "Could not recover \"Pipe\""}));
}

TEST(RecoveryTest, ASnapshotThatCannotBeRecoveredIsKeptButOfferedNoMore)
{
    FreshUserFolders folders;
    {
        ProgramRun crashed;
        crashed.autosave(projectNamed("Later"));
    }
    {
        ProgramRun second;
        ASSERT_EQ(second.records.size(), 1u);
        // Moves the snapshot of Later to the deferred store, so the next launch has one record
        // from each source.
        Answer{Response::decideLater}.present(second.records);
        second.autosave(projectNamed("Now"));
    } // crashed again
    ProgramRun third;
    ASSERT_EQ(third.records.size(), 2u);
    // Neither snapshot, the deferred one nor the new one, can be read any more.
    for (const RecoveryRecord& record : third.records) {
        const QString snapshot = record.snapshotURL.toLocalFile();
        // Replaced only after the records were loaded, so both are still offered and fail during
        // recovery itself.
        ASSERT_TRUE(QFile::remove(snapshot));
        ASSERT_EQ(::mkfifo(QFile::encodeName(snapshot).constData(), 0600), 0);
    }
    Answer recover{Response::recover};
    recover.present(third.records);

    const QString kept = RecoveryStore::notRecoveredDirectory();
    // QDir::System is needed to list pipes, which is what the kept snapshots are by now.
    const QStringList names = QDir(kept).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(names, (QStringList{"Later (Not Recovered).quillmoor", "Now (Not Recovered).quillmoor"}));
    ASSERT_EQ(recover.alerts.size(), 2);
    for (const QString& alert : recover.alerts) {
        // The title reads Could not recover "Later", so the part between the first two quotes is
        // the project's name.
        const QString name = alert.section('"', 1, 1);
        EXPECT_TRUE(
            alert.contains(QStringLiteral("Its snapshot is kept at %1/%2 (Not Recovered).quillmoor.").arg(kept, name)))
            << alert.toStdString();
    }
    // Offered at no later launch, clean or not.
    {
        // The third run was never ended, so this launch follows an unclean end, while the fifth
        // follows a clean one.
        ProgramRun fourth;
        EXPECT_TRUE(fourth.records.empty());
        fourth.quitCleanly();
    }
    ProgramRun fifth;
    EXPECT_TRUE(fifth.records.empty());
    // Both snapshots are still there after the later launches: no longer offering them does not
    // delete them.
    EXPECT_EQ(QDir(kept).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 2);
}

} // namespace
