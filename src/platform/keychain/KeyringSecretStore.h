#pragma once

// The user's keyring over the freedesktop Secret Service (through QtKeychain,
// never its plain-text fallback): one item per account under one service
// name. The keyring's jobs run, in order, on a thread the store keeps for
// them: a caller waits for an answer at most `wait`, and an asynchronous
// read does not wait at all and gets its answer at most `wait` later. A read
// finds nothing only when the keyring says the item is not there; a keyring
// that is missing, locked, waiting on an unlock prompt, failing or slower
// than `wait` gives no answer. Secrets are never logged.

#include "platform/keychain/SecretStore.h"

#include <chrono>

class KeyringSecretStore final : public SecretStore {
public:
    explicit KeyringSecretStore(QString service, std::chrono::milliseconds wait = std::chrono::seconds(2));

    const QString& service() const { return m_service; }

    SecretLookup read(const QString& account) override;
    void readAsync(const QString& account, QObject* receiver, LookupHandler done) override;
    void write(const QString& account, const QString& secret) override;
    void remove(const QString& account) override;

private:
    QString m_service;
    std::chrono::milliseconds m_wait;
};
