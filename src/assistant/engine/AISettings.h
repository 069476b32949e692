#pragma once

// The assistant's configuration: the provider, model and API base address
// the user chose (user settings "ai.provider", "ai.model", "ai.baseURL",
// read afresh on every access) and the provider's key in the key store.

#include "assistant/engine/AIKeychain.h"
#include "assistant/engine/AIProviderKind.h"

#include <QString>
#include <QUrl>

#include <optional>

class AISettings {
public:
    explicit AISettings(AIKeychain& keychain) : m_keychain(keychain) {}
    // Over the user's settings and keyring.
    static AISettings& standard();

    AIKeychain& keychain() const { return m_keychain; }

    // Claude when nothing, or nothing known, is stored.
    AIProviderKind provider() const;
    // Stores the provider, then moves a model that was a built-in default (or
    // none) to the new provider's default; any other model stays.
    void setProvider(AIProviderKind provider);
    // The stored model; the provider's default when none, an empty one or the
    // retired Claude default is stored.
    QString model() const;
    void setModel(const QString& model);
    // The stored address as typed; the provider's default when none is stored.
    QString baseURL() const;
    void setBaseURL(const QString& baseURL);

    // The address requests go to: the typed one for the custom provider, the
    // built-in root for the others. None when it is not a plain http or https
    // address (see `parseBaseURL`), or when it is plain http to another
    // computer while a key is stored for the provider: a key never crosses
    // the network in the clear.
    std::optional<QUrl> resolvedBaseURL() const;
    // The same address without the rule about keys and plain http, which
    // the client applies itself so that it can say why it refuses.
    std::optional<QUrl> parsedBaseURL() const;

    // Whether a key is stored for the current provider (false when the
    // keyring gives no answer).
    bool hasAPIKey() const;
    // The current provider's key as the keyring has it.
    SecretLookup lookUpAPIKey() const { return m_keychain.lookUpAPIKey(provider()); }
    // "<provider name> · <model>".
    QString statusLabel() const;

    // An http or https address with a host, without user name, password,
    // query or fragment, trimmed of white space and line breaks first.
    static std::optional<QUrl> parseBaseURL(const QString& text);
    // Whether the address names this computer (localhost, 127.0.0.0/8, ::1).
    static bool isLoopback(const QUrl& url);
    // Plain http to any other computer.
    static bool isCleartextToAnotherHost(const QUrl& url);

private:
    AIKeychain& m_keychain;
};
