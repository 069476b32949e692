#pragma once

// Test support for the provider client: waiting for a call's answer, and
// requests and replies built in code.

#include "AssistantFixtures.h"
#include "FakeProviderServer.h"

#include "assistant/engine/AICall.h"
#include "assistant/engine/AIConversation.h"

#include <chrono>
#include <optional>

// The answer of one call, taken by the handler it gives out.
template <class T>
class Answer {
public:
    std::function<void(AIOutcome<T>)> handler()
    {
        return [this](AIOutcome<T> outcome) {
            ++m_deliveries;
            m_outcome.emplace(std::move(outcome));
        };
    }
    // Runs the event loop until the answer came.
    bool wait(std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return runEventLoopUntil([this] { return m_outcome.has_value(); }, timeout);
    }
    bool arrived() const { return m_outcome.has_value(); }
    int deliveries() const { return m_deliveries; }
    const AIOutcome<T>& outcome() const { return *m_outcome; }
    // The error's kind and description in one text, for comparisons.
    QString failure() const
    {
        if (!m_outcome || m_outcome->ok())
            return QStringLiteral("(no failure)");
        return m_outcome->error().description();
    }

private:
    std::optional<AIOutcome<T>> m_outcome;
    int m_deliveries = 0;
};

inline AIToolCall toolCall(const QString& id, const QString& name, const QString& arguments)
{
    return AIToolCall{id, name, arguments};
}

// A request of every item kind and two tool definitions, one of whose
// schemas is not JSON.
inline AICompletionRequest richRequest()
{
    return AICompletionRequest{
        QStringLiteral("Be brief."),
        {
            AIConversationItem::user(QStringLiteral("Add a title")),
            AIConversationItem::assistant(
                QStringLiteral("On it."),
                {toolCall(QStringLiteral("c1"), QStringLiteral("add_text_layer"), QStringLiteral("{\"text\":\"Hi\"}")),
                 toolCall(QStringLiteral("c2"), QStringLiteral("select_layers"), QStringLiteral("not json"))}),
            AIConversationItem::toolResults({AIToolResult{QStringLiteral("c1"), QStringLiteral("Added"), false},
                                             AIToolResult{QStringLiteral("c2"), QStringLiteral("Bad"), true}}),
        },
        {AIToolDefinition{QStringLiteral("add_text_layer"), QStringLiteral("Adds text."),
                          QStringLiteral("{\"type\":\"object\"}")},
         AIToolDefinition{QStringLiteral("broken"), QStringLiteral("Schema is not JSON."), QStringLiteral("{oops")}},
    };
}

inline QStringList keysOf(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}
