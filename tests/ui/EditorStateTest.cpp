#include "ui/state/EditorState.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

// Short delays stand in for the seconds a real message stays.
TEST(EditorStateMessagesTest, ALaterMessageCancelsTheEarlierClear)
{
    EditorState editor;
    editor.showStatus(QStringLiteral("First"), 0.05);
    editor.showStatus(QStringLiteral("Second"), 0.4);
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Second"));

    // Past the first message's time the second is still on show.
    runEventLoop(150ms);
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Second"));
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 5s));
}

TEST(EditorStateMessagesTest, ErrorsLeaveTheStatusMessageAlone)
{
    EditorState editor;
    editor.showStatus(QStringLiteral("Saved"), 0.05);
    editor.showError(QStringLiteral("Export failed"));
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Saved"));
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 5s));
    EXPECT_EQ(editor.errorMessage(), QStringLiteral("Export failed"));
}

TEST(EditorStateMessagesTest, AClosedWindowsPendingClearDoesNothing)
{
    auto editor = std::make_unique<EditorState>();
    editor->showStatus(QStringLiteral("Bye"), 0.05);
    editor.reset();
    runEventLoop(150ms);
}
