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
}

} // namespace
