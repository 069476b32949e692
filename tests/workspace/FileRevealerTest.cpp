/*
 * Checks the ways a file can be shown to the user, in falling order: a file manager asked over
 * D-Bus, the desktop opener run on the file's folder, and a message handed to the caller's
 * callback. Most tests pass a connection that never opens, which forces the later steps, while one
 * starts a private bus daemon and serves a fake file manager on it. The fake opener shadows
 * xdg-open through PATH and logs its arguments to a file, which the tests read back to see what
 * ran. PATH, the named bus connections and the installed revealer are shared by the whole process,
 * so each test has to put them back.
 */
#include "workspace/FileRevealer.h"

#include "support/EventLoop.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <mutex>

namespace {

// Stands in for the desktop's file manager on a private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Called from the test's thread while ShowItems runs on the service thread, so it returns a
    // copy made under the lock.
    QStringList shown() const
    {
        const std::lock_guard lock(m_lock);
        return m_shown;
    }

public Q_SLOTS:
    // Exported as a D-Bus method, so its name and parameter types form the interface a caller
    // sees. It appends, so a repeated request would show up as extra entries.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        (void)startupId;
        const std::lock_guard lock(m_lock);
        m_shown += uris;
    }

private:
    mutable std::mutex m_lock;
    QStringList m_shown;
};

// A desktop opener of the test's own, first on PATH: it notes its
// arguments, writes `noise` lines to stderr and ends with `exitCode`.
class FakeOpener {
public:
    // Writes the script into a temporary folder and then puts that folder first on PATH.
    // FakeOpener(3, 17), for example, prints 17 lines to stderr and exits with 3.
    FakeOpener(int exitCode, int noise) : m_path("PATH", QByteArray())
    {
        EXPECT_TRUE(m_folder.isValid());
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // Each argument goes on a line of its own and is appended, so a second run adds lines and
        // does not hide the first. arg() fills in %1 to %3 and leaves the shell's %s alone, as no
        // digit follows it.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "printf '%s\\n' \"$@\" >> '%1'\n"
                                    "i=0; while [ $i -lt %2 ]; do echo \"xdg-open: browser $i: not found\" >&2; "
                                    "i=$((i+1)); done\n"
                                    "exit %3\n")
                         .arg(calls())
                         .arg(noise)
                         .arg(exitCode)
                         .toUtf8());
        // Closing writes out what is still buffered, so the script is complete before anything
        // runs it.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", m_folder.path().toUtf8() + ":/usr/bin:/bin");
    }

    QString calls() const { return m_folder.filePath(QStringLiteral("calls")); }
    // Empty while the opener has not run, since the script creates the file on its first call.
    // Skipping empty parts drops the one after the final line break.
    QStringList arguments() const
    {
        QFile file(calls());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // Declared first, so it holds the old PATH before the constructor body changes it, and puts it
    // back after m_folder has been removed.
    ScopedEnv m_path; // restores PATH
    QTemporaryDir m_folder;
};

// A bus with no file manager on it.
class FileRevealerTest : public testing::Test {
protected:
    // Connections are kept by name for the whole process; without this the next test would be
    // handed this one again.
    ~FileRevealerTest() override { QDBusConnection::disconnectFromBus(QStringLiteral("qm-revealer-none")); }

    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                         QStringLiteral("qm-revealer-none"));
    QStringList told;
    const FileRevealer::Unavailable unavailable = [this](const QString& message) { told.append(message); };
};

} // namespace

TEST_F(FileRevealerTest, WithoutAFileManagerOnTheBusTheFolderIsOpenedOnce)
{
    const FakeOpener opener(0, 0);
    FileRevealer::revealInFileManager(QStringLiteral("/tmp/Promo Package/Promo.quillmoor"), none, unavailable);
    ASSERT_TRUE(runEventLoopUntil([&] { return !opener.arguments().isEmpty(); }));
    // The wait goes on after the first call so that a second one would have time to reach the log.
    runEventLoop(std::chrono::milliseconds(200));
    // One entry also shows that the path was passed as a single argument; split at the space, it
    // would be logged as two lines.
    EXPECT_EQ(opener.arguments(), QStringList{QStringLiteral("/tmp/Promo Package")});
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(FileRevealerTest, WhenNothingCanShowTheFileTheUserIsToldWhereItIsAndStderrStaysQuiet)
{
    const QString file = QStringLiteral("/tmp/Promo Package/Promo.quillmoor");
    const QString message = QStringLiteral("No file manager could be opened. The file is at ") + file;
    {
        // The opener runs but finds nothing to open with, and says so at length.
        const FakeOpener opener(3, 17);
        // The opener's 17 lines would appear here if the child process shared the test's stderr.
        const QStringList printed = stderrLinesOf([&] {
            FileRevealer::revealInFileManager(file, none, unavailable);
            ASSERT_TRUE(runEventLoopUntil([&] { return !told.isEmpty(); }));
        });
        EXPECT_EQ(printed, QStringList());
        EXPECT_EQ(opener.arguments().size(), 1);
        EXPECT_EQ(told, QStringList{message});
    }
    {
        // No opener at all.
        told.clear();
        QTemporaryDir empty;
        const ScopedEnv path("PATH", empty.path().toUtf8());
        // No event loop runs after this call, so with no opener to start, the message must arrive
        // before it returns.
        const QStringList printed = stderrLinesOf([&] { FileRevealer::revealInFileManager(file, none, unavailable); });
        EXPECT_EQ(printed, QStringList());
        EXPECT_EQ(told, QStringList{message});
    }
}

TEST_F(FileRevealerTest, TheFileManagerIsAskedToShowTheFileSelected)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    // Without forking, the daemon stays the child that terminate() stops below. It prints its
    // address on stdout, which is the only way the test learns where to connect.
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForStarted());
    ASSERT_TRUE(runEventLoopUntil([&] { return bus.canReadLine(); }, std::chrono::seconds(10)));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();

    // The file manager answers on a thread of its own, as another process would.
    QThread serviceThread;
    serviceThread.start();
    // Created without a parent, because moveToThread() refuses an object that has one. The test
    // therefore deletes it itself.
    auto* fileManager = new FakeFileManager;
    fileManager->moveToThread(&serviceThread);
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("qm-revealer-service"));
    // The object is registered before the service name, so whoever sees the name finds the object
    // behind it.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), fileManager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("qm-revealer-client"));

    const FakeOpener opener(0, 0);
    FileRevealer::revealInFileManager(QStringLiteral("/tmp/Promo Package/Promo.quillmoor"), client, unavailable);
    // Read straight after the call, so the request must have been served by the time it returns.
    // The space in the path arrives as %20 because the interface takes URIs and not paths.
    EXPECT_EQ(fileManager->shown(), QStringList{QStringLiteral("file:///tmp/Promo%20Package/Promo.quillmoor")});
    runEventLoop(std::chrono::milliseconds(200));
    EXPECT_TRUE(opener.arguments().isEmpty());
    EXPECT_TRUE(told.isEmpty());

    // Teardown runs from the callers inwards: the connections close first so no new call arrives,
    // then the thread stops, and only then can the object be deleted from this thread. The daemon
    // goes last.
    QDBusConnection::disconnectFromBus(QStringLiteral("qm-revealer-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("qm-revealer-service"));
    serviceThread.quit();
    serviceThread.wait();
    delete fileManager;
    bus.terminate();
    bus.waitForFinished();
}

TEST(FileRevealer, AnInstalledRevealerTakesOver)
{
    QStringList revealed;
    // This revealer reports the path itself as its message, so one comparison shows that both the
    // path and the callback were handed on.
    FileRevealer::setRevealer(
        [&](const QString& path, const FileRevealer::Unavailable& unavailable) { unavailable(path); });
    FileRevealer::reveal(QStringLiteral("/tmp/a.quillmoor"), [&](const QString& told) { revealed.append(told); });
    // The revealer is static state and would stay in place for later tests.
    FileRevealer::setRevealer(nullptr);
    EXPECT_EQ(revealed, QStringList{QStringLiteral("/tmp/a.quillmoor")});
}

#include "FileRevealerTest.moc"
