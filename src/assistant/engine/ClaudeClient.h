#pragma once

// The Claude Messages dialect: turns a completion request into that
// interface's request body, sends it, and reads the reply and the model list
// back. Exactly the members named here are written and read.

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

namespace ClaudeClient {

using CompletionHandler = std::function<void(AIOutcome<AICompletionResponse>)>;
using ModelsHandler = std::function<void(AIOutcome<AIModelList>)>;

// POST "v1/messages" under the base address, with "x-api-key" and
// "anthropic-version" "2023-06-01".
AICall complete(const AICompletionRequest& request, const QString& model, const QUrl& baseURL, const QString& apiKey,
                CompletionHandler done);
// GET "v1/models" under the base address, one page.
AICall listModels(const QUrl& baseURL, const QString& apiKey, ModelsHandler done);

// The body of a completion request: model, max_tokens 4096, system,
// messages, and tools when there are any.
QJsonObject requestBody(const AICompletionRequest& request, const QString& model);
// The same within `maxBytes`: the oldest turns of the conversation that
// would pass it left out (see AIRequestFit).
AIOutcome<AIRequestFit::Body> boundedRequestBody(const AICompletionRequest& request, const QString& model,
                                                 qint64 maxBytes = AIRequestFit::maxBodyBytes);
// One message per conversation item, in order; neighbours are never merged.
QJsonArray messages(const std::vector<AIConversationItem>& items);
// The reply's texts joined by line breaks and trimmed, its tool calls in
// block order and its stop reason. Fails with the JSON reader's error, or
// `decoding` "Claude content missing".
AIOutcome<AICompletionResponse> parse(const QByteArray& body);
// The first models the service lists (see AIModelList), in its order. Fails
// with the JSON reader's error, or
// `decoding` "Claude models list missing".
AIOutcome<AIModelList> parseModels(const QByteArray& body);

} // namespace ClaudeClient
