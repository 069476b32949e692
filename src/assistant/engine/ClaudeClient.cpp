/*
 * Translates between the assistant's own conversation types and the JSON of Claude's Messages API,
 * and starts the HTTP calls. On the way out, conversation items become messages and `bodyAround`
 * supplies the rest of the body. On the way in, `parse` and `parseModels` check the outer shape
 * first, then pass over entries they cannot use instead of failing the whole reply. `complete` and
 * `listModels` join both directions: each creates a pending call, hands it to AIHTTP together with
 * the parser, and returns it. No state is kept between calls.
 */
#include "assistant/engine/ClaudeClient.h"

#include "assistant/engine/AIHTTP.h"
#include "assistant/engine/AIRequestFit.h"

#include <QJsonDocument>
#include <QStringList>

namespace ClaudeClient {

namespace {

AIHTTP::Headers headersFor(const QString& apiKey)
{
    return {{"x-api-key", apiKey.toUtf8()}, {"anthropic-version", "2023-06-01"}};
}

QJsonObject textBlock(const QString& text)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}};
}

// The arguments are held as text, but the API takes `input` as a JSON object, so the text is
// parsed again. `id` has to be the one the model gave, since the matching tool_result refers to
// it.
QJsonObject toolUseBlock(const AIToolCall& call)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_use")},
                       {QStringLiteral("id"), call.id},
                       {QStringLiteral("name"), call.name},
                       {QStringLiteral("input"), AIHTTP::jsonObject(call.argumentsJSON)}};
}

QJsonObject toolResultBlock(const AIToolResult& result)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_result")},
                       {QStringLiteral("tool_use_id"), result.toolCallID},
                       {QStringLiteral("content"), result.content},
                       {QStringLiteral("is_error"), result.isError}};
}

// `content` is a QJsonValue because the API accepts two forms: a plain string, used for the user's
// text, or an array of blocks, used for replies and tool results.
QJsonObject message(const char* role, const QJsonValue& content)
{
    return QJsonObject{{QStringLiteral("role"), QLatin1String(role)}, {QStringLiteral("content"), content}};
}

// A tool call's input written back as compact JSON; "{}" for a missing input
// or one that is neither an object nor an array.
QString argumentsText(const QJsonValue& input)
{
    // An input of { "x": 1 } comes back as {"x":1}; null, a number or a string falls through to
    // the "{}" at the end.
    if (input.isObject())
        return QString::fromUtf8(QJsonDocument(input.toObject()).toJson(QJsonDocument::Compact));
    if (input.isArray())
        return QString::fromUtf8(QJsonDocument(input.toArray()).toJson(QJsonDocument::Compact));
    return QStringLiteral("{}");
}

// The one message an item of the conversation is sent as.
void appendMessages(const AIConversationItem& item, QJsonArray& messages)
{
    if (const AIConversationItem::User* user = item.asUser()) {
        messages.append(message("user", user->text));
    } else if (const AIConversationItem::Assistant* reply = item.asAssistant()) {
        QJsonArray content;
        // The API refuses empty text blocks, so a reply made of tool calls alone is sent with
        // tool_use blocks only.
        if (reply->text && !reply->text->isEmpty())
            content.append(textBlock(*reply->text));
        for (const AIToolCall& call : reply->toolCalls)
            content.append(toolUseBlock(call));
        messages.append(message("assistant", content));
    } else if (const AIConversationItem::ToolResults* results = item.asToolResults()) {
        // The API has no separate role for tools: results travel in a user message, and all
        // results of one item share that message.
        QJsonArray content;
        for (const AIToolResult& toolResult : results->results)
            content.append(toolResultBlock(toolResult));
        messages.append(message("user", content));
    }
}

// The body without the conversation's messages.
QJsonObject bodyAround(const AICompletionRequest& request, const QString& model)
{
    // `messages` starts as an empty array; `requestBody` replaces it, while `boundedRequestBody`
    // leaves the filling to AIRequestFit.
    QJsonObject body{
        {QStringLiteral("model"), model},
        {QStringLiteral("max_tokens"), 4096},
        {QStringLiteral("system"), request.system},
        {QStringLiteral("messages"), QJsonArray()},
    };
    if (!request.tools.empty()) {
        QJsonArray tools;
        for (const AIToolDefinition& tool : request.tools) {
            // The schema is stored as text; inserted unparsed, it would go out as a JSON string
            // where the API expects an object.
            tools.append(QJsonObject{{QStringLiteral("name"), tool.name},
                                     {QStringLiteral("description"), tool.description},
                                     {QStringLiteral("input_schema"), AIHTTP::jsonObject(tool.parametersJSON)}});
        }
        body.insert(QStringLiteral("tools"), tools);
    }
    return body;
}

} // namespace

QJsonArray messages(const std::vector<AIConversationItem>& items)
{
    QJsonArray result;
    for (const AIConversationItem& item : items)
        appendMessages(item, result);
    return result;
}

QJsonObject requestBody(const AICompletionRequest& request, const QString& model)
{
    QJsonObject body = bodyAround(request, model);
    body.insert(QStringLiteral("messages"), messages(request.items));
    return body;
}

AIOutcome<AIRequestFit::Body> boundedRequestBody(const AICompletionRequest& request, const QString& model,
                                                 qint64 maxBytes)
{
    // Handing over `appendMessages` itself means a bounded body writes an item by the same code as
    // `messages` does.
    return AIRequestFit::fit(bodyAround(request, model), request.items, &appendMessages, maxBytes);
}

AIOutcome<AICompletionResponse> parse(const QByteArray& body)
{
    const AIOutcome<QJsonDocument> document = AIHTTP::readJSON(body);
    if (!document.ok())
        return document.error();
    const QJsonObject top = document.value().object();
    const QJsonValue content = top.value(QStringLiteral("content"));
    // For a document that holds an array, object() gives an empty object, so the lookups above do
    // not fail and the shape is judged here.
    if (!document.value().isObject() || !AIHTTP::isArrayOfObjects(content))
        return AIProviderError::decoding(QStringLiteral("Claude content missing"));

    QStringList texts;
    AICompletionResponse response;
    for (const QJsonValue& value : content.toArray()) {
        const QJsonObject block = value.toObject();
        const QString type = block.value(QStringLiteral("type")).toString();
        // Blocks of other types, or without the string members tested here, are skipped, and the
        // rest of the reply is still read.
        if (type == QLatin1String("text") && block.value(QStringLiteral("text")).isString()) {
            texts.append(block.value(QStringLiteral("text")).toString());
        } else if (type == QLatin1String("tool_use") && block.value(QStringLiteral("id")).isString()
                   && block.value(QStringLiteral("name")).isString()) {
            response.toolCalls.push_back(AIToolCall{
                block.value(QStringLiteral("id")).toString(), block.value(QStringLiteral("name")).toString(),
                block.contains(QStringLiteral("input")) ? argumentsText(block.value(QStringLiteral("input")))
                                                        : QStringLiteral("{}")});
        }
    }
    // Texts "Hi " and "there\n" become "Hi \nthere": only the outer ends are trimmed. A reply with
    // nothing but white space leaves `response.text` unset.
    const QString text = texts.join(QLatin1Char('\n')).trimmed();
    if (!text.isEmpty())
        response.text = text;
    if (const QJsonValue stop = top.value(QStringLiteral("stop_reason")); stop.isString())
        response.stopReason = stop.toString();
    return response;
}

AIOutcome<AIModelList> parseModels(const QByteArray& body)
{
    const AIOutcome<QJsonDocument> document = AIHTTP::readJSON(body);
    if (!document.ok())
        return document.error();
    const QJsonValue data = document.value().object().value(QStringLiteral("data"));
    if (!document.value().isObject() || !AIHTTP::isArrayOfObjects(data))
        return AIProviderError::decoding(QStringLiteral("Claude models list missing"));
    AIModelList list;
    for (const QJsonValue& value : data.toArray()) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(QStringLiteral("id")).toString();
        if (!entry.value(QStringLiteral("id")).isString() || id.isEmpty())
            continue;
        // Past the limit, entries are only counted. Entries without a usable id were skipped
        // before this point, so `leftOut` does not include them.
        if (qsizetype(list.models.size()) == AIModelList::mostModels) {
            ++list.leftOut;
            continue;
        }
        // A display name that is missing, not a string or blank falls back to the id, so a listed
        // model has a label.
        const QString name = entry.value(QStringLiteral("display_name")).toString().trimmed();
        list.models.push_back(AIModelInfo{id, name.isEmpty() ? id : name});
    }
    return list;
}

AICall complete(const AICompletionRequest& request, const QString& model, const QUrl& baseURL, const QString& apiKey,
                CompletionHandler done)
{
    // The call is created first because both the request and the parsing wrapper need it. The
    // closure copies `request` and `model`, so building the body does not depend on the caller's
    // objects staying alive. `done` is moved into the completion, and from then on only
    // `fitted.done` may be used.
    AICall call = AICall::pending();
    AIRequestFit::Completion fitted =
        AIRequestFit::completion([request, model] { return boundedRequestBody(request, model); }, std::move(done));
    AIHTTP::postJSON(call, AIHTTP::appendingPath(baseURL, QStringLiteral("v1/messages")), headersFor(apiKey),
                     std::move(fitted.body), AIHTTP::parsingBody(call, &parse, std::move(fitted.done)));
    return call;
}

AICall listModels(const QUrl& baseURL, const QString& apiKey, ModelsHandler done)
{
    // The same pattern as in `complete`, without a fitting step because a GET carries no body;
    // `done` goes straight to the parsing wrapper.
    AICall call = AICall::pending();
    AIHTTP::getJSON(call, AIHTTP::appendingPath(baseURL, QStringLiteral("v1/models")), headersFor(apiKey),
                    AIHTTP::parsingBody(call, &parseModels, std::move(done)));
    return call;
}

} // namespace ClaudeClient
