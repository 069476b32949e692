// Starts the real program, as a user would from a terminal, in folders of
// the test's own on the offscreen platform.

#include "FreshUserFolders.h"
#include "app/SingleInstance.h"
#include "document/AutosaveService.h"
#include "document/ProjectDocument.h"
#include "support/EventLoop.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ExecutableTest : public testing::Test {
protected:
    QProcessEnvironment environment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", folders.dataFolder());
        env.insert("XDG_CONFIG_HOME", folders.configFolder());
        env.insert("XDG_RUNTIME_DIR", folders.runtimeFolder());
        env.insert("QM_STAGE_DEBUG", "1");
        // Fontconfig's one lost block at start-up is not the program's.
        const QString suppressions = folders.path("lsan.supp");
        QFile file(suppressions);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("leak:libfontconfig.so\n");
        env.insert("LSAN_OPTIONS", "suppressions=" + suppressions);
        return env;
    }

    QString projectFile(const QString& name)
    {
        const QString path = folders.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ProjectDocument::fileContents(QMProject::starter()));
        return path;
    }

    // Whether the running program logged the line within the time.
    bool waitForLine(QProcess& process, const QString& line, std::chrono::milliseconds timeout = 30s)
    {
        return runEventLoopUntil(
                   [&] {
                       log += QString::fromUtf8(process.readAllStandardError());
                       return log.contains(line) || process.state() == QProcess::NotRunning;
                   },
                   timeout)
            && log.contains(line);
    }

    FreshUserFolders folders;
    QString log;
};

TEST_F(ExecutableTest, OpensTheFileItIsGivenHandsLaterFilesOverAndQuitsCleanly)
{
    const QString first = projectFile("First.quillmoor");
    const QString second = projectFile("Second.quillmoor");

    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {first});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(waitForLine(program, "document window opened: " + first)) << log.toStdString();
    EXPECT_TRUE(QFile::exists(folders.dataFolder() + "/Quillmoor/session.lock"));

    // A second launch hands its file to the running program and ends.
    QProcess later;
    later.setProcessEnvironment(environment());
    later.start(QStringLiteral(QM_EXECUTABLE_PATH), {second});
    ASSERT_TRUE(later.waitForFinished(30000));
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    // The later launch left the running program's session alone.
    EXPECT_TRUE(QFile::exists(folders.dataFolder() + "/Quillmoor/session.lock"));
    EXPECT_TRUE(waitForLine(program, "document window opened: " + second)) << log.toStdString();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    log += QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    EXPECT_FALSE(QFile::exists(folders.dataFolder() + "/Quillmoor/session.lock"));
    EXPECT_FALSE(QFile::exists(folders.dataFolder() + "/Quillmoor/instance.lock"));
}

TEST_F(ExecutableTest, HelpAndVersionAnswerAndAnUnknownOptionIsRefusedWithoutStarting)
{
    // Even with a copy of the program running (held here), they answer.
    SingleInstance running;
    ASSERT_EQ(running.acquire(), SingleInstance::Role::primary) << running.failure().toStdString();

    const struct {
        QStringList arguments;
        int exitCode;
        QString out; // a pattern for all of standard output
        QString error;
        // As over ssh or in a script: no display of any kind, nor a platform named.
        bool withoutDisplay = false;
    } cases[] = {
        {{"--help"}, 0, "^Usage: .*--version.*Project files to open\\.\n$", ""},
        {{"-h"}, 0, "^Usage: .*--version.*Project files to open\\.\n$", ""},
        {{"--version"}, 0, "^Quillmoor \\d+\\.\\d+\\.\\d+\n$", ""},
        {{"--frobnicate", folders.file("A.quillmoor")}, 1, "^$", "quillmoor: Unknown option 'frobnicate'."},
        {{"--help"}, 0, "^Usage: .*--version.*Project files to open\\.\n$", "", true},
        {{"--version"}, 0, "^Quillmoor \\d+\\.\\d+\\.\\d+\n$", "", true},
        {{"--frobnicate"}, 1, "^$", "quillmoor: Unknown option 'frobnicate'.", true},
        // Qt's own options are neither refused nor taken for files.
        {{"-platform", "offscreen", "-style", "fusion", "--version"}, 0, "^Quillmoor \\d+\\.\\d+\\.\\d+\n$", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + (c.withoutDisplay ? " without a display" : ""));
        QProcessEnvironment env = environment();
        if (c.withoutDisplay) {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(name);
        }
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(QM_EXECUTABLE_PATH), c.arguments);
        ASSERT_TRUE(program.waitForFinished(30000)) << "the program started instead of answering";
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString error = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), c.exitCode) << error.toStdString();
        EXPECT_TRUE(QRegularExpression(c.out, QRegularExpression::DotMatchesEverythingOption).match(out).hasMatch())
            << out.toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
            EXPECT_TRUE(error.contains("Usage: ")) << error.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(folders.dataFolder() + "/Quillmoor/session.lock"));
}

TEST_F(ExecutableTest, ALockLeftByACrashedRunIsTakenOver)
{
    // A lock of a process that no longer exists, as a crash leaves it.
    QDir().mkpath(folders.dataFolder() + "/Quillmoor");
    QFile::setPermissions(folders.dataFolder() + "/Quillmoor",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile stale(folders.dataFolder() + "/Quillmoor/instance.lock");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999\nquillmoor\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    const QString path = projectFile("After.quillmoor");
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {path});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(waitForLine(program, "document window opened: " + path)) << log.toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(ExecutableTest, AnAlertAboutAFileThatCannotBeOpenedDoesNotKeepItFromQuitting)
{
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {folders.file("Missing.quillmoor")});
    ASSERT_TRUE(program.waitForStarted());
    // Launched (its session begun, after it listens for termination), and
    // then a moment for the alert: a loaded machine may take longer to start
    // than any fixed wait.
    ASSERT_TRUE(
        runEventLoopUntil([&] { return QFile::exists(folders.dataFolder() + "/Quillmoor/session.lock"); }, 30s));
    runEventLoop(500ms);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000)) << "still running with its alert up";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(folders.dataFolder() + "/Quillmoor/session.lock"));
}

TEST_F(ExecutableTest, TheSelfTestStartsAProjectOfItsOwnAndOffersNoRecovery)
{
    {
        // Work left by a crashed run stays untouched during the self-test.
        AutosaveService crashed(10ms);
        crashed.beginSession();
        crashed.writeSnapshot(QMProject::starter());
        crashed.waitForPendingWrites();
    }
    QProcessEnvironment env = environment();
    env.insert("QM_STAGE_SELFTEST", "1");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(waitForLine(program, "document window opened: (untitled)")) << log.toStdString();
    EXPECT_EQ(AutosaveService(10ms).loadRecoveryRecords().size(), 1u);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
