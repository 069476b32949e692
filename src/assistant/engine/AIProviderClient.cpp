/*
 * Sends a request to the client of the target's provider once a key is at hand and the target has
 * passed its checks. Completions and model lists both go through startWithKey, which takes the key
 * from the target or looks it up in the keychain, and calls the provider's client only if refusal
 * finds nothing wrong. The caller gets an AICall at once, and errors reach the same handler as
 * answers.
 */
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

// The error that refuses a call to `target` with `key`, if any.
std::optional<AIProviderError> refusal(const AIProviderClient::Target& target, const SecretLookup& key)
{
    // The order decides which error is reported: with neither a key nor a valid address, the one
    // about the key wins. No error means that both the secret and the base URL are set, which the
    // code that starts the clients relies on when it dereferences them.
    if (!key.secret())
        return AIProviderError::forKeyLookup(key);
    if (!target.baseURL)
        return AIProviderError::invalidBaseURL();
    if (AISettings::isCleartextToAnotherHost(*target.baseURL))
        return AIProviderError::cleartextBaseURL();
    return std::nullopt;
}

} // namespace

AIProviderClient::Target AIProviderClient::savedTarget() const
{
    // The key is left unset, which makes startWithKey look up the stored one.
    return Target{m_settings.provider(), m_settings.model(), m_settings.parsedBaseURL(), std::nullopt};
}

template <class T>
AICall AIProviderClient::startWithKey(
    const Target& target, std::function<void(AIOutcome<T>)> done,
    std::function<AICall(const QString& apiKey, std::function<void(AIOutcome<T>)> done)> start) const
{
    if (target.apiKey) {
        // A key that is set but empty counts as missing; it does not fall back on the stored key.
        const SecretLookup given =
            target.apiKey->isEmpty() ? SecretLookup::missing() : SecretLookup::found(*target.apiKey);
        if (const std::optional<AIProviderError> error = refusal(target, given))
            return refused(*error, std::move(done));
        return start(*target.apiKey, std::move(done));
    }
    AICall call = AICall::pending();
    m_settings.keychain().lookUpAPIKeyAsync(
        target.provider, QCoreApplication::instance(),
        [state = std::weak_ptr<AICall::State>(call.state()), target, done = std::move(done),
         start = std::move(start)](SecretLookup stored) {
            // A call that was dropped or cancelled during the lookup ends here: no request starts
            // and `done` is not run.
            if (const std::shared_ptr<AICall::State> alive = state.lock(); !alive || alive->cancelled)
                return;
            if (const std::optional<AIProviderError> error = refusal(target, stored)) {
                done(*error);
                return;
            }
            // The caller holds only the call returned earlier, so the client's new call is tied to
            // that state.
            AICall::continueAs(state, start(*stored.secret(), done));
        });
    return call;
}

AICall AIProviderClient::complete(const AICompletionRequest& request, const Target& target,
                                  CompletionHandler done) const
{
    return startWithKey<AICompletionResponse>(
        target, std::move(done), [request, target](const QString& apiKey, CompletionHandler answer) {
            if (target.provider == AIProviderKind::claude)
                return ClaudeClient::complete(request, target.model, *target.baseURL, apiKey, std::move(answer));
            return OpenAIClient::complete(request, target.model, *target.baseURL, apiKey, std::move(answer));
        });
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
        // A reply without text, or with white space only, still proves the connection and is shown
        // as "Connected."
        const QString text = reply.value().text.value_or(QString()).trimmed();
        done(text.isEmpty() ? QCoreApplication::translate("AIProviderClient", "Connected.") : text);
    });
}

AICall AIProviderClient::listModels(const Target& target, ModelsHandler done) const
{
    // The target's model plays no part here, so a list can be fetched before one is chosen.
    return startWithKey<AIModelList>(target, std::move(done), [target](const QString& apiKey, ModelsHandler answer) {
        if (target.provider == AIProviderKind::claude)
            return ClaudeClient::listModels(*target.baseURL, apiKey, std::move(answer));
        return OpenAIClient::listModels(*target.baseURL, apiKey, std::move(answer));
    });
}
