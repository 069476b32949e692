#include "app/SingleInstance.h"

#include "FreshUserFolders.h"
#include "support/EventLoop.h"

#include <QFileInfo>
#include <QLocalSocket>

#include <gtest/gtest.h>

namespace {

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

    std::optional<QStringList> received;
    QObject::connect(&first, &SingleInstance::filesReceived, [&](const QStringList& files) { received = files; });
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::socketPath());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(R"(["/work/A.quillmoor", "relative.quillmoor", 5, "/work/B.quillmoor"])"
                 "\n");
    ASSERT_TRUE(runEventLoopUntil([&] { return received.has_value(); }, std::chrono::seconds(5)));
    EXPECT_EQ(*received, (QStringList{"/work/A.quillmoor", "/work/B.quillmoor"}));

    // Once the first lets go, the lock can be had again.
    first.release();
    SingleInstance third;
    EXPECT_EQ(third.acquire(), SingleInstance::Role::primary);
}

} // namespace
