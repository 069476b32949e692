#pragma once

// How much of a conversation one request carries. A request body has a
// bound of its own: a thread that has grown past it is sent from a later
// turn on (a turn being a user's text and everything that followed it), the
// oldest turns left out whole, so that every tool call sent still has its
// results after it. The turn being carried out always goes in whole; a
// request that is too large even so is not sent.

#include "assistant/engine/AICall.h"
#include "assistant/engine/AIConversation.h"
#include "assistant/engine/AIHTTP.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <vector>

namespace AIRequestFit {

// The most bytes a request body may have.
inline constexpr qint64 maxBodyBytes = 4 * 1024 * 1024;

// A request body and the oldest turns of the conversation it leaves out.
struct Body {
    QJsonObject body;
    int turnsLeftOut = 0;
};

// Appends the messages one item of the conversation is sent as.
using MessagesOf = std::function<void(const AIConversationItem& item, QJsonArray& messages)>;

// `body`, whose "messages" hold what goes before the conversation (if
// anything), with the messages of `items` appended from the oldest turn on
// that keeps the whole within `maxBytes` as compact JSON. Fails with
// `requestTooLarge` when not even the newest turn fits.
AIOutcome<Body> fit(QJsonObject body, const std::vector<AIConversationItem>& items, const MessagesOf& messagesOf,
                    qint64 maxBytes = maxBodyBytes);

// The two ends of a dialect's completion: the body maker gives the body that
// `make` fits and notes the turns it left out, and the handler hands the
// reply to `done` with that count.
struct Completion {
    AIHTTP::BodyMaker body;
    std::function<void(AIOutcome<AICompletionResponse>)> done;
};
Completion completion(std::function<AIOutcome<Body>()> make,
                      std::function<void(AIOutcome<AICompletionResponse>)> done);

// The size of `object` written as compact JSON.
qint64 compactBytes(const QJsonObject& object);

} // namespace AIRequestFit
