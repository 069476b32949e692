/*
 * Pins down which signals an editor state sends, in what order, and how long its messages stay.
 * For the signals, a recorder is connected to the state and its parts, one operation runs, and the
 * recorded names are compared with the full expected list, so a missing, extra or misplaced signal
 * fails. For the messages, the tests call showStatus(), mostly with a short delay, and run the
 * event loop in real time to see the text stay or go. Errors and the typing hint are checked
 * against the same status message.
 */
#include "ui/state/EditorState.h"

#include "EditorStateSignals.h"

#include "document/PropertyAddress.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

TEST(EditorStateTest, ANewWindowHasNoModeSheetOrMessage)
{
    const EditorState editor;
    EXPECT_FALSE(editor.isAnimationModeEnabled());
    EXPECT_FALSE(editor.capturePresentation().has_value());
    EXPECT_FALSE(editor.statusMessage().has_value());
    EXPECT_FALSE(editor.errorMessage().has_value());
}

TEST(EditorStateTest, RecordSheetsAreFoundByTheirExactRawValue)
{
    using Sheet = EditorState::CapturePresentation;
    // The match is case-sensitive: "screen" names a sheet, "Screen" names none.
    EXPECT_EQ(fromRawValue<Sheet>(QStringLiteral("screen")), Sheet::screen);
    EXPECT_EQ(fromRawValue<Sheet>(QStringLiteral("camera")), Sheet::camera);
    EXPECT_FALSE(fromRawValue<Sheet>(QStringLiteral("Screen")).has_value());
}

// The operations that change more than one part announce each field in the
// order of their steps, whichever part it belongs to, and nothing else.
TEST(EditorStateTest, OperationsAcrossPartsAnnounceTheirFieldsInStepOrder)
{
    const QUuid layer = QUuid::createUuid();
    // These four go out even on a fresh editor where nothing was selected, so they announce that a
    // field was set, not that its value differs.
    const std::vector<QString> clearing{"editingTextLayerIDChanged", "selectedLayerIDsChanged",
                                        "primaryLayerIDChanged", "selectedKeyframesChanged"};
    const std::vector<QString> selectingLayer{"selectedAssetIDsChanged", "selectedFileURLChanged",
                                              "selectedLayerIDsChanged", "primaryLayerIDChanged"};
    // Takes the first list by value, so appending to it leaves the shared lists above untouched
    // for the next case.
    const auto join = [](std::vector<QString> first, const std::vector<QString>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    // What prepare does is not recorded; only the signals sent during run are compared with
    // expected.
    struct Case {
        const char* what;
        std::function<void(EditorState&)> prepare;
        std::function<void(EditorState&)> run;
        std::vector<QString> expected;
    };
    const auto nothing = [](EditorState&) {};
    // The lists are joined in step order. For beginCropping, three cropping and mask signals, the
    // four of selecting a layer and one status message make eight. Ending a crop that never began
    // must announce nothing at all.
    const Case cases[] = {
        {"clearLayerSelection", nothing, [](EditorState& e) { e.clearLayerSelection(); }, clearing},
        {"selectAsset", nothing, [](EditorState& e) { e.selectAsset(QUuid::createUuid()); },
         join(clearing, {"selectedFileURLChanged", "selectedAssetIDsChanged", "croppingLayerIDChanged"})},
        {"selectFile", nothing,
         [](EditorState& e) { e.selectFile(QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))); },
         join(clearing, {"selectedAssetIDsChanged", "selectedFileURLChanged"})},
        {"pruneSelection without a composition", nothing, [](EditorState& e) { e.pruneSelection(nullptr); }, clearing},
        {"showGraphCurves of an unselected layer", nothing,
         [&](EditorState& e) {
             // The layer is not selected yet, so showing its curves also selects it, and the four
             // selecting signals follow. With the layer selected beforehand, as in the next case,
             // they are left out.
             e.showGraphCurves(PropertyAddress::transform(layer, LayerTransform::Channel::opacity));
         },
         join({"hiddenGraphCurvesChanged", "selectedKeyframesChanged"}, selectingLayer)},
        {"showGraphCurves of a selected layer",
         [&](EditorState& e) { e.selection().selectLayer(layer); },
         [&](EditorState& e) {
             e.showGraphCurves(PropertyAddress::transform(layer, LayerTransform::Channel::opacity));
         },
         {"hiddenGraphCurvesChanged", "selectedKeyframesChanged"}},
        {"beginCropping", nothing, [&](EditorState& e) { e.beginCropping(layer); },
         join(join({"croppingLayerIDChanged", "selectedMaskIDChanged", "selectedMaskVertexIndexChanged"},
                   selectingLayer),
              {"statusMessageChanged"})},
        {"endCropping",
         [&](EditorState& e) { e.beginCropping(layer); },
         [](EditorState& e) { e.endCropping(); },
         {"croppingLayerIDChanged", "statusMessageChanged"}},
        {"endCropping with no crop", nothing, [](EditorState& e) { e.endCropping(); }, {}},
        {"beginEditingText", nothing, [&](EditorState& e) { e.beginEditingText(layer); },
         join(join({"croppingLayerIDChanged", "selectedMaskVertexIndexChanged"}, selectingLayer),
              {"editingTextLayerIDChanged", "statusMessageChanged"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh editor, so no selection, crop or message carries over from the
        // one before.
        EditorState editor;
        c.prepare(editor);
        // Connected only after prepare has run, or the signals of the preparation would be
        // recorded too.
        const EditorStateSignals announced(editor);
        c.run(editor);
        EXPECT_EQ(announced.names(), c.expected);
    }
}

// Short delays stand in for the seconds a real message stays.
TEST(EditorStateTest, ALaterMessageCancelsTheEarlierClear)
{
    EditorState editor;
    // The first message would clear after 50 ms and the second after 400 ms. The look at 150 ms
    // falls between them, so it fails if the first clear still takes effect.
    editor.showStatus(QStringLiteral("First"), 0.05);
    editor.showStatus(QStringLiteral("Second"), 0.4);
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Second"));

    // Past the first message's time the second is still on show.
    runEventLoop(150ms);
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Second"));
    // Five seconds is only an upper limit that spares slow machines; the wait ends as soon as the
    // message is gone.
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 5s));
}

TEST(EditorStateTest, ErrorsLeaveTheStatusMessageAlone)
{
    EditorState editor;
    editor.showStatus(QStringLiteral("Saved"), 0.05);
    editor.showError(QStringLiteral("Export failed"));
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Saved"));
    // The status message clears on its own time although an error came after it, and that clear
    // leaves the error standing.
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 5s));
    EXPECT_EQ(editor.errorMessage(), QStringLiteral("Export failed"));
}

TEST(EditorStateTest, AClosedWindowsPendingClearDoesNothing)
{
    // Held by pointer so that the editor can be destroyed while its clear is still pending.
    // Running the loop for 150 ms takes it past the 50 ms delay; the test passes if nothing
    // touches the destroyed editor.
    auto editor = std::make_unique<EditorState>();
    editor->showStatus(QStringLiteral("Bye"), 0.05);
    editor.reset();
    runEventLoop(150ms);
}

// The one test that waits the real default time.
TEST(EditorStateTest, AStatusMessageClearsFourSecondsLater)
{
    EditorState editor;
    editor.showStatus(QStringLiteral("Saved"));
    // The message must still be there after 3.7 seconds and be gone within the next 1.5, which
    // puts the clear between about 3.7 and 5.2 seconds.
    runEventLoop(3700ms);
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Saved"));
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 1500ms));
}

TEST(EditorStateTest, TheSameTextShownAgainStaysForItsOwnTime)
{
    EditorState editor;
    // Past the first call's time, the second call's own time still runs.
    editor.showStatus(QStringLiteral("Copied"), 1.5);
    // The first call would clear at 1.5 seconds. The second comes at 1 second and so lasts until
    // 2.5, and the check at 2 seconds tells the two apart even though the text is the same.
    runEventLoop(1000ms);
    editor.showStatus(QStringLiteral("Copied"), 1.5);
    runEventLoop(1000ms);
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Copied"));
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 3s));
}

TEST(EditorStateTest, AShorterLaterMessageClearsOnItsOwnTime)
{
    EditorState editor;
    // If the first call's 12 seconds still counted, the short message would outlast the 2 seconds
    // allowed below.
    editor.showStatus(QStringLiteral("Long"), 12);
    editor.showStatus(QStringLiteral("Short"), 0.1);
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 2s));
}

// The typing hint is about typing: it goes when typing ends, however it
// ends, and a message shown since stays.
TEST(EditorStateTest, TheTypingHintGoesWhenTypingEnds)
{
    const QUuid layer = QUuid::createUuid();
    const QString hint = QStringLiteral("Type on the stage \u2014 Esc or click away to finish.");
    // An empty later means that no other message is shown while typing; left is the status
    // expected once typing has ended, empty for none. Selecting an asset ends typing too, because
    // it clears the layer selection, which includes the layer being edited.
    const struct {
        const char* how;
        std::optional<QString> later;
        std::function<void(EditorState&)> end;
        std::optional<QString> left;
    } cases[] = {
        {"Esc or a click away", std::nullopt, [](EditorState& e) { e.stageView().endEditingText(); }, std::nullopt},
        {"another selection", std::nullopt, [](EditorState& e) { e.selectAsset(QUuid::createUuid()); }, std::nullopt},
        {"a newer message", QStringLiteral("Copied"), [](EditorState& e) { e.stageView().endEditingText(); },
         QStringLiteral("Copied")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        EditorState editor;
        editor.beginEditingText(layer);
        EXPECT_EQ(editor.statusMessage(), hint);
        // Shown after the hint, so it replaces it. Ending the typing must then remove only the
        // hint itself, not whatever message is on show.
        if (c.later)
            editor.showStatus(*c.later);
        c.end(editor);
        EXPECT_EQ(editor.statusMessage(), c.left);
    }
}
