#include "diagnostics/SequenceGroup.h"

#include "DiagnosticsTestSupport.h"
#include "diagnostics/LogText.h"
#include "support/StderrCapture.h"
#include "support/TestWorkspace.h"

#include <gtest/gtest.h>

namespace {

using StageDiagnostics::GroupEnd;
using StageDiagnostics::SelfTestRun;

class SequenceGroup : public testing::Test {
protected:
    SequenceGroup() { StageDiagnostics::setWaitsCutShort(true); }
    ~SequenceGroup() override { StageDiagnostics::setWaitsCutShort(false); }

    QStringList run(TestWorkspace& workspace)
    {
        SelfTestRun run;
        run.context = &workspace.context;
        std::optional<GroupEnd> end;
        const QStringList lines =
            stderrLinesOf([&] { end = diagnostics_test::resultOf(StageDiagnostics::runSequenceGroup(run)); });
        EXPECT_EQ(end, GroupEnd::goOn);
        return lines;
    }

    ScopedEnv selfTest{"QM_STAGE_SELFTEST", QByteArray("1")};
};

// The layouts the placement rules give after each step on "Seq Test" (the
// default preset: 10 s at 30 frames a second). Moving the ellipse back to
// V1 at 1 s: each rectangle piece may be overlapped by half the shorter
// clip, which leaves only its middle frame blocked (1 s and 6 s), so the
// first start that fits is one frame after 6 s.
TEST_F(SequenceGroup, EachStepLeavesTheLayoutThePlacementRulesGive)
{
    TestWorkspace workspace;
    const QStringList lines = run(workspace);

    const QString frameAfter6 = LogText::number(181.0 / 30) + "-" + LogText::number(481.0 / 30);
    const QString frameAfter4 = LogText::number(121.0 / 30) + "-" + LogText::number(421.0 / 30);
    const QString arrow = QStringLiteral(" → ");
    const auto layout = [](const QString& v2, const QString& v1) {
        return "V3:[] V2:[" + v2 + "] V1:[" + v1 + "] A1:[]";
    };
    const QStringList expected = {
        "sequence: mode=sequence after add ×2" + arrow + layout("", "Rectangle 0.0-10.0, Ellipse 10.0-20.0"),
        "sequence: after split A@2s" + arrow + layout("", "Rectangle 0.0-2.0, Rectangle 2.0-10.0, Ellipse 10.0-20.0")
            + " layers=3",
        "sequence: after move B→V2" + arrow + layout("Ellipse 10.0-20.0", "Rectangle 0.0-2.0, Rectangle 2.0-10.0"),
        "sequence: B dragged to 1s on V2 (free)" + arrow
            + layout("Ellipse 1.0-11.0", "Rectangle 0.0-2.0, Rectangle 2.0-10.0"),
        "sequence: B back to V1 (must not overlap)" + arrow
            + layout("", "Rectangle 0.0-2.0, Rectangle 2.0-10.0, Ellipse " + frameAfter6),
        "sequence: ripple delete A head" + arrow + layout("", "Rectangle 0.0-8.0, Ellipse " + frameAfter4),
        "sequence: roundtrip mode=sequence tracks=4 trackIDsKept=true",
    };
    EXPECT_EQ(lines, expected);

    // "Seq Test" stays, active, for the groups after this one; nothing went
    // into the undo history.
    const Composition* active = workspace.document.activeComposition();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->name, "Seq Test");
    EXPECT_EQ(workspace.document.project().compositions.size(), 2u);
    EXPECT_FALSE(workspace.undo.canUndo());
}

TEST_F(SequenceGroup, LayoutAndRoundTripTextsOfOtherCompositions)
{
    TestWorkspace workspace; // a layers composition: no tracks, no track identifiers
    EXPECT_EQ(StageDiagnostics::trackLayout(workspace.document), "");
    const QUuid id = workspace.document.activeComposition()->id;
    EXPECT_EQ(StageDiagnostics::roundTripText(workspace.document, id),
              "sequence: roundtrip mode=layers tracks=0 trackIDsKept=true");
    UndoManager& none = UndoManager::discarding();
    ASSERT_TRUE(workspace.document.addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none));
    EXPECT_EQ(StageDiagnostics::roundTripText(workspace.document, id),
              "sequence: roundtrip mode=layers tracks=0 trackIDsKept=false");
    EXPECT_EQ(StageDiagnostics::roundTripText(workspace.document, QUuid::createUuid()),
              "sequence: roundtrip mode=? tracks=-1 trackIDsKept=false");

    ProjectDocument empty(QMProject::make({.compositions = {}}));
    EXPECT_EQ(StageDiagnostics::trackLayout(empty), "none");
}

} // namespace
