/*
 * Checks a process-wide picture cache that is asked by file path and answers with a bitmap and its
 * scale, or with nothing. Each test writes its own files, asks for them, then deletes or adds
 * files on disk: an answer that no longer matches the disk must have come from the cache. Bitmaps,
 * SVG files, remembered failures, eviction, background loading and use from several threads are
 * covered in turn. The tests share one cache and the global thread pool, so the fixture empties
 * the first and waits for the second.
 */
#include "render/StillImageCache.h"

#include "support/EventLoop.h"
#include "support/StillFixtures.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class StillImageCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // directory to write in.
        ASSERT_TRUE(dir.isValid());
        cache().removeAll();
    }
    // The cache is process-wide: leave nothing of this test in it.
    void TearDown() override
    {
        // Waiting comes first: a background decode still running could otherwise put its picture
        // in after the cache was emptied.
        QThreadPool::globalInstance()->waitForDone(20000);
        cache().removeAll();
    }

    static StillImageCache& cache() { return StillImageCache::shared(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString writePng(const QString& name, int width = 12, int height = 12)
    {
        writeFile(path(name), stills::encoded(stills::markedPicture(width, height), "png"));
        return path(name);
    }

    // Deleted with the fixture, after TearDown, so the files outlast the background work waited
    // for there. Each test has its own fixture, so file names may repeat between tests.
    QTemporaryDir dir;
};

TEST_F(StillImageCacheTest, BitmapIsUprightAtTheOriginWithOnePixelPerPoint)
{
    const QString file = path(QStringLiteral("turned.jpg"));
    writeFile(file, stills::jpegWithOrientation(stills::markedPicture(40, 20), 6));
    const std::optional<StillImage> still = cache().image(file);
    ASSERT_TRUE(still);
    // Orientation 6 is a quarter turn clockwise, so the stored 40 by 20 picture comes out 20 wide
    // and 40 high.
    EXPECT_EQ(still->pixels.extent(), QRect(0, 0, 20, 40));
    EXPECT_EQ(still->scale, 1);
    EXPECT_EQ(still->size(), QSizeF(20, 40));
    // The stored top-left corner, turned clockwise, is at the top right (y up).
    const imaging::Pixel corner = still->pixels.pixelAt(15, 35);
    EXPECT_GT(imaging::redOf(corner), 180);
    EXPECT_LT(imaging::blueOf(corner), 80);
    EXPECT_GT(imaging::blueOf(still->pixels.pixelAt(4, 35)), 180);
}

TEST_F(StillImageCacheTest, VectorFilesByExtensionAreRasterisedAtTheirNaturalSize)
{
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100">)"
                           R"(<rect width="300" height="100" fill="#00ff00"/></svg>)";
    writeFile(path(QStringLiteral("logo.SVG")), svg);
    const std::optional<StillImage> still = cache().image(path(QStringLiteral("logo.SVG")));
    ASSERT_TRUE(still);
    // The longer side becomes 2048 pixels: 100 * 2048 / 300 = 682.67, rounded to 683. The scale is
    // then 2048 / 300 = 6.827, and 683 / 6.827 gives the height of 100.05 expected below.
    EXPECT_EQ(still->pixels.extent(), QRect(0, 0, 2048, 683));
    EXPECT_NEAR(still->size().width(), 300, 1e-9);
    EXPECT_NEAR(still->size().height(), 100.05, 0.01);

    // Compressed or not, an svgz file is no vector file, nor a bitmap.
    writeFile(path(QStringLiteral("logo.svgz")), svg);
    EXPECT_FALSE(cache().image(path(QStringLiteral("logo.svgz"))));
}

TEST_F(StillImageCacheTest, AFailureIsRememberedUntilTheCacheIsEmptied)
{
    for (const QString& name : {QStringLiteral("later.png"), QStringLiteral("later.svg")}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = path(name);
        EXPECT_FALSE(cache().image(file));
        if (name.endsWith(QLatin1String("svg")))
            writeFile(file, R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)");
        else
            writePng(name);
        // The file exists by now, but the failure stored by the first lookup still answers.
        EXPECT_FALSE(cache().image(file));
        cache().removeAll();
        EXPECT_TRUE(cache().image(file));
    }
}

TEST_F(StillImageCacheTest, KeepsTheLast64PathsAndTellsTextsApart)
{
    QStringList paths;
    // One file more than the capacity, so reading them in order pushes out exactly the first.
    for (int i = 0; i <= StillImageCache::capacity; ++i)
        paths << writePng(QStringLiteral("still%1.png").arg(i));
    for (const QString& file : paths)
        ASSERT_TRUE(cache().image(file));
    for (const QString& file : paths)
        ASSERT_TRUE(QFile::remove(file));

    // Only what is cached can still be had; the least recently used went.
    for (qsizetype i = paths.size() - 1; i >= 1; --i)
        EXPECT_TRUE(cache().image(paths[i])) << i;
    EXPECT_FALSE(cache().image(paths[0]));
    // Another text for a cached file is another entry.
    EXPECT_FALSE(cache().image(dir.path() + QStringLiteral("/./still1.png")));
}

TEST_F(StillImageCacheTest, PrewarmDecodesInTheBackground)
{
    QThreadPool& pool = *QThreadPool::globalInstance();
    // Earlier work has to be finished, or its threads would be counted below as if the empty list
    // had started them.
    ASSERT_TRUE(pool.waitForDone(20000));
    cache().prewarm({});
    EXPECT_EQ(pool.activeThreadCount(), 0);

    const QString a = writePng(QStringLiteral("a.png"), 30, 10);
    const QString b = path(QStringLiteral("b.svg"));
    writeFile(b, R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"/>)");
    cache().prewarm({a, b});
    ASSERT_TRUE(pool.waitForDone(20000));
    // Gone from disk, the files can only come from the cache.
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QFile::remove(b));
    const std::optional<StillImage> first = cache().image(a);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSizeF(30, 10));
    const std::optional<StillImage> second = cache().image(b);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixels.extent(), QRect(0, 0, 2048, 1024));
}

TEST_F(StillImageCacheTest, ThreadsReadingAndEmptyingAtOnceAllGetTheirPictures)
{
    QStringList paths;
    // Widths run from 8 to 15 but every height is 8, so one check fits all files.
    for (int i = 0; i < 8; ++i)
        paths << writePng(QStringLiteral("shared%1.png").arg(i), 8 + i, 8);
    std::atomic<int> missing = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (const QString& file : paths) {
                    const std::optional<StillImage> still = cache().image(file);
                    if (!still || still->pixels.extent().height() != 8)
                        ++missing;
                }
                // Only the first thread empties the cache, after each of its 20 rounds. The files
                // stay on disk, so the other threads can decode again whatever vanished.
                if (t == 0)
                    cache().removeAll();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(missing, 0);
}

} // namespace
