#include "app/SingleInstance.h"

#include "FreshUserFolders.h"
#include "support/EventLoop.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QScopeGuard>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// What `primary` takes from `message` sent as a later launch sends it, to the
// socket a later launch finds; none when nothing arrives.
std::optional<QStringList> handedOver(SingleInstance& primary, const QByteArray& message)
{
    std::optional<QStringList> received;
    const QMetaObject::Connection connection = QObject::connect(&primary, &SingleInstance::filesReceived,
                                                                [&](const QStringList& files) { received = files; });
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::socketPath());
    if (socket.waitForConnected(5000)) {
        socket.write(message + '\n');
        runEventLoopUntil([&] { return received.has_value(); }, std::chrono::seconds(5));
    }
    QObject::disconnect(connection);
    return received;
}

TEST(SingleInstanceTest, TheSecondComerFindsTheFirstAndOnlyAbsolutePathsAreTaken)
{
    FreshUserFolders folders;
    SingleInstance first;
    ASSERT_EQ(first.acquire(), SingleInstance::Role::primary) << first.failure().toStdString();
    EXPECT_TRUE(SingleInstance::socketPath().startsWith(folders.runtimeFolder()));
    const QFileDevice::Permissions runtime = QFileInfo(SingleInstance::runtimeDirectory()).permissions();
    EXPECT_EQ(runtime & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther), 0);

    SingleInstance second;
    EXPECT_EQ(second.acquire(), SingleInstance::Role::secondary);

    EXPECT_EQ(handedOver(first, R"(["/work/A.quillmoor", "relative.quillmoor", 5, "/work/B.quillmoor"])"),
              (QStringList{QStringLiteral("/work/A.quillmoor"), QStringLiteral("/work/B.quillmoor")}));

    // Once the first lets go, the lock can be had again.
    first.release();
    SingleInstance third;
    EXPECT_EQ(third.acquire(), SingleInstance::Role::primary);
}

TEST(SingleInstanceTest, ATemporaryFolderNameAnotherUserTookGivesAFreshPrivateFolder)
{
    FreshUserFolders folders;
    // No runtime folder of the user's own: the shared temporary folder it is.
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString temporary = folders.path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    qputenv("TMPDIR", temporary.toUtf8());
    const auto restore = qScopeGuard([&] {
        if (savedTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemporary);
    });

    // Someone else got there first: as root, a folder of another user's;
    // otherwise a link to a folder elsewhere.
    const QString taken = temporary + QStringLiteral("/quillmoor-") + QString::number(::getuid());
    ASSERT_EQ(SingleInstance::runtimeDirectory(), taken);
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkdir(taken));
        ASSERT_EQ(::chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);
    } else {
        ASSERT_TRUE(QDir().mkpath(folders.path(QStringLiteral("elsewhere"))));
        ASSERT_TRUE(QFile::link(folders.path(QStringLiteral("elsewhere")), taken));
    }
    const QStringList before = QDir(taken).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    SingleInstance first;
    ASSERT_EQ(first.acquire(), SingleInstance::Role::primary) << first.failure().toStdString();
    const QString fresh = QFileInfo(SingleInstance::socketPath()).path();
    EXPECT_TRUE(fresh.startsWith(taken + QStringLiteral("-"))) << fresh.toStdString();
    EXPECT_EQ(QFileInfo(fresh).ownerId(), ::geteuid());
    EXPECT_EQ(QFileInfo(fresh).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                     | QFileDevice::WriteOther | QFileDevice::ExeOther),
              0);
    EXPECT_EQ(QDir(taken).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);

    // A later launch finds the running one there.
    SingleInstance second;
    EXPECT_EQ(second.acquire(), SingleInstance::Role::secondary);
    EXPECT_EQ(handedOver(first, R"(["/work/A.quillmoor"])"), QStringList{QStringLiteral("/work/A.quillmoor")});

    // The next run takes the same fresh folder again rather than another.
    first.release();
    SingleInstance third;
    ASSERT_EQ(third.acquire(), SingleInstance::Role::primary) << third.failure().toStdString();
    EXPECT_EQ(QFileInfo(SingleInstance::socketPath()).path(), fresh);
}

} // namespace
