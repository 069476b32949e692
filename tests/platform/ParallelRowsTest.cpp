#include "platform/image/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

using namespace imaging;

namespace {

TEST(ParallelRows, EveryItemRunsOnceAlsoFromInsideABand)
{
    // Bands that start bands of their own, as a kernel inside another
    // kernel's band does, on a pool of its usual size and of one thread.
    constexpr int outer = 200;
    constexpr int inner = 64;
    const int threads = imagePool().maxThreadCount();
    for (const int poolSize : {threads, 1}) {
        imagePool().setMaxThreadCount(poolSize);
        std::vector<std::atomic<int>> runs(outer * inner);
        forEachBand(outer, 1 << 20, [&](int first, int end) {
            ASSERT_LE(0, first);
            ASSERT_LT(first, end);
            ASSERT_LE(end, outer);
            for (int i = first; i < end; ++i)
                forEachBand(inner, 1 << 20, [&](int innerFirst, int innerEnd) {
                    for (int j = innerFirst; j < innerEnd; ++j)
                        ++runs[size_t(i * inner + j)];
                });
        });
        for (size_t k = 0; k < runs.size(); ++k)
            ASSERT_EQ(runs[k].load(), 1) << "item " << k << " with " << poolSize << " threads";
    }
    imagePool().setMaxThreadCount(threads);

    // A band that runs out of memory throws in the calling thread.
    EXPECT_THROW(forEachBand(outer, 1 << 20,
                             [](int first, int) {
                                 if (first > 0)
                                     throw std::bad_alloc();
                             }),
                 std::bad_alloc);

    // Nothing to do calls nothing; small work runs on the calling thread.
    forEachBand(0, 1, [](int, int) { FAIL(); });
    int calls = 0;
    forEachBand(3, 1, [&](int first, int end) {
        ++calls;
        EXPECT_EQ(first, 0);
        EXPECT_EQ(end, 3);
    });
    EXPECT_EQ(calls, 1);

    // Work that would be shared out stays whole on a thread that asks for it.
    {
        const BandsOnThisThread alone;
        calls = 0;
        forEachBand(outer, 1 << 20, [&](int first, int end) {
            ++calls;
            EXPECT_EQ(first, 0);
            EXPECT_EQ(end, outer);
        });
        EXPECT_EQ(calls, 1);
    }
    calls = 0;
    forEachBand(outer, 1 << 20, [&](int, int) { ++calls; });
    EXPECT_EQ(calls > 1, threads > 1);
}

TEST(ParallelRows, FewerItemsThanBandsGiveEachBandAtLeastOneItem)
{
    // Work heavy enough for a band per thread and more, over fewer items
    // than that: one row, two, fewer than the threads, a few more than the
    // bands the threads would get. Every item runs once, no band is empty
    // and no band reaches past the end.
    const int threads = imagePool().maxThreadCount();
    for (const int count : {1, 2, std::max(1, threads - 1), threads * 4 + 3}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        std::atomic<int> calls = 0;
        forEachBand(count, qint64(1) << 30, [&](int first, int end) {
            ++calls;
            EXPECT_LE(0, first);
            EXPECT_LT(first, end);
            EXPECT_LE(end, count);
            for (int i = first; i < end; ++i)
                ++runs[size_t(i)];
        });
        EXPECT_LE(calls.load(), count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(runs[size_t(i)].load(), 1) << "item " << i << " of " << count;
    }
}

} // namespace
