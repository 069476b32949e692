/*
 * Checks that row items kept through a series of edits end up equal to items built from scratch,
 * and that few of them are updated on the way. run() applies each edit to one composition, passes
 * the result through step() on the kept items, checks the update count and then lets expectFresh()
 * build a second set to compare with. The items only record what they were last updated from. Kept
 * and fresh items share the fixture's counter, so it is reset right before the kept pass and read
 * before the fresh one.
 */
#include "TimelineFixtures.h"

#include "timeline/track/TrackRowItems.h"
#include "ui/state/TimelineViewState.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

constexpr double rowHeight = 34;

// An item that keeps what it was last updated from, and counts its updates.
class RecordingItem : public TimelineTrackItem {
public:
    // Holds the counter by reference, so whatever owns it must outlive the item.
    explicit RecordingItem(int& updates) : m_updates(updates) {}

    void update(const TrackRowData& data) override
    {
        ++m_updates;
        // Copies the layer instead of keeping the pointer, so an item that missed an update still
        // holds the old value and fails the comparison.
        layer = *data.layer;
        propertyRow = data.propertyItem ? data.propertyItem->id() : QString();
    }
    void paint(QPainter&, const TrackPaint&) const override {}

    // Empty until the first update. shownBy() dereferences it, so a pass must have updated each
    // item it created.
    std::optional<Layer> layer;
    QString propertyRow;

private:
    int& m_updates;
};

// What a kept item shows: where it lies and what it was updated from.
struct Shown {
    QRectF frame;
    Layer layer;
    QString propertyRow;

    bool operator==(const Shown&) const = default;
};

class TrackRowItemsTest : public ::testing::Test {
protected:
    TrackRowItems makeItems()
    {
        // Makes the same type for any kind of slot, which is what allows the downcast in
        // shownBy().
        return TrackRowItems([this](TrackRowSlot::Kind) { return std::make_unique<RecordingItem>(updates); });
    }

    // Lays the rows out and syncs the items as the track area does after a
    // change: a sequence step that moved no row updates the changed clips.
    void step(TrackRowItems& items, const Composition& shown)
    {
        const TimelineMetrics metrics{90, shown.duration, shown.frameRate, 2000};
        std::optional<std::vector<size_t>> changedClips;
        // Has to run before either sync, as it brings the rows up to date and decides which sync
        // follows.
        items.updateLayout(shown, view, rowHeight, changedClips);
        const TrackRowItems::Pass pass{shown, metrics, rowHeight, band, reorder};
        TrackRowItems::Held held;
        std::vector<QRectF> repaint;
        // Tests whether a list was given, not whether it has entries: an empty list still takes
        // the clip path, while no list means syncing all the items.
        if (changedClips)
            items.syncClips(pass, *changedClips, held, repaint);
        else
            items.syncItems(pass, held, &repaint);
    }

    static std::map<QString, Shown> shownBy(const TrackRowItems& items)
    {
        // Sorted by key text, so two sets compare equal whatever order their items are held in.
        std::map<QString, Shown> shown;
        for (const auto& [key, entry] : items.items()) {
            const auto& item = static_cast<const RecordingItem&>(*entry.item);
            shown.emplace(key.text(), Shown{item.frame(), *item.layer, item.propertyRow});
        }
        return shown;
    }

    // The rows and items kept through the edits so far equal those made
    // afresh from the composition as it is now.
    void expectFresh(const TrackRowItems& kept, const Composition& shown)
    {
        TrackRowItems fresh = makeItems();
        step(fresh, shown);
        const std::vector<TrackRowSlot>& rows = kept.rows().rows();
        // Guards the indexing below. A failure leaves only this function, and run() goes on with
        // the next edit.
        ASSERT_EQ(rows.size(), fresh.rows().rows().size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const TrackRowSlot& want = fresh.rows().rows()[i];
            EXPECT_TRUE(rows[i].sameSlot(want));
            // Inserting, removing or restacking a layer shifts the indices of others, so a kept
            // row must have picked up its new index.
            EXPECT_EQ(rows[i].layerIndex, want.layerIndex);
            // The kept and fresh curves may be separate objects, so their keyframes are compared
            // by value.
            if (rows[i].propertyItem && want.propertyItem && want.propertyItem->curve()) {
                ASSERT_NE(rows[i].propertyItem->curve(), nullptr);
                EXPECT_EQ(rows[i].propertyItem->curve()->keyframes(), want.propertyItem->curve()->keyframes());
            }
            EXPECT_EQ(kept.rows().clipIndicesOnTrack(i), fresh.rows().clipIndicesOnTrack(i));
            EXPECT_EQ(kept.rows().clipsOnTrack(i), fresh.rows().clipsOnTrack(i));
        }
        // Comparing whole maps also catches an item that should have been dropped or was never
        // made.
        EXPECT_EQ(shownBy(kept), shownBy(fresh));
    }

    struct Edit {
        const char* name;
        std::function<void(Composition&)> apply;
        // How many items the kept pass may update at most.
        int updates = std::numeric_limits<int>::max();
    };

    // Applies the edits one after another to `shown`, each followed by a
    // pass of the kept items.
    void run(Composition shown, const std::vector<Edit>& edits)
    {
        // The first pass fills the kept items and falls under no limit; only the passes after an
        // edit are counted.
        TrackRowItems kept = makeItems();
        step(kept, shown);
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.name);
            edit.apply(shown);
            updates = 0;
            step(kept, shown);
            EXPECT_LE(updates, edit.updates);
            expectFresh(kept, shown);
        }
    }

    TimelineViewState view;
    // Fourteen rows from the top, the first 1200 points of the content.
    QRectF band{0, 0, 1200, 14 * rowHeight};
    // Stays empty in these tests, so each pass runs without a reorder.
    std::optional<LayerReorderState> reorder;
    int updates = 0;
};

TEST_F(TrackRowItemsTest, KeptLayerRowsAfterEachKindOfEditEqualFreshOnes)
{
    // Solids over several of the list's shared parts, the second animated.
    Composition shown = composition(3 * int(CowVector<Layer>::partSize) + 5);
    animate(shown.layers.mutableAt(1));
    view.expandPropertyRows(shown.layers[1].id);
    // Returns an edit rather than applying it, as run() must change its own copy of the
    // composition between passes.
    const auto rename = [](size_t i) {
        return [i](Composition& c) { c.layers.mutableAt(i).name = QStringLiteral("Renamed"); };
    };
    run(shown,
        {
            {"nothing", [](Composition&) {}, 0},
            {"one layer in view", rename(3), 1},
            {"one layer out of view", rename(150), 0},
            {"layers in several parts",
             [](Composition& c) {
                 // Of these three layers only the first lies within the band of fourteen rows,
                 // hence the limit of one update.
                 for (const size_t i : {size_t(0), size_t(70), size_t(140)})
                     c.layers.mutableAt(i).timeRange = QMTimeRange::fromStartEnd(seconds(2), seconds(4));
             },
             1},
            {"a keyframe of an unfolded layer",
             [](Composition& c) {
                 // Items of the layer's property rows hold a copy of the layer as well, so this
                 // edit may update up to five items instead of one.
                 AnimatedProperty& opacity = c.layers.mutableAt(1).transform.opacity;
                 std::vector<Keyframe> keyframes = opacity.keyframes;
                 keyframes.back().time = seconds(2);
                 opacity.setKeyframes(keyframes);
             },
             5},
            {"an unfolded layer's effects gone", [](Composition& c) { c.layers.mutableAt(1).effects.clear(); }},
            {"a layer inserted", [](Composition& c) { c.layers.insert(5, solid(c, 0, 3)); }},
            {"a layer removed", [](Composition& c) { c.layers.erase(2); }},
            {"a layer restacked", [](Composition& c) { c.layers.move(4, 0); }},
            {"the last layer restacked to the top", [](Composition& c) { c.layers.move(c.layers.size() - 1, 0); }},
        });
}

TEST_F(TrackRowItemsTest, KeptTrackRowsAfterEachKindOfEditEqualFreshOnes)
{
    // Three tracks of one-second clips, a second apart.
    Composition shown = composition(0, EditingMode::sequence);
    ASSERT_GE(shown.tracks.size(), 3u);
    for (size_t track = 0; track < 3; ++track) {
        for (int i = 0; i < 30; ++i) {
            // Layer index is 30 * track + i: index 35 is clip 5 of the second track, running from
            // 10 to 11 s.
            Layer clip = solid(shown, 2 * i, 2 * i + 1);
            clip.trackID = shown.tracks[track].id;
            shown.layers.push_back(clip);
        }
    }
    const auto retime = [](size_t i, double start, double end) {
        return [=](Composition& c) {
            c.layers.mutableAt(i).timeRange = QMTimeRange::fromStartEnd(seconds(start), seconds(end));
        };
    };
    // Clip 3 moves from 6 to 6.5 s and stays ahead of clip 4 at 8 s. Clip 4 then moves to 10.5 s,
    // past clip 5 at 10 s, which changes the order on the track. Clip 5 leaves the band for 50 s,
    // so nothing is left to update. The captured composition is read for its track IDs only; the
    // edits change the copy inside run().
    run(shown, {
                   {"nothing", [](Composition&) {}, 0},
                   {"a clip trimmed", retime(2, 4, 4.5), 1},
                   {"a clip moved along its track", retime(3, 6.5, 7.5), 1},
                   {"a clip moved past its neighbour", retime(4, 10.5, 11.5), 1},
                   {"a clip moved out of the band", retime(5, 50, 51), 0},
                   {"a clip moved to another track",
                    [&](Composition& c) { c.layers.mutableAt(35).trackID = shown.tracks[2].id; }, 1},
                   {"a clip added",
                    [&](Composition& c) {
                        // Inserting at index 0 shifts the other layers up by one, so the erase(10)
                        // that follows removes the clip that was at index 9.
                        Layer clip = solid(c, 1, 2);
                        clip.trackID = shown.tracks[1].id;
                        c.layers.insert(0, clip);
                    }},
                   {"a clip removed", [](Composition& c) { c.layers.erase(10); }},
               });
}

} // namespace
