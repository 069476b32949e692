#include "assistant/engine/AIKeychain.h"

#include "platform/keychain/KeyringSecretStore.h"

AIKeychain& AIKeychain::standard()
{
    static KeyringSecretStore store{QLatin1String(service)};
    static AIKeychain keychain(store);
    return keychain;
}

SecretLookup AIKeychain::lookUpAPIKey(AIProviderKind provider) const
{
    SecretLookup key = m_store.read(rawValue(provider));
    if (key.secret() && key.secret()->isEmpty())
        return SecretLookup::missing();
    return key;
}

void AIKeychain::setAPIKey(const QString& key, AIProviderKind provider)
{
    const QString trimmed = key.trimmed();
    deleteAPIKey(provider);
    if (!trimmed.isEmpty())
        m_store.write(rawValue(provider), trimmed);
}

void AIKeychain::deleteAPIKey(AIProviderKind provider)
{
    m_store.remove(rawValue(provider));
}
