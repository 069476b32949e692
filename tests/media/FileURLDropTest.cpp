/*
 * Checks that loadURLs hands the local files of a drop to its callback once, in the order dropped
 * and in a later turn of the event loop, and that the callback is not run when the receiver has
 * been destroyed first. Both tests call the loader and then run the event loop, as nothing arrives
 * before that.
 */
#include "media/FileURLDrop.h"

#include "support/EventLoop.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(FileURLDropTest, DeliversOnlyLocalFilesLaterAndExactlyOnce)
{
    ensureCoreApplication();
    const struct {
        QList<QUrl> dropped;
        QList<QUrl> delivered;
    } cases[] = {
        {{}, {}},
        {{QUrl(QStringLiteral("file:///media/b.mov")), QUrl(QStringLiteral("https://example.com/a.mov")),
          QUrl(QStringLiteral("file:///media/a.wav")), QUrl(QStringLiteral("ftp://example.com/c.png")),
          QUrl(QStringLiteral("file:")), QUrl(QStringLiteral("smb://server/share/d.mov"))},
         {QUrl(QStringLiteral("file:///media/b.mov")), QUrl(QStringLiteral("file:///media/a.wav"))}},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setUrls(c.dropped);
        QObject receiver;
        int calls = 0;
        // Starts without a value, so an empty list delivered for the empty drop differs from no
        // delivery.
        std::optional<QList<QUrl>> delivered;
        FileURLDrop::loadURLs(data, &receiver, [&](const QList<QUrl>& urls) {
            ++calls;
            delivered = urls;
        });
        // Not while the drop handler is still running.
        EXPECT_EQ(calls, 0);
        ASSERT_TRUE(runEventLoopUntil([&] { return calls > 0; }));
        // Runs on after the first call, so a second delivery would still raise the count.
        runEventLoop(std::chrono::milliseconds(10));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(delivered, c.delivered);
    }
}

TEST(FileURLDropTest, NothingArrivesWhenTheReceiverIsGone)
{
    ensureCoreApplication();
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("file:///media/a.mov"))});
    bool called = false;
    {
        QObject receiver;
        FileURLDrop::loadURLs(data, &receiver, [&](const QList<QUrl>&) { called = true; });
    }
    runEventLoop(std::chrono::milliseconds(20));
    EXPECT_FALSE(called);
}

} // namespace
