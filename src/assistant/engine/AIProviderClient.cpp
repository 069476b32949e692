#include "assistant/engine/AIProviderClient.h"

#include "assistant/engine/ClaudeClient.h"
#include "assistant/engine/OpenAIClient.h"

#include <QCoreApplication>

namespace {

// Hands a refusal to `done` the way every answer arrives: later, unless the
// call was cancelled by then.
template <class T>
AICall refused(const AIProviderError& error, std::function<void(AIOutcome<T>)> done)
{
    AICall call = AICall::pending();
    AICall::deliverLater(call.state(), [error, done = std::move(done)] { done(error); });
    return call;
}

} // namespace

AIProviderClient::Target AIProviderClient::savedTarget() const
{
    return Target{m_settings.provider(), m_settings.model(), m_settings.parsedBaseURL(), std::nullopt};
}

std::optional<AIProviderError> AIProviderClient::refusal(const Target& target, QString& apiKey) const
{
    if (target.apiKey && target.apiKey->isEmpty())
        return AIProviderError::missingAPIKey();
    const SecretLookup stored =
        target.apiKey ? SecretLookup::found(*target.apiKey) : m_settings.keychain().lookUpAPIKey(target.provider);
    const std::optional<QString>& key = stored.secret();
    if (!key)
        return AIProviderError::forKeyLookup(stored);
    if (!target.baseURL)
        return AIProviderError::invalidBaseURL();
    if (AISettings::isCleartextToAnotherHost(*target.baseURL))
        return AIProviderError::cleartextBaseURL();
    apiKey = *key;
    return std::nullopt;
}

AICall AIProviderClient::complete(const AICompletionRequest& request, const Target& target,
                                  CompletionHandler done) const
{
    QString apiKey;
    if (const std::optional<AIProviderError> error = refusal(target, apiKey))
        return refused(*error, std::move(done));
    if (target.provider == AIProviderKind::claude)
        return ClaudeClient::complete(request, target.model, *target.baseURL, apiKey, std::move(done));
    return OpenAIClient::complete(request, target.model, *target.baseURL, apiKey, std::move(done));
}

AICall AIProviderClient::testConnection(TextHandler done) const
{
    const AICompletionRequest probe{
        QStringLiteral("Reply with exactly: ok"), {AIConversationItem::user(QStringLiteral("ping"))}, {}};
    return complete(probe, [done = std::move(done)](AIOutcome<AICompletionResponse> reply) {
        if (!reply.ok()) {
            done(reply.error());
            return;
        }
        const QString text = reply.value().text.value_or(QString()).trimmed();
        done(text.isEmpty() ? QCoreApplication::translate("AIProviderClient", "Connected.") : text);
    });
}

AICall AIProviderClient::listModels(const Target& target, ModelsHandler done) const
{
    QString apiKey;
    if (const std::optional<AIProviderError> error = refusal(target, apiKey))
        return refused(*error, std::move(done));
    if (target.provider == AIProviderKind::claude)
        return ClaudeClient::listModels(*target.baseURL, apiKey, std::move(done));
    return OpenAIClient::listModels(*target.baseURL, apiKey, std::move(done));
}
