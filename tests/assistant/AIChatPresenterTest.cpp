// The one assistant window: reused while open, the session re-attached on
// every show, closing cancels the turn and keeps the conversation, the
// saved size restored and centred, and the diagnostics line.

#include "ChatWindowFixtures.h"
#include "FloodingProvider.h"

#include "assistant/engine/AIHTTP.h"
#include "assistant/chat/AIChatPresenter.h"
#include "assistant/chat/AIChatWindow.h"
#include "support/StderrCapture.h"

#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Points a session's provider at `address` for the length of a scope, so
// that a test answers from a server of its own.
class ProviderAddress {
public:
    // The address in force is read in the initialiser list, before the body replaces it, so the
    // destructor has the old value to put back.
    ProviderAddress(AISettings& settings, const QUrl& address) : m_settings(settings), m_saved(settings.baseURL())
    {
        m_settings.setBaseURL(address.toString());
    }
    // Runs when the scope ends, also when a failed ASSERT leaves the test early, so a later
    // request does not go to a server that has gone. The settings are held by reference and must
    // outlive this object.
    ~ProviderAddress() { m_settings.setBaseURL(m_saved); }
    ProviderAddress(const ProviderAddress&) = delete;
    ProviderAddress& operator=(const ProviderAddress&) = delete;

private:
    AISettings& m_settings;
    QString m_saved;
};

// An OpenAI-compatible reply asking for `count` add_text_layer calls.
QByteArray manyTextLayerCalls(int count)
{
    // The ids and texts are numbered from 0, so each call can be told apart: a count of 1000 gives
    // call-0 with the text T0 up to call-999 with the text T999. The arguments are a string that
    // holds JSON, not a nested object.
    QJsonArray calls;
    for (int i = 0; i < count; ++i) {
        calls.append(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("call-%1").arg(i)},
                        {QStringLiteral("type"), QStringLiteral("function")},
                        {QStringLiteral("function"),
                         QJsonObject{{QStringLiteral("name"), QStringLiteral("add_text_layer")},
                                     {QStringLiteral("arguments"), QStringLiteral("{\"text\":\"T%1\"}").arg(i)}}}});
    }
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("tool_calls"), calls}};
    return QJsonDocument(
               QJsonObject{{QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("message"), message}}}}})
        .toJson(QJsonDocument::Compact);
}

// Every message Qt reports while it lives (warnings included), instead of stderr.
class QtMessages {
public:
    // The earlier handler goes into a static member, so at most one of these may live at a time: a
    // second would store `collect` as the earlier handler, and the real one would be lost.
    QtMessages() { s_previous = qInstallMessageHandler(&QtMessages::collect); }
    ~QtMessages() { qInstallMessageHandler(s_previous); }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    // The list is a static local and outlives the objects that fill it. What one test collected is
    // still there for the next, so clear it before relying on its content.
    static QStringList& received()
    {
        static QStringList messages;
        return messages;
    }

private:
    // Qt takes a plain function pointer as its handler, which is why this and the state it uses
    // are static. The severity and the context are dropped; the text alone is kept.
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) { received() << message; }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class AIChatPresenterTest : public ::testing::Test {
protected:
    // Each test starts with a window already open on the bench's document. A test that needs the
    // window built under other conditions has to close this one first.
    void SetUp() override
    {
        presenter.show(bench.workspace.context);
        ASSERT_TRUE(presenter.isVisible());
    }
    void TearDown() override { closeWindow(); }

    // Closing may finish in a later turn of the event loop, so this runs the loop until the
    // presenter has let go of its window. Calling `show` after it therefore builds a new window
    // instead of reusing the old one. TearDown also calls it when no window is open.
    void closeWindow()
    {
        presenter.close();
        runEventLoopUntil([this] { return presenter.window() == nullptr; });
    }

    // The session's lines, oldest first.
    QStringList transcript()
    {
        QStringList lines;
        for (const AIChatDisplayMessage& message : presenter.session().messages())
            lines << message.text;
        return lines;
    }
    AISession& session() { return presenter.session(); }

    // Declared before the presenter, which is built from the bench's settings and sheet service.
    // Members are destroyed in reverse order, so the presenter goes while both still exist.
    ChatBench bench;
    AIChatPresenter presenter{bench.fresh.settings, bench.sheetService.service()};
};

TEST_F(AIChatPresenterTest, OneWindowIsReusedAndTheSessionFollowsTheCallingDocument)
{
    QWidget* first = presenter.window();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("AI Assistant"));
    // A top-level window without a parent is not destroyed along with any one document window,
    // which lets it serve several of them in turn.
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(first->parentWidget(), nullptr);

    // A second document window: same window, the next turn edits its document.
    TestWorkspace otherWindow;
    ProjectDocument& other = otherWindow.document;
    presenter.show(otherWindow.context);
    EXPECT_EQ(presenter.window(), first);
    // The pointer alone would not show a second chat view put inside the same window, so the views
    // in it are counted too.
    EXPECT_EQ(first->findChildren<AIChatWindow*>().size(), 1u);

    const QByteArray addLayer =
        QJsonDocument(
            QJsonObject{{QStringLiteral("choices"),
                         QJsonArray{QJsonObject{
                             {QStringLiteral("message"),
                              QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                          {QStringLiteral("tool_calls"),
                                           QJsonArray{QJsonObject{
                                               {QStringLiteral("id"), QStringLiteral("c1")},
                                               {QStringLiteral("type"), QStringLiteral("function")},
                                               {QStringLiteral("function"),
                                                QJsonObject{{QStringLiteral("name"), QStringLiteral("add_text_layer")},
                                                            {QStringLiteral("arguments"),
                                                             QStringLiteral("{\"text\":\"Hi\"}")}}}}}}}}}}}})
            .toJson(QJsonDocument::Compact);
    // One turn takes two requests: the first reply asks for the tool, and the second, sent once
    // the tool's result has gone back, holds plain text and ends the turn. Both are scripted
    // before the send, in the order they are used.
    bench.server.script(FakeProviderServer::Reply::json(addLayer));
    bench.server.script(FakeProviderServer::Reply::json(chatTextReply(QStringLiteral("Added."))));
    // Both counts are taken before the send, so the checks below compare against what each
    // document held, whatever a new project starts with.
    const size_t before = other.activeComposition()->layers.size();
    const size_t untouched = bench.document.activeComposition()->layers.size();
    session().setDraft(QStringLiteral("Add a title"));
    session().send();
    ASSERT_TRUE(runEventLoopUntil([this] { return !session().isBusy(); }));
    EXPECT_EQ(other.activeComposition()->layers.size(), before + 1);
    EXPECT_EQ(bench.document.activeComposition()->layers.size(), untouched);
    // The new layer is selected in the window the turn edited.
    EXPECT_EQ(otherWindow.editor().selection().selectedLayerIDs(),
              QSet<QUuid>{other.activeComposition()->layers.front().id});
    // Selecting in the fixture's window would mean that the session still held the context of the
    // first `show`.
    EXPECT_TRUE(bench.editor.selection().selectedLayerIDs().isEmpty());
    // Back to the fixture's window before `other` goes.
    presenter.show(bench.workspace.context);
}

TEST_F(AIChatPresenterTest, ClosingCancelsARunningTurnAndKeepsTheConversation)
{
    const size_t layers = bench.document.activeComposition()->layers.size();
    // A held reply does not arrive, so the turn stays busy until something cancels it. Closing the
    // window is then the one thing here that can end it.
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    session().setDraft(QStringLiteral("Add a title"));
    session().send();
    // Checked without running the event loop: `send` marks the session busy before it returns.
    ASSERT_TRUE(session().isBusy());

    closeWindow();
    EXPECT_FALSE(session().isBusy());
    EXPECT_FALSE(presenter.isVisible());
    EXPECT_EQ(bench.document.activeComposition()->layers.size(), layers);
    ASSERT_FALSE(session().messages().empty());
    EXPECT_EQ(session().messages().front().text, QStringLiteral("Add a title"));

    // `close()` and `isVisible` without a window.
    presenter.close();
    EXPECT_FALSE(presenter.isVisible());

    // A new window lists the conversation again.
    presenter.show(bench.workspace.context);
    // The session belongs to the presenter, not to the window, so its messages outlast the window
    // and the new view can build rows from them.
    EXPECT_FALSE(presenter.window()->findChildren<QWidget*>(QStringLiteral("chatRow")).isEmpty());
}

TEST_F(AIChatPresenterTest, TheSavedSizeIsRestoredCentredAndNeverBelowTheMinimum)
{
    QWidget* window = presenter.window();
    EXPECT_EQ(window->size(), QSize(420, 560));
    EXPECT_EQ(window->minimumSize(), QSize(AIChatWindow::minimumWidth, AIChatWindow::minimumHeight));
    // Qt clamps a resize to the minimum size, so asking for 100 by 100 gives 340 by 400.
    window->resize(100, 100);
    EXPECT_EQ(window->size(), QSize(340, 400));
    // The position is far off centre on purpose. After reopening, the size must come back but this
    // corner must not, as the window is centred on its screen again.
    window->setGeometry(5, 7, 500, 600);
    closeWindow();

    presenter.show(bench.workspace.context);
    window = presenter.window();
    EXPECT_EQ(window->size(), QSize(500, 600));
    const QRect screen = window->screen()->availableGeometry();
    // Centres are whole pixels, so an odd width or height rounds. The two centres may differ by a
    // sum of 2 across both axes.
    EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(AIChatPresenterTest, OneDiagnosticsLineASecondAfterABuildEvenWhenClosedMeanwhile)
{
    // The fixture's window was built before the variable below was set. It has to go first, so
    // that the `show` inside the capture builds a window with diagnostics on.
    closeWindow();
    ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
    const QStringList lines = stderrLinesOf([&] {
                                  presenter.show(bench.workspace.context);
                                  // Reuse schedules nothing.
                                  presenter.show(bench.workspace.context);
                                  // Closed well before the second is up, so the line has to come
                                  // from something that does not depend on the window still being
                                  // there.
                                  closeWindow();
                                  // The line is due a second after the build; the other 300 ms are
                                  // slack. The wait is inside the capture, since a line printed
                                  // after it would be missed.
                                  QTest::qWait(1300);
                              }).filter(QStringLiteral("aiwindow: "));
    ASSERT_EQ(lines.size(), 1);
    // The raw strings use the delimiter `re` because the pattern itself contains a closing
    // parenthesis followed by a quote, which would end a plain raw string. A frame's origin may be
    // negative on a desktop with several screens, so its first two numbers alone allow a minus
    // sign.
    const QRegularExpression form(QString::fromUtf8(
        R"re(^aiwindow: frame=\(-?\d+\.0, -?\d+\.0, \d+\.0, \d+\.0\) contentLayoutRect=\(\d+\.0, \d+\.0, )re"
        R"re(\d+\.0, \d+\.0\) contentView=QWidget \(0\.0, 0\.0, \d+\.0, \d+\.0\) hostingView=\(.*\) )re"
        R"re(fitting=\(\d+\.0, \d+\.0\) subviews=\["AIChatWindow \(.*\)"\]$)re"));
    EXPECT_TRUE(form.match(lines.front()).hasMatch()) << lines.front().toStdString();
}

TEST_F(AIChatPresenterTest, AReplyWithoutEndStopsAtTheCapWhateverItsFramingAndTheNextRequestWorks)
{
    // Neither framing announces a length: chunked bodies end with a last chunk and close-delimited
    // ones with the connection. The cap therefore cannot be checked from a header and must hold
    // while bytes are being read.
    for (const FloodingProvider::Framing framing :
         {FloodingProvider::Framing::chunked, FloodingProvider::Framing::closeDelimited}) {
        SCOPED_TRACE(framing == FloodingProvider::Framing::chunked ? "chunked" : "close-delimited");
        session().clearThread();
        FloodingProvider provider(framing, chatTextReply(QStringLiteral("Done.")));
        // Declared after the provider and so destroyed first: the settings have their old address
        // back before the server goes.
        const ProviderAddress address(bench.fresh.settings, provider.url(QStringLiteral("/v1")));
        session().setDraft(QStringLiteral("Add a title"));
        session().send();
        ASSERT_TRUE(runEventLoopUntil([&] { return provider.flooding(); }, 20s));
        // The interface thread is held up while the body streams in: what
        // the network thread reads meanwhile must not pile up.
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(runEventLoopUntil([this] { return !session().isBusy(); }, 30s));
        // The turn ends with a readable error line, not with a silent stop or a session left busy.
        EXPECT_EQ(transcript().last(), QStringLiteral("Could not read the API response: Response too large"));
        ASSERT_TRUE(runEventLoopUntil([&] { return provider.floodRefused(); }, 10s));
        // The limit, the buffers of the two ends of the connection, and little more.
        EXPECT_LT(provider.floodBytes(), AIHTTP::postLimits.maxBodyBytes + 48 * 1024 * 1024);

        session().setDraft(QStringLiteral("Again"));
        session().send();
        ASSERT_TRUE(runEventLoopUntil([this] { return !session().isBusy(); }, 30s));
        EXPECT_EQ(transcript().last(), QStringLiteral("Done."));
        // One request for the flood and one for the draft after it. Each pass has a provider of
        // its own, so the count does not carry over, and a silent retry of the flooded request
        // would show here as a third.
        EXPECT_EQ(provider.requests(), 2);
    }
}

TEST_F(AIChatPresenterTest, ACancelledTurnAndAWindowClosedMidTurnLeaveNoMessages)
{
    FakeProviderServer server;
    const ProviderAddress address(bench.fresh.settings, server.url(QStringLiteral("/v1")));
    // Sends a request the server holds, and waits until it is on the wire.
    const auto startHeldTurn = [&] {
        // The count is taken before the send, so each call waits for its own request: the first
        // starts from 0 and waits for 1, the second starts from 1 and waits for 2.
        const qsizetype asked = server.requests().size();
        server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
        session().setDraft(QStringLiteral("Add a title"));
        session().send();
        return runEventLoopUntil([&] { return server.requests().size() > asked; });
    };
    const QtMessages messages;
    // Clearing comes after the handler is installed and before the first turn, so the final
    // comparison covers both ways of stopping and nothing older.
    QtMessages::received().clear();
    ASSERT_TRUE(startHeldTurn());
    session().cancel();
    // Signals of the aborted request can still be delivered after `cancel` has returned. Running
    // the loop gives a late warning the chance to appear.
    runEventLoop(200ms);

    ASSERT_TRUE(startHeldTurn());
    closeWindow();
    runEventLoop(200ms);
    EXPECT_FALSE(session().isBusy());
    EXPECT_EQ(QtMessages::received(), QStringList());
}

TEST_F(AIChatPresenterTest, OfAThousandToolCallsSixtyFourRunBetweenTurnsOfTheEventLoopAndTheRestAreRefused)
{
    FakeProviderServer server;
    const ProviderAddress address(bench.fresh.settings, server.url(QStringLiteral("/v1")));
    AISession& session = presenter.session();
    Composition composition = Composition::make({});
    composition.layers.push_back(textLayer(QStringLiteral("Mine")));
    // The id is read before the composition is copied into the project; the copy keeps it, so it
    // finds the same layer in the document later.
    const QUuid mine = composition.layers.front().id;
    TestWorkspace window(projectWith({composition}));
    ProjectDocument& document = window.document;
    UndoManager& undo = window.undo;
    presenter.show(window.context);
    server.script(FakeProviderServer::Reply::json(manyTextLayerCalls(1000)));
    server.script(FakeProviderServer::Reply::json(chatTextReply(QStringLiteral("Done."))));
    // Counts lines that begin with the arrow, which marks a tool call being run. Result lines
    // begin with another sign and are not counted.
    const auto callsRun = [&] {
        return std::count_if(session.messages().begin(), session.messages().end(),
                             [](const AIChatDisplayMessage& line) { return line.text.startsWith(QChar(0x2192)); });
    };

    // Between two turns of the event loop the person renames a layer of theirs.
    std::set<long> seenBetweenTurns;
    bool renamed = false;
    QTimer probe;
    // With an interval of 0 the timer fires when the loop has handled its other events, so each
    // firing is a look at the session between slices of work. If all calls ran in one go, the
    // probe would see 0 and then 64, with nothing in between.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The `&&` below stops early, so `std::exchange` is not reached until the count lies
        // between 1 and 63. The rename thus happens once, part-way through the turn, and not on a
        // firing before it.
        const long run = long(callsRun());
        if (run > 0 && run < AISession::maxToolCallsPerReply && !std::exchange(renamed, true))
            document.renameLayer(mine, QStringLiteral("Still mine"), undo);
        seenBetweenTurns.insert(run);
    });
    probe.start(0);
    session.setDraft(QStringLiteral("Add a thousand titles"));
    session.send();
    ASSERT_TRUE(runEventLoopUntil([&] { return !session.isBusy(); }, 60s));
    probe.stop();

    EXPECT_EQ(callsRun(), AISession::maxToolCallsPerReply);
    // The calls ran in more than one slice: the loop turned part-way through.
    EXPECT_TRUE(std::any_of(seenBetweenTurns.begin(), seenBetweenTurns.end(),
                            [](long run) { return run > 0 && run < AISession::maxToolCallsPerReply; }));
    // The 64 is written out here while other checks use the constant, so changing the limit means
    // changing this text too. Of 1000 calls 64 run, which leaves the 936 named in the lines below.
    const QString refusal = QStringLiteral("Too many tool calls in one reply; at most 64 are run.");
    const QStringList lines = transcript();
    EXPECT_EQ(lines.filter(refusal).size(), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("\u2717 936 tool calls not run: ") + refusal));
    EXPECT_EQ(lines.last(), QStringLiteral("Done."));

    // The calls run are answered each, and the ones not run once, together.
    ASSERT_EQ(server.requests().size(), 2);
    QStringList answers;
    // The second request carries the conversation so far, and its messages with the role `tool`
    // are the answers to the calls of the first reply.
    for (const QJsonValue& item : server.requests().last().json().value(QStringLiteral("messages")).toArray()) {
        if (item.toObject().value(QStringLiteral("role")).toString() == QLatin1String("tool"))
            answers.append(item.toObject().value(QStringLiteral("content")).toString());
    }
    // 64 answers for the calls that ran plus one shared answer for the other 936, so 65 in all.
    ASSERT_EQ(answers.size(), AISession::maxToolCallsPerReply + 1);
    EXPECT_EQ(answers.last(), refusal + QStringLiteral(" The 936 call(s) from this one on were not run."));
    EXPECT_EQ(answers.filter(refusal).size(), 1);

    // The layer limit holds, the person's edit survives, and the turn is one step.
    EXPECT_EQ(document.activeComposition()->layers.size(), 1u + AIToolExecutor::maxLayersPerTurn);
    EXPECT_EQ(document.activeComposition()->layer(mine)->name, QStringLiteral("Still mine"));
    // The rename happened while the turn was running, yet the newest step is the turn's. The undo
    // below takes out the added layers together and leaves the one layer that was there at the
    // start.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("AI Edit"));
    undo.undo();
    EXPECT_EQ(document.activeComposition()->layers.size(), 1u);
    // `window` is local and goes at the end of this test, while the presenter lives on into
    // TearDown. The session must be back on the fixture's document by then.
    presenter.show(bench.workspace.context);
}
