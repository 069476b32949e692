#include "model/project/ContentEndTracker.h"

#include "ClipFixtures.h"

#include <gtest/gtest.h>

#include <functional>

// Followed through edits of the layers, the end is the one a fresh walk
// finds: a layer lengthened, the latest one shortened (the end moves back
// to the next latest), layers added and removed.
TEST(ContentEndTrackerTest, FollowsTheLayersThroughTheirEdits)
{
    Composition composition = Composition::make({});
    for (int i = 0; i < 6; ++i)
        composition.layers.push_back(clip(i, 2));
    const struct {
        const char* what;
        std::function<void(CowVector<Layer>&)> edit;
    } steps[] = {
        {"nothing", [](CowVector<Layer>&) {}},
        {"a layer lengthened past the end", [](CowVector<Layer>& l) { l.mutableAt(2).timeRange.duration = sec(9); }},
        {"an earlier layer moved", [](CowVector<Layer>& l) { l.mutableAt(0).timeRange.start = sec(1); }},
        {"the latest shortened", [](CowVector<Layer>& l) { l.mutableAt(2).timeRange.duration = sec(1); }},
        {"a layer added", [](CowVector<Layer>& l) { l.insert(1, clip(20, 1)); }},
        {"the latest removed", [](CowVector<Layer>& l) { l.erase(1); }},
        {"every layer removed", [](CowVector<Layer>& l) { l.clear(); }},
    };
    ContentEndTracker tracker;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit(composition.layers);
        EXPECT_TRUE(QMTime::compareExact(tracker.contentEnd(composition.layers), composition.contentEnd()) == 0)
            << tracker.contentEnd(composition.layers).seconds() << " against " << composition.contentEnd().seconds();
    }
}
