#pragma once

// The assistant's API keys, one per provider, kept in a secret store (the
// user's keyring, under the service "com.quorvale.quillmoor.ai" with the
// provider's raw value as account). A key is never logged or shown, and
// errors never name one.

#include "assistant/engine/AIProviderKind.h"
#include "platform/keychain/SecretStore.h"

#include <optional>

class AIKeychain {
public:
    static constexpr const char* service = "com.quorvale.quillmoor.ai";

    explicit AIKeychain(SecretStore& store) : m_store(store) {}
    // The keys in the user's keyring.
    static AIKeychain& standard();

    // The provider's key as stored: found, missing (none stored, or an empty
    // one), or no answer from the keyring (it failed or was too slow).
    SecretLookup lookUpAPIKey(AIProviderKind provider) const;
    // The same without waiting for the keyring: `done` gets the answer later,
    // on the interface thread, unless `receiver` has gone by then.
    void lookUpAPIKeyAsync(AIProviderKind provider, QObject* receiver, SecretStore::LookupHandler done) const;
    // The key when one was found; none when it is missing or the keyring gave
    // no answer.
    std::optional<QString> apiKey(AIProviderKind provider) const { return lookUpAPIKey(provider).secret(); }
    // Stores the key trimmed of white space and line breaks in place of the
    // provider's key; a blank key only removes the stored one. Neither waits
    // for the keyring: `done` hears later, on the interface thread, whether
    // the change was made or the keyring gave no answer, unless `receiver`
    // has gone by then. A lookup asked for afterwards sees the change.
    void setAPIKey(const QString& key, AIProviderKind provider, QObject* receiver = nullptr,
                   SecretStore::ChangeHandler done = {});
    void deleteAPIKey(AIProviderKind provider, QObject* receiver = nullptr, SecretStore::ChangeHandler done = {});

private:
    SecretStore& m_store;
};
