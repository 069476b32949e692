// The test driver acts only inside the folder its socket is in, and only
// when that folder lies inside the temporary folder; the watchdog ends a
// hung road.

#include "Watchdog.h"
#include "app/E2EDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Checks the two path rules that confine the test driver, then runs the real program and a real
// hang to see the limits hold outside plain function calls. The path tests build folders and a
// link on disk, because the answers depend on what a path resolves to and not just on its text.
// The last test starts the program with an environment made entirely of folders in its own
// temporary home and reads the refusal from stderr.
TEST(E2EDriverTest, PathsOutsideTheDriversFolderAreRefused)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString root = temporary.path() + QStringLiteral("/road");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/inner")));
    ASSERT_TRUE(QDir().mkpath(temporary.path() + QStringLiteral("/elsewhere")));
    // A link whose own path lies under the root but whose target does not: comparing text alone
    // would accept root/escape/Project.quillmoor.
    ASSERT_TRUE(QFile::link(temporary.path() + QStringLiteral("/elsewhere"), root + QStringLiteral("/escape")));

    // Files and folders still to be made count as inside, and ".." is resolved first:
    // root/inner/../Project.quillmoor is root/Project.quillmoor, while root/../elsewhere leaves
    // the root. The root itself, relative paths and an empty path are refused.
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {root + QStringLiteral("/Project.quillmoor"), true},
        {root + QStringLiteral("/inner/not yet made/Movie.mp4"), true},
        {root + QStringLiteral("/inner/../Project.quillmoor"), true},
        {root, false},
        {root + QStringLiteral("/../elsewhere/Project.quillmoor"), false},
        {root + QStringLiteral("/escape/Project.quillmoor"), false},
        {QStringLiteral("road/Project.quillmoor"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QString(), false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(E2EDriver::isInside(root, entry.path), entry.inside) << entry.path.toStdString();
}

TEST(E2EDriverTest, TheSocketMustBeInAFolderOfItsOwnInsideTheTemporaryFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    ASSERT_TRUE(QDir().mkpath(temporary.path() + QStringLiteral("/road")));
    const QString tmp = temporary.path();

    // The result is the socket's folder in canonical form, so the expected value is canonical too;
    // the temporary folder may itself be reached through a link.
    EXPECT_EQ(E2EDriver::rootForSocket(tmp + QStringLiteral("/road/driver.socket"), tmp),
              std::optional<QString>(QFileInfo(tmp + QStringLiteral("/road")).canonicalFilePath()));
    // The temporary folder itself, a missing folder, a relative path, another place.
    EXPECT_FALSE(E2EDriver::rootForSocket(tmp + QStringLiteral("/driver.socket"), tmp));
    // The folder has to exist beforehand; it is not created for the socket.
    EXPECT_FALSE(E2EDriver::rootForSocket(tmp + QStringLiteral("/missing/driver.socket"), tmp));
    EXPECT_FALSE(E2EDriver::rootForSocket(QStringLiteral("road/driver.socket"), tmp));
    EXPECT_FALSE(E2EDriver::rootForSocket(QStringLiteral("/run/driver.socket"), tmp));
}

TEST(E2EWatchdogTest, AHangEndsTheTestWithTheLastStepsPrinted)
{
    // This style runs the test binary anew for the dying child instead of continuing in a bare
    // fork, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit is 1 s and the sleep 10 s, so exit(0) is reached just when the watchdog fails to
    // act, and then the expected code 3 does not match. The pattern also requires both steps, in
    // the order they were made.
    EXPECT_EXIT(
        {
            Watchdog watchdog(std::chrono::seconds(1));
            watchdog.step("open the File menu");
            watchdog.step("wait until the sheet closes");
            std::this_thread::sleep_for(std::chrono::seconds(10));
            std::exit(0);
        },
        testing::ExitedWithCode(3), "no progress for 1 s.*\n.*open the File menu\n.*wait until the sheet closes");
}

TEST(E2EDriverTest, TheProgramRefusesASocketOutsideTheTemporaryFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // "elsewhere" is made as well, so the socket is refused for where its folder lies and not
    // because the folder is missing.
    for (const char* folder : {"tmp", "data", "config", "runtime", "elsewhere"})
        QDir(home.path()).mkpath(QString::fromUtf8(folder));
    // The XDG runtime folder is expected to be accessible to its owner alone.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    // Moves the program's temporary folder to home/tmp, which makes home/elsewhere a sibling
    // outside it.
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.insert(QStringLiteral("QM_E2E_DRIVER"), home.filePath(QStringLiteral("elsewhere/driver.socket")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    QString said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Output can arrive in pieces, so it is gathered over waits of at most 200 ms; a program that
    // stays silent ends the loop after about 30 s and fails the check below.
    while (!said.contains(QStringLiteral("QM_E2E_DRIVER")) && std::chrono::steady_clock::now() < deadline) {
        program.waitForReadyRead(200);
        said += QString::fromUtf8(program.readAllStandardError());
    }
    EXPECT_TRUE(said.contains(QStringLiteral("QM_E2E_DRIVER must be a socket path in a folder of its own")))
        << said.toStdString();
    // The message alone is not enough: no socket may have been created either.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("elsewhere/driver.socket"))));
    // Asks the program to end and waits for it, since destroying a QProcess that is still running
    // kills the child.
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(30000));
}

} // namespace
