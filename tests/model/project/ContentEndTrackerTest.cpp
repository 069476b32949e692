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
        {"every layer duplicated beside itself",
         [](CowVector<Layer>& l) {
             std::vector<std::pair<size_t, size_t>> copies;
             for (size_t i = 0; i < l.size(); ++i)
                 copies.emplace_back(i, i);
             l.insertCopies(copies, [](size_t, Layer& copy) { copy.id = QUuid::createUuid(); });
         }},
        {"a layer ending as late, counted in other units, inserted on top",
         [](CowVector<Layer>& l) {
             Layer layer = clip(0, 1);
             layer.timeRange = QMTimeRange(QMTime(0, 48000), QMTime(21 * 48000, 48000));
             l.insert(0, layer);
         }},
        {"layers inserted that end sooner",
         [](CowVector<Layer>& l) {
             l.insertAll({{2, clip(0, 1)}, {5, clip(1, 1)}});
         }},
        {"a layer ending later appended", [](CowVector<Layer>& l) { l.push_back(clip(30, 5)); }},
        {"the one on top removed", [](CowVector<Layer>& l) { l.erase(0); }},
        {"the latest removed", [](CowVector<Layer>& l) { l.erase(1); }},
        {"every layer removed", [](CowVector<Layer>& l) { l.clear(); }},
    };
    // Two trackers of the same layers, asked in turn first: the one asked
    // second takes the first one's answer, and goes on from it.
    ContentEndTracker trackers[2];
    bool odd = false;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.edit(composition.layers);
        const QMTime fresh = composition.contentEnd();
        for (ContentEndTracker* tracker : {&trackers[odd], &trackers[!odd]}) {
            const QMTime end = tracker->contentEnd(composition.layers);
            EXPECT_TRUE(QMTime::compareExact(end, fresh) == 0) << end.seconds() << " against " << fresh.seconds();
        }
        if (!composition.layers.empty()) {
            EXPECT_EQ(trackers[!odd].lastVisited(), size_t(0));
        }
        odd = !odd;
    }
}

// In a long list an edit is read through the part of the list that holds
// it; the end still moves to a layer in another part when the latest one
// is shortened.
TEST(ContentEndTrackerTest, AnEditIsReadThroughItsPartOfTheList)
{
    Composition composition = Composition::make({});
    for (int i = 0; i < 400; ++i)
        composition.layers.push_back(clip(i % 50, 2));
    ContentEndTracker tracker;
    const auto expectFresh = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(QMTime::compareExact(tracker.contentEnd(composition.layers), composition.contentEnd()) == 0);
    };
    expectFresh("first look");
    const std::vector<std::function<void(CowVector<Layer>&)>> edits = {
        [](CowVector<Layer>& l) { l.mutableAt(310).timeRange.duration = sec(90); },
        [](CowVector<Layer>& l) { l.mutableAt(20).timeRange.duration = sec(80); },
        [](CowVector<Layer>& l) { l.mutableAt(310).timeRange.duration = sec(1); },
        [](CowVector<Layer>& l) { l.mutableAt(399).timeRange.start = sec(100); },
    };
    for (const auto& edit : edits) {
        edit(composition.layers);
        expectFresh("an edit of one layer");
        EXPECT_LE(tracker.lastVisited(), CowVector<Layer>::partSize);
    }
    // Layers only inserted: those are read, and no other.
    composition.layers.insertAll({{0, clip(0, 1)}, {200, clip(300, 1)}, {400, clip(2, 1)}});
    expectFresh("three inserted");
    EXPECT_EQ(tracker.lastVisited(), 3u);
}
