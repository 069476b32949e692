#pragma once

// The plain values the parts of the assistant hand to one another: a tool
// call the model asks for and its result, an item of the conversation sent
// to the model, one completion request and its response, and a tool offered
// to the model. None of them is stored; the wire dialects build and read
// their JSON field by field.

#include "model/animation/EnumTraits.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The roles of a message in the providers' chat formats.
enum class AIChatRole { system, user, assistant, tool };

template <>
struct EnumTraits<AIChatRole> {
    static constexpr EnumCase<AIChatRole> cases[] = {
        {AIChatRole::system, "system", "System"},
        {AIChatRole::user, "user", "User"},
        {AIChatRole::assistant, "assistant", "Assistant"},
        {AIChatRole::tool, "tool", "Tool"},
    };
};

// One tool call the model asks for; the result that answers it carries the same `id`.
struct AIToolCall {
    QString id;
    QString name;          // one of the tool schema's names, as the model wrote it
    QString argumentsJSON; // the arguments as JSON text of an object, as the reply carried them
};

// The outcome of one tool call, sent back to the model.
struct AIToolResult {
    QString toolCallID;
    QString content; // the tool's message, or the error's description when it failed
    bool isError = false;
};

// One item of the conversation sent to the model.
class AIConversationItem {
public:
    struct User {
        QString text; // trimmed of white space and line breaks
    };
    // One reply of the model: its text (none when it had none) and the
    // tool calls it asked for, in the reply's order (possibly none).
    struct Assistant {
        std::optional<QString> text;
        std::vector<AIToolCall> toolCalls;
    };
    // The results of the preceding reply's tool calls, in call order.
    struct ToolResults {
        std::vector<AIToolResult> results;
    };

    static AIConversationItem user(QString text) { return AIConversationItem(User{std::move(text)}); }
    static AIConversationItem assistant(std::optional<QString> text, std::vector<AIToolCall> toolCalls)
    {
        return AIConversationItem(Assistant{std::move(text), std::move(toolCalls)});
    }
    static AIConversationItem toolResults(std::vector<AIToolResult> results)
    {
        return AIConversationItem(ToolResults{std::move(results)});
    }

    // The payload of each case; null for another case.
    const User* asUser() const { return std::get_if<User>(&m_item); }
    const Assistant* asAssistant() const { return std::get_if<Assistant>(&m_item); }
    const ToolResults* asToolResults() const { return std::get_if<ToolResults>(&m_item); }

private:
    using Item = std::variant<User, Assistant, ToolResults>;
    explicit AIConversationItem(Item item) : m_item(std::move(item)) {}

    Item m_item;
};

// One tool offered to the model.
struct AIToolDefinition {
    QString name;
    QString description;
    QString parametersJSON; // the JSON Schema of the tool's arguments, as compact JSON text
};

// Everything sent for one completion.
struct AICompletionRequest {
    QString system;
    std::vector<AIConversationItem> items; // the whole conversation so far, oldest first
    std::vector<AIToolDefinition> tools;   // may be empty
};

// One reply of the model.
struct AICompletionResponse {
    std::optional<QString> text;       // none when the reply carried none
    std::vector<AIToolCall> toolCalls; // in the reply's order
    std::optional<QString> stopReason; // the provider's stop or finish reason as it sent it
    // The oldest turns of the conversation that the request left out to
    // keep within its bound (see AIRequestFit).
    int turnsLeftOut = 0;
};
