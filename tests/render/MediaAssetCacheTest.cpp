/*
 * Exercises the process-wide MediaAssetCache with a short generated sound file: which asset a path
 * gives, when the file is probed, and what removal and concurrent requests do. Assets are compared
 * by pointer, so the tests hold on to the old ones while asking for new ones.
 */
#include "render/MediaAssetCache.h"

#include "support/TestMedia.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

class MediaAssetCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        wav = dir.filePath(QStringLiteral("tone.wav"));
        // 4000 samples at 8000 per second make half a second, the duration the probing test relies
        // on.
        ASSERT_TRUE(testmedia::writeFloatWav(wav, 8000, 1, testmedia::sine(4000, 1, 8000, 440, 0.5)));
    }
    // The cache is process-wide: leave nothing of this test in it.
    void TearDown() override
    {
        for (const QString& path : {wav, sameFileOtherText(), missing()})
            cache().remove(path);
    }

    static MediaAssetCache& cache() { return MediaAssetCache::shared(); }
    // Joined as plain text so that the "/./" stays in: the same file on disk under a different
    // key.
    QString sameFileOtherText() const { return dir.path() + QStringLiteral("/./tone.wav"); }
    QString missing() const { return dir.filePath(QStringLiteral("missing.wav")); }

    QTemporaryDir dir;
    QString wav;
};

TEST_F(MediaAssetCacheTest, OneAssetPerPathUntilRemoved)
{
    const auto first = cache().asset(wav);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path(), wav);
    EXPECT_EQ(cache().asset(wav), first);
    EXPECT_EQ(&MediaAssetCache::shared(), &cache());

    // Another text for the same file is another entry.
    const auto other = cache().asset(sameFileOtherText());
    EXPECT_NE(other, first);
    EXPECT_EQ(cache().asset(wav), first);

    // Removing a path never cached changes nothing.
    cache().remove(dir.filePath(QStringLiteral("never.wav")));
    EXPECT_EQ(cache().asset(wav), first);

    cache().remove(wav);
    const auto second = cache().asset(wav);
    // `first` still holds the removed asset, so its address can't be reused and different pointers
    // do mean a new asset.
    EXPECT_NE(second, first);
    EXPECT_EQ(cache().asset(sameFileOtherText()), other);
    // An asset handed out before the removal still serves its holder.
    EXPECT_EQ(first->load().audioTracks.size(), 1u);
}

TEST_F(MediaAssetCacheTest, AssetsProbeLazilyWithExactDurations)
{
    const auto asset = cache().asset(wav);
    EXPECT_FALSE(asset->isLoaded());
    EXPECT_EQ(asset->accuracy(), MediaProbe::Accuracy::precise);
    const MediaProbe probe = asset->load();
    // Half a second checked in whole numbers, without rounding: 4000 / 8000 passes, as 4000 x 2 =
    // 8000.
    EXPECT_EQ(probe.duration.value * 2, qint64(probe.duration.timescale));
    // Later askers of the same path get what it learnt.
    EXPECT_TRUE(cache().asset(wav)->isLoaded());
}

TEST_F(MediaAssetCacheTest, AMissingFileStillGivesAnAssetThatFailsToLoad)
{
    const auto asset = cache().asset(missing());
    ASSERT_TRUE(asset);
    try {
        asset->load();
        // FAIL records the failure and returns rather than throwing, so the handler below can't
        // swallow it.
        FAIL() << "loaded a missing file";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaError::Kind::refusedPath);
    }
    // A failed load doesn't drop the entry; the same asset is handed out again.
    EXPECT_EQ(cache().asset(missing()), asset);
}

TEST_F(MediaAssetCacheTest, ConcurrentMissesSettleOnOneStoredAsset)
{
    // Sized before the threads start, so each one writes its own element and no lock is needed;
    // the results are read only after the joins.
    std::vector<std::shared_ptr<const MediaFileAsset>> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = cache().asset(wav); });
    for (std::thread& t : threads)
        t.join();
    const auto stored = cache().asset(wav);
    // The stored asset must be one that a thread received. The eight results needn't all be equal.
    EXPECT_NE(std::find(got.begin(), got.end(), stored), got.end());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cache().asset(wav), stored);
}

TEST_F(MediaAssetCacheTest, RemoveAllForgetsEveryAsset)
{
    // Both are held across removeAll, so the new assets can't take over their addresses.
    const auto a = cache().asset(wav);
    const auto b = cache().asset(sameFileOtherText());
    cache().removeAll();
    EXPECT_NE(cache().asset(wav), a);
    EXPECT_NE(cache().asset(sameFileOtherText()), b);
}

} // namespace
