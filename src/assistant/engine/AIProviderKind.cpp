/*
 * Holds the built-in defaults and model lists as fixed values chosen by provider. The first
 * suggested model of each provider is also its default, so the two functions need to be changed
 * together.
 */
#include "assistant/engine/AIProviderKind.h"

QString AIModelInfo::pickerLabel() const
{
    // The comparison is case-sensitive: "GPT-4o" with "gpt-4o" shows both, while "o4-mini" with
    // itself shows once.
    return displayName == id ? id : displayName + QStringLiteral(" \u00B7 ") + id;
}

namespace AIProvider {

QString defaultModel(AIProviderKind provider)
{
    // The custom provider shares OpenAI's default.
    return provider == AIProviderKind::claude ? QStringLiteral("claude-sonnet-5") : QStringLiteral("gpt-4o");
}

QString defaultBaseURL(AIProviderKind provider)
{
    switch (provider) {
    case AIProviderKind::claude:
        return QStringLiteral("https://api.anthropic.com");
    case AIProviderKind::openAI:
        return QStringLiteral("https://api.openai.com/v1");
    case AIProviderKind::custom:
        break;
    }
    // Custom leaves the switch to arrive here. Like the OpenAI root, this one includes "/v1"; the
    // Claude root does not.
    return QStringLiteral("http://localhost:11434/v1");
}

std::vector<AIModelInfo> suggestedModels(AIProviderKind provider)
{
    // Identifiers are read as Latin-1, so they should stay plain ASCII; names may hold UTF-8.
    const auto model = [](const char* id, const char* name) {
        return AIModelInfo{QLatin1String(id), QString::fromUtf8(name)};
    };
    switch (provider) {
    case AIProviderKind::claude:
        return {
            model("claude-sonnet-5", "Claude Sonnet 5"),   model("claude-opus-5", "Claude Opus 5"),
            model("claude-haiku-4-5", "Claude Haiku 4.5"), model("claude-sonnet-4-6", "Claude Sonnet 4.6"),
            model("claude-opus-4-6", "Claude Opus 4.6"),   model("claude-sonnet-4-5-20250929", "Claude Sonnet 4.5")};
    case AIProviderKind::openAI:
        return {model("gpt-4o", "GPT-4o"), model("gpt-4o-mini", "GPT-4o mini"), model("gpt-4.1", "GPT-4.1"),
                model("gpt-4.1-mini", "GPT-4.1 mini"), model("o4-mini", "o4-mini")};
    case AIProviderKind::custom:
        break;
    }
    return {model("gpt-4o", "gpt-4o"), model("llama3.2", "llama3.2")};
}

} // namespace AIProvider
