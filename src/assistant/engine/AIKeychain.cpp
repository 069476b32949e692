/*
 * Serves each provider's key from the secret store it was built with, using the provider's raw
 * value as account. Both the blocking and the asynchronous lookup pass the answer through keyOf,
 * so they agree on what counts as a key, and setAPIKey ends in either a write or a removal.
 */
#include "assistant/engine/AIKeychain.h"

#include "platform/keychain/KeyringSecretStore.h"

AIKeychain& AIKeychain::standard()
{
    // The store comes first because the keychain keeps only a reference to it; statics are
    // destroyed in reverse order, so the store outlives the keychain.
    static KeyringSecretStore store{QLatin1String(service)};
    static AIKeychain keychain(store);
    return keychain;
}

namespace {

// An empty stored key is none.
SecretLookup keyOf(SecretLookup stored)
{
    if (stored.secret() && stored.secret()->isEmpty())
        return SecretLookup::missing();
    return stored;
}

} // namespace

SecretLookup AIKeychain::lookUpAPIKey(AIProviderKind provider) const
{
    return keyOf(m_store.read(rawValue(provider)));
}

void AIKeychain::lookUpAPIKeyAsync(AIProviderKind provider, QObject* receiver, SecretStore::LookupHandler done) const
{
    m_store.readAsync(rawValue(provider), receiver,
                      [done = std::move(done)](SecretLookup stored) { done(keyOf(std::move(stored))); });
}

void AIKeychain::setAPIKey(const QString& key, AIProviderKind provider, QObject* receiver,
                           SecretStore::ChangeHandler done)
{
    const QString trimmed = key.trimmed();
    // A write replaces the stored key in one step, so that no moment leaves
    // the provider without one.
    if (trimmed.isEmpty())
        deleteAPIKey(provider, receiver, std::move(done));
    else
        m_store.write(rawValue(provider), trimmed, receiver, std::move(done));
}

void AIKeychain::deleteAPIKey(AIProviderKind provider, QObject* receiver, SecretStore::ChangeHandler done)
{
    m_store.remove(rawValue(provider), receiver, std::move(done));
}
