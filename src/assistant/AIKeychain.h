#pragma once

// The assistant's API keys, one per provider, kept in a secret store (the
// user's keyring, under the service "com.quorvale.quillmoor.ai" with the
// provider's raw value as account). A key is never logged or shown, and
// errors never name one.

#include "assistant/AIProviderKind.h"
#include "platform/keychain/SecretStore.h"

#include <optional>

class AIKeychain {
public:
    static constexpr const char* service = "com.quorvale.quillmoor.ai";

    explicit AIKeychain(SecretStore& store) : m_store(store) {}
    // The keys in the user's keyring.
    static AIKeychain& standard();

    // The provider's key as stored; none when there is none or it is empty,
    // and when the keyring cannot be read in time.
    std::optional<QString> apiKey(AIProviderKind provider) const;
    // Stores the key trimmed of white space and line breaks in place of the
    // provider's key; a blank key only removes the stored one.
    void setAPIKey(const QString& key, AIProviderKind provider);
    void deleteAPIKey(AIProviderKind provider);

private:
    SecretStore& m_store;
};
