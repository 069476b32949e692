// A document window as the assistant edits it: the tools reach the window's
// editor state through its target, the history can be one that keeps no
// step, and the parts of a window that has gone read as gone.

#include "AssistantFixtures.h"

#include "assistant/AIWindowTarget.h"
#include "support/TestWorkspace.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

AIToolResult runTool(const AIEditTarget& target, const QString& name, const QJsonObject& arguments)
{
    AIToolExecutor::TurnLimits limits;
    return AIToolExecutor::execute(
        AIToolCall{QStringLiteral("call-1"), name,
                   QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))},
        {*target.document, *target.selection, limits});
}

} // namespace

TEST(AIWindowTargetTest, TheToolsChangeTheWindowsSelection)
{
    TestWorkspace window(
        projectWith({Composition::make({.layers = CowVector<Layer>{textLayer(QStringLiteral("Title"))}})}));
    AIEditorSelection editorSelection(window.editor());
    const AIEditTarget target = AIWindowTarget::of(window.context, editorSelection);
    EXPECT_EQ(target.document.data(), &window.document);
    EXPECT_EQ(target.undoManager.data(), &window.undo);
    SelectionState& selection = window.editor().selection();
    const QUuid title = window.document.activeComposition()->layers.front().id;

    // Selecting layers deselects the media asset; the first is primary.
    window.editor().selectAsset(QUuid::createUuid());
    const QUuid unknown = QUuid::createUuid();
    ASSERT_FALSE(runTool(target, QStringLiteral("select_layers"),
                         {{QStringLiteral("layer_ids"), QJsonArray{idText(title), idText(unknown)}}})
                     .isError);
    EXPECT_EQ(selection.selectedLayerIDs(), (QSet<QUuid>{title, unknown}));
    EXPECT_EQ(selection.primaryLayerID(), title);
    EXPECT_TRUE(selection.selectedAssetIDs().isEmpty());

    // A new layer is selected alone.
    const AIToolResult added = runTool(target, QStringLiteral("add_text_layer"), {});
    ASSERT_FALSE(added.isError) << added.content.toStdString();
    EXPECT_EQ(selection.selectedLayerIDs(), QSet<QUuid>{trailingIdentifier(added.content)});

    // Deleting ends the text edit on the stage with the selection.
    window.editor().beginEditingText(title);
    ASSERT_FALSE(
        runTool(target, QStringLiteral("delete_layers"), {{QStringLiteral("layer_ids"), QJsonArray{}}}).isError);
    EXPECT_TRUE(selection.selectedLayerIDs().isEmpty());
    EXPECT_EQ(window.editor().stageView().editingTextLayerID(), std::nullopt);
}

TEST(AIWindowTargetTest, AHistoryThatKeepsNoStepAndAWindowGoneReadAsNone)
{
    auto window = std::make_unique<TestWorkspace>();
    AIEditorSelection selection(window->editor());
    EXPECT_EQ(AIWindowTarget::of(window->context, selection, UndoManager::discarding()).undoManager.data(),
              &UndoManager::discarding());
    const AIEditTarget target = AIWindowTarget::of(window->context, selection);
    EXPECT_EQ(target.selection.data(), &selection);
    window.reset();
    EXPECT_TRUE(target.document.isNull());
    EXPECT_TRUE(target.undoManager.isNull());
}
