/*
 * Calls the ruler's callbacks directly, without mouse events on the ruler, and checks what reaches
 * the rest of a real timeline panel. Work area and marker edits are read back from the shown
 * composition and the undo stack, scrubs from the panel's scrub and its player. A drag sends its
 * changes first and then its end, which closes the interaction and records the undo step.
 */
#include "TimelineFixtures.h"

#include "timeline/ruler/TimelineRuler.h"
#include "timeline/ruler/TimelineRulerCallbacks.h"

#include <gtest/gtest.h>

namespace {

class TimelineRulerWiringTest : public testing::Test {
protected:
    TimelineRulerCallbacks& ruler()
    {
        auto* strip = fixture.panel->findChild<TimelineRuler*>(QLatin1String(TimelinePartNames::ruler));
        EXPECT_NE(strip, nullptr);
        return strip->callbacks();
    }
    const std::optional<QMTimeRange>& workArea() { return fixture.shown().workArea; }
    UndoManager& undo() { return fixture.workspace.undo; }

    PanelFixture fixture{composition(2)};
};

} // namespace

TEST_F(TimelineRulerWiringTest, AWorkAreaDragIsOneInteractionAndOneUndoStep)
{
    const QMTimeRange first = QMTimeRange::fromStartEnd(seconds(1), seconds(4));
    const QMTimeRange last = QMTimeRange::fromStartEnd(seconds(2), seconds(6));
    ruler().onWorkAreaDragChanged(first, true);
    EXPECT_TRUE(fixture.workspace.document.isInteracting());
    EXPECT_EQ(workArea(), first); // live
    ruler().onWorkAreaDragChanged(last, false);
    EXPECT_EQ(workArea(), last);
    EXPECT_FALSE(undo().canUndo());
    ruler().onWorkAreaDragEnded();
    EXPECT_FALSE(fixture.workspace.document.isInteracting());
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Work Area"));
    undo().undo();
    // One undo goes back to no work area, the state before the drag, and not to the 1 s to 4 s
    // range of the first change.
    EXPECT_EQ(workArea(), std::nullopt);
    EXPECT_FALSE(undo().canUndo());

    // A second drag opens its own bracket.
    ruler().onWorkAreaDragChanged(first, true);
    // One change is enough for a step, and the range it set stays when the drag ends.
    ruler().onWorkAreaDragEnded();
    EXPECT_EQ(workArea(), first);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Work Area"));
}

TEST_F(TimelineRulerWiringTest, MenuEditsAreSingleSteps)
{
    const QMTimeRange range = QMTimeRange::fromStartEnd(seconds(0.5), seconds(3));
    ruler().onSetWorkArea(range);
    EXPECT_EQ(workArea(), range);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Work Area"));
    // An empty optional clears the work area, under the same action name as setting it.
    ruler().onSetWorkArea(std::nullopt);
    EXPECT_EQ(workArea(), std::nullopt);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Set Work Area"));

    ruler().onAddMarker(seconds(2));
    ASSERT_EQ(fixture.shown().markers.size(), 1u);
    EXPECT_EQ(fixture.shown().markers[0].time, seconds(2));
    EXPECT_EQ(fixture.shown().markers[0].name, QStringLiteral(""));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Add Marker"));
}

TEST_F(TimelineRulerWiringTest, RulerScrubsGoThroughThePanelsScrub)
{
    ruler().onScrub(frame(12));
    ruler().onScrub(frame(20));
    EXPECT_TRUE(fixture.scrub().isScrubbing());
    ruler().onScrubEnded();
    EXPECT_FALSE(fixture.scrub().isScrubbing());
    // Both scrubs reach the player in order, and ending adds no further time.
    EXPECT_EQ(fixture.player->times, (std::vector<QMTime>{frame(12), frame(20)}));
}
