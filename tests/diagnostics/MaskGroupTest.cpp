// The mask group's frame is saved for a person to look at (QM_UI_SNAPSHOTS).

#include "diagnostics/MaskGroup.h"

#include "GroupRunFixture.h"
#include "HandFrame.h"
#include "diagnostics/ImageImportGroup.h"
#include "support/Snapshot.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class MaskGroup : public GroupRunFixture {};

// Covers the line's text on its own, with bytes set by hand, so that a wrong column or row shows
// without rendering anything.
TEST(MaskEdgeLine, SevenColumnsOnTheMiddleRowAndQuestionMarksPastANarrowFrame)
{
    // 250 pixels wide: columns 100 to 240 inside, 300 outside. Rows padded.
    HandFrame hand(250, 5, 250 * 4 + 8);
    // Alpha equals the column number, so each value read names the column it came from. Columns
    // end at 249, which still fits a byte. The middle of 5 rows is row 2, and the 8 bytes of
    // padding would shift the reading if rows were taken as 4 × width long.
    for (qint64 x = 0; x < 250; ++x)
        hand.set(x, 2, 0, 0, 0, int(x));
    hand.set(100, 1, 0, 0, 0, 255); // another row: not read
    EXPECT_EQ(StageDiagnostics::maskEdgeLine(80, hand.frame),
              QStringLiteral("mask: feather=80.0 alpha across left edge (mask edge at x=200): "
                             "x100=100 x160=160 x180=180 x200=200 x220=220 x240=240 x300=?"));
}

TEST_F(MaskGroup, FeatherSoftensTheMaskEdge)
{
    TestWorkspace workspace;
    followEdits(workspace);
    const QStringList lines = runGroup(workspace, &StageDiagnostics::runMaskGroup, QStringLiteral("mask: "));
    saveSnapshot(StageDiagnostics::currentPlanFrame(workspace.playback()), QStringLiteral("selftest-mask-feather80"));
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    // Without a feather the edge is hard: 0 up to column 180, and 255 from column 200 on, which
    // already belongs to the mask.
    EXPECT_EQ(lines[0], QStringLiteral("mask: feather=0.0 alpha across left edge (mask edge at x=200): "
                                       "x100=0 x160=0 x180=0 x200=255 x220=255 x240=255 x300=255"));
    const QRegularExpressionMatch soft =
        QRegularExpression(
            QStringLiteral(
                R"(^mask: feather=80\.0 alpha across left edge \(mask edge at x=200\): x100=(\d+) x160=(\d+) x180=(\d+) )"
                R"(x200=(\d+) x220=(\d+) x240=(\d+) x300=(\d+)$)"))
            .match(lines[1]);
    ASSERT_TRUE(soft.hasMatch()) << lines[1].toStdString();
    // Rising across the edge, about half at it, nearly nothing and nearly
    // all 100 pixels out and in.
    int previous = 0;
    // Equal neighbours are allowed, since the far ends may level off.
    for (int i = 1; i <= 7; ++i) {
        EXPECT_GE(soft.captured(i).toInt(), previous) << i;
        previous = soft.captured(i).toInt();
    }
    EXPECT_LT(soft.captured(1).toInt(), 10);
    // Capture 4 is x = 200, the edge itself, where a symmetric feather leaves about half of 255.
    EXPECT_NEAR(soft.captured(4).toInt(), 128, 20);
    EXPECT_GT(soft.captured(7).toInt(), 245);

    const Composition* composition = workspace.document.activeComposition();
    ASSERT_NE(composition, nullptr);
    ASSERT_EQ(composition->layers.size(), 1u);
    // One layer with one mask: the second feather changes the same mask instead of adding another.
    EXPECT_EQ(composition->layers[0].masks.size(), 1u);
    EXPECT_TRUE(composition->isTransparent);
    EXPECT_FALSE(workspace.undo.canUndo());
}

} // namespace
