// A PipeWire stream over a remote nobody serves (no PipeWire daemon runs
// here): starting either fails at once or ends the stream soon after, and
// stopping leaves no descriptor and no thread behind.

#include "platform/capture/CaptureDevices.h"
#include "platform/capture/PipeWireStream.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int descriptorsOpen()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

TEST(PipeWireStreamTest, ARemoteNobodyServesFailsOrEndsAndStopsClean)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ::close(ends[1]);
    const int before = descriptorsOpen();
    {
        std::atomic<int> endings = 0;
        std::atomic<int> pictures = 0;
        capture::PipeWireScreenStream stream(ends[0], 40, QSize(640, 360), 30);
        bool failedAtOnce = false;
        try {
            stream.start([&](QImage&&, double) { ++pictures; }, [&](const QString&) { ++endings; });
        } catch (const capture::CaptureOpenError& error) {
            failedAtOnce = true;
            EXPECT_TRUE(error.description.startsWith(QStringLiteral("The screen could not be read")))
                << error.description.toStdString();
        }
        if (!failedAtOnce) {
            for (int i = 0; i < 500 && endings == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(endings, 1);
        }
        stream.stop();
        stream.stop();
        EXPECT_EQ(pictures, 0);
    }
    // The remote given stays the caller's.
    EXPECT_NE(::fcntl(ends[0], F_GETFD), -1);
    EXPECT_EQ(descriptorsOpen(), before);
    ::close(ends[0]);
}

} // namespace
