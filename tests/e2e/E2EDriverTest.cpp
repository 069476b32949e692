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

TEST(E2EDriverTest, PathsOutsideTheDriversFolderAreRefused)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString root = temporary.path() + "/road";
    ASSERT_TRUE(QDir().mkpath(root + "/inner"));
    ASSERT_TRUE(QDir().mkpath(temporary.path() + "/elsewhere"));
    ASSERT_TRUE(QFile::link(temporary.path() + "/elsewhere", root + "/escape"));

    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {root + "/Project.quillmoor", true},
        {root + "/inner/not yet made/Movie.mp4", true},
        {root + "/inner/../Project.quillmoor", true},
        {root, false},
        {root + "/../elsewhere/Project.quillmoor", false},
        {root + "/escape/Project.quillmoor", false},
        {"road/Project.quillmoor", false},
        {"/etc/passwd", false},
        {QString(), false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(E2EDriver::isInside(root, entry.path), entry.inside) << entry.path.toStdString();
}

TEST(E2EDriverTest, TheSocketMustBeInAFolderOfItsOwnInsideTheTemporaryFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    ASSERT_TRUE(QDir().mkpath(temporary.path() + "/road"));
    const QString tmp = temporary.path();

    EXPECT_EQ(E2EDriver::rootForSocket(tmp + "/road/driver.socket", tmp),
              std::optional<QString>(QFileInfo(tmp + "/road").canonicalFilePath()));
    // The temporary folder itself, a missing folder, a relative path, another place.
    EXPECT_FALSE(E2EDriver::rootForSocket(tmp + "/driver.socket", tmp));
    EXPECT_FALSE(E2EDriver::rootForSocket(tmp + "/missing/driver.socket", tmp));
    EXPECT_FALSE(E2EDriver::rootForSocket("road/driver.socket", tmp));
    EXPECT_FALSE(E2EDriver::rootForSocket("/run/driver.socket", tmp));
}

TEST(E2EWatchdogTest, AHangEndsTheTestWithTheLastStepsPrinted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
    for (const char* folder : {"tmp", "data", "config", "runtime", "elsewhere"})
        QDir(home.path()).mkpath(folder);
    QFile::setPermissions(home.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("TMPDIR", home.filePath("tmp"));
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    env.insert("QM_E2E_DRIVER", home.filePath("elsewhere/driver.socket"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QM_EXECUTABLE_PATH), {});
    ASSERT_TRUE(program.waitForStarted());
    QString said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!said.contains("QM_E2E_DRIVER") && std::chrono::steady_clock::now() < deadline) {
        program.waitForReadyRead(200);
        said += QString::fromUtf8(program.readAllStandardError());
    }
    EXPECT_TRUE(said.contains("QM_E2E_DRIVER must be a socket path in a folder of its own")) << said.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath("elsewhere/driver.socket")));
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(30000));
}

} // namespace
