// The Claude Messages dialect against a server of the test's own: what it
// writes for each item kind, what it reads from each reply, the model list,
// and the facade's checks before any request.

#include "assistant/FreshSettings.h"
#include "assistant/ProviderTestSupport.h"

#include "assistant/engine/AIProviderClient.h"
#include "assistant/engine/ClaudeClient.h"

#include <QJsonArray>

using namespace std::chrono_literals;

namespace {

// The request the server recorded for one completion of `request`.
FakeProviderServer::Request sentFor(const AICompletionRequest& request)
{
    FakeProviderServer server;
    server.script(FakeProviderServer::Reply::json(R"({"content":[]})"));
    Answer<AICompletionResponse> answer;
    const AICall call = ClaudeClient::complete(request, QStringLiteral("claude-test"), server.url(),
                                               QStringLiteral("sk-ant-test"), answer.handler());
    EXPECT_TRUE(answer.wait());
    EXPECT_EQ(server.requests().size(), 1);
    return server.requests().value(0);
}

} // namespace

TEST(AIClaudeClientTest, TheRequestCarriesEveryItemKindInItsOwnShape)
{
    ensureCoreApplication();
    const FakeProviderServer::Request sent = sentFor(richRequest());
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/v1/messages");
    EXPECT_EQ(sent.headers.value("x-api-key"), "sk-ant-test");
    EXPECT_EQ(sent.headers.value("anthropic-version"), "2023-06-01");
    EXPECT_EQ(sent.headers.value("content-type"), "application/json");
    EXPECT_FALSE(sent.headers.contains("authorization"));

    const QJsonObject body = sent.json();
    EXPECT_EQ(keysOf(body), (QStringList{QStringLiteral("max_tokens"), QStringLiteral("messages"),
                                         QStringLiteral("model"), QStringLiteral("system"), QStringLiteral("tools")}));
    EXPECT_EQ(body.value(QStringLiteral("model")), QStringLiteral("claude-test"));
    EXPECT_EQ(body.value(QStringLiteral("max_tokens")), 4096);
    EXPECT_EQ(body.value(QStringLiteral("system")), QStringLiteral("Be brief."));
    const QJsonArray expectedMessages = QJsonDocument::fromJson(R"([
        {"role":"user","content":"Add a title"},
        {"role":"assistant","content":[
            {"type":"text","text":"On it."},
            {"type":"tool_use","id":"c1","name":"add_text_layer","input":{"text":"Hi"}},
            {"type":"tool_use","id":"c2","name":"select_layers","input":{}}]},
        {"role":"user","content":[
            {"type":"tool_result","tool_use_id":"c1","content":"Added","is_error":false},
            {"type":"tool_result","tool_use_id":"c2","content":"Bad","is_error":true}]}
    ])")
                                            .array();
    EXPECT_EQ(body.value(QStringLiteral("messages")).toArray(), expectedMessages);
    EXPECT_EQ(body.value(QStringLiteral("tools")).toArray(), QJsonDocument::fromJson(R"([
        {"name":"add_text_layer","description":"Adds text.","input_schema":{"type":"object"}},
        {"name":"broken","description":"Schema is not JSON.","input_schema":{}}
    ])")
                                                                 .array());
}

TEST(AIClaudeClientTest, EmptyPartsAreSentAsTheyAre)
{
    ensureCoreApplication();
    const AICompletionRequest request{
        QString(),
        {AIConversationItem::assistant(std::nullopt, {}),
         AIConversationItem::assistant(QString(),
                                       {toolCall(QStringLiteral("a"), QStringLiteral("x"), QString()),
                                        toolCall(QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("[1]"))})},
        {}};
    const QJsonObject body = sentFor(request).json();
    EXPECT_FALSE(body.contains(QStringLiteral("tools")));
    EXPECT_EQ(body.value(QStringLiteral("system")), QString());
    EXPECT_EQ(body.value(QStringLiteral("messages")).toArray(), QJsonDocument::fromJson(R"([
        {"role":"assistant","content":[]},
        {"role":"assistant","content":[
            {"type":"tool_use","id":"a","name":"x","input":{}},
            {"type":"tool_use","id":"b","name":"y","input":[1]}]}
    ])")
                                                                    .array());
}

TEST(AIClaudeClientTest, RepliesAreReadBlockByBlock)
{
    struct Case {
        const char* body;
        std::optional<QString> text;
        std::vector<AIToolCall> calls;
        std::optional<QString> stop;
    } cases[] = {
        {R"({"content":[{"type":"text","text":"One"},{"type":"tool_use","id":"t1","name":"rename_layer","input":{"name":"A"}},
            {"type":"text","text":" Two \n"}],"stop_reason":"tool_use"})",
         QStringLiteral("One\n Two"),
         {toolCall(QStringLiteral("t1"), QStringLiteral("rename_layer"), QStringLiteral("{\"name\":\"A\"}"))},
         QStringLiteral("tool_use")},
        {R"({"content":[{"type":"tool_use","id":"t1","name":"a"},{"type":"tool_use","id":"t2","input":{}},
            {"type":"tool_use","id":"t3","name":"b","input":[1,2]},{"type":"tool_use","id":"t4","name":"c","input":7},
            {"type":"thinking","text":"hidden"},{"type":"text"}]})",
         std::nullopt,
         {toolCall(QStringLiteral("t1"), QStringLiteral("a"), QStringLiteral("{}")),
          toolCall(QStringLiteral("t3"), QStringLiteral("b"), QStringLiteral("[1,2]")),
          toolCall(QStringLiteral("t4"), QStringLiteral("c"), QStringLiteral("{}"))},
         std::nullopt},
        {R"({"content":[{"type":"text","text":"   "}],"stop_reason":7})", std::nullopt, {}, std::nullopt},
        {R"({"content":[],"stop_reason":"end_turn"})", std::nullopt, {}, QStringLiteral("end_turn")},
    };
    for (const Case& c : cases) {
        const AIOutcome<AICompletionResponse> parsed = ClaudeClient::parse(QByteArray(c.body));
        ASSERT_TRUE(parsed.ok()) << c.body;
        EXPECT_EQ(parsed.value().text, c.text) << c.body;
        EXPECT_EQ(parsed.value().stopReason, c.stop) << c.body;
        ASSERT_EQ(parsed.value().toolCalls.size(), c.calls.size()) << c.body;
        for (size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(parsed.value().toolCalls[i].id, c.calls[i].id);
            EXPECT_EQ(parsed.value().toolCalls[i].name, c.calls[i].name);
            EXPECT_EQ(parsed.value().toolCalls[i].argumentsJSON, c.calls[i].argumentsJSON);
        }
    }
}

TEST(AIClaudeClientTest, UnreadableRepliesFail)
{
    const QString missing = QStringLiteral("Could not read the API response: Claude content missing");
    for (const char* body : {R"({"content":null})", R"({"content":"text"})", R"({"content":[{"type":"text"},5]})",
                             R"([{"content":[]}])", R"({"stop_reason":"end_turn"})"}) {
        const AIOutcome<AICompletionResponse> parsed = ClaudeClient::parse(QByteArray(body));
        ASSERT_FALSE(parsed.ok()) << body;
        EXPECT_EQ(parsed.error().description(), missing) << body;
    }
    // Not JSON, or nothing at all: the reader's own error.
    for (const QByteArray& body : {QByteArray("<html>"), QByteArray()}) {
        const AIOutcome<AICompletionResponse> parsed = ClaudeClient::parse(body);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().kind(), AIProviderError::Kind::json);
        EXPECT_FALSE(parsed.error().description().isEmpty());
    }
}

TEST(AIClaudeClientTest, ModelsAreListedInTheServicesOrder)
{
    ensureCoreApplication();
    FakeProviderServer server;
    server.script(FakeProviderServer::Reply::json(R"({"data":[
        {"id":"claude-opus-5","display_name":"Claude Opus 5"},
        {"id":"","display_name":"Nameless"},
        {"id":"claude-new","display_name":"   "},
        {"display_name":"No id"},
        {"id":"claude-bare"}],"has_more":true})"));
    Answer<AIModelList> answer;
    const AICall call = ClaudeClient::listModels(server.url(), QStringLiteral("sk-ant-test"), answer.handler());
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(answer.outcome().ok()) << answer.failure().toStdString();
    EXPECT_EQ(answer.outcome().value().models,
              (std::vector<AIModelInfo>{{QStringLiteral("claude-opus-5"), QStringLiteral("Claude Opus 5")},
                                        {QStringLiteral("claude-new"), QStringLiteral("claude-new")},
                                        {QStringLiteral("claude-bare"), QStringLiteral("claude-bare")}}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].target, "/v1/models");
    EXPECT_EQ(server.requests()[0].headers.value("x-api-key"), "sk-ant-test");
    EXPECT_EQ(server.requests()[0].headers.value("anthropic-version"), "2023-06-01");

    for (const char* body : {R"({"data":{}})", R"({"models":[]})", R"({"data":[1]})"}) {
        const auto parsed = ClaudeClient::parseModels(QByteArray(body));
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().description(),
                  QStringLiteral("Could not read the API response: Claude models list missing"));
    }
}

TEST(AIClaudeClientTest, TheFacadeRefusesBeforeAnyRequest)
{
    FreshSettings fresh;
    AIProviderClient client(fresh.settings);
    FakeProviderServer server;
    const AICompletionRequest request{QStringLiteral("s"), {AIConversationItem::user(QStringLiteral("hi"))}, {}};
    struct Case {
        std::optional<QUrl> baseURL;
        std::optional<QString> apiKey;
        bool keyStored;
        QString failure;
        bool keyringAnswers = true;
    } cases[] = {
        // The missing key is reported before the bad address.
        {std::nullopt, std::nullopt, false, QStringLiteral("Add an API key in AI Settings.")},
        // An empty key given is missing, whatever is stored.
        {server.url(), QString(), true, QStringLiteral("Add an API key in AI Settings.")},
        {std::nullopt, QStringLiteral("sk"), false, QStringLiteral("The API base URL is invalid.")},
        // A key stored in a keyring that gives no answer is not reported missing.
        {server.url(), std::nullopt, true, QStringLiteral("The system keyring did not answer; try again."), false},
        // A key given needs no keyring.
        {std::nullopt, QStringLiteral("sk"), false, QStringLiteral("The API base URL is invalid."), false},
        {QUrl(QStringLiteral("http://192.0.2.7/v1")), std::nullopt, true,
         QStringLiteral("Use an https address for this server: an API key is never sent over plain http to another "
                        "computer.")},
    };
    for (const Case& c : cases) {
        if (c.keyStored)
            fresh.keychain.setAPIKey(QStringLiteral("sk-stored"), AIProviderKind::claude);
        else
            fresh.keychain.deleteAPIKey(AIProviderKind::claude);
        fresh.keys.unanswered = !c.keyringAnswers;
        Answer<AICompletionResponse> answer;
        const AICall call = client.complete(
            request, AIProviderClient::Target{AIProviderKind::claude, QStringLiteral("m"), c.baseURL, c.apiKey},
            answer.handler());
        // Never from inside the call itself.
        EXPECT_FALSE(answer.arrived());
        ASSERT_TRUE(answer.wait());
        EXPECT_EQ(answer.failure(), c.failure);
    }
    fresh.keys.unanswered = false;
    runEventLoop(50ms);
    EXPECT_EQ(server.connections(), 0);

    // The stored key is used when none is given.
    fresh.keychain.setAPIKey(QStringLiteral("sk-stored"), AIProviderKind::claude);
    server.script(FakeProviderServer::Reply::json(R"({"content":[{"type":"text","text":"ok"}]})"));
    Answer<AICompletionResponse> answer;
    const AICall call = client.complete(
        request, AIProviderClient::Target{AIProviderKind::claude, QStringLiteral("m"), server.url(), std::nullopt},
        answer.handler());
    ASSERT_TRUE(answer.wait());
    EXPECT_EQ(answer.outcome().value().text, QStringLiteral("ok"));
    EXPECT_EQ(server.requests().value(0).headers.value("x-api-key"), "sk-stored");
}
