/*
 * Builds chat-completions bodies from a conversation, posts them, and turns the JSON replies into
 * outcomes. The plain and the size-limited body share one skeleton, `bodyAround`, and one item
 * converter, `appendMessages`, so a change to either reaches both. `complete` and `listModels`
 * create a pending call, hand it to the HTTP helpers together with a parser, and return it at
 * once; the result arrives through the handler. The parsers work on the reply bytes alone and
 * report failures inside the outcome. Nothing is remembered between calls.
 */
#include "assistant/engine/OpenAIClient.h"

#include "assistant/engine/AIHTTP.h"
#include "assistant/engine/AIRequestFit.h"

#include <algorithm>

namespace OpenAIClient {

namespace {

// The header is added for an empty key too, with nothing after "Bearer ".
AIHTTP::Headers headersFor(const QString& apiKey)
{
    return {{"Authorization", "Bearer " + apiKey.toUtf8()}};
}

// Gives a nested member list the type QJsonObject outright, so the outer initializer need not work
// out what the inner braces mean.
QJsonObject function(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    return QJsonObject(members);
}

// The arguments travel as a string holding JSON, not as a nested object. `parse` reads them as a
// string too, so what the model sent goes back unchanged.
QJsonObject callObject(const AIToolCall& call)
{
    return QJsonObject{{QStringLiteral("id"), call.id},
                       {QStringLiteral("type"), QStringLiteral("function")},
                       {QStringLiteral("function"), function({{QStringLiteral("name"), call.name},
                                                              {QStringLiteral("arguments"), call.argumentsJSON}})}};
}

// The messages an item of the conversation is sent as: one, or one per
// result for tool results.
void appendMessages(const AIConversationItem& item, QJsonArray& messages)
{
    // Each accessor gives a null pointer when the item is of another kind, so at most one branch
    // runs, and an item that matches none of them adds no message.
    if (const AIConversationItem::User* user = item.asUser()) {
        messages.append(
            QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), user->text}});
    } else if (const AIConversationItem::Assistant* reply = item.asAssistant()) {
        QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")}};
        // A reply that consisted of tool calls alone has no text; its message then carries no
        // "content" member.
        if (reply->text)
            message.insert(QStringLiteral("content"), *reply->text);
        // Left out when there are no calls, so an empty array is not sent.
        if (!reply->toolCalls.empty()) {
            QJsonArray calls;
            for (const AIToolCall& call : reply->toolCalls)
                calls.append(callObject(call));
            message.insert(QStringLiteral("tool_calls"), calls);
        }
        messages.append(message);
    } else if (const AIConversationItem::ToolResults* results = item.asToolResults()) {
        // The id ties a result to the call of the same id in an earlier assistant message. Two
        // results give two "tool" messages in their stored order; an empty set of results gives
        // none.
        for (const AIToolResult& toolResult : results->results) {
            messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("tool")},
                                        {QStringLiteral("tool_call_id"), toolResult.toolCallID},
                                        {QStringLiteral("content"), toolResult.content}});
        }
    }
}

QJsonObject systemMessage(const AICompletionRequest& request)
{
    return QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                       {QStringLiteral("content"), request.system}};
}

// The body with the system message as its only message.
QJsonObject bodyAround(const AICompletionRequest& request, const QString& model)
{
    // "messages" starts with the system message alone because the two callers complete it
    // differently: `requestBody` overwrites it with the full list, and `boundedRequestBody` passes
    // this body to the fitting code along with the items.
    QJsonObject body{{QStringLiteral("model"), model},
                     {QStringLiteral("messages"), QJsonArray{systemMessage(request)}}};
    // Without tools both members stay out, as "tool_choice" has no meaning without "tools".
    if (!request.tools.empty()) {
        QJsonArray tools;
        for (const AIToolDefinition& tool : request.tools) {
            // The parameters are kept as JSON text and become a real object here, unlike the
            // arguments of a call, which stay text.
            tools.append(
                QJsonObject{{QStringLiteral("type"), QStringLiteral("function")},
                            {QStringLiteral("function"),
                             function({{QStringLiteral("name"), tool.name},
                                       {QStringLiteral("description"), tool.description},
                                       {QStringLiteral("parameters"), AIHTTP::jsonObject(tool.parametersJSON)}})}});
        }
        body.insert(QStringLiteral("tools"), tools);
        body.insert(QStringLiteral("tool_choice"), QStringLiteral("auto"));
    }
    return body;
}

} // namespace

QJsonArray messages(const AICompletionRequest& request)
{
    QJsonArray result{systemMessage(request)};
    for (const AIConversationItem& item : request.items)
        appendMessages(item, result);
    return result;
}

QJsonObject requestBody(const AICompletionRequest& request, const QString& model)
{
    QJsonObject body = bodyAround(request, model);
    // Inserting under an existing key replaces its value. `messages` begins with the system
    // message itself, so that message still appears once.
    body.insert(QStringLiteral("messages"), messages(request));
    return body;
}

AIOutcome<AIRequestFit::Body> boundedRequestBody(const AICompletionRequest& request, const QString& model,
                                                 qint64 maxBytes)
{
    // The same converter that `messages` uses is handed over, so the items that fit are written
    // exactly as in the unbounded body.
    return AIRequestFit::fit(bodyAround(request, model), request.items, &appendMessages, maxBytes);
}

AIOutcome<AICompletionResponse> parse(const QByteArray& body)
{
    const AIOutcome<QJsonDocument> document = AIHTTP::readJSON(body);
    if (!document.ok())
        return document.error();
    const QJsonValue choices = document.value().object().value(QStringLiteral("choices"));
    // Asking a document that is no object for its object yields an empty one, so the lookup above
    // is harmless and the failure is caught here. The emptiness test has to come before `first()`,
    // which needs an element.
    if (!document.value().isObject() || !AIHTTP::isArrayOfObjects(choices) || choices.toArray().isEmpty()
        || !choices.toArray().first().toObject().value(QStringLiteral("message")).isObject())
        return AIProviderError::decoding(QStringLiteral("OpenAI choices missing"));
    const QJsonObject choice = choices.toArray().first().toObject();
    const QJsonObject message = choice.value(QStringLiteral("message")).toObject();

    AICompletionResponse response;
    // Content that is absent, null or otherwise not a string counts as no text rather than as an
    // error, since a reply made of tool calls may come without any.
    const QJsonValue content = message.value(QStringLiteral("content"));
    const QString text = content.isString() ? content.toString().trimmed() : QString();
    const QJsonValue calls = message.value(QStringLiteral("tool_calls"));
    if (AIHTTP::isArrayOfObjects(calls)) {
        for (const QJsonValue& value : calls.toArray()) {
            const QJsonObject call = value.toObject();
            const QJsonValue function = call.value(QStringLiteral("function"));
            const QJsonValue name = function.toObject().value(QStringLiteral("name"));
            // A call lacking an id, a function object or a name is skipped alone; the well-formed
            // ones around it are kept. Without the id its result could not be matched to it.
            if (!call.value(QStringLiteral("id")).isString() || !function.isObject() || !name.isString())
                continue;
            // Missing or non-string arguments become an empty object, so the call still carries
            // valid JSON.
            const QJsonValue arguments = function.toObject().value(QStringLiteral("arguments"));
            response.toolCalls.push_back(
                AIToolCall{call.value(QStringLiteral("id")).toString(), name.toString(),
                           arguments.isString() ? arguments.toString() : QStringLiteral("{}")});
        }
    }
    // The text is already trimmed, so a reply of blanks and newlines fails here, as does one whose
    // tool calls were all skipped above. With at least one call, empty text is fine and `text`
    // stays unset.
    if (text.isEmpty() && response.toolCalls.empty())
        return AIProviderError::emptyResponse();
    if (!text.isEmpty())
        response.text = text;
    if (const QJsonValue finish = choice.value(QStringLiteral("finish_reason")); finish.isString())
        response.stopReason = finish.toString();
    return response;
}

int chatRank(const QString& modelID)
{
    // The order of the tests matters: "gpt-4o" and "gpt-4.1" also begin with "gpt-4" and must be
    // tried before it. So "GPT-4o-mini" gets 0 and "gpt-4-turbo" gets 2.
    const QString id = modelID.toLower();
    if (id.startsWith(QLatin1String("gpt-4o")))
        return 0;
    if (id.startsWith(QLatin1String("gpt-4.1")))
        return 1;
    if (id.startsWith(QLatin1String("gpt-4")))
        return 2;
    if (id.startsWith(QLatin1String("o4")) || id.startsWith(QLatin1String("o3")))
        return 3;
    if (id.startsWith(QLatin1String("gpt-3.5")))
        return 4;
    // Searched anywhere in the identifier because the word need not come first:
    // "text-embedding-3-small" gets 100, behind the 50 of unknown models.
    if (id.contains(QLatin1String("embed")) || id.contains(QLatin1String("tts"))
        || id.contains(QLatin1String("whisper")))
        return 100;
    return 50;
}

AIOutcome<AIModelList> parseModels(const QByteArray& body)
{
    const AIOutcome<QJsonDocument> document = AIHTTP::readJSON(body);
    if (!document.ok())
        return document.error();
    const QJsonValue data = document.value().object().value(QStringLiteral("data"));
    if (!document.value().isObject() || !AIHTTP::isArrayOfObjects(data))
        return AIProviderError::decoding(QStringLiteral("OpenAI models list missing"));
    AIModelList list;
    for (const QJsonValue& value : data.toArray()) {
        const QJsonValue id = value.toObject().value(QStringLiteral("id"));
        // Entries without a usable id are dropped and not counted in `leftOut`.
        if (!id.isString() || id.toString().isEmpty())
            continue;
        // The limit applies in the server's order, before ranking, so a later model is left out
        // even if it would have ranked first. Three usable entries beyond the limit make `leftOut`
        // 3.
        if (qsizetype(list.models.size()) == AIModelList::mostModels)
            ++list.leftOut;
        else
            list.models.push_back(AIModelInfo{id.toString(), id.toString()});
    }
    // Ranked once per model, not once per comparison.
    std::vector<std::pair<int, AIModelInfo>> ranked;
    ranked.reserve(list.models.size());
    // `std::move` is only a cast here: the model is emptied inside `emplace_back`, after
    // `chatRank` has read its id.
    for (AIModelInfo& model : list.models)
        ranked.emplace_back(chatRank(model.id), std::move(model));
    // Equal ranks are ordered by identifier: "o3", "gpt-4o-mini", "gpt-4o" becomes "gpt-4o",
    // "gpt-4o-mini", "o3". Entries with the same id keep the server's order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.id < b.second.id;
    });
    // `ranked` has one entry per model, so the sorted models go back into the same slots without a
    // resize.
    for (std::size_t i = 0; i < ranked.size(); ++i)
        list.models[i] = std::move(ranked[i].second);
    return list;
}

AICall complete(const AICompletionRequest& request, const QString& model, const QUrl& baseURL, const QString& apiKey,
                CompletionHandler done)
{
    AICall call = AICall::pending();
    // The request and model are captured by copy, so the builder does not lean on the caller's
    // references. `done` is moved away here; from this point `fitted.done` stands for it and must
    // be the handler passed on.
    AIRequestFit::Completion fitted =
        AIRequestFit::completion([request, model] { return boundedRequestBody(request, model); }, std::move(done));
    AIHTTP::postJSON(call, AIHTTP::appendingPath(baseURL, QStringLiteral("chat/completions")), headersFor(apiKey),
                     std::move(fitted.body), AIHTTP::parsingBody(call, &parse, std::move(fitted.done)));
    return call;
}

AICall listModels(const QUrl& baseURL, const QString& apiKey, ModelsHandler done)
{
    // The call has to exist before the request is made, because both the request and the parsing
    // wrapper take it.
    AICall call = AICall::pending();
    AIHTTP::getJSON(call, AIHTTP::appendingPath(baseURL, QStringLiteral("models")), headersFor(apiKey),
                    AIHTTP::parsingBody(call, &parseModels, std::move(done)));
    return call;
}

} // namespace OpenAIClient
