/*
 * Runs the image import group on a workspace, then checks both the text it writes and the
 * composition it leaves behind. Each test makes a workspace, lets followEdits hook it up, and only
 * then calls runGroup, whose returned lines are read by position: PNG import, SVG import, pixel
 * counts, colour boxes. One test covers both imports succeeding; the other blocks the SVG and
 * expects the same four lines. The folder given by privateFolder() is shared ground, since the SVG
 * is written there and a test can put an obstacle there first.
 */
#include "diagnostics/ImageImportGroup.h"

#include "GroupRunFixture.h"
#include "support/Snapshot.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The rendered frame is saved for a person to look at (QM_UI_SNAPSHOTS).
class ImageImportGroup : public GroupRunFixture {};

TEST_F(ImageImportGroup, ImportedStillsArriveWithTheirTransparency)
{
    TestWorkspace workspace;
    followEdits(workspace);
    const QStringList lines = runGroup(workspace, &StageDiagnostics::runImageImportGroup, QStringLiteral("images: "));
    saveSnapshot(StageDiagnostics::currentPlanFrame(workspace.playback()), QStringLiteral("selftest-images-frame"));
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0],
              QStringLiteral("images: imported selftest-alpha.png size=QMSize(width: 200.0, height: 200.0)"));
    EXPECT_EQ(lines[1],
              QStringLiteral("images: imported selftest-circle.svg size=QMSize(width: 200.0, height: 200.0)"));
    // The SVG is a file the group writes itself, so its exact byte count shows that the whole text
    // reached the private folder.
    EXPECT_EQ(QFile(QDir(privateFolder()).filePath(QStringLiteral("selftest-circle.svg"))).size(), 143);

    const QRegularExpressionMatch frame =
        QRegularExpression(
            QStringLiteral(R"(^images: frame 1920x1080 transparent=(\d+) partial=(\d+) opaque=(\d+) stills=2$)"))
            .match(lines[2]);
    ASSERT_TRUE(frame.hasMatch()) << lines[2].toStdString();
    // Each pixel falls into exactly one of the three classes, so the counts must add up to 1920 ×
    // 1080 = 2073600.
    EXPECT_EQ(frame.captured(1).toLongLong() + frame.captured(2).toLongLong() + frame.captured(3).toLongLong(),
              1920LL * 1080);
    // The red half of the PNG centred at x 300 and 300 up from the bottom;
    // the circle (π 90² ≈ 25447 pixels) at x 1600.
    const QRegularExpressionMatch boxes =
        QRegularExpression(
            QStringLiteral(R"(^images: PNG red box x=(\d+)\.\.\.(\d+) y=(\d+)\.\.\.(\d+) px=(\d+) )"
                           R"(\(expect 100×200\) · SVG green box x=(\d+)\.\.\.(\d+) y=(\d+)\.\.\.(\d+) )"
                           R"(px=(\d+) \(expect ~25400\)$)"))
            .match(lines[3]);
    ASSERT_TRUE(boxes.hasMatch()) << lines[3].toStdString();
    // Bounds are inclusive: 300 to 399 is 100 columns. A 200 pixel still centred at 300 covers 200
    // to 399, so red is its right half.
    EXPECT_EQ(boxes.captured(1).toInt(), 300);
    EXPECT_EQ(boxes.captured(2).toInt(), 399);
    // Rows count from the top: the centre is at 1080 − 300 = 780, so 200 rows run from 680 to 879.
    // All 100 × 200 = 20000 pixels must be red.
    EXPECT_EQ(boxes.captured(3).toInt(), 680);
    EXPECT_EQ(boxes.captured(4).toInt(), 879);
    EXPECT_EQ(boxes.captured(5).toInt(), 20000);
    // The circle spans 1600 ± 90, so columns 1510 to 1689. Its soft edge makes the bounds and the
    // count approximate, hence the tolerances.
    EXPECT_NEAR(boxes.captured(6).toInt(), 1510, 2);
    EXPECT_NEAR(boxes.captured(7).toInt(), 1689, 2);
    EXPECT_NEAR(boxes.captured(10).toInt(), 25400, 300);

    const Composition* composition = workspace.document.activeComposition();
    ASSERT_NE(composition, nullptr);
    EXPECT_TRUE(composition->isTransparent);
    EXPECT_EQ(composition->layers.size(), 2u);
    EXPECT_FALSE(workspace.undo.canUndo());
}

TEST_F(ImageImportGroup, AFailedImportIsReportedAndTheFrameStillMeasured)
{
    // A folder where the SVG would be written: it cannot be, nor imported.
    ASSERT_TRUE(QDir().mkpath(QDir(privateFolder()).filePath(QStringLiteral("selftest-circle.svg"))));
    TestWorkspace workspace;
    followEdits(workspace);
    const QStringList lines = runGroup(workspace, &StageDiagnostics::runImageImportGroup, QStringLiteral("images: "));
    // The count stays at four: the failure takes the place of the SVG's import line and the
    // measuring goes on.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("images: import failed selftest-circle.svg: ")))
        << lines[1].toStdString();
    // With no green pixel found, the box keeps the largest qint64 as its minimum and -1 as its
    // maximum.
    EXPECT_TRUE(lines[3].endsWith(
        QStringLiteral("SVG green box x=9223372036854775807...-1 y=9223372036854775807...-1 px=0 (expect ~25400)")))
        << lines[3].toStdString();
}

} // namespace
