#include "assistant/engine/AIRequestFit.h"

#include <QJsonDocument>

#include <atomic>
#include <memory>

namespace AIRequestFit {

qint64 compactBytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).size();
}

AIOutcome<Body> fit(QJsonObject body, const std::vector<AIConversationItem>& items, const MessagesOf& messagesOf,
                    qint64 maxBytes)
{
    const QString messagesKey = QStringLiteral("messages");
    QJsonArray messages = body.value(messagesKey).toArray();
    const qint64 fixedBytes = compactBytes(body);

    // Each item's messages and what they add to the body: each message and
    // the comma before it.
    std::vector<QJsonArray> itemMessages(items.size());
    std::vector<qint64> itemBytes(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        messagesOf(items[i], itemMessages[i]);
        for (const QJsonValue& message : itemMessages[i])
            itemBytes[i] += compactBytes(message.toObject()) + 1;
    }

    // Turns begin at a user's text; anything before the first one goes with it.
    std::vector<size_t> turnStarts{0};
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i].asUser())
            turnStarts.push_back(i);
    }
    // The first message appended to an empty array has no comma before it.
    const qint64 commaSaved = messages.isEmpty() ? 1 : 0;
    const auto bodyBytes = [&](qint64 appended) { return fixedBytes + appended - (appended > 0 ? commaSaved : 0); };
    // Whole turns, newest first, while they fit.
    qint64 appended = 0;
    size_t first = items.size();
    for (size_t turn = turnStarts.size(); turn-- > 0;) {
        qint64 turnBytes = 0;
        for (size_t i = turnStarts[turn]; i < first; ++i)
            turnBytes += itemBytes[i];
        if (bodyBytes(appended + turnBytes) > maxBytes)
            break;
        appended += turnBytes;
        first = turnStarts[turn];
    }
    const bool newestFits = items.empty() ? bodyBytes(0) <= maxBytes : first <= turnStarts.back();
    if (!newestFits)
        return AIProviderError::requestTooLarge(maxBytes);

    Body fitted;
    for (size_t i = 0; i < first; ++i)
        fitted.turnsLeftOut += items[i].asUser() ? 1 : 0;
    for (size_t i = first; i < items.size(); ++i) {
        for (const QJsonValue& message : itemMessages[i])
            messages.append(message);
    }
    body.insert(messagesKey, messages);
    fitted.body = std::move(body);
    return fitted;
}

Completion completion(std::function<AIOutcome<Body>()> make, std::function<void(AIOutcome<AICompletionResponse>)> done)
{
    // Written on the worker pool before the request goes out, read on the
    // interface thread once its reply is in.
    const auto turnsLeftOut = std::make_shared<std::atomic<int>>(0);
    return Completion{
        [turnsLeftOut, make = std::move(make)]() -> AIOutcome<QJsonObject> {
            AIOutcome<Body> fitted = make();
            if (!fitted.ok())
                return fitted.error();
            turnsLeftOut->store(fitted.value().turnsLeftOut);
            return std::move(fitted.value().body);
        },
        [turnsLeftOut, done = std::move(done)](AIOutcome<AICompletionResponse> reply) {
            if (reply.ok())
                reply.value().turnsLeftOut = turnsLeftOut->load();
            done(std::move(reply));
        },
    };
}

} // namespace AIRequestFit
