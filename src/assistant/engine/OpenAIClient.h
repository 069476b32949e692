#pragma once

// The OpenAI-compatible chat-completions dialect, spoken by the OpenAI
// service and by other servers, local ones included: turns a completion
// request into a chat-completions body, sends it, and reads the reply and a
// ranked model list back. Exactly the members named here are written and read.

#include "assistant/engine/AICall.h"
#include "assistant/engine/AIConversation.h"
#include "assistant/engine/AIProviderKind.h"
#include "assistant/engine/AIRequestFit.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <functional>
#include <vector>

namespace OpenAIClient {

using CompletionHandler = std::function<void(AIOutcome<AICompletionResponse>)>;
using ModelsHandler = std::function<void(AIOutcome<AIModelList>)>;

// POST "chat/completions" under the base address (which holds the version
// segment), with "Authorization" "Bearer <key>".
AICall complete(const AICompletionRequest& request, const QString& model, const QUrl& baseURL, const QString& apiKey,
                CompletionHandler done);
// GET "models" under the base address.
AICall listModels(const QUrl& baseURL, const QString& apiKey, ModelsHandler done);

// model, messages, and tools with tool_choice "auto" when there are any.
QJsonObject requestBody(const AICompletionRequest& request, const QString& model);
// The same within `maxBytes`: the oldest turns of the conversation that
// would pass it left out (see AIRequestFit).
AIOutcome<AIRequestFit::Body> boundedRequestBody(const AICompletionRequest& request, const QString& model,
                                                 qint64 maxBytes = AIRequestFit::maxBodyBytes);
// The system message first, then one message per item (one per result for
// tool results).
QJsonArray messages(const AICompletionRequest& request);
// The first choice's trimmed text and tool calls, and its finish reason.
// Fails with the JSON reader's error, `decoding` "OpenAI choices missing",
// or `emptyResponse` when there is neither text nor a tool call.
AIOutcome<AICompletionResponse> parse(const QByteArray& body);
// The first models the server lists (see AIModelList), ranked by
// `chatRank`, then by identifier. Fails with
// the JSON reader's error, or `decoding` "OpenAI models list missing".
AIOutcome<AIModelList> parseModels(const QByteArray& body);
// Chat models first: gpt-4o, gpt-4.1, gpt-4, o4 and o3, gpt-3.5, then any
// other, and embedding, speech and transcription models last.
int chatRank(const QString& modelID);

} // namespace OpenAIClient
