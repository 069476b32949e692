// The program as the desktop treats it: ended by a signal at a logout or a
// service stop, with unsaved work open, and started again.

#include "RunningProgram.h"

#include "capture/RecordingIndex.h"
#include "capture/RecordingStorage.h"
#include "document/ProjectDocument.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

// Drives a separately started copy of the program with driver commands and signals, and checks
// what it leaves in its data folder, settings and project files. A test seeds the disk, starts the
// program, waits for a window before commanding it, and ends it with a signal. One home folder
// serves a whole test while RunningProgram objects come and go, so what one run writes is what the
// next one finds. That makes order matter: leftovers of an earlier run count in the checks of a
// later one.
class DesktopRoadTest : public testing::Test {
protected:
    // EXPECT is used because gtest's ASSERT macros need a void function. The QFile closes on
    // return, which flushes the contents before a program is given the path.
    QString projectFile(const QString& name)
    {
        const QString path = home.work(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectDocument::fileContents(QMProject::starter()));
        return path;
    }

    // The snapshots kept for the next start, wherever in the data folder.
    QStringList keptSnapshots() const
    {
        QStringList found;
        // A folder that does not exist yet gives an empty list, not an error, so callers can poll
        // this before the program has written anything.
        QDirIterator it(home.dataFolder() + QStringLiteral("/Quillmoor"), {QStringLiteral("*.quillmoor")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    static bool offersRecovery(RunningProgram& program)
    {
        for (const QJsonValue& event : program.events()) {
            // The first recovery event decides the answer: if its detail differs, later events are
            // not looked at.
            if (event.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("recovery"))
                return event.toObject().value(QStringLiteral("detail")).toString()
                    == QLatin1String("Recover unsaved work?");
        }
        // No recovery event so far reads as "not yet", which lets waitUntil call this repeatedly.
        return false;
    }

    // Declared before the watchdog, so it is destroyed after it, and after any RunningProgram
    // local to a test body.
    TestHome home;
    Watchdog watchdog{std::chrono::seconds(180)};
};

// Each signal a desktop ends a program with: nobody is asked about the
// unsaved change, the program ends at once, and the next start offers the
// work back.
TEST_F(DesktopRoadTest, ASignalWithUnsavedWorkQuitsAtOnceAndTheNextStartOffersTheWork)
{
    // The rounds share one home, so each must end with its snapshot discarded; a leftover would
    // make the next round count two where it expects one.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const QString path = projectFile(QStringLiteral("Signalled %1.quillmoor").arg(signal));
        {
            // The block destroys this program object before a second one is started on the same
            // home.
            RunningProgram program(home, watchdog);
            ASSERT_TRUE(program.start({path})) << program.failure().toStdString();
            ASSERT_TRUE(program.waitForWindow(QStringLiteral("WorkspaceWindow")))
                << program.lastWindows().toStdString();
            // This is the unsaved change: the starter composition has no layers, so one layer
            // tells the snapshot apart from the untouched file.
            ASSERT_TRUE(program.ok(
                {{QStringLiteral("cmd"), QStringLiteral("action")},
                 {QStringLiteral("path"), QJsonArray{QStringLiteral("Layer"), QStringLiteral("New Solid Layer")}}}));

            // Taken before the signal is sent. The wait allows 15 s but the limit below is 10 s,
            // so an exit after 12 s still yields its exit code and fails just the time check.
            const auto sent = std::chrono::steady_clock::now();
            ASSERT_TRUE(program.sendSignal(signal));
            EXPECT_EQ(program.waitForExit(15s), 0) << program.standardError().toStdString();
            EXPECT_LT(std::chrono::steady_clock::now() - sent, 10s);
            EXPECT_FALSE(program.standardError().contains(QStringLiteral("QMessageBox")))
                << program.standardError().toStdString();
        }
        // The work is on disk, change and all, and the file is as it was.
        const QStringList kept = keptSnapshots();
        // Must stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(kept.size(), 1) << kept.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(ProjectDocument::openFile(kept.front())->activeComposition()->layers.size(), 1u);
        // Still no layers: quitting on the signal must not save over the user's own file.
        EXPECT_TRUE(ProjectDocument::openFile(path)->activeComposition()->layers.empty());

        {
            RunningProgram program(home, watchdog);
            // Started without a path, so the offer has to come from what was kept in the data
            // folder and not from opening the project.
            ASSERT_TRUE(program.start()) << program.failure().toStdString();
            ASSERT_TRUE(program.waitUntil(QStringLiteral("the work is offered back"), [&] {
                return offersRecovery(program);
            })) << QJsonDocument(program.events()).toJson().toStdString();
            ASSERT_TRUE(program.waitForWindow(QStringLiteral("QMessageBox"))) << program.lastWindows().toStdString();
            ASSERT_TRUE(program.ok({{QStringLiteral("cmd"), QStringLiteral("click")},
                                    {QStringLiteral("window"), QStringLiteral("QMessageBox")},
                                    {QStringLiteral("text"), QStringLiteral("Discard")}}));
            // The click's reply does not show that the files are gone, so the disk is polled. An
            // empty folder is also what the next signal's round starts from.
            ASSERT_TRUE(
                program.waitUntil(QStringLiteral("the offer is answered"), [&] { return keptSnapshots().isEmpty(); }));
            ASSERT_TRUE(program.sendSignal(SIGTERM));
            EXPECT_EQ(program.waitForExit(15s), 0) << program.standardError().toStdString();
        }
    }
}

// A project opens at the frame its window last closed with, kept in the
// settings by the file's path, and its frame is kept again as it closes.
TEST_F(DesktopRoadTest, AProjectOpensWhereItsWindowLastClosed)
{
    // canonicalFilePath returns an empty string for a missing file, so the project is written
    // first. Resolving links here gives the one spelling of the path that is seeded below and
    // compared again at the end.
    const QString path = QFileInfo(projectFile(QStringLiteral("Framed.quillmoor"))).canonicalFilePath();
    // Just the size, 1200 by 760, is compared later; the position is seeded but not checked.
    const QRect kept(200, 150, 1200, 760);
    // Affects QSettings objects created afterwards, so it has to come before the first use of the
    // lambda below.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path(QStringLiteral("config")));
    const auto settings = [] {
        // Each call makes a fresh object. As a temporary it is destroyed at the end of the
        // statement, which writes pending changes to disk, so the seeded frame is there before the
        // program starts.
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                         QStringLiteral("Quillmoor"));
    };
    settings().setValue("documents.frames",
                        QVariantList{QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("frame"), kept}}});

    RunningProgram program(home, watchdog);
    ASSERT_TRUE(program.start({path})) << program.failure().toStdString();
    ASSERT_TRUE(program.waitForWindow(QStringLiteral("WorkspaceWindow"))) << program.lastWindows().toStdString();
    const QJsonObject size = program.send({{QStringLiteral("cmd"), QStringLiteral("size")},
                                           {QStringLiteral("window"), QStringLiteral("WorkspaceWindow")},
                                           {QStringLiteral("name"), QStringLiteral("workspaceWindow")}});
    // A reply without width or height reads as 0 by 0 and fails here, with the reply printed.
    EXPECT_EQ(QSize(size.value(QStringLiteral("width")).toInt(), size.value(QStringLiteral("height")).toInt()),
              kept.size())
        << QJsonDocument(size).toJson().toStdString() << program.lastWindows().toStdString();

    ASSERT_TRUE(program.sendSignal(SIGTERM));
    EXPECT_EQ(program.waitForExit(15s), 0) << program.standardError().toStdString();
    // Read after the program has exited, since the frame is kept as its window closes.
    const QVariantList frames = settings().value("documents.frames").toList();
    // Still one entry: the frame for a known path replaces the old one instead of being appended.
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.front().toMap().value(QStringLiteral("path")).toString(), path);
    EXPECT_EQ(frames.front().toMap().value(QStringLiteral("frame")).toRect().size(), kept.size());
    // setPath holds for the whole process, so the user scope is pointed back at the generic
    // configuration folder for tests that run later in this binary.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

// A run killed during a screen recording keeps the movie recorded so far
// and its entry in the recording index; the next start says so in its own
// alert, and adds the movie to the project it was made for.
TEST_F(DesktopRoadTest, ARecordingCutShortIsAddedToItsProjectAtTheNextStart)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "needs the ffmpeg command to make a movie";
    // Built here instead of with projectFile() because the index entry below needs this project's
    // id and name.
    QMProject project = QMProject::starter();
    project.name = QStringLiteral("Trip");
    const QString path = home.work(QStringLiteral("Trip.quillmoor"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectDocument::fileContents(project));
    }
    {
        // The storage and index calls run in the test process, so for this block its data folder
        // must be the one the started program will use.
        const ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(home.dataFolder()));
        const QString movie = RecordingStorage::recordingsDirectory() + QStringLiteral("/Screen-20240501-120000.mov");
        // One second of 64 by 48 video. The fragment flags put an empty header first and start a
        // fragment at each keyframe, so the file can be read without a closing index, as a
        // recording cut short must be. An empty result means ffmpeg succeeded.
        ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                     QStringLiteral("testsrc2=size=64x48:rate=30"), QStringLiteral("-t"),
                                     QStringLiteral("1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                     QStringLiteral("-movflags"), QStringLiteral("frag_keyframe+empty_moov"),
                                     QStringLiteral("-f"), QStringLiteral("mov"), movie}),
                  QString());
        // The project id ties the movie to the file opened below.
        RecordingIndex::add(
            {movie, RecordingIndex::Kind::screen, project.id, project.name, QDateTime::currentDateTimeUtc()});
    }

    // The first start answers the alert and saves; the second, on the same home, checks that the
    // answer lasted.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        RunningProgram program(home, watchdog);
        ASSERT_TRUE(program.start({path})) << program.failure().toStdString();
        ASSERT_TRUE(program.waitForWindow(QStringLiteral("WorkspaceWindow"))) << program.lastWindows().toStdString();
        const auto lastEdit = [&] {
            const QJsonArray items = program
                                         .send({{QStringLiteral("cmd"), QStringLiteral("items")},
                                                {QStringLiteral("window"), QStringLiteral("WorkspaceWindow")},
                                                {QStringLiteral("path"), QJsonArray{QStringLiteral("Edit")}}})
                                         .value(QStringLiteral("items"))
                                         .toArray();
            // The Edit menu's first item names the newest undo step; an empty menu gives an empty
            // string, which matches no expected step.
            return items.isEmpty() ? QString() : items.first().toObject().value(QStringLiteral("title")).toString();
        };
        if (start == 0) {
            ASSERT_TRUE(program.waitForWindow(QStringLiteral("QMessageBox"))) << program.lastWindows().toStdString();
            // qt_msgbox_label is the object name Qt gives the main text label of a QMessageBox.
            const QJsonObject alert = program.send({{QStringLiteral("cmd"), QStringLiteral("text")},
                                                    {QStringLiteral("window"), QStringLiteral("QMessageBox")},
                                                    {QStringLiteral("name"), QStringLiteral("qt_msgbox_label")}});
            EXPECT_EQ(alert.value(QStringLiteral("text")).toString(), QStringLiteral("A screen recording was kept"));
            ASSERT_TRUE(program.ok({{QStringLiteral("cmd"), QStringLiteral("click")},
                                    {QStringLiteral("window"), QStringLiteral("QMessageBox")},
                                    {QStringLiteral("text"), QStringLiteral("Add to Project")}}));
            ASSERT_TRUE(program.waitUntil(QStringLiteral("the movie is added"), [&] {
                // The step is titled with the movie's file name without its .mov extension.
                return lastEdit() == QStringLiteral("Undo Add Screen-20240501-120000");
            })) << lastEdit().toStdString();
            ASSERT_TRUE(
                program.ok({{QStringLiteral("cmd"), QStringLiteral("action")},
                            {QStringLiteral("path"), QJsonArray{QStringLiteral("File"), QStringLiteral("Save")}}}));
            ASSERT_TRUE(program.waitUntil(QStringLiteral("the project is saved"), [&] {
                // The file existed before the save, so its presence proves nothing; its contents
                // are polled until the one asset is there. A file that cannot be opened counts as
                // not saved yet.
                const std::unique_ptr<ProjectDocument> saved = ProjectDocument::openFile(path);
                return saved && saved->project().assets.size() == 1;
            }));
        } else {
            // Answered once: nothing more is said of it.
            runEventLoop(std::chrono::milliseconds(1500));
            // An absence cannot be waited for, so the pause above gives an alert 1.5 s to appear
            // before this looks for one.
            EXPECT_FALSE(program.window(QStringLiteral("QMessageBox"))) << program.lastWindows().toStdString();
            for (const QJsonValue& event : program.events())
                EXPECT_NE(event.toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("keptRecording"));
        }
        ASSERT_TRUE(program.sendSignal(SIGTERM));
        EXPECT_EQ(program.waitForExit(15s), 0) << program.standardError().toStdString();
    }
}

} // namespace
