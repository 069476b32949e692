#include "stage/gestures/DragStepPacer.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The steps of a drag at times of the test's clock, and what was written
// by the time each had been given (the letters of the steps written, in
// order), on a 30 fps composition.
struct PacedStep {
    double at;
    bool playing;
    char step;
    std::string writtenAfter;
};

struct PacerCase {
    const char* what;
    std::vector<PacedStep> steps;
};

} // namespace

TEST(DragStepPacerTest, PlayingWritesAtMostOneStepAFramePeriodAndTheLatestOneWaits)
{
    ensureCoreApplication();
    constexpr double period = 1.0 / 30;
    const std::vector<PacerCase> cases{
        {"paused: every step at once", {{0, false, 'a', "a"}, {0.001, false, 'b', "ab"}, {0.002, false, 'c', "abc"}}},
        {"playing: the first at once, the later ones of its period wait, the latest in place of the others",
         {{0, true, 'a', "a"}, {0.01, true, 'b', "a"}, {0.02, true, 'c', "a"}}},
        {"playing: a step after the period is written at once, over the one waiting",
         {{0, true, 'a', "a"},
          {0.01, true, 'b', "a"},
          {period + 0.001, true, 'c', "ac"},
          {2 * period + 0.002, true, 'd', "acd"}}},
        {"paused again: what waits is written first, then the step",
         {{0, true, 'a', "a"}, {0.01, true, 'b', "a"}, {0.012, false, 'c', "abc"}}},
    };
    for (const PacerCase& c : cases) {
        SCOPED_TRACE(c.what);
        double now = 0;
        bool playing = false;
        DragStepPacer pacer({[&] { return playing; }, [] { return period; }, [&] { return now; }});
        std::string written;
        for (const PacedStep& s : c.steps) {
            now = s.at;
            playing = s.playing;
            pacer.step([&written, letter = s.step] { written += letter; });
            EXPECT_EQ(written, s.writtenAfter) << "after " << s.step;
        }
        // The step that waits is written once its period is over, or when
        // the drag asks for it, and only once.
        const std::string waiting = pacer.hasWaitingStep() ? std::string(1, c.steps.back().step) : std::string();
        ASSERT_TRUE(runEventLoopUntil([&] { return !pacer.hasWaitingStep(); }, std::chrono::seconds(2)));
        pacer.flush();
        EXPECT_EQ(written, c.steps.back().writtenAfter + waiting);
    }
}

TEST(DragStepPacerTest, FlushWritesTheWaitingStepNowAndAGonePacerDropsIt)
{
    ensureCoreApplication();
    double now = 0;
    std::string written;
    {
        DragStepPacer pacer({[] { return true; }, [] { return 1.0; }, [&] { return now; }});
        pacer.step([&] { written += 'a'; });
        pacer.step([&] { written += 'b'; });
        EXPECT_TRUE(pacer.hasWaitingStep());
        pacer.flush();
        EXPECT_EQ(written, "ab");
        EXPECT_FALSE(pacer.hasWaitingStep());
        pacer.step([&] { written += 'c'; });
        EXPECT_EQ(written, "ab") << "within the period of the flushed write";
    }
    runEventLoop(std::chrono::milliseconds(20));
    EXPECT_EQ(written, "ab");
}
