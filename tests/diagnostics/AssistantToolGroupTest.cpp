/*
 * Runs the assistant tool calls on a workspace and compares the lines they write after "ai: ",
 * then looks at the document they leave behind. Identifiers are replaced by a fixed mark first, so
 * the expected text can be written out in full. The size of the context is worked out from the
 * document after the run, not written down as a number. A run without a composition and a result
 * line without a ball cover the failure paths.
 */
#include "diagnostics/AssistantToolGroup.h"

#include "GroupRunFixture.h"
#include "assistant/engine/AIProjectContext.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class AssistantToolGroup : public GroupRunFixture {
protected:
    // The lines with every layer identifier made "<id>".
    static QStringList withoutIdentifiers(QStringList lines)
    {
        // Built once and kept for later calls. It matches upper-case digits only, so an identifier
        // in lower case stays in its line and fails the comparison.
        static const QRegularExpression id(
            QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
        for (QString& line : lines)
            line.replace(id, QStringLiteral("<id>"));
        return lines;
    }
};

TEST_F(AssistantToolGroup, TheCallsBuildTheAnimatedBall)
{
    TestWorkspace workspace;
    // An older ball stays as it was: the new one goes in front of it.
    UndoManager& none = UndoManager::discarding();
    // These edits go to the discarding manager, so the check at the end that nothing can be undone
    // speaks of the group's own edits.
    const std::optional<QUuid> older =
        workspace.document.addShapeLayer(ShapeContent::ShapeType::ellipse, QMTime::zero, none);
    ASSERT_TRUE(older);
    workspace.document.renameLayer(*older, QStringLiteral("AI Ball"), none);

    const QStringList lines = runGroup(workspace, &StageDiagnostics::runAssistantToolGroup, "ai: ");
    const QStringList expected{
        "ai: Updated active composition.",
        "ai: Added Ellipse layer <id>",
        "ai: Keyframed position at 0.0s on layer <id>.",
        "ai: Keyframed position at 2.0s on layer <id>.",
        "ai: Keyframed opacity at 0.0s on layer <id>.",
        "ai: Keyframed opacity at 1.0s on layer <id>.",
        "ai: Set blend mode screen on layer <id>.",
        "ai: Added effect 'Gaussian Blur' (<id>) to layer <id>.",
        "ai: Updated parameters on effect <id>.",
        "ai: result posKeys=2 posAt1s=QMPoint(x: 950.0, y: 550.0) opacityAt0_5=50.0 blend=screen "
        "radius=Optional(Quillmoor.PropertyValue.double(40.0)) spread=Optional(Quillmoor.PropertyValue.bool(true)) "
        "transparent=true",
        "ai: unknown property → ERROR Unknown property 'wobble'. Use position, scale, rotation, opacity or "
        "anchorPoint.",
        QStringLiteral("ai: context bytes=%1")
            .arg(AIProjectContext::systemPrompt(workspace.document.project()).toUtf8().size()),
    };
    EXPECT_EQ(withoutIdentifiers(lines).join('\n').toStdString(), expected.join('\n').toStdString());

    const Composition* composition = workspace.document.activeComposition();
    ASSERT_NE(composition, nullptr);
    ASSERT_EQ(composition->layers.size(), 2u);
    EXPECT_EQ(composition->layers[0].name, "AI Ball");
    EXPECT_EQ(composition->layers[1].id, *older);
    // Both layers bear the same name. Keyframes here would mean that the calls reached the older
    // ball and not the one they added.
    EXPECT_TRUE(composition->layers[1].transform.position.keyframes.empty());
    EXPECT_EQ(composition->backgroundColor, QMColor(0.1, 0.2, 0.3, 1));
    EXPECT_FALSE(workspace.undo.canUndo());
}

TEST_F(AssistantToolGroup, WithoutACompositionTwoFailuresAndTheContext)
{
    TestWorkspace workspace(QMProject::make({}));
    const QStringList lines = runGroup(workspace, &StageDiagnostics::runAssistantToolGroup, "ai: ");
    // Stops the test here on a wrong count, since the lines below are read by index.
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "ai: ERROR No active composition.");
    EXPECT_EQ(lines[1], "ai: ERROR No active composition.");
    EXPECT_TRUE(lines[2].startsWith("ai: context bytes=")) << lines[2].toStdString();
}

TEST(AssistantResultLine, AMissingBallGivesTheFallbacks)
{
    EXPECT_EQ(StageDiagnostics::assistantResultLine(nullptr, nullptr),
              "ai: result posKeys=-1 posAt1s=QMPoint(x: 0.0, y: 0.0) opacityAt0_5=-1.0 blend=? radius=nil spread=nil "
              "transparent=false");
}

} // namespace
