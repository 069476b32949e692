// The crop-handle, status-tip, smart-guide and screen-recording groups where
// they do not need the program's window: their helpers, what they write when
// their starting state is missing, and the status tips of a small window.

#include "diagnostics/ScreenRecordingGroup.h"
#include "diagnostics/SmartGuideGroup.h"
#include "diagnostics/StageUIGroup.h"
#include "diagnostics/StatusTipGroup.h"

#include "DiagnosticsTestSupport.h"
#include "diagnostics/LogText.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "support/ScratchSettings.h"
#include "support/StderrCapture.h"
#include "support/TestWorkspace.h"
#include "ui/controls/StatusTip.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using StageDiagnostics::GroupEnd;
using StageDiagnostics::SelfTestRun;

// Diagnostics on (the groups write through them), no box recorded, waits
// cut short unless a test needs the events handled.
class InteractionGroup : public testing::Test {
protected:
    // Both calls change state shared by the whole process. Clearing the box keeps one left by an
    // earlier test from giving a group a place to drag, and the destructor puts the waits back for
    // the tests that follow.
    InteractionGroup()
    {
        StageDiagnostics::recordBox({});
        StageDiagnostics::setWaitsCutShort(true);
    }
    ~InteractionGroup() override { StageDiagnostics::setWaitsCutShort(false); }

    // The group's lines and how it ended.
    template <class Group>
    std::pair<QStringList, std::optional<GroupEnd>> runGroup(Group group, TestWorkspace& workspace)
    {
        // Declared outside the lambda because the group runs while stderr is being captured, and
        // both results are needed afterwards. It stays empty if the group yields no result, which
        // then fails the comparison with a GroupEnd.
        std::optional<GroupEnd> end;
        const QStringList lines = stderrLinesOf([&] {
            SelfTestRun run;
            run.context = &workspace.context;
            end = diagnostics_test::resultOf(group(run));
        });
        return {lines, end};
    }

    // Members are built before the constructor's body runs, so the environment is already set when
    // the first StageDiagnostics call is made.
    ScopedEnv selfTest{"QM_STAGE_SELFTEST", QByteArray("1")};
    ScopedEnv debug{"QM_STAGE_DEBUG", std::nullopt};
};

// The middle of (10, 20) and (30, 60) is (20, 40). Only the first two corners count towards it,
// but all four must be there: three corners or none give no point.
TEST(CropGroupHelpers, TheDragStartsAtTheMiddleOfTheFirstTwoCorners)
{
    using StageDiagnostics::bottomEdgeMiddle;
    // A turned box: still the image of the layer's bottom edge.
    EXPECT_EQ(bottomEdgeMiddle({{10, 20}, {30, 60}, {0, 80}, {-20, 40}}), QPointF(20, 40));
    EXPECT_EQ(bottomEdgeMiddle({{10, 20}, {30, 60}, {0, 80}}), std::nullopt);
    EXPECT_EQ(bottomEdgeMiddle({}), std::nullopt);
}

// The ellipse and the text layer are there to be removed. The group puts a single rectangle in
// their place before it looks for a box, so the replacement shows even though the run stops at the
// missing box.
TEST_F(InteractionGroup, CropGroupReplacesTheLayersAndStopsWithoutABox)
{
    TestWorkspace workspace;
    UndoManager& none = UndoManager::discarding();
    workspace.document.addShapeLayer(ShapeContent::ShapeType::ellipse, QMTime::zero, none);
    workspace.document.addTextLayer(QMTime::zero, none);
    const auto [lines, end] = runGroup(&StageDiagnostics::runStageUIGroup, workspace);
    EXPECT_EQ(lines, QStringList{"stageui: no box"});
    EXPECT_EQ(end, GroupEnd::stop);
    const Composition* composition = workspace.context.composition();
    ASSERT_EQ(composition->layers.size(), 1u) << "the rectangle alone";
    EXPECT_EQ(composition->layers.front().content.shapeContent()->type, ShapeContent::ShapeType::rectangle);
    // The crop is still zero because the group stopped before any drag. A null composition reads
    // as zero too, so the helper can be called without a check.
    EXPECT_EQ(StageDiagnostics::bottomCropOf(composition, composition->layers.front().id), 0.0);
    EXPECT_EQ(StageDiagnostics::bottomCropOf(nullptr, QUuid::createUuid()), 0.0);
}

// All three groups stay silent without a composition, so only the way they end tells them apart:
// goOn lets the run continue, while the tips group answers stop.
TEST_F(InteractionGroup, WithoutACompositionCropAndGuidesPassAndTipsEndTheRun)
{
    const struct {
        const char* name;
        StageDiagnostics::GroupBody group;
        GroupEnd end;
    } cases[] = {
        {"stageui", &StageDiagnostics::runStageUIGroup, GroupEnd::goOn},
        {"guides", &StageDiagnostics::runSmartGuideGroup, GroupEnd::goOn},
        {"tips", &StageDiagnostics::runStatusTipGroup, GroupEnd::stop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh workspace for each case, so nothing one group does can carry over to the next.
        TestWorkspace workspace{QMProject{}};
        const auto [lines, end] = runGroup(c.group, workspace);
        EXPECT_EQ(lines, QStringList{});
        EXPECT_EQ(end, c.end);
    }
}

TEST(SmartGuideHelpers, UnchangedMeansLessThanAHundredthApart)
{
    using StageDiagnostics::heightUnchanged;
    // The limit itself is excluded: 0.0099 counts as unchanged and 0.01 does not. The last case
    // goes downwards, which shows that the distance is compared without its sign.
    EXPECT_TRUE(heightUnchanged(0, 0.0099));
    EXPECT_TRUE(heightUnchanged(5, 5));
    EXPECT_FALSE(heightUnchanged(0, 0.01));
    EXPECT_FALSE(heightUnchanged(0, -0.01));
}

TEST_F(InteractionGroup, GuidesGroupPlacesTheAnchorBesideTheMovingLayerAndLeavesTheSwitchOn)
{
    ScratchSettings scratch;
    // Switched off first, so that finding it on afterwards can only be the group's doing.
    ViewerControlsSettings::shared().setSmartGuidesEnabled(false);
    TestWorkspace workspace;
    const auto [lines, end] = runGroup(&StageDiagnostics::runSmartGuideGroup, workspace);
    EXPECT_EQ(end, GroupEnd::goOn);
    EXPECT_TRUE(ViewerControlsSettings::shared().smartGuidesEnabled()) << "on after the group, off before it";

    const Composition* composition = workspace.context.composition();
    // Must hold before idOf is used: the lookup relies on one rectangle and one ellipse, and gives
    // a null id for a type it does not find.
    ASSERT_EQ(composition->layers.size(), 2u);
    // The rectangle is the anchor, the ellipse the moving layer.
    const auto idOf = [&](ShapeContent::ShapeType type) {
        for (const Layer& layer : composition->layers) {
            if (layer.content.shapeContent()->type == type)
                return layer.id;
        }
        return QUuid();
    };
    const QUuid anchor = idOf(ShapeContent::ShapeType::rectangle);
    const QUuid moving = idOf(ShapeContent::ShapeType::ellipse);
    // The moving layer alone is selected; the anchor must not be, or it would be dragged along.
    EXPECT_EQ(workspace.editor().selection().selectedLayerIDs(), QSet<QUuid>{moving});
    // Without a recorded box nothing moves; the anchor was last placed 400
    // to the right of the moving layer and 3 higher.
    const QPointF at = StageDiagnostics::layerPosition(workspace.document, moving);
    // Positions grow upwards, so 3 higher is y + 3. The same difference appears in the "on" line
    // below: no drag took place, so no guide could pull the two heights together, and x moved by
    // 0.0.
    EXPECT_EQ(StageDiagnostics::layerPosition(workspace.document, anchor), at + QPointF(400, 3));
    const QStringList own = lines.filter(QRegularExpression("^guides: "));
    EXPECT_EQ(
        own,
        (QStringList{
            QStringLiteral("guides: on → moving.y=%1 anchor.y=%2 (expect equal), x moved 0.0")
                .arg(LogText::number(at.y()), LogText::number(at.y() + 3)),
            QStringLiteral("guides: off → moving.y=%1 unchanged=true (expect true)").arg(LogText::number(at.y()))}));
    // The steps that need a place in the window each report that they have none instead of ending
    // the group. They are matched by their ending, since the text before it is not fixed here.
    EXPECT_EQ(lines.filter(QRegularExpression(": no window/point$")).size(), 3) << lines.join('\n').toStdString();
    // An id that belongs to no layer gives the origin, so a caller cannot tell it from a layer
    // placed at (0, 0).
    EXPECT_EQ(StageDiagnostics::layerPosition(workspace.document, QUuid::createUuid()), QPointF());
}

// A window with the two rows the window targets land on, each with its own
// tip, and a controller of its own shown as the active one.
struct TipWindow {
    TipWindow()
    {
        // The size decides where the targets land. With a width of 600 the inspector target is at
        // x = 600 − 120 = 480, inside the row from 440 to 520; the library target (120, 120) lies
        // inside the row starting at (100, 100).
        window.resize(600, 400);
        StatusTipController::install(&window, &tips);
        StatusTipController::setActive(&tips);
        // (width - 120, 140 from the top) and (120, 120 from the top).
        inspectorRow.setGeometry(440, 120, 80, 40);
        libraryRow.setGeometry(100, 100, 60, 40);
        applyStatusTip(&inspectorRow, QStringLiteral("Opacity of the layer"));
        applyStatusTip(&libraryRow, QStringLiteral("Drag onto the timeline"));
        window.show();
        window.activateWindow();
        // The tips are read from real pointer events, so the window has to be active before a test
        // goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Runs before the members are destroyed, so the active pointer never refers to a controller
    // that is gone.
    ~TipWindow() { StatusTipController::setActive(nullptr); }
    // Must stay declared before the labels. Members are destroyed in reverse order, so the labels
    // leave their parent first; otherwise the window would try to delete children that were not
    // allocated with new.
    QWidget window;
    StatusTipController tips;
    QLabel inspectorRow{&window};
    QLabel libraryRow{&window};
};

TEST_F(InteractionGroup, TipsGroupWritesEachTargetsTipInOrder)
{
    // This test needs the pointer events handled, so the waits run at full length, against the
    // fixture's default.
    StageDiagnostics::setWaitsCutShort(false);
    TipWindow shown;
    TestWorkspace workspace;
    const auto [written, end] = runGroup(&StageDiagnostics::runStatusTipGroup, workspace);
    EXPECT_EQ(end, GroupEnd::goOn);
    // The two stage targets need a recorded box and find none, yet the two rows, placed by window
    // size alone, are still read. The list comparison also fixes the order.
    EXPECT_EQ(
        written.filter(QRegularExpression("^tips: ")),
        (QStringList{"tips: stage bounding box — no window", "tips: stage scale handle — no window",
                     "tips: inspector row → Opacity of the layer", "tips: library row → Drag onto the timeline"}));
    EXPECT_EQ(workspace.context.composition()->layers.size(), 1u);
}

// Walks through the three states: no controller, a controller with nothing to show, and one with a
// tip. The first two read the same. The active controller is cleared at the end because `tips`
// lives on the stack.
TEST(StatusTipReading, NoControllerOrNoTipIsNone)
{
    StatusTipController::setActive(nullptr);
    EXPECT_EQ(StageDiagnostics::shownStatusTip(), "<none>");
    StatusTipController tips;
    StatusTipController::setActive(&tips);
    EXPECT_EQ(StageDiagnostics::shownStatusTip(), "<none>");
    tips.begin(QStringLiteral("Scale"));
    EXPECT_EQ(StageDiagnostics::shownStatusTip(), "Scale");
    StatusTipController::setActive(nullptr);
}

TEST(ScreenRecordingText, AnAssetIsItsNameFileSizeAndDuration)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath("Screen Recording.mp4");
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    // Closed before measuring, so that all 1234 bytes are on disk and not in the file's buffer.
    file.close();
    MediaAsset asset;
    asset.name = QStringLiteral("Screen Recording");
    asset.path = movie;
    // 3 units at 1 per second, written as 3.0s.
    asset.duration = QMTime(3, 1);
    EXPECT_EQ(StageDiagnostics::recordedAssetText(asset), "Screen Recording 1234B 3.0s");
    asset.path = folder.filePath("gone.mp4");
    // The size is read from disk when the text is made, so a missing file shows as -1B while name
    // and duration still come from the asset.
    EXPECT_EQ(StageDiagnostics::recordedAssetText(asset), "Screen Recording -1B 3.0s");
}

TEST_F(InteractionGroup, ScreenGroupOffscreenWritesThePrepareLineAndTheFailedStartOnly)
{
    TestWorkspace workspace;
    const auto [written, end] = runGroup(&StageDiagnostics::runScreenRecordingGroup, workspace);
    EXPECT_EQ(end, GroupEnd::goOn);
    const QStringList lines = written.filter(QRegularExpression("^screen: "));
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    // The error text in the middle depends on the platform, so only the two ends of the line are
    // compared.
    EXPECT_TRUE(lines[0].startsWith("screen: prepare displays=0 lastError=")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" denied=none preflight=false")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("screen: start failed ")) << lines[1].toStdString();
    // A start that failed must not leave an asset in the project.
    EXPECT_TRUE(workspace.document.project().assets.empty());
}

} // namespace
