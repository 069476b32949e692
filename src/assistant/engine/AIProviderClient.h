#pragma once

// The one entry through which the assistant talks to a language-model
// service: it settles the key and the base address of a call and hands it to
// the wire dialect of the provider (Claude Messages for Claude, the
// OpenAI-compatible chat completions for OpenAI and custom servers). A
// stored key is read from the keyring without waiting for it: the request
// goes out once the keyring has answered. It keeps no state between calls.

#include "assistant/engine/AICall.h"
#include "assistant/engine/AIConversation.h"
#include "assistant/engine/AISettings.h"

#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class AIProviderClient {
public:
    using CompletionHandler = std::function<void(AIOutcome<AICompletionResponse>)>;
    using ModelsHandler = std::function<void(AIOutcome<AIModelList>)>;
    using TextHandler = std::function<void(AIOutcome<QString>)>;

    // Where a call goes and with which key.
    struct Target {
        AIProviderKind provider = AIProviderKind::claude;
        QString model;
        std::optional<QUrl> baseURL; // none: the address is invalid
        // None: the provider's stored key. A given key is used exactly as
        // given; an empty one is missing.
        std::optional<QString> apiKey;
    };

    explicit AIProviderClient(AISettings& settings) : m_settings(settings) {}

    // The provider, model and base address saved now, and the stored key.
    Target savedTarget() const;

    // One completion. Fails without a request with `missingAPIKey` or, when
    // the keyring gives no answer, `keyringUnanswered` (checked first),
    // `invalidBaseURL`, or `cleartextBaseURL` for a key that would go over
    // plain http to another computer.
    AICall complete(const AICompletionRequest& request, const Target& target, CompletionHandler done) const;
    AICall complete(const AICompletionRequest& request, CompletionHandler done) const
    {
        return complete(request, savedTarget(), std::move(done));
    }
    // Sends a fixed probe with the saved settings: the reply's trimmed text,
    // or "Connected." when it has none.
    AICall testConnection(TextHandler done) const;
    // The models the service offers (the target's model plays no part).
    AICall listModels(const Target& target, ModelsHandler done) const;

private:
    // Starts the call with the target's key, once it is known, unless it is
    // refused; the refusal then goes to `done` as every answer does.
    template <class T>
    AICall
    startWithKey(const Target& target, std::function<void(AIOutcome<T>)> done,
                 std::function<AICall(const QString& apiKey, std::function<void(AIOutcome<T>)> done)> start) const;

    AISettings& m_settings;
};
