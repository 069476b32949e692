/*
 * Drives the self-test runner with fake groups that only write their names, so the captured stderr
 * lines show which groups ran, in which order, and whether the final line was reached. The runner
 * keeps state for the whole process and reads its switches from the environment, so the fixture
 * resets the first and clears the second before each test. A run is requested first and does its
 * work once the event loop turns, which is why both steps sit inside one stderr capture.
 */
#include "diagnostics/SelfTestRunner.h"

#include "platform/log/StageDiagnostics.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using StageDiagnostics::GroupBodies;
using StageDiagnostics::GroupEnd;
using StageDiagnostics::SelfTestRun;
using StageDiagnostics::SelfTestTask;

// Every test starts as a fresh process would, with the self-test asked for
// and no group switched on.
class SelfTestRunner : public testing::Test {
protected:
    SelfTestRunner()
    {
        // A process gets one run; without this reset, a test that follows another in the same
        // process would record no lines.
        StageDiagnostics::forgetSelfTestRunForTesting();
        StageDiagnostics::setWaitsCutShort(true);
    }
    ~SelfTestRunner() override { StageDiagnostics::setWaitsCutShort(false); }

    // A fake group that writes its name, waits, and ends as told.
    static StageDiagnostics::GroupBody fake(QString name, GroupEnd end = GroupEnd::goOn,
                                            std::function<void()> also = {})
    {
        // The captures live in the closure and not in the coroutine's frame, so the closure in the
        // group table has to outlive the suspended body. Capturing by copy keeps the name valid
        // after `fake` has returned.
        return [name, end, also](SelfTestRun&) -> SelfTestTask<GroupEnd> {
            StageDiagnostics::note([&] { return name; });
            co_await StageDiagnostics::wait(std::chrono::milliseconds(50));
            // Runs after the wait, just before the group ends, so its effects are in place when
            // the runner looks at the next group.
            if (also)
                also();
            co_return end;
        };
    }

    // Gives a body to each slot, including those that are switched off, so a name missing from the
    // output means the runner skipped that group.
    GroupBodies everyGroup()
    {
        GroupBodies groups;
        for (const StageDiagnostics::GroupSlot& slot : StageDiagnostics::groupOrder())
            groups.insert(QString::fromLatin1(slot.name), fake(QString::fromLatin1(slot.name)));
        return groups;
    }

    QStringList run(TestWorkspace& workspace, GroupBodies groups)
    {
        return stderrLinesOf([&] {
            StageDiagnostics::runSelfTestIfRequested(workspace.context, {std::move(groups), {}});
            // The request alone does no work. With the waits cut short, 20 ms of event loop is
            // enough for the whole run.
            runEventLoop(std::chrono::milliseconds(20));
        });
    }

    ScopedEnv selfTest{"QM_STAGE_SELFTEST", QByteArray("1")};
    ScopedEnv debug{"QM_STAGE_DEBUG", std::nullopt};
    std::vector<std::unique_ptr<ScopedEnv>> switchesOff = [] {
        std::vector<std::unique_ptr<ScopedEnv>> off;
        for (const StageDiagnostics::GroupSlot& slot : StageDiagnostics::groupOrder()) {
            // Slots without a switch name have no variable to clear; they are the groups that run
            // regardless.
            if (slot.switchName)
                off.push_back(std::make_unique<ScopedEnv>(slot.switchName, std::nullopt));
        }
        return off;
    }();
};

const QString done = QStringLiteral("selftest: done; isInteracting=false");

TEST_F(SelfTestRunner, SetsUpALayerAndRunsTheAlwaysRunGroupsInOrder)
{
    TestWorkspace workspace;
    const QStringList lines = run(workspace, everyGroup());
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("drags"), QStringLiteral("help"), QStringLiteral("presentation"), done}));
    const Composition* composition = workspace.context.composition();
    ASSERT_NE(composition, nullptr);
    ASSERT_EQ(composition->layers.size(), 1u);
    const QUuid layer = composition->layers.front().id;
    // The layer made by the set-up must also be the whole selection.
    EXPECT_EQ(workspace.editor().selection().selectedLayerIDs(), QSet<QUuid>{layer});
    EXPECT_FALSE(workspace.editor().isAnimationModeEnabled());
    EXPECT_FALSE(workspace.undo.canUndo()) << "the self-test edits without undo";
}

TEST_F(SelfTestRunner, GroupsRunInTheirFixedOrderWhateverOrderTheSwitchesWereSetIn)
{
    const ScopedEnv guides("QM_SELFTEST_GUIDES", QByteArray("1"));
    const ScopedEnv select("QM_SELFTEST_SELECT", QByteArray("1"));
    const ScopedEnv exportGroup("QM_SELFTEST_EXPORT", QByteArray("1"));
    // Only "1" switches a group on: with "true" the mask group stays out of the expected lines.
    const ScopedEnv notOne("QM_SELFTEST_MASK", QByteArray("true"));
    TestWorkspace workspace;
    EXPECT_EQ(run(workspace, everyGroup()),
              (QStringList{QStringLiteral("drags"), QStringLiteral("export"), QStringLiteral("select"),
                           QStringLiteral("guides"), QStringLiteral("help"), QStringLiteral("presentation"), done}));
}

TEST_F(SelfTestRunner, ASwitchIsReadWhenTheRunReachesItsGroup)
{
    TestWorkspace workspace;
    GroupBodies groups = everyGroup();
    // Inserting under an existing key replaces the plain fake, so "drags" still writes its line
    // and then sets the variable in the middle of the run.
    groups.insert(QStringLiteral("drags"),
                  fake(QStringLiteral("drags"), GroupEnd::goOn, [] { qputenv("QM_SELFTEST_TIPS", "1"); }));
    // The switch is unset when the run starts, so a "tips" line can only come from reading it
    // after "drags" has ended. A runner that collected its switches up front would leave the line
    // out.
    const ScopedEnv tips("QM_SELFTEST_TIPS", std::nullopt);
    EXPECT_EQ(run(workspace, groups), (QStringList{QStringLiteral("drags"), QStringLiteral("tips"),
                                                   QStringLiteral("help"), QStringLiteral("presentation"), done}));
}

TEST_F(SelfTestRunner, AStopEndsTheRunWithoutTheTail)
{
    const ScopedEnv tips("QM_SELFTEST_TIPS", QByteArray("1"));
    const ScopedEnv guides("QM_SELFTEST_GUIDES", QByteArray("1"));
    // Covers a stop in the first group, in a switched one and in the last one. In the last case no
    // group is left to skip, so the list differs from a full run only by the missing final line.
    const struct {
        const char* stopping;
        QStringList lines;
    } cases[] = {
        {"drags", {QStringLiteral("drags")}},
        {"tips", {QStringLiteral("drags"), QStringLiteral("tips")}},
        {"presentation",
         {QStringLiteral("drags"), QStringLiteral("tips"), QStringLiteral("guides"), QStringLiteral("help"),
          QStringLiteral("presentation")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopping);
        // The fixture resets once per test, but this loop makes three runs, so each needs a reset
        // of its own.
        StageDiagnostics::forgetSelfTestRunForTesting();
        TestWorkspace workspace;
        GroupBodies groups = everyGroup();
        groups.insert(QString::fromUtf8(c.stopping), fake(QString::fromUtf8(c.stopping), GroupEnd::stop));
        EXPECT_EQ(run(workspace, groups), c.lines);
    }
}

// The stage gestures of a run register their steps like a user's; ending
// the program afterwards must not stop at the question about saving them.
TEST_F(SelfTestRunner, ItsOwnEditsAreNothingToSaveOnceItEnds)
{
    for (const GroupEnd end : {GroupEnd::goOn, GroupEnd::stop}) {
        SCOPED_TRACE(end == GroupEnd::stop ? "stopped" : "to the final line");
        StageDiagnostics::forgetSelfTestRunForTesting();
        TestWorkspace workspace;
        bool editedDuringTheRun = false;
        GroupBodies groups = everyGroup();
        groups.insert(QStringLiteral("drags"), fake(QStringLiteral("drags"), end, [&] {
                          // Registers a step directly on the workspace's undo manager, which marks
                          // the document as edited. The flag taken right after proves there was
                          // something to clear, so the unedited state later is not just a run
                          // without edits.
                          workspace.undo.registerUndo([] {});
                          editedDuringTheRun = workspace.undo.isDocumentEdited();
                      }));
        const QStringList lines = run(workspace, groups);
        // A stop in "drags" ends the output there; otherwise the final line comes last.
        EXPECT_EQ(lines.last(), end == GroupEnd::stop ? QStringLiteral("drags") : done);
        EXPECT_TRUE(editedDuringTheRun);
        EXPECT_FALSE(workspace.undo.isDocumentEdited());
        // Clearing the edited state must not switch tracking off: a step registered after the run
        // marks the document again.
        workspace.undo.registerUndo([] {});
        EXPECT_TRUE(workspace.undo.isDocumentEdited()) << "later edits count again";
    }
}

TEST_F(SelfTestRunner, WithoutAnActiveCompositionOnlyTheSetUpLineIsWritten)
{
    // An empty project has no active composition, so the set-up cannot add its layer and the run
    // ends before the first group.
    TestWorkspace workspace{QMProject{}};
    ASSERT_EQ(workspace.context.composition(), nullptr);
    EXPECT_EQ(run(workspace, everyGroup()), QStringList{QStringLiteral("selftest: addShapeLayer failed")});
}

TEST_F(SelfTestRunner, OnlyTheFirstWindowRunsIt)
{
    TestWorkspace first;
    TestWorkspace second;
    // Four lines: the three groups without a switch and the final line.
    EXPECT_EQ(run(first, everyGroup()).size(), 4);
    EXPECT_EQ(run(second, everyGroup()), QStringList{});
    // The second window's composition must stay untouched too, not merely its log.
    EXPECT_EQ(second.context.composition()->layers.size(), 0u);
}

TEST_F(SelfTestRunner, NeverInAProjectSavedToAFile)
{
    TestWorkspace saved;
    saved.context.setFilePath(QStringLiteral("/tmp/somebody's work.qmproj"));
    int untitledAsked = 0;
    const auto start = [&](TestWorkspace& workspace) {
        return stderrLinesOf([&] {
            // The second member is called when an untitled project is needed; the counter shows
            // how often.
            StageDiagnostics::runSelfTestIfRequested(workspace.context, {everyGroup(), [&] { ++untitledAsked; }});
            runEventLoop(std::chrono::milliseconds(20));
        });
    };
    EXPECT_EQ(start(saved), QStringList{});
    // Asking again with the same saved project writes nothing and must not request a second
    // untitled project.
    EXPECT_EQ(start(saved), QStringList{});
    EXPECT_EQ(untitledAsked, 1) << "one untitled project is asked for";
    EXPECT_EQ(saved.context.composition()->layers.size(), 0u);
    TestWorkspace untitled;
    // The refused attempts did not use up the process's one run, so an untitled workspace still
    // gets to the final line.
    EXPECT_EQ(start(untitled).last(), done);
}

TEST_F(SelfTestRunner, StartsLaterAndGoesOnAtItsWaits)
{
    // Undoes the fixture's setting, so that this run goes through its real waits.
    StageDiagnostics::setWaitsCutShort(false);
    TestWorkspace workspace;
    QStringList lines = stderrLinesOf([&] {
        StageDiagnostics::runSelfTestIfRequested(workspace.context, {everyGroup(), {}});
    });
    EXPECT_EQ(lines, QStringList{}) << "returns at once";
    // Not even the set-up layer exists before the event loop turns.
    EXPECT_EQ(workspace.context.composition()->layers.size(), 0u);
    lines = stderrLinesOf([&] {
        // Waits for the set-up layer first, because the delay before the start is separate from
        // the time the groups take. Ten seconds is only the upper bound.
        runEventLoopUntil([&] { return workspace.context.composition()->layers.size() == 1; },
                          std::chrono::seconds(10));
        // Has to cover the three fake waits of 50 ms and the runner's own; a line written after
        // this capture ends would be missed.
        runEventLoop(std::chrono::milliseconds(1800));
    });
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("drags"), QStringLiteral("help"), QStringLiteral("presentation"), done}));
}

} // namespace
