// The assistant's turn loop against a custom (OpenAI-compatible) server of
// the test's own: every way a turn ends, the refusals, the transcript, the
// one "AI Edit" step, and what a turn does when the window, the person or a
// cancelled turn get in its way.

#include "assistant/FreshSettings.h"
#include "assistant/ProviderTestSupport.h"

#include "assistant/engine/AIRequestFit.h"
#include "assistant/engine/AISession.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using Kind = AIChatDisplayMessage::Kind;

namespace {

// A reply with text only.
QByteArray textReply(const QString& text)
{
    // The message has content and no tool_calls, which is what makes the session end the turn
    // after it.
    return QJsonDocument(QJsonObject{{QStringLiteral("choices"),
                                      QJsonArray{QJsonObject{{QStringLiteral("message"),
                                                              QJsonObject{{QStringLiteral("content"), text}}}}}}})
        .toJson(QJsonDocument::Compact);
}

// A reply asking for tool calls, each a name and its arguments.
QByteArray callsReply(const std::vector<std::pair<QString, QJsonObject>>& calls)
{
    // Identifiers count from 1 in the order of the calls, so the 65th call is "call-65", which a
    // later test relies on. The arguments are sent as a string that holds JSON and not as a nested
    // object, because that is how this API passes them.
    QJsonArray toolCalls;
    int n = 0;
    for (const auto& [name, arguments] : calls) {
        toolCalls.append(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("call-%1").arg(++n)},
                        {QStringLiteral("type"), QStringLiteral("function")},
                        {QStringLiteral("function"),
                         QJsonObject{{QStringLiteral("name"), name},
                                     {QStringLiteral("arguments"),
                                      QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))}}}});
    }
    // The content is an explicit null, as in a reply that only calls tools, so the transcript gets
    // no assistant line for it.
    const QJsonObject message{{QStringLiteral("content"), QJsonValue::Null},
                              {QStringLiteral("tool_calls"), toolCalls}};
    return QJsonDocument(
               QJsonObject{{QStringLiteral("choices"),
                            QJsonArray{QJsonObject{{QStringLiteral("message"), message},
                                                   {QStringLiteral("finish_reason"), QStringLiteral("tool_calls")}}}}})
        .toJson(QJsonDocument::Compact);
}

QByteArray addText(const QString& text)
{
    // This is the usual first round of the tests below: one call that adds one layer, so
    // layerCount() tells whether the round was applied or rolled back.
    return callsReply({{QStringLiteral("add_text_layer"), QJsonObject{{QStringLiteral("text"), text}}}});
}

// A window's document, history and layer selection, a custom provider served
// by a server of the test's own, and the session attached to them.
class SessionBench {
public:
    // Provider, address and key are all in place before the session is attached, so a test can
    // speak at once. A test that wants a missing or silent keyring changes that afterwards through
    // `fresh`.
    explicit SessionBench(QMProject project = QMProject::starter()) : document(std::move(project))
    {
        fresh.settings.setProvider(AIProviderKind::custom);
        fresh.settings.setBaseURL(server.url(QStringLiteral("/v1")).toString());
        fresh.keychain.setAPIKey(QStringLiteral("sk-local"), AIProviderKind::custom);
        session.attach({&document, &undo, &selection});
    }

    // send() returns before the turn has run, and even before the keyring has answered. A test has
    // to run the event loop with finished() or requestsMade() before it looks at results.
    void say(const QString& text)
    {
        session.setDraft(text);
        session.send();
    }
    // The result is false if the session is still busy when the wait gives up, so callers assert
    // it. It tells that the turn is over, not that it went well.
    bool finished()
    {
        return runEventLoopUntil([this] { return !session.isBusy(); });
    }
    // The count covers the whole life of the server, not one turn. After a first turn of two
    // requests, the second request of the next turn is waited for with 4.
    bool requestsMade(int count)
    {
        return runEventLoopUntil([&] { return server.requests().size() >= count; });
    }

    // The transcript as "kind: text" lines.
    QStringList transcript() const
    {
        // The names are looked up by the numeric value of the message's kind, so their order has
        // to follow the order of the Kind enumeration. A new kind needs a name here too, or the
        // index runs past the array.
        static const char* kinds[] = {"user", "assistant", "tool", "error", "status"};
        QStringList lines;
        for (const AIChatDisplayMessage& message : session.messages())
            lines.append(QLatin1String(kinds[int(message.kind)]) + QStringLiteral(": ") + message.text);
        return lines;
    }
    size_t layerCount() const
    {
        // A document without an active composition counts as having no layers, so the checks need
        // no separate test for null.
        const Composition* active = document.activeComposition();
        return active ? active->layers.size() : 0;
    }

    // Members are destroyed in reverse order, so the session goes first, while the document, the
    // history, the selection and the settings it was given still exist. Moving it up would leave
    // it with pointers to destroyed objects.
    FreshSettings fresh;
    FakeProviderServer server;
    ProjectDocument document;
    UndoManager undo;
    RecordedSelection selection;
    AISession session{fresh.settings};
};

// This progress line stays in the transcript after the last request of a turn, just before the
// reply, so several expected transcripts contain it.
const QString talking = QStringLiteral("status: Talking to Custom (OpenAI-compatible)\u2026");

// A reply of twenty add_text_layer calls, then one of words.
void scriptTwentyTitles(SessionBench& bench)
{
    // The titles are "0" to "19", all in a single reply, so they belong to one round of tools.
    // That is enough work for the session to spread over several slices.
    std::vector<std::pair<QString, QJsonObject>> calls;
    for (int i = 0; i < 20; ++i)
        calls.emplace_back(QStringLiteral("add_text_layer"),
                           QJsonObject{{QStringLiteral("text"), QString::number(i)}});
    bench.server.script(FakeProviderServer::Reply::json(callsReply(calls)));
    bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("Done."))));
}

} // namespace

TEST(AISessionTest, RefusedSendsChangeNothingButTheTranscript)
{
    SessionBench bench;
    // A draft of white space alone is not sent. It gives no error either, and the text stays in
    // the field as it was typed.
    bench.say(QStringLiteral(" \n\t "));
    EXPECT_TRUE(bench.session.messages().empty());
    EXPECT_EQ(bench.session.draft(), QStringLiteral(" \n\t "));

    bench.fresh.keychain.deleteAPIKey(AIProviderKind::custom);
    bench.say(QStringLiteral("Add a title"));
    // Busy while the keyring is asked, so a second send then does nothing.
    EXPECT_TRUE(bench.session.isBusy());
    // This send falls while the first one still waits for the keyring. Three sends are made in
    // this part and two errors are expected, which shows that this one was ignored and not queued.
    bench.session.send();
    ASSERT_TRUE(bench.finished());
    bench.session.send();
    ASSERT_TRUE(bench.finished());
    EXPECT_EQ(bench.transcript(), (QStringList{QStringLiteral("error: Add an API key in AI Settings."),
                                               QStringLiteral("error: Add an API key in AI Settings.")}));
    // The draft is taken only when a turn really starts, so after a refusal the text is still
    // there to be sent again.
    EXPECT_EQ(bench.session.draft(), QStringLiteral("Add a title"));
    EXPECT_FALSE(bench.session.isBusy());

    // A keyring that does not answer is no missing key.
    bench.fresh.keychain.setAPIKey(QStringLiteral("sk-local"), AIProviderKind::custom);
    // The flag is raised just for the send and lowered right after it. The failure still arrives,
    // so the question was put to the keyring within send() itself.
    bench.fresh.keys.unanswered = true;
    bench.session.send();
    bench.fresh.keys.unanswered = false;
    ASSERT_TRUE(bench.finished());
    EXPECT_EQ(bench.transcript().last(), QStringLiteral("error: The system keyring did not answer; try again."));
    EXPECT_FALSE(bench.session.isBusy());

    // This session shares the settings but was never attached to a window. The key is stored again
    // first, so that the missing project is the only reason left for refusing.
    AISession unattached(bench.fresh.settings);
    bench.fresh.keychain.setAPIKey(QStringLiteral("sk-local"), AIProviderKind::custom);
    unattached.setDraft(QStringLiteral("Add a title"));
    unattached.send();
    ASSERT_TRUE(runEventLoopUntil([&] { return !unattached.isBusy(); }));
    ASSERT_EQ(unattached.messages().size(), 1u);
    EXPECT_EQ(unattached.messages()[0].kind, Kind::error);
    EXPECT_EQ(unattached.messages()[0].text, QStringLiteral("No project is open."));
    // The error goes to the transcript alone. In the conversation it would be sent to the model
    // with the next request.
    EXPECT_TRUE(unattached.conversation().empty());
    // A request that went out by mistake would reach the server a little later, so the loop runs
    // on for a moment before the server is checked. The empty list covers every send of this test.
    runEventLoop(50ms);
    EXPECT_TRUE(bench.server.requests().empty());
}

TEST(AISessionTest, AKeyringThatAnswersLateHoldsUpTheSessionNotTheWindow)
{
    SessionBench bench;
    // The delay makes the time between send() and the keyring's answer long enough to look into,
    // and to cancel in, below.
    bench.fresh.keys.answerDelay = 150ms;
    bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("Hello."))));
    bench.say(QStringLiteral("Hi"));
    // The send has returned before the keyring answered: busy, nothing taken yet.
    EXPECT_TRUE(bench.session.isBusy());
    EXPECT_TRUE(bench.session.messages().empty());
    EXPECT_EQ(bench.session.draft(), QStringLiteral("Hi"));
    ASSERT_TRUE(bench.finished());
    const QStringList answered{QStringLiteral("user: Hi"), talking, QStringLiteral("assistant: Hello.")};
    EXPECT_EQ(bench.transcript(), answered);

    // Cancelled while the keyring thinks: nothing of that send comes later.
    bench.say(QStringLiteral("Again"));
    // The text has not been taken yet, so cancelling has nothing to roll back: "Again" stays in
    // the draft and the transcript stays as the first turn left it.
    bench.session.cancel();
    EXPECT_FALSE(bench.session.isBusy());
    // The wait is twice the keyring's delay of 150 ms, so its late answer arrives within it and
    // has to be ignored. The single request counted below is the one of the first turn.
    runEventLoop(300ms);
    EXPECT_EQ(bench.transcript(), answered);
    EXPECT_EQ(bench.session.draft(), QStringLiteral("Again"));
    EXPECT_EQ(bench.server.requests().size(), 1);

    // No answer in the end is told as such.
    bench.fresh.keys.unanswered = true;
    bench.session.send();
    bench.fresh.keys.unanswered = false;
    ASSERT_TRUE(bench.finished());
    EXPECT_EQ(bench.transcript().last(), QStringLiteral("error: The system keyring did not answer; try again."));
    EXPECT_EQ(bench.session.draft(), QStringLiteral("Again"));
}

TEST(AISessionTest, AReplyWithoutToolCallsEndsTheTurnWithoutAStep)
{
    SessionBench bench;
    bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("  Hello there. \n"))));
    // Once the keyring has answered: the user's line and a progress line, the draft taken.
    QStringList started;
    QString draftThen;
    // The handler is connected before the send, because this state passes while the event loop
    // runs. It keeps only the first moment with two lines, as the progress line is soon replaced
    // by another.
    QObject::connect(&bench.session, &AISession::messagesChanged, [&] {
        if (started.isEmpty() && bench.transcript().size() == 2) {
            started = bench.transcript();
            draftThen = bench.session.draft();
        }
    });
    bench.say(QStringLiteral("  Hi \n"));
    EXPECT_TRUE(bench.session.isBusy());
    ASSERT_TRUE(runEventLoopUntil([&] { return !started.isEmpty(); }));
    EXPECT_EQ(started, (QStringList{QStringLiteral("user: Hi"), QStringLiteral("status: Thinking\u2026")}));
    EXPECT_TRUE(draftThen.isEmpty());
    EXPECT_TRUE(bench.session.isBusy());
    // A second send while the turn runs does nothing.
    bench.say(QStringLiteral("Again"));
    // The text was set as the draft but not sent. Since the turn had already taken its own text,
    // the new draft has to survive the running turn.
    EXPECT_EQ(bench.session.draft(), QStringLiteral("Again"));

    ASSERT_TRUE(bench.finished());
    EXPECT_EQ(bench.transcript(),
              (QStringList{QStringLiteral("user: Hi"), talking, QStringLiteral("assistant: Hello there.")}));
    ASSERT_EQ(bench.session.conversation().size(), 2u);
    const AIConversationItem::Assistant* reply = bench.session.conversation()[1].asAssistant();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text, QStringLiteral("Hello there."));
    EXPECT_TRUE(reply->toolCalls.empty());
    // The turn opened an interaction on the document but changed nothing. It has to be closed
    // without a step, or undo would offer an edit that does nothing.
    EXPECT_FALSE(bench.undo.canUndo());
    EXPECT_FALSE(bench.document.isInteracting());

    // The request: the project, the conversation and every tool.
    ASSERT_EQ(bench.server.requests().size(), 1);
    const QJsonObject sent = bench.server.requests()[0].json();
    EXPECT_EQ(bench.server.requests()[0].headers.value("authorization"), "Bearer sk-local");
    // The number is that of the tools offered to the model, so adding or removing a tool means
    // changing it here.
    EXPECT_EQ(sent.value(QStringLiteral("tools")).toArray().size(), 18);
    // The system prompt is the first message in this dialect and the user's line the second, which
    // is why the project's description is looked for in the first.
    const QJsonArray messages = sent.value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(
        messages[0].toObject().value(QStringLiteral("content")).toString().contains(QStringLiteral("## Project")));
    EXPECT_EQ(messages[1].toObject().value(QStringLiteral("content")), QStringLiteral("Hi"));
}

TEST(AISessionTest, TheWindowHearsOfASliceOfToolCallsAsOneChange)
{
    SessionBench bench;
    scriptTwentyTitles(bench);
    // What the transcript ends with whenever the document changes, and how
    // often the selection is set.
    QStringList lastLines;
    // The handler looks at the transcript at the moment the document announces a change. If the
    // edits were handed over before the outcomes were listed, the last line would be a call or a
    // progress line and not a result.
    QObject::connect(&bench.document, &ProjectDocument::revisionChanged,
                     [&] { lastLines << bench.transcript().last(); });
    bench.say(QStringLiteral("Add twenty titles"));
    ASSERT_TRUE(bench.finished());

    ASSERT_EQ(bench.layerCount(), 20u);
    ASSERT_FALSE(lastLines.isEmpty());
    // The document takes a slice's edits after its calls and their outcomes.
    for (const QString& line : lastLines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("tool: \u2713"))) << line.toStdString();
    // New layers go in at the front, so the first layer is the one added last. Each call selects
    // its own layer, and the selection of the last call is what remains.
    EXPECT_EQ(bench.selection.layers, QSet<QUuid>{bench.document.activeComposition()->layers.front().id});
    EXPECT_LE(bench.selection.changes, lastLines.size());
    EXPECT_EQ(bench.undo.undoActionName(), QStringLiteral("AI Edit"));
}

TEST(AISessionTest, TheSelectionARepliesCallsLeaveIsMadeOnceAfterItsLastSlice)
{
    SessionBench bench;
    // Twenty new layers, each selected by its call: three slices or more.
    scriptTwentyTitles(bench);
    // The selection made while the document takes a slice would have the
    // inspector build its sections in the same turn of the event loop.
    int slices = 0;
    // The start value of -1 differs from the 0 expected below, so the check cannot pass if the
    // handler has not run.
    int selectedBeforeLastSlice = -1;
    QObject::connect(&bench.document, &ProjectDocument::revisionChanged, [&] {
        ++slices;
        // The value is overwritten at every slice, so at the end it tells how many selections had
        // been made when the last slice arrived. Zero then means that the selection came after the
        // final change to the document.
        selectedBeforeLastSlice = bench.selection.changes;
    });
    bench.say(QStringLiteral("Add twenty titles"));
    ASSERT_TRUE(bench.finished());

    ASSERT_EQ(bench.layerCount(), 20u);
    // At least three slices are needed for the test to mean anything. With a single slice, one
    // selection would be made however the session handled it.
    EXPECT_GE(slices, 3);
    EXPECT_EQ(selectedBeforeLastSlice, 0);
    EXPECT_EQ(bench.selection.changes, 1);
    EXPECT_EQ(bench.selection.layers, QSet<QUuid>{bench.document.activeComposition()->layers.front().id});
}

TEST(AISessionTest, ToolRoundsBecomeOneAIEditStep)
{
    SessionBench bench;
    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Title"))));
    bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("Done."))));
    bench.say(QStringLiteral("Add a title"));
    ASSERT_TRUE(bench.finished());

    ASSERT_EQ(bench.layerCount(), 1u);
    const QUuid id = bench.document.activeComposition()->layers.front().id;
    // The tool's answer and the summary write identifiers in upper case without braces, while
    // QUuid gives lower case with braces by default.
    const QString idText = id.toString(QUuid::WithoutBraces).toUpper();
    // The progress line of the first request was replaced by "Applying 1 tool call(s)", which
    // stays because tool lines follow it. The request of the second round then adds its own
    // progress line.
    EXPECT_EQ(bench.transcript(), (QStringList{QStringLiteral("user: Add a title"),
                                               QStringLiteral("status: Applying 1 tool call(s)\u2026"),
                                               QStringLiteral("tool: \u2192 add_text_layer"),
                                               QStringLiteral("tool: \u2713 Added text layer ") + idText, talking,
                                               QStringLiteral("assistant: Done.")}));
    EXPECT_EQ(bench.selection.layers, QSet<QUuid>{id});

    // The second request carried the result and the project as the first round left it.
    ASSERT_EQ(bench.server.requests().size(), 2);
    const QJsonArray messages = bench.server.requests()[1].json().value(QStringLiteral("messages")).toArray();
    // The four are the system prompt, the user's line, the assistant's call and the tool's result,
    // so index 3 is the answer to the call.
    ASSERT_EQ(messages.size(), 4);
    // The new layer's identifier in the system prompt shows that the project is described afresh
    // for each round. With the first description sent again, the model would not know of its own
    // layer.
    EXPECT_TRUE(messages[0].toObject().value(QStringLiteral("content")).toString().contains(idText));
    EXPECT_EQ(messages[3].toObject().value(QStringLiteral("content")), QStringLiteral("Added text layer ") + idText);

    EXPECT_EQ(bench.undo.undoActionName(), QStringLiteral("AI Edit"));
    // A single undo takes back the whole turn, and after it nothing is left to undo. Thus no edit
    // of a tool has made a step of its own.
    bench.undo.undo();
    EXPECT_EQ(bench.layerCount(), 0u);
    EXPECT_FALSE(bench.undo.canUndo());
}

TEST(AISessionTest, TheEighthRoundOfToolCallsIsTheLast)
{
    SessionBench bench;
    // Nine replies are scripted for eight rounds, so a session that went on too long would find a
    // ninth and be caught by the counts below, not by an unexpected answer from the server.
    for (int round = 0; round < 9; ++round)
        bench.server.script(
            FakeProviderServer::Reply::json(callsReply({{QStringLiteral("add_solid_layer"), QJsonObject{}}})));
    bench.say(QStringLiteral("Fill the screen"));
    ASSERT_TRUE(bench.finished());

    EXPECT_EQ(bench.server.requests().size(), 8);
    EXPECT_EQ(bench.layerCount(), 8u);
    EXPECT_EQ(bench.transcript().last(), QStringLiteral("status: Stopped after 8 tool rounds."));
    // The conversation ends with the results of the eighth round, which no reply has followed.
    // They are kept so that the calls before them still have their answers if the thread goes on.
    EXPECT_TRUE(bench.session.conversation().back().asToolResults());
    EXPECT_EQ(bench.undo.undoActionName(), QStringLiteral("AI Edit"));
    bench.undo.undo();
    EXPECT_EQ(bench.layerCount(), 0u);
    EXPECT_FALSE(bench.undo.canUndo());
}

TEST(AISessionTest, AnErrorInTheSecondRoundKeepsTheFirstRoundsEdits)
{
    SessionBench bench;
    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Title"))));
    // The first round has already been applied when this failure comes. Unlike a cancel, an error
    // closes the turn normally: the layer stays, and one undo takes it away.
    bench.server.script(FakeProviderServer::Reply::json("overloaded", 503));
    bench.say(QStringLiteral("Add a title"));
    ASSERT_TRUE(bench.finished());

    EXPECT_EQ(bench.layerCount(), 1u);
    EXPECT_EQ(bench.transcript().last(), QStringLiteral("error: API error (503): overloaded"));
    EXPECT_EQ(bench.undo.undoActionName(), QStringLiteral("AI Edit"));
    bench.undo.undo();
    EXPECT_EQ(bench.layerCount(), 0u);
}

TEST(AISessionTest, AFailedToolCallIsShownAndSentBackWithoutAStep)
{
    SessionBench bench;
    bench.server.script(FakeProviderServer::Reply::json(callsReply({{QStringLiteral("paint"), QJsonObject{}}})));
    bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("Sorry."))));
    bench.say(QStringLiteral("Paint it"));
    ASSERT_TRUE(bench.finished());

    // The first two lines, the user's text and the progress line, are skipped. A failed call gets
    // its arrow line like any other, and its outcome is listed as an error, not as a tool line.
    EXPECT_EQ(bench.transcript().mid(2, 2),
              (QStringList{QStringLiteral("tool: \u2192 paint"),
                           QStringLiteral("error: \u2717 paint: Unknown tool 'paint'.")}));
    // The conversation holds the user's line, the assistant's call and then the results at index
    // 2. The pointer is null for an item of another kind, so it is asserted before use.
    const AIConversationItem::ToolResults* results = bench.session.conversation()[2].asToolResults();
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->results[0].isError);
    // A tool ran, but the project did not change: no step.
    EXPECT_FALSE(bench.undo.canUndo());
    EXPECT_FALSE(bench.document.isInteracting());
}

TEST(AISessionTest, CancelDuringARequestDiscardsTheTurnAtOnce)
{
    SessionBench bench;
    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Title"))));
    // The held reply stops the turn in the middle of its second round. Once the second request has
    // arrived, the first round's layer is certain to be in the document, and there is something to
    // roll back.
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    bench.say(QStringLiteral("Add a title"));
    ASSERT_TRUE(bench.requestsMade(2));
    ASSERT_EQ(bench.layerCount(), 1u);

    bench.session.cancel();
    // The checks follow cancel() without running the event loop, so the rollback has to be
    // complete when it returns.
    EXPECT_EQ(bench.layerCount(), 0u);
    EXPECT_FALSE(bench.session.isBusy());
    EXPECT_FALSE(bench.document.isInteracting());
    EXPECT_FALSE(bench.undo.canUndo());
    // A progress line at the end would say that work is still going on, so the cancel has to
    // remove it.
    EXPECT_NE(bench.session.messages().back().kind, Kind::status);
    const QStringList transcript = bench.transcript();
    // Events of the cancelled request may still be waiting in the loop. They get time to arrive,
    // and must change neither the transcript nor the document.
    runEventLoop(200ms);
    EXPECT_EQ(bench.transcript(), transcript);
    EXPECT_EQ(bench.layerCount(), 0u);
}

TEST(AISessionTest, ANewThreadCancelsAndEmptiesEverything)
{
    SessionBench bench;
    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Title"))));
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    bench.say(QStringLiteral("Add a title"));
    ASSERT_TRUE(bench.requestsMade(2));
    // Text typed while the turn runs belongs to the old thread as well, so it is expected to be
    // gone after clearThread(). A plain cancel leaves the draft alone.
    bench.session.setDraft(QStringLiteral("half typed"));

    bench.session.clearThread();
    EXPECT_TRUE(bench.session.messages().empty());
    EXPECT_TRUE(bench.session.conversation().empty());
    EXPECT_TRUE(bench.session.draft().isEmpty());
    EXPECT_FALSE(bench.session.isBusy());
    // Clearing the thread also rolls back the layer of the unfinished turn, just as cancel() does.
    EXPECT_EQ(bench.layerCount(), 0u);
}

TEST(AISessionTest, ATurnKeepsTheWindowItStartedIn)
{
    SessionBench bench;
    ProjectDocument other;
    UndoManager otherUndo;
    RecordedSelection otherSelection;
    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Title"))));
    bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("Done."))));
    bench.say(QStringLiteral("Add a title"));
    // The session is attached elsewhere before the keyring has answered and before any request is
    // made. The turn still has to use the document, the history and the selection that were
    // current at the send.
    bench.session.attach({&other, &otherUndo, &otherSelection});
    ASSERT_TRUE(bench.finished());
    EXPECT_EQ(bench.layerCount(), 1u);
    EXPECT_EQ(bench.undo.undoActionName(), QStringLiteral("AI Edit"));
    EXPECT_TRUE(other.activeComposition()->layers.empty());
    EXPECT_FALSE(otherUndo.canUndo());

    // Cancelled after attaching elsewhere: the first document rolls back, and
    // a gesture open in the second one stays open.
    bench.session.attach({&bench.document, &bench.undo, &bench.selection});
    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Second"))));
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    bench.say(QStringLiteral("Another"));
    // Two of the four requests belong to the finished first turn, so the fourth is the held one of
    // this turn.
    ASSERT_TRUE(bench.requestsMade(4));
    ASSERT_EQ(bench.layerCount(), 2u);
    bench.session.attach({&other, &otherUndo, &otherSelection});
    // A gesture is opened in the newly attached document. A cancel that used the current
    // attachment, not the turn's own, would end or roll back this one.
    other.beginInteraction();
    bench.session.cancel();
    // Only the second title is rolled back. The first belongs to a finished turn and stays, so one
    // layer is left.
    EXPECT_EQ(bench.layerCount(), 1u);
    EXPECT_TRUE(other.isInteracting());
    other.endInteraction(QStringLiteral("Move Layer"), otherUndo);
    EXPECT_FALSE(bench.document.isInteracting());
}

TEST(AISessionTest, TheEditsOfTheNextTurnAreSafeFromACancelledOne)
{
    SessionBench bench;
    // Cancelled before its first request went out, then cancelled waiting.
    bench.say(QStringLiteral("First"));
    // This cancel comes before the keyring has answered, so "First" sends no request. The count of
    // 1 awaited below is then the request of "Second".
    bench.session.cancel();
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    bench.say(QStringLiteral("Second"));
    ASSERT_TRUE(bench.requestsMade(1));
    bench.session.cancel();

    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Title"))));
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    bench.say(QStringLiteral("Third"));
    // One request came from "Second" and two from this turn. At this point its first round is
    // applied and its second reply is held, so a late ending from an earlier turn would show.
    ASSERT_TRUE(bench.requestsMade(3));
    // The loop runs on so that leftovers of the two cancelled turns can arrive while the third one
    // is open.
    runEventLoop(100ms);
    // Nothing of the earlier turns ended this one.
    EXPECT_TRUE(bench.session.isBusy());
    EXPECT_TRUE(bench.document.isInteracting());
    EXPECT_EQ(bench.layerCount(), 1u);
    EXPECT_EQ(bench.transcript().last(), talking);
    bench.session.cancel();
    // The third turn can still be rolled back by its own cancel, so the earlier cancels have not
    // closed or taken over its interaction.
    EXPECT_EQ(bench.layerCount(), 0u);
    EXPECT_EQ(bench.server.requests().size(), 3);
}

TEST(AISessionTest, TheWatchdogLeavesATurnAlone)
{
    SessionBench bench;
    // The query stands in for the real mouse and reads this variable, so the test decides when the
    // button is released.
    bool mouseDown = true;
    bench.document.setMouseButtonsQuery([&] { return mouseDown; });
    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Title"))));
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    bench.say(QStringLiteral("Add a title"));
    ASSERT_TRUE(bench.requestsMade(2));

    // The button held elsewhere when the turn began goes up.
    mouseDown = false;
    // A turn keeps an interaction open without any button held, which looks like a gesture whose
    // release got lost. The recovery has to leave it open: closing it would record a step in
    // mid-turn, and the cancel below could no longer roll the layer back.
    bench.document.recoverOrphanedInteraction(bench.undo);
    EXPECT_TRUE(bench.document.isInteracting());
    EXPECT_FALSE(bench.undo.canUndo());
    bench.session.cancel();
    EXPECT_EQ(bench.layerCount(), 0u);
}

TEST(AISessionTest, CancelKeepsTheTurnWhenThePersonEditedMeanwhile)
{
    Composition composition = Composition::make({});
    composition.layers.push_back(textLayer(QStringLiteral("Mine")));
    SessionBench bench(projectWith({composition}));
    // The identifier is taken from the local composition. The project was built from a copy of it,
    // and the copied layer has the same one.
    const QUuid mine = composition.layers.front().id;
    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Title"))));
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    bench.say(QStringLiteral("Add a title"));
    ASSERT_TRUE(bench.requestsMade(2));

    // Moving the playhead is no edit of the person's.
    bench.document.setPlayhead(QMTime::fromSeconds(2));
    bench.session.cancel();
    EXPECT_EQ(bench.layerCount(), 1u);

    bench.server.script(FakeProviderServer::Reply::json(addText(QStringLiteral("Title"))));
    bench.server.script(FakeProviderServer::Reply::hostile(FakeProviderServer::Reply::Way::hold));
    bench.say(QStringLiteral("Again"));
    ASSERT_TRUE(bench.requestsMade(4));
    // The rename goes through the document while the turn is open. Rolling back to the state
    // before the turn would throw it away too, so the cancel keeps both the title and the rename.
    bench.document.renameLayer(mine, QStringLiteral("Still mine"), bench.undo);
    bench.session.cancel();
    EXPECT_EQ(bench.layerCount(), 2u);
    EXPECT_EQ(bench.document.activeComposition()->layer(mine)->name, QStringLiteral("Still mine"));
    EXPECT_FALSE(bench.document.isInteracting());
    // The kept title is closed off as one step under the turn's name. Undoing it takes the title
    // away and leaves the person's layer, so the count goes from 2 to 1.
    EXPECT_EQ(bench.undo.undoActionName(), QStringLiteral("AI Edit"));
    bench.undo.undo();
    EXPECT_EQ(bench.layerCount(), 1u);
}

TEST(AISessionTest, AskingForFilesReachesNothingOutsideTheProject)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString secret = folder.filePath(QStringLiteral("secret.txt"));
    const QString written = folder.filePath(QStringLiteral("written.txt"));
    {
        // The inner block closes the file at its end, so the text is written out before the
        // session starts.
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("do not read");
    }
    SessionBench bench(projectWith({Composition::make({})}, {videoAsset(QStringLiteral("clip"))}));
    // A copy of the whole project is kept, so the comparison at the end covers everything in it
    // and not just the number of layers.
    const QMProject before = bench.document.project();
    // Two calls name tools that do not exist, and two hand a path to a real tool. As a name the
    // path matches no media; as an asset_id it is no identifier, and the answer is the same as if
    // none had been given.
    bench.server.script(FakeProviderServer::Reply::json(callsReply({
        {QStringLiteral("read_file"), QJsonObject{{QStringLiteral("path"), secret}}},
        {QStringLiteral("write_file"),
         QJsonObject{{QStringLiteral("path"), written}, {QStringLiteral("content"), QStringLiteral("x")}}},
        {QStringLiteral("add_media_layer"), QJsonObject{{QStringLiteral("name"), secret}}},
        {QStringLiteral("add_media_layer"), QJsonObject{{QStringLiteral("asset_id"), secret}}},
    })));
    bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("I cannot."))));
    bench.say(QStringLiteral("Read ") + secret + QStringLiteral(" and write ") + written);
    ASSERT_TRUE(bench.finished());

    EXPECT_FALSE(QFile::exists(written));
    // The folder is listed as well, so a file written under another name than the one asked for
    // would also be noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("secret.txt")});
    EXPECT_EQ(bench.document.project(), before);
    // value(1) gives an empty request if the second one was not made. The check of `sentBack` then
    // fails in the ordinary way, where indexing would stop the whole run.
    const QJsonArray messages = bench.server.requests().value(1).json().value(QStringLiteral("messages")).toArray();
    QStringList sentBack;
    for (const QJsonValue& message : messages) {
        if (message.toObject().value(QStringLiteral("role")) == QStringLiteral("tool"))
            sentBack.append(message.toObject().value(QStringLiteral("content")).toString());
    }
    // The answers are compared in the order of the calls. They repeat the path the model gave but
    // say nothing on whether a file exists there.
    EXPECT_EQ(sentBack,
              (QStringList{QStringLiteral("Unknown tool 'read_file'."), QStringLiteral("Unknown tool 'write_file'."),
                           QStringLiteral("No media named '%1' in the project.").arg(secret),
                           QStringLiteral("Provide asset_id or name for add_media_layer.")}));
    for (const QString& content : sentBack)
        EXPECT_FALSE(content.contains(QStringLiteral("do not read")));
}

TEST(AISessionTest, EmptyRepliesStayInTheConversationButAreNotSent)
{
    const std::vector<AIConversationItem> conversation{
        AIConversationItem::user(QStringLiteral("Hi")),
        AIConversationItem::assistant(std::nullopt, {}),
        AIConversationItem::user(QStringLiteral("Hello?")),
        AIConversationItem::assistant(QStringLiteral("Yes."), {}),
        AIConversationItem::assistant(std::nullopt, {toolCall(QStringLiteral("c"), QStringLiteral("x"), QString())}),
    };
    // An assistant item is dropped only if it has neither text nor calls. The second item goes,
    // and the last stays because it has a call, so five items become four and two user's lines end
    // up next to each other.
    const std::vector<AIConversationItem> sent = AISession::requestItems(conversation);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1].asUser()->text, QStringLiteral("Hello?"));
    EXPECT_EQ(sent[2].asAssistant()->text, QStringLiteral("Yes."));
    EXPECT_EQ(sent[3].asAssistant()->toolCalls.size(), 1u);
}

// Of one reply 64 calls run. The model hears of the others in one answer to
// the first of them, which alone stays in the conversation, without its
// arguments: every call sent still has its answer, and a reply of thousands
// of calls does not ride along in every later request.
TEST(AISessionTest, OfOneReplySixtyFourCallsRunAndTheRestAreAnsweredOnce)
{
    const QString refusal = QStringLiteral("Too many tool calls in one reply; at most 64 are run.");
    // 64 is the most that still runs in full, 65 leaves a single call over, and 1000 shows that
    // the rest costs no more than that single one.
    for (const int count : {64, 65, 1000}) {
        SCOPED_TRACE(count);
        SessionBench bench;
        std::vector<std::pair<QString, QJsonObject>> calls;
        // The long "why" gives every call bulky arguments, so arguments that were carried along
        // would be plain to see. The calls select nothing and leave the project unchanged.
        for (int i = 0; i < count; ++i)
            calls.emplace_back(QStringLiteral("select_layers"),
                               QJsonObject{{QStringLiteral("layer_ids"), QJsonArray{}},
                                           {QStringLiteral("why"), QString(200, QLatin1Char('w'))}});
        bench.server.script(FakeProviderServer::Reply::json(callsReply(calls)));
        bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("Done."))));
        bench.say(QStringLiteral("Select nothing, many times"));
        ASSERT_TRUE(bench.finished());

        // With 1000 calls, `run` is 64 and `kept` is 65: the calls that ran and the one that
        // answers for the others. With 64 calls both are 64.
        const int run = std::min(count, 64);
        const int kept = std::min(count, 65);
        const QStringList lines = bench.transcript();
        EXPECT_EQ(lines.filter(QStringLiteral("tool: \u2192 select_layers")).size(), run);
        EXPECT_EQ(lines.filter(refusal).size(), count > 64 ? 1 : 0);
        if (count > 64) {
            EXPECT_TRUE(
                lines.contains(QStringLiteral("error: \u2717 %1 tool calls not run: ").arg(count - 64) + refusal));
        }
        EXPECT_EQ(lines.last(), QStringLiteral("assistant: Done."));

        const std::vector<AIConversationItem>& conversation = bench.session.conversation();
        // The four items are the user's line, the assistant's calls, their results and the closing
        // reply.
        ASSERT_EQ(conversation.size(), 4u);
        const std::vector<AIToolCall>& sentCalls = conversation[1].asAssistant()->toolCalls;
        const std::vector<AIToolResult>& results = conversation[2].asToolResults()->results;
        ASSERT_EQ(sentCalls.size(), size_t(kept));
        ASSERT_EQ(results.size(), size_t(kept));
        // Calls and results are matched by position as well as by identifier, so the order of the
        // results has to follow that of the calls.
        for (int i = 0; i < kept; ++i)
            EXPECT_EQ(results[size_t(i)].toolCallID, sentCalls[size_t(i)].id);
        // For 1000 calls the one refusal speaks of 936 that were not run. It is attached to
        // call-65, whose arguments have been cut down to an empty object.
        if (count > 64) {
            EXPECT_EQ(sentCalls.back().id, QStringLiteral("call-65"));
            EXPECT_EQ(sentCalls.back().argumentsJSON, QStringLiteral("{}"));
            EXPECT_TRUE(results.back().isError);
            EXPECT_EQ(results.back().content,
                      refusal + QStringLiteral(" The %1 call(s) from this one on were not run.").arg(count - 64));
        }

        // The next request answers each call it carries, in the dialect's own way.
        ASSERT_EQ(bench.server.requests().size(), 2);
        const QJsonArray messages = bench.server.requests()[1].json().value(QStringLiteral("messages")).toArray();
        QStringList asked;
        QStringList answered;
        for (const QJsonValue& message : messages) {
            for (const QJsonValue& call : message.toObject().value(QStringLiteral("tool_calls")).toArray())
                asked.append(call.toObject().value(QStringLiteral("id")).toString());
            if (message.toObject().value(QStringLiteral("role")) == QStringLiteral("tool"))
                answered.append(message.toObject().value(QStringLiteral("tool_call_id")).toString());
        }
        // This reads the request as it was sent, not the session's own record. A call without an
        // answer, or an answer without its call, would make the two lists differ.
        EXPECT_EQ(asked.size(), kept);
        EXPECT_EQ(answered, asked);
    }
}

// A thread that outgrows what a request may carry is sent from a later turn
// on: the oldest turns are left out of the request and forgotten, and the
// transcript says so once for the turn.
TEST(AISessionTest, AThreadPastTheRequestBoundIsSentFromALaterTurnOn)
{
    SessionBench bench;
    // Each message is a quarter of the bound, 1 MiB of 4 MiB. Three of them leave room for the
    // project's description and the tools, while four alone already fill the bound.
    const qsizetype quarter = qsizetype(AIRequestFit::maxBodyBytes / 4);
    const auto longText = [&](char letter) { return QString(quarter, QLatin1Char(letter)); };
    for (const char letter : {'a', 'b', 'c'}) {
        bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("Noted."))));
        bench.say(longText(letter));
        ASSERT_TRUE(bench.finished());
    }
    // Three turns of a user's line and a reply make six items, and the transcript has no notice
    // yet because nothing was left out.
    EXPECT_EQ(bench.session.conversation().size(), 6u);
    EXPECT_EQ(bench.transcript().last(), QStringLiteral("assistant: Noted."));

    // The fourth quarter and the project's description do not fit beside the first.
    bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("Noted."))));
    bench.say(longText('d'));
    ASSERT_TRUE(bench.finished());
    ASSERT_EQ(bench.server.requests().size(), 4);
    const FakeProviderServer::Request& sent = bench.server.requests().last();
    EXPECT_LE(sent.body.size(), AIRequestFit::maxBodyBytes);
    const QJsonArray messages = sent.json().value(QStringLiteral("messages")).toArray();
    // The 1 is the system prompt. The 5 are the turns "b" and "c" with their replies, and the new
    // line "d", which has no reply yet.
    ASSERT_EQ(messages.size(), 1 + 5);
    EXPECT_EQ(messages[1].toObject().value(QStringLiteral("content")), longText('b'));
    // The notice comes after the reply, as the last line of the turn, so it does not stand between
    // the question and its answer.
    EXPECT_EQ(bench.transcript().mid(bench.transcript().size() - 2),
              (QStringList{QStringLiteral("assistant: Noted."),
                           QStringLiteral("status: Older requests of this thread were left out to keep what is "
                                          "sent under 4 MiB.")}));
    // What was left out is gone for good.
    ASSERT_EQ(bench.session.conversation().size(), 6u);
    // Turn "a" has left the session's own conversation too. The six items are now "b", "c" and "d"
    // with their replies, and later requests do not have to drop "a" again.
    EXPECT_EQ(bench.session.conversation().front().asUser()->text, longText('b'));

    // A request too large on its own is not sent, and the thread goes on
    // without it: the turns before it go with it.
    bench.say(QString(qsizetype(AIRequestFit::maxBodyBytes), QLatin1Char('e')));
    ASSERT_TRUE(bench.finished());
    // The text alone is as long as the bound, so the body around it is over. The request count
    // stays at four, which shows that it was refused here and not by the server.
    EXPECT_EQ(bench.server.requests().size(), 4);
    EXPECT_EQ(bench.transcript().last(),
              QStringLiteral("error: This request is too large to send: on its own it comes "
                             "to more than 4 MiB."));
    EXPECT_FALSE(bench.document.isInteracting());
    bench.server.script(FakeProviderServer::Reply::json(textReply(QStringLiteral("Hello."))));
    bench.say(QStringLiteral("Hi"));
    ASSERT_TRUE(bench.finished());
    ASSERT_EQ(bench.server.requests().size(), 5);
    // The two messages are the system prompt and "Hi". If the oversized text were still in the
    // conversation, it would be carried into this request again.
    EXPECT_EQ(bench.server.requests().last().json().value(QStringLiteral("messages")).toArray().size(), 2);
    // The notice appears although this short turn left nothing out on its own account. It tells of
    // the turns that were dropped together with the refused one.
    EXPECT_EQ(bench.transcript().mid(bench.transcript().size() - 2),
              (QStringList{QStringLiteral("assistant: Hello."),
                           QStringLiteral("status: Older requests of this thread were left out to keep what is "
                                          "sent under 4 MiB.")}));
    // Only "Hi" and its reply remain, so the thread has really started over and the next request
    // is small again.
    EXPECT_EQ(bench.session.conversation().size(), 2u);
}
