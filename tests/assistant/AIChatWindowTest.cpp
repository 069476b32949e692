// The chat view over the session: toolbar and composer by session state,
// bubbles by kind, Return and Shift+Return, scrolling, a new thread and the
// provider line after saving settings.

#include "ChatWindowFixtures.h"

#include "assistant/chat/AIChatBubble.h"
#include "assistant/chat/AIChatList.h"
#include "assistant/chat/AIChatWindow.h"
#include "assistant/chat/AIPromptField.h"
#include "assistant/settings/AISettingsSheet.h"
#include "support/Snapshot.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/theme/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using MessageKind = AIChatDisplayMessage::Kind;

// The chat view alone, without the presenter's window around it. It works on the bench's session
// and settings, so a test declares its bench first and the view goes before them.
struct ChatView {
    explicit ChatView(ChatBench& bench) : view(bench.session, bench.fresh.settings, bench.sheetService.service())
    {
        view.resize(420, 560);
        // Without a shown view `isVisible` is false for every part inside it, so the visibility
        // checks in the tests depend on this call.
        view.show();
    }
    template <class T>
    T* part(const char* name) const
    {
        return namedChild<T>(view, name);
    }
    AIChatList* list() const { return part<AIChatList>("messages"); }
    // The rows built now, top to bottom.
    std::vector<AIChatRow*> rows() const { return list()->rows(); }
    AIPromptField* prompt() const { return part<AIPromptField>("prompt"); }

    AIChatWindow view;
};

// Counts the moves and resizes of the widgets it watches.
class PlacementCounter : public QObject {
public:
    void watch(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Layout requests count as well, so a widget that is asked to lay itself out again is
        // noticed even if it ends up with the same geometry.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            ++count;
        // The event is passed on, so watching does not change how the widget behaves.
        return QObject::eventFilter(watched, event);
    }
};

// The rows top to bottom, none overlapping the next, each as wide as the first.
void expectStacked(const std::vector<AIChatRow*>& rows)
{
    // Starts at the second row, so an empty list or a single row passes without any check. A
    // caller for whom that matters has to check the size itself.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // `bottom()` is the last pixel inside the row, hence the strict comparison: a row at 20
        // with a height of 30 ends at 49, and the next may start at 50.
        EXPECT_GT(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom());
        EXPECT_EQ(rows[i]->width(), rows.front()->width());
        EXPECT_EQ(rows[i]->height(), rows[i]->bubble()->height());
    }
}

// Compares channel by channel and leaves the opacity out: with the default tolerance 100 and 106
// are near, 100 and 107 are not.
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// `over` drawn at its opacity on `under`.
QColor composed(const QColor& over, const QColor& under)
{
    // Plain source-over blending onto an opaque colour. A channel of 1.0 at an opacity of 0.25
    // over 0.2 gives 0.25 + 0.15 = 0.4.
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

} // namespace

TEST(AIChatWindowTest, ToolbarAndComposerFollowTheSessionState)
{
    ChatBench bench;
    ChatView chat(bench);
    auto* newThread = chat.part<QPushButton>("newThread");
    auto* cancel = chat.part<QPushButton>("cancelTurn");
    auto* send = chat.part<QAbstractButton>("send");
    auto* settings = chat.part<QPushButton>("settings");

    // Empty: only the empty-state text, nothing to send.
    EXPECT_TRUE(chat.part<QLabel>("emptyState")->isVisible());
    EXPECT_EQ(chat.part<QLabel>("emptyState")->text(),
              QStringLiteral("Ask Quillmoor to build or change a composition.\nExample: “Add a title card saying "
                             "Welcome and fade it in.”"));
    EXPECT_TRUE(newThread->isEnabled());
    // `isHidden` asks about the button's own state, whereas `isVisible` would also be false if
    // only a parent were hidden.
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(chat.prompt()->placeholderText(), QStringLiteral("Prompt…"));
    // Nothing to scroll on first show.
    EXPECT_FALSE(chat.part<QScrollArea>("messages")->verticalScrollBar()->isVisible());
    saveSnapshot(chat.view, QStringLiteral("chat-empty"));

    // A draft of blanks is nothing to send.
    QTest::keyClicks(chat.prompt(), QStringLiteral("   "));
    // The draft keeps the blanks as typed. Blankness is judged when deciding whether there is
    // something to send, not by altering the text under the cursor.
    EXPECT_EQ(bench.session.draft(), QStringLiteral("   "));
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClicks(chat.prompt(), QStringLiteral("Add a title"));
    EXPECT_TRUE(send->isEnabled());

    // Busy.
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(bench.session.isBusy());
    // The request is listed once the keyring has answered.
    ASSERT_TRUE(runEventLoopUntil([&] { return chat.rows().size() == 2u; }));
    EXPECT_FALSE(chat.part<QLabel>("emptyState")->isVisible());
    EXPECT_EQ(chat.rows().size(), 2u); // the request and "Thinking…"
    EXPECT_FALSE(newThread->isEnabled());
    // The settings stay reachable during a turn, unlike the new-thread button, the prompt and the
    // send button.
    EXPECT_TRUE(settings->isEnabled());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(chat.prompt()->isEnabled());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(chat.prompt()->toPlainText(), QString());

    QTest::mouseClick(cancel, Qt::LeftButton);
    // Checked straight after the click, without running the event loop: cancelling ends the turn
    // and updates the controls before the click returns.
    EXPECT_FALSE(bench.session.isBusy());
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_TRUE(newThread->isEnabled());
    EXPECT_TRUE(chat.prompt()->isEnabled());
}

TEST(AIChatWindowTest, ReturnSendsShiftReturnBreaksTheLineAndABlankDraftSendsNothing)
{
    ChatBench bench;
    ChatView chat(bench);
    chat.prompt()->setFocus();

    QTest::keyClicks(chat.prompt(), QStringLiteral(" "));
    // Return on a blank draft must not break the line either. The draft checked further down
    // starts with this one space and has no line break before "line one".
    QTest::keyClick(chat.prompt(), Qt::Key_Return);
    EXPECT_TRUE(bench.session.messages().empty());

    QTest::keyClicks(chat.prompt(), QStringLiteral("line one"));
    QTest::keyClick(chat.prompt(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(chat.prompt(), QStringLiteral("line two"));
    EXPECT_TRUE(bench.session.messages().empty());
    EXPECT_EQ(bench.session.draft(), QStringLiteral(" line one\nline two"));
    EXPECT_EQ(chat.prompt()->visibleLines(), 2);

    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    QTest::keyClick(chat.prompt(), Qt::Key_Return);
    ASSERT_TRUE(runEventLoopUntil([&] { return !bench.session.messages().empty(); }));
    // The message is trimmed at its ends: the draft's leading space is gone, while the line break
    // inside stays.
    EXPECT_EQ(bench.session.messages().front().text, QStringLiteral("line one\nline two"));
    EXPECT_EQ(chat.prompt()->toPlainText(), QString());
    // Ends the held turn, during which the prompt is disabled, before the field's height is tried
    // out.
    bench.session.cancel();

    // The field grows to six lines and no further.
    bench.session.setDraft(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    // The draft and the field follow each other both ways: typing changed the draft above, and
    // here setting the draft changes the field.
    EXPECT_EQ(chat.prompt()->toPlainText(), bench.session.draft());
    // Eight lines of text show as six; the text itself is kept whole, as the line above checks.
    EXPECT_EQ(chat.prompt()->visibleLines(), AIPromptField::maximumLines);
}

TEST(AIChatWindowTest, BubblesLeanAndAreColouredByKind)
{
    ChatBench bench;
    // A transcript of every kind that stays: a turn answered with an error.
    bench.server.script(FakeProviderServer::Reply::json(R"({"error":"quota"})", 429));
    bench.session.setDraft(QStringLiteral("Add a title"));
    bench.session.send();
    ASSERT_TRUE(runEventLoopUntil([&] { return !bench.session.isBusy(); }));
    bench.server.script(FakeProviderServer::Reply::json(chatTextReply(QStringLiteral("Done."))));
    bench.session.setDraft(QStringLiteral("Try again"));
    bench.session.send();
    ASSERT_TRUE(runEventLoopUntil([&] { return !bench.session.isBusy(); }));

    // Built after both turns have ended, so the view has to make its bubbles from existing
    // messages instead of from changes it is told about.
    ChatView chat(bench);
    QTest::qWait(50);
    const QImage picture = chat.view.grab().toImage();
    saveSnapshot(picture, QStringLiteral("chat-error-and-reply"));
    const QColor panel = QMTheme::Palette::panelBackground();
    std::set<MessageKind> seen;
    for (AIChatRow* row : chat.rows()) {
        AIChatBubble* bubble = row->bubble();
        const MessageKind kind = bubble->kind();
        // Both rectangles are mapped into the view's coordinates. That makes their edges
        // comparable and lets the same numbers pick a pixel from the picture of the view.
        const QRect box(bubble->mapTo(&chat.view, QPoint(0, 0)), bubble->size());
        const QRect rowBox(row->mapTo(&chat.view, QPoint(0, 0)), row->size());
        SCOPED_TRACE(bubble->text().toStdString());
        if (kind == MessageKind::user)
            EXPECT_EQ(box.right(), rowBox.right());
        else
            EXPECT_EQ(box.left(), rowBox.left());
        EXPECT_GE(rowBox.width() - box.width(), AIChatRow::freeSide);
        // Inside the bubble, off its rounded corners and its text.
        const QColor inside = pixelAt(picture, box.topLeft() + QPoint(3, box.height() / 2));
        // A bubble's colour may be translucent, so the pixel is compared with that colour blended
        // over the panel behind it.
        EXPECT_TRUE(near(inside, composed(AIChatBubble::background(kind), panel))) << inside.name().toStdString();
        // Replies come from outside, and plain text shows any markup in them as typed instead of
        // rendering it.
        EXPECT_EQ(bubble->textFormat(), Qt::PlainText);
        // A short line stays on one line.
        if (bubble->text().size() < 12) {
            // Less than two text lines plus 16 pixels for the padding, which a bubble with a
            // wrapped second line would exceed. "Add a title" with its 11 characters is among the
            // texts measured.
            EXPECT_LT(bubble->height(), 2 * bubble->fontMetrics().lineSpacing() + 16);
        }
        seen.insert(kind);
    }
    // Equality also guards the loop itself: an empty list or a missing kind fails here. Tool lines
    // are absent because neither reply asks for a tool.
    EXPECT_EQ(seen, (std::set<MessageKind>{MessageKind::user, MessageKind::assistant, MessageKind::error,
                                           MessageKind::status}));
}

TEST(AIChatWindowTest, ATurnUnderWayListsItsToolLinesAndCancelDiscardsItsEdits)
{
    ChatBench bench;
    const size_t layers = bench.document.activeComposition()->layers.size();
    ChatView chat(bench);
    bench.server.script(FakeProviderServer::Reply::json(addTextLayerReply(QStringLiteral("Welcome"))));
    // The second reply is held back so that the turn stays open with its first edit already made,
    // the state in which cancelling has something to discard.
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    bench.session.setDraft(QStringLiteral("Add a title card saying Welcome"));
    bench.session.send();
    // The second request goes out after the tool has run and carries its result, so from here on
    // the layer exists.
    ASSERT_TRUE(runEventLoopUntil([&] { return bench.server.requests().size() >= 2; }));
    QTest::qWait(300);
    saveSnapshot(chat.view, QStringLiteral("chat-turn-with-tools"));
    QStringList toolLines;
    for (AIChatRow* row : chat.rows()) {
        if (row->bubble()->kind() == MessageKind::tool) {
            toolLines << row->bubble()->text();
            EXPECT_EQ(row->bubble()->mapTo(row, QPoint(0, 0)).x(), 0);
        }
    }
    ASSERT_EQ(toolLines.size(), 2);
    EXPECT_EQ(toolLines.front(), QStringLiteral("→ add_text_layer"));
    EXPECT_TRUE(toolLines.back().startsWith(QStringLiteral("✓ Added text layer ")));
    // The edit shows in the document while the turn is still running; it is not held back until
    // the end. Cancelling therefore has to take it out again, which the checks after the click
    // expect at once.
    EXPECT_EQ(bench.document.activeComposition()->layers.size(), layers + 1);
    QTest::mouseClick(chat.part<QPushButton>("cancelTurn"), Qt::LeftButton);
    EXPECT_EQ(bench.document.activeComposition()->layers.size(), layers);
    EXPECT_FALSE(bench.session.isBusy());
}

TEST(AIChatWindowTest, ALongReplyWrapsAndKeepsTheOtherSideFree)
{
    ChatBench bench;
    bench.server.script(FakeProviderServer::Reply::json(
        chatTextReply(QStringLiteral("A long reply that goes on and on ").repeated(12))));
    bench.session.setDraft(QStringLiteral("Explain"));
    bench.session.send();
    ASSERT_TRUE(runEventLoopUntil([&] { return !bench.session.isBusy(); }));
    ChatView chat(bench);
    QTest::qWait(50);
    // Rows run oldest first, so the last one is the reply. It is 396 characters long, far more
    // than one line of the view holds.
    AIChatRow* reply = chat.rows().back();
    EXPECT_GE(reply->width() - reply->bubble()->width(), AIChatRow::freeSide);
    EXPECT_GT(reply->bubble()->height(), 3 * reply->bubble()->fontMetrics().lineSpacing());
}

TEST(AIChatWindowTest, TheListScrollsOnlyWhenTheNumberOfLinesChanges)
{
    ChatBench bench;
    // Thirty turns give at least sixty lines, enough to overflow a view 560 pixels high.
    for (int i = 0; i < 30; ++i) {
        bench.server.script(FakeProviderServer::Reply::json(chatTextReply(QStringLiteral("Reply %1").arg(i))));
        bench.session.setDraft(QStringLiteral("Request %1").arg(i));
        bench.session.send();
        ASSERT_TRUE(runEventLoopUntil([&] { return !bench.session.isBusy(); }));
    }
    ChatView chat(bench);
    QScrollBar* bar = chat.part<QScrollArea>("messages")->verticalScrollBar();
    QTest::qWait(100);
    // Opened on an existing conversation: at the top.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);

    // A change that keeps the count: no scrolling.
    bench.session.setDraft(QStringLiteral("x"));
    // A scroll started by mistake would need some time to show, so the position is read after a
    // wait and not at once.
    QTest::qWait(300);
    EXPECT_EQ(bar->value(), 0);

    // A new line: the newest row comes into view at the bottom.
    bench.startHeldTurn();
    ASSERT_TRUE(runEventLoopUntil([&] { return bar->value() == bar->maximum(); }));
    // `lineCount` covers lines that have no row at the moment, so it is this number and not the
    // number of rows that matches the session.
    EXPECT_EQ(chat.list()->lineCount(), bench.session.messages().size());
    EXPECT_EQ(chat.rows().back()->bubble()->text(), bench.session.messages().back().text);
    bench.session.cancel();
}

TEST(AIChatWindowTest, ANewLineIsPlacedAloneAndTheRowsAboveStayPut)
{
    ChatBench bench;
    for (int i = 0; i < 20; ++i) {
        // Every third reply is twelve times as long, which gives rows of different heights. Reply
        // 18 is one of the long ones, as 18 is divisible by 3, and the narrow-window check below
        // looks for it.
        bench.server.script(FakeProviderServer::Reply::json(
            chatTextReply(QStringLiteral("Reply %1 ").arg(i).repeated(i % 3 == 0 ? 12 : 1))));
        bench.session.setDraft(QStringLiteral("Request %1").arg(i));
        bench.session.send();
        ASSERT_TRUE(runEventLoopUntil([&] { return !bench.session.isBusy(); }));
    }
    ChatView chat(bench);
    QTest::qWait(50);
    const std::vector<AIChatRow*> before = chat.rows();
    expectStacked(before);

    PlacementCounter counter;
    // The bubble is watched as well as its row, since a bubble could be measured anew inside a row
    // that keeps its geometry.
    for (AIChatRow* row : before) {
        counter.watch(row);
        counter.watch(row->bubble());
    }
    bench.startHeldTurn(QStringLiteral("One more"));
    QScrollBar* bar = chat.part<QScrollArea>("messages")->verticalScrollBar();
    EXPECT_TRUE(runEventLoopUntil([&] { return bar->value() == bar->maximum(); }));
    QTest::qWait(50);
    // The rows already there were neither moved nor measured into a new size
    // (those scrolled out of reach are gone).
    EXPECT_EQ(counter.count, 0);
    const std::vector<AIChatRow*> after = chat.rows();
    EXPECT_EQ(chat.list()->lineCount(), bench.session.messages().size());
    // Stops the test before `after.size() - 2`, which is unsigned and would wrap round to a huge
    // index with fewer than two rows.
    ASSERT_GE(after.size(), 2u);
    expectStacked(after);
    // The newest row is the line that shows the turn is under way, so the request itself is the
    // one before it.
    EXPECT_EQ(after[after.size() - 2]->bubble()->text(), QStringLiteral("One more"));
    EXPECT_TRUE(after[after.size() - 2]->isVisible());
    // The column ends a margin below the newest row.
    const QWidget* column = chat.part<QWidget>("messageRows");
    // The extra 1 is there because `bottom()` lies inside the row: with a column of 100 and a
    // bottom of 87, pixels 88 to 99 are free, which is 12.
    EXPECT_EQ(column->height() - after.back()->geometry().bottom() - 1, QMTheme::PixelSpacing::medium);
    saveSnapshot(chat.view, QStringLiteral("chat-long-transcript"));
    bench.session.cancel();
    // The scroll to the line count's last change ends.
    QTest::qWait(400);
    ASSERT_EQ(bar->value(), bar->maximum());

    // A narrower window wraps the long replies again: taller, still stacked,
    // and the list shown to its end stays there.
    const auto longReply = [&] {
        // Looked up afresh on each call, since scrolling and resizing may replace the rows. The
        // result is dereferenced unchecked, so the row must be built: the list has to be near its
        // end, where reply 18 of 0 to 19 lies.
        const std::vector<AIChatRow*> built = chat.rows();
        return *std::find_if(built.begin(), built.end(), [](AIChatRow* row) {
            return row->bubble()->text().startsWith(QStringLiteral("Reply 18 Reply 18"));
        });
    };
    const int tallBefore = longReply()->height();
    // The height stays at 560, so any change in the rows comes from the width alone.
    chat.view.resize(AIChatWindow::minimumWidth, 560);
    QTest::qWait(50);
    expectStacked(chat.rows());
    EXPECT_GT(longReply()->height(), tallBefore);
    EXPECT_LE(longReply()->width(), AIChatWindow::minimumWidth);
    // Taller rows raise the maximum, so keeping the old value would leave the view short of the
    // end. The position has to move along with the maximum.
    EXPECT_EQ(bar->value(), bar->maximum());
    saveSnapshot(chat.view, QStringLiteral("chat-long-transcript-narrow"));
}

TEST(AIChatWindowTest, OnlyTheLinesNearTheViewHaveRowsAndEveryLineKeepsItsPlace)
{
    ChatBench bench;
    // Two thousand refusals: one line each, all of one height.
    bench.fresh.keychain.deleteAPIKey(AIProviderKind::custom);
    bench.session.setDraft(QStringLiteral("Add a title"));
    // With the key deleted a send is turned down without a request and adds one line. That makes
    // 2000 lines cheap to produce and equal in height, which the arithmetic below depends on.
    for (int i = 0; i < 2000; ++i)
        bench.sendRefused();
    ChatView chat(bench);
    QTest::qWait(50);
    AIChatList* list = chat.list();
    const QWidget* column = chat.part<QWidget>("messageRows");
    QScrollBar* bar = list->verticalScrollBar();
    const int margin = QMTheme::PixelSpacing::medium;
    const int spacing = QMTheme::PixelSpacing::small;

    const std::vector<AIChatRow*> first = chat.rows();
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 100u);
    // Counts the row widgets that exist inside the view, so rows dropped from the list but kept as
    // hidden children would be found here.
    EXPECT_EQ(chat.view.findChildren<AIChatRow*>().size(), qsizetype(first.size()));
    expectStacked(first);
    EXPECT_EQ(first.front()->geometry().top(), margin);
    const int height = first.front()->height();
    // The column is as tall as if all 2000 lines had rows, so the scroll bar is right from the
    // start. With a margin of 10, a spacing of 5 and a height of 30 that is 20 + 60000 + 9995 =
    // 70015.
    EXPECT_EQ(column->height(), 2 * margin + 2000 * height + 1999 * spacing);

    // At the end: the last lines have rows, in their places.
    bar->setValue(bar->maximum());
    const std::vector<AIChatRow*> last = chat.rows();
    EXPECT_LT(last.size(), 100u);
    expectStacked(last);
    EXPECT_EQ(last.back()->geometry().top(), margin + 1999 * (height + spacing));

    // A line more is placed below them; the others stay put.
    const QRect lastPlace = last.back()->geometry();
    bench.sendRefused();
    EXPECT_EQ(list->lineCount(), 2001u);
    // Uses the row pointer from before the new line, so the row must have been kept, not replaced,
    // as well as left in place.
    EXPECT_EQ(last.back()->geometry(), lastPlace);
    // One line more adds one height and one gap: 2001 rows have 2000 gaps between them.
    EXPECT_EQ(column->height(), 2 * margin + 2001 * height + 2000 * spacing);

    // Back at the top, the first lines have rows again.
    bar->setValue(0);
    EXPECT_EQ(chat.rows().front()->geometry().top(), margin);
    EXPECT_EQ(chat.rows().front()->bubble()->text(), QStringLiteral("Add an API key in AI Settings."));
}

TEST(AIChatWindowTest, NewThreadEmptiesTheListAndTheDraft)
{
    ChatBench bench;
    bench.server.script(FakeProviderServer::Reply::json(chatTextReply(QStringLiteral("Done."))));
    bench.session.setDraft(QStringLiteral("Add a title"));
    bench.session.send();
    ASSERT_TRUE(runEventLoopUntil([&] { return !bench.session.isBusy(); }));
    ChatView chat(bench);
    // Leaves an unsent draft in the field, so the test can tell clearing the conversation from
    // clearing the draft as well.
    QTest::keyClicks(chat.prompt(), QStringLiteral("next"));
    QTest::mouseClick(chat.part<QPushButton>("newThread"), Qt::LeftButton);
    EXPECT_TRUE(chat.rows().empty());
    EXPECT_TRUE(chat.part<QLabel>("emptyState")->isVisible());
    EXPECT_EQ(chat.prompt()->toPlainText(), QString());
}

TEST(AIChatWindowTest, TheProviderLineShowsWhatTheSettingsSheetSaved)
{
    ChatBench bench;
    ChatView chat(bench);
    // The label may shorten what it paints to fit its width. `fullText` gives the whole line, so
    // the comparison does not depend on the font or the window's width.
    auto* label = chat.part<ElidedLabel>("statusLabel");
    EXPECT_EQ(label->fullText(), QStringLiteral("Custom (OpenAI-compatible) · gpt-4o"));

    QTest::mouseClick(chat.part<QPushButton>("settings"), Qt::LeftButton);
    AISettingsSheet* sheet = chat.view.settingsSheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet works on a state of its own, and the changes go through that here instead of
    // through its controls. The Save button is still clicked, as saving is what has to reach the
    // provider line.
    sheet->state().chooseProvider(AIProviderKind::openAI);
    sheet->state().setModel(QStringLiteral("gpt-4.1"));
    QTest::mouseClick(namedChild<QPushButton>(*sheet, "save"), Qt::LeftButton);
    // Read right after the click, so the line has to follow the saved settings without a reopened
    // view or another turn of the event loop.
    EXPECT_EQ(label->fullText(), QStringLiteral("OpenAI · gpt-4.1"));
}
