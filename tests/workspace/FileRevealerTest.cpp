#include "workspace/FileRevealer.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <memory>
#include <mutex>

namespace {

// Stands in for the desktop's file manager on a private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown() const
    {
        const std::lock_guard lock(m_lock);
        return m_shown;
    }

public Q_SLOTS:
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

// Receives what the desktop would open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

class FileRevealerTest : public testing::Test {
protected:
    FileRevealerTest() { QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open"); }
    ~FileRevealerTest() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    OpenedUrls opened;
};

} // namespace

TEST_F(FileRevealerTest, WithoutAFileManagerOnTheBusTheFolderIsOpened)
{
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                               QStringLiteral("qm-revealer-none"));
    FileRevealer::revealInFileManager(QStringLiteral("/tmp/Promo Package/Promo.quillmoor"), none);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(QStringLiteral("/tmp/Promo Package")));
    QDBusConnection::disconnectFromBus(QStringLiteral("qm-revealer-none"));
}

TEST_F(FileRevealerTest, TheFileManagerIsAskedToShowTheFileSelected)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForStarted());
    ASSERT_TRUE(runEventLoopUntil([&] { return bus.canReadLine(); }, std::chrono::seconds(10)));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();

    // The file manager answers on a thread of its own, as another process would.
    QThread serviceThread;
    serviceThread.start();
    auto* fileManager = new FakeFileManager;
    fileManager->moveToThread(&serviceThread);
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("qm-revealer-service"));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), fileManager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("qm-revealer-client"));

    FileRevealer::revealInFileManager(QStringLiteral("/tmp/Promo Package/Promo.quillmoor"), client);
    EXPECT_EQ(fileManager->shown(), QStringList{QStringLiteral("file:///tmp/Promo%20Package/Promo.quillmoor")});
    EXPECT_TRUE(opened.urls.isEmpty());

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
    FileRevealer::setRevealer([&](const QString& path) { revealed.append(path); });
    FileRevealer::reveal(QStringLiteral("/tmp/a.quillmoor"));
    FileRevealer::setRevealer(nullptr);
    EXPECT_EQ(revealed, QStringList{QStringLiteral("/tmp/a.quillmoor")});
}

#include "FileRevealerTest.moc"
