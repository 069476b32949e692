// The OpenAI-compatible dialect against a server of the test's own: the
// messages it writes, the replies it reads, the ranked model list, and the
// facade serving the custom provider and the connection test with it.

#include "assistant/FreshSettings.h"
#include "assistant/ProviderTestSupport.h"

#include "assistant/engine/AIProviderClient.h"
#include "assistant/engine/ClaudeClient.h"
#include "assistant/engine/OpenAIClient.h"

#include <QJsonArray>

namespace {

// Runs one complete call against a local server and returns the request that arrived, so tests can
// check what is really sent. The reply is the smallest one the parser accepts, and it has to be
// scripted before the call starts.
FakeProviderServer::Request sentToOpenAI(const AICompletionRequest& request)
{
    FakeProviderServer server;
    server.script(FakeProviderServer::Reply::json(R"({"choices":[{"message":{"content":"ok"}}]})"));
    Answer<AICompletionResponse> answer;
    const AICall call = OpenAIClient::complete(request, QStringLiteral("gpt-test"), server.url(QStringLiteral("/v1")),
                                               QStringLiteral("sk-test"), answer.handler());
    EXPECT_TRUE(answer.wait());
    // Non-fatal, as this function returns a value. If no request came, value(0) yields an empty
    // one instead of reading past the end, and the caller's checks fail in turn.
    EXPECT_EQ(server.requests().size(), 1);
    return server.requests().value(0);
}

// Comparing parsed arrays makes key order and spacing irrelevant, so the expected JSON can be laid
// out freely. Text that fails to parse gives an empty array, which then doesn't match the messages
// compared with it.
QJsonArray array(const char* json)
{
    return QJsonDocument::fromJson(json).array();
}

} // namespace

TEST(AIOpenAIClientTest, TheRequestCarriesTheSystemMessageFirstAndEveryItemKind)
{
    // Qt's networking and event loop need an application object before the first request.
    ensureCoreApplication();
    const FakeProviderServer::Request sent = sentToOpenAI(richRequest());
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/v1/chat/completions");
    // This dialect puts the key in a bearer header; the x-api-key header belongs to Claude's API
    // and must not appear here.
    EXPECT_EQ(sent.headers.value("authorization"), "Bearer sk-test");
    EXPECT_EQ(sent.headers.value("content-type"), "application/json");
    EXPECT_FALSE(sent.headers.contains("x-api-key"));

    const QJsonObject body = sent.json();
    // The complete key list is compared, so an extra field in the body fails the test as well as a
    // lacking one.
    EXPECT_EQ(keysOf(body), (QStringList{QStringLiteral("messages"), QStringLiteral("model"),
                                         QStringLiteral("tool_choice"), QStringLiteral("tools")}));
    EXPECT_EQ(body.value(QStringLiteral("tool_choice")), QStringLiteral("auto"));
    // Tool arguments travel as a string holding JSON, not as an object. The text is passed on
    // untouched, which is why even "not json" arrives as it was.
    EXPECT_EQ(body.value(QStringLiteral("messages")).toArray(), array(R"([
        {"role":"system","content":"Be brief."},
        {"role":"user","content":"Add a title"},
        {"role":"assistant","content":"On it.","tool_calls":[
            {"id":"c1","type":"function","function":{"name":"add_text_layer","arguments":"{\"text\":\"Hi\"}"}},
            {"id":"c2","type":"function","function":{"name":"select_layers","arguments":"not json"}}]},
        {"role":"tool","tool_call_id":"c1","content":"Added"},
        {"role":"tool","tool_call_id":"c2","content":"Bad"}
    ])"));
    // A schema that can't be parsed is replaced by an empty object, so one broken tool doesn't
    // hold back the request or the other tools.
    EXPECT_EQ(body.value(QStringLiteral("tools")).toArray(), array(R"([
        {"type":"function","function":{"name":"add_text_layer","description":"Adds text.","parameters":{"type":"object"}}},
        {"type":"function","function":{"name":"broken","description":"Schema is not JSON.","parameters":{}}}
    ])"));
}

// An absent text and an empty one differ: without a text the content key is left out, while an
// empty string is sent as "". The system message goes out even when empty. With no tools, both
// tools and tool_choice are omitted.
TEST(AIOpenAIClientTest, EmptyPartsAreSentAsTheyAre)
{
    ensureCoreApplication();
    const AICompletionRequest request{
        QString(),
        {AIConversationItem::assistant(std::nullopt, {}), AIConversationItem::assistant(QString(), {}),
         AIConversationItem::assistant(std::nullopt, {toolCall(QStringLiteral("a"), QStringLiteral("x"), QString())})},
        {}};
    const QJsonObject body = sentToOpenAI(request).json();
    EXPECT_EQ(keysOf(body), (QStringList{QStringLiteral("messages"), QStringLiteral("model")}));
    EXPECT_EQ(body.value(QStringLiteral("messages")).toArray(), array(R"([
        {"role":"system","content":""},
        {"role":"assistant"},
        {"role":"assistant","content":""},
        {"role":"assistant","tool_calls":[{"id":"a","type":"function","function":{"name":"x","arguments":""}}]}
    ])"));
}

TEST(AIOpenAIClientTest, RepliesAreReadFromTheFirstChoice)
{
    // An empty optional means the reply had no such part: a null content gives no text, and an
    // absent finish_reason gives no stop reason.
    struct Case {
        const char* body;
        std::optional<QString> text;
        std::vector<QString> calls; // "id name arguments"
        std::optional<QString> stop;
    } cases[] = {
        {R"({"choices":[{"message":{"content":null,"tool_calls":[{"id":"t1","type":"function",
            "function":{"name":"add_text_layer","arguments":"{\"text\":\"A\"}"}}]},"finish_reason":"tool_calls"}]})",
         std::nullopt,
         {QStringLiteral("t1 add_text_layer {\"text\":\"A\"}")},
         QStringLiteral("tool_calls")},
        {R"({"choices":[{"message":{"content":" Done. \n","tool_calls":[{"id":"t1","function":{"name":"a"}},
            {"id":"t2"},{"id":"t3","function":{"arguments":"{}"}},{"function":{"name":"b"}},
            {"id":"t4","function":{"name":"c","arguments":{"x":1}}}]}},{"message":{"content":"second"}}]})",
         QStringLiteral("Done."),
         {QStringLiteral("t1 a {}"), QStringLiteral("t4 c {}")},
         std::nullopt},
    };
    // In the second body the text is trimmed and the second choice ignored. Calls need both an id
    // and a function name, so t2, t3 and the one without an id are dropped. Calls t1 and t4 stay,
    // with "{}" for arguments that are absent or not a string.
    for (const Case& c : cases) {
        const AIOutcome<AICompletionResponse> parsed = OpenAIClient::parse(QByteArray(c.body));
        ASSERT_TRUE(parsed.ok()) << c.body;
        EXPECT_EQ(parsed.value().text, c.text);
        EXPECT_EQ(parsed.value().stopReason, c.stop);
        std::vector<QString> calls;
        // Each call is flattened to one string, so a mismatch prints readably and the order of
        // calls is checked too.
        for (const AIToolCall& call : parsed.value().toolCalls)
            calls.push_back(call.id + QLatin1Char(' ') + call.name + QLatin1Char(' ') + call.argumentsJSON);
        EXPECT_EQ(calls, c.calls);
    }

    const QString missing = QStringLiteral("Could not read the API response: OpenAI choices missing");
    const QString empty = QStringLiteral("The model returned an empty response.");
    // Two failures are kept apart. If the first choice holds no message object, the reply has the
    // wrong shape. If the message is there but yields neither text nor a usable call, it is empty;
    // that includes blank text and a call that was dropped for having no name.
    struct Failure {
        const char* body;
        QString description;
    } failures[] = {
        {R"({"choices":[]})", missing},
        {R"({"choices":{}})", missing},
        {R"({"choices":[{"text":"legacy"}]})", missing},
        {R"({"choices":[{"message":"hi"}]})", missing},
        {R"({"choices":[5]})", missing},
        {R"([])", missing},
        {R"({"choices":[{"message":{"content":"  \n "}}]})", empty},
        {R"({"choices":[{"message":{"content":null,"tool_calls":[{"id":"t1"}]}}]})", empty},
        {R"({"choices":[{"message":{}}]})", empty},
    };
    for (const Failure& f : failures) {
        const AIOutcome<AICompletionResponse> parsed = OpenAIClient::parse(QByteArray(f.body));
        ASSERT_FALSE(parsed.ok()) << f.body;
        EXPECT_EQ(parsed.error().description(), f.description) << f.body;
    }
    // Cut-off JSON is reported as its own kind, apart from valid JSON of the wrong shape such as
    // the bare array above.
    EXPECT_EQ(OpenAIClient::parse(QByteArray("{\"choices\":")).error().kind(), AIProviderError::Kind::json);
}

// Lower ranks come first. Case is ignored, unknown names get 50 and so land between the known chat
// families and the speech and embedding models at 100. The family counts before the suffix:
// gpt-4o-mini-tts is 0, although tts-1 is 100.
TEST(AIOpenAIClientTest, ModelsAreRankedChatFirst)
{
    struct Case {
        const char* id;
        int rank;
    } ranks[] = {
        {"gpt-4o-mini", 0},
        {"GPT-4O", 0},
        {"gpt-4o-mini-tts", 0},
        {"gpt-4.1-nano", 1},
        {"gpt-4-turbo", 2},
        {"o4-mini", 3},
        {"o3", 3},
        {"gpt-3.5-turbo", 4},
        {"o1-mini", 50},
        {"llama3.2", 50},
        {"tts-1", 100},
        {"whisper-1", 100},
        {"text-embedding-3-small", 100},
    };
    for (const Case& c : ranks)
        EXPECT_EQ(OpenAIClient::chatRank(QLatin1String(c.id)), c.rank) << c.id;

    ensureCoreApplication();
    FakeProviderServer server;
    // Eleven entries in mixed order, two of them without a usable id. Those two must be skipped
    // without failing the list, which leaves nine.
    server.script(FakeProviderServer::Reply::json(R"({"object":"list","data":[
        {"id":"whisper-1"},{"id":"o1-mini"},{"id":"gpt-4o-mini"},{"id":""},{"name":"no id"},{"id":"GPT-4O"},
        {"id":"gpt-3.5-turbo"},{"id":"gpt-4.1"},{"id":"Llama"},{"id":"o3"},{"id":"gpt-4-turbo"}]})"));
    Answer<AIModelList> answer;
    const AICall call =
        OpenAIClient::listModels(server.url(QStringLiteral("/v1")), QStringLiteral("sk-test"), answer.handler());
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(answer.outcome().ok()) << answer.failure().toStdString();
    QStringList ids;
    for (const AIModelInfo& model : answer.outcome().value().models) {
        // The entries carry no display name, so the id serves as one.
        EXPECT_EQ(model.displayName, model.id);
        ids.append(model.id);
    }
    // Sorted by rank, then by id within a rank: GPT-4O before gpt-4o-mini at 0, Llama before
    // o1-mini at 50.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("GPT-4O"), QStringLiteral("gpt-4o-mini"), QStringLiteral("gpt-4.1"),
                                QStringLiteral("gpt-4-turbo"), QStringLiteral("o3"), QStringLiteral("gpt-3.5-turbo"),
                                QStringLiteral("Llama"), QStringLiteral("o1-mini"), QStringLiteral("whisper-1")}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/v1/models");
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Bearer sk-test");
    // A list that is null is an error, not an empty list of models.
    EXPECT_EQ(OpenAIClient::parseModels(QByteArray(R"({"data":null})")).error().description(),
              QStringLiteral("Could not read the API response: OpenAI models list missing"));
}

TEST(AIModelListTest, OnlyTheFirstModelsListedAreKeptAndTheRestCounted)
{
    // Listed last to first, so that the kept ones are not simply the first in order.
    QByteArray openAI = R"({"data":[)";
    QByteArray claude = R"({"data":[)";
    // Three over the limit, so the number left out is known without repeating the limit here.
    const int listed = int(AIModelList::mostModels) + 3;
    for (int i = listed - 1; i >= 0; --i) {
        // Padding to five digits makes the order by text the same as the order by number, which
        // the checks on first and last id rely on.
        const QByteArray entry = "{\"id\":\"model-" + QByteArray::number(i).rightJustified(5, '0') + "\"}";
        // The index counts down, so the entry for 0 is the last one and closes the array instead
        // of adding a comma.
        openAI += entry + (i > 0 ? "," : "]}");
        claude += entry + (i > 0 ? "," : "]}");
    }
    const AIOutcome<AIModelList> ranked = OpenAIClient::parseModels(openAI);
    const AIOutcome<AIModelList> inOrder = ClaudeClient::parseModels(claude);
    // The limit and the count of dropped entries must be the same in both dialects, whatever order
    // each returns.
    for (const AIOutcome<AIModelList>* list : {&ranked, &inOrder}) {
        ASSERT_TRUE(list->ok());
        ASSERT_EQ(qsizetype(list->value().models.size()), AIModelList::mostModels);
        EXPECT_EQ(list->value().leftOut, 3);
    }
    // The three listed last (model-00000 to model-00002) are the ones left out.
    EXPECT_EQ(ranked.value().models.front().id, QStringLiteral("model-00003"));
    EXPECT_EQ(ranked.value().models.back().id, QStringLiteral("model-05002"));
    // Claude's list keeps the order of the reply, so the same models appear from highest to
    // lowest.
    EXPECT_EQ(inOrder.value().models.front().id, QStringLiteral("model-05002"));
    EXPECT_EQ(inOrder.value().models.back().id, QStringLiteral("model-00003"));
}

// Goes through the facade instead of calling OpenAIClient directly: provider, model, address and
// key must all be picked up from what was saved.
TEST(AIOpenAIClientTest, TheCustomProviderAndTheConnectionTestUseTheSavedSettings)
{
    FreshSettings fresh;
    FakeProviderServer server;
    fresh.settings.setProvider(AIProviderKind::custom);
    fresh.settings.setModel(QStringLiteral("llama3.2"));
    fresh.settings.setBaseURL(server.url(QStringLiteral("/v1")).toString());
    // The key is stored under the custom provider, the same kind that is selected above.
    fresh.keychain.setAPIKey(QStringLiteral("sk-local"), AIProviderKind::custom);
    AIProviderClient client(fresh.settings);

    // The text shown is the trimmed reply, a fixed "Connected." when the model answers with a tool
    // call alone, or the error's description when the reply is blank.
    struct Case {
        QByteArray reply;
        QString shown;
    } cases[] = {
        {R"({"choices":[{"message":{"content":"  ok \n"}}]})", QStringLiteral("ok")},
        {R"({"choices":[{"message":{"tool_calls":[{"id":"t","function":{"name":"x"}}]}}]})",
         QStringLiteral("Connected.")},
        {R"({"choices":[{"message":{"content":" "}}]})", QStringLiteral("The model returned an empty response.")},
    };
    for (const Case& c : cases) {
        server.script(FakeProviderServer::Reply::json(c.reply));
        Answer<QString> answer;
        const AICall call = client.testConnection(answer.handler());
        ASSERT_TRUE(answer.wait());
        // Success and failure are folded into one string, since the table lists what the user gets
        // to read in either case.
        EXPECT_EQ(answer.outcome().ok() ? answer.outcome().value() : answer.failure(), c.shown);
    }
    // One request for each row, so a blank reply doesn't trigger another attempt. Fatal, because
    // the first request is indexed below.
    ASSERT_EQ(server.requests().size(), 3);
    const QJsonObject probe = server.requests()[0].json();
    EXPECT_EQ(server.requests()[0].target, "/v1/chat/completions");
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Bearer sk-local");
    EXPECT_EQ(probe.value(QStringLiteral("model")), QStringLiteral("llama3.2"));
    EXPECT_EQ(probe.value(QStringLiteral("messages")).toArray(), array(R"([
        {"role":"system","content":"Reply with exactly: ok"},{"role":"user","content":"ping"}])"));
    // The probe is a bare exchange: no tools are offered, even though the reply may still contain
    // a call.
    EXPECT_FALSE(probe.contains(QStringLiteral("tools")));
}
