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
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), folders.dataFolder());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.configFolder());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folders.runtimeFolder());
        env.insert(QStringLiteral("QM_STAGE_DEBUG"), QStringLiteral("1"));
        // Fontconfig's one lost block at start-up is not the program's.
        const QString suppressions = folders.path(QStringLiteral("lsan.supp"));
        QFile file(suppressions);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("leak:libfontconfig.so\n");
        env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions);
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
    const QString first = projectFile(QStringLiteral("First.quillmoor"));
    const QString second = projectFile(QStringLiteral("Second.quillmoor"));

    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {first});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(waitForLine(program, QStringLiteral("document window opened: ") + first)) << log.toStdString();
    EXPECT_TRUE(QFile::exists(folders.dataFolder() + QStringLiteral("/Quillmoor/session.lock")));

    // A second launch hands its file to the running program and ends.
    QProcess later;
    later.setProcessEnvironment(environment());
    later.start(QStringLiteral(QM_EXECUTABLE_PATH), {second});
    ASSERT_TRUE(later.waitForFinished(30000));
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    // The later launch left the running program's session alone.
    EXPECT_TRUE(QFile::exists(folders.dataFolder() + QStringLiteral("/Quillmoor/session.lock")));
    EXPECT_TRUE(waitForLine(program, QStringLiteral("document window opened: ") + second)) << log.toStdString();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    log += QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << log.toStdString();
    EXPECT_FALSE(QFile::exists(folders.dataFolder() + QStringLiteral("/Quillmoor/session.lock")));
    EXPECT_FALSE(QFile::exists(folders.dataFolder() + QStringLiteral("/Quillmoor/instance.lock")));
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
        {{QStringLiteral("--help")},
         0,
         QStringLiteral("^Usage: .*--version.*Project files to open\\.\n$"),
         QStringLiteral("")},
        {{QStringLiteral("-h")},
         0,
         QStringLiteral("^Usage: .*--version.*Project files to open\\.\n$"),
         QStringLiteral("")},
        {{QStringLiteral("--version")}, 0, QStringLiteral("^Quillmoor \\d+\\.\\d+\\.\\d+\n$"), QStringLiteral("")},
        {{QStringLiteral("--frobnicate"), folders.file(QStringLiteral("A.quillmoor"))},
         1,
         QStringLiteral("^$"),
         QStringLiteral("quillmoor: Unknown option 'frobnicate'.")},
        {{QStringLiteral("--help")},
         0,
         QStringLiteral("^Usage: .*--version.*Project files to open\\.\n$"),
         QStringLiteral(""),
         true},
        {{QStringLiteral("--version")},
         0,
         QStringLiteral("^Quillmoor \\d+\\.\\d+\\.\\d+\n$"),
         QStringLiteral(""),
         true},
        {{QStringLiteral("--frobnicate")},
         1,
         QStringLiteral("^$"),
         QStringLiteral("quillmoor: Unknown option 'frobnicate'."),
         true},
        // Qt's own options are neither refused nor taken for files.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"), QStringLiteral("fusion"),
          QStringLiteral("--version")},
         0,
         QStringLiteral("^Quillmoor \\d+\\.\\d+\\.\\d+\n$"),
         QStringLiteral(""),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString()
                     + (c.withoutDisplay ? " without a display" : ""));
        QProcessEnvironment env = environment();
        if (c.withoutDisplay) {
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QString::fromUtf8(name));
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
            EXPECT_TRUE(error.contains(QStringLiteral("Usage: "))) << error.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(folders.dataFolder() + QStringLiteral("/Quillmoor/session.lock")));
}

TEST_F(ExecutableTest, ALockLeftByACrashedRunIsTakenOver)
{
    // A lock of a process that no longer exists, as a crash leaves it.
    QDir().mkpath(folders.dataFolder() + QStringLiteral("/Quillmoor"));
    QFile::setPermissions(folders.dataFolder() + QStringLiteral("/Quillmoor"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile stale(folders.dataFolder() + QStringLiteral("/Quillmoor/instance.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999\nquillmoor\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    const QString path = projectFile(QStringLiteral("After.quillmoor"));
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {path});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(waitForLine(program, QStringLiteral("document window opened: ") + path)) << log.toStdString();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(ExecutableTest, AnAlertAboutAFileThatCannotBeOpenedDoesNotKeepItFromQuitting)
{
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {folders.file(QStringLiteral("Missing.quillmoor"))});
    ASSERT_TRUE(program.waitForStarted());
    // Launched (its session begun, after it listens for termination), and
    // then a moment for the alert: a loaded machine may take longer to start
    // than any fixed wait.
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return QFile::exists(folders.dataFolder() + QStringLiteral("/Quillmoor/session.lock")); }, 30s));
    runEventLoop(500ms);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000)) << "still running with its alert up";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(folders.dataFolder() + QStringLiteral("/Quillmoor/session.lock")));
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
    env.insert(QStringLiteral("QM_STAGE_SELFTEST"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(waitForLine(program, QStringLiteral("document window opened: (untitled)"))) << log.toStdString();
    EXPECT_EQ(AutosaveService(10ms).loadRecoveryRecords().size(), 1u);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
