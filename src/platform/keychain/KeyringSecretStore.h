#pragma once

// The user's keyring over the freedesktop Secret Service (through QtKeychain,
// never its plain-text fallback): one item per account under one service
// name. The keyring's jobs run, in order, on a thread the store keeps for
// them: a caller of `read` waits for an answer at most `wait`, while writes,
// deletes and asynchronous reads do not wait at all and get their answer at
// most `wait` later. Until a write or delete is answered, reads of its
// account answer with what it asked for. A read finds nothing only when the
// keyring says the item is not there; a keyring that is missing, locked,
// waiting on an unlock prompt, failing or slower than `wait` gives no answer.
// Changes still running when the application quits are given up to the same
// `wait` to finish. Secrets are never logged.

#include "platform/keychain/SecretStore.h"

#include <chrono>
#include <memory>
#include <optional>

class KeyringSecretStore final : public SecretStore {
public:
    explicit KeyringSecretStore(QString service, std::chrono::milliseconds wait = std::chrono::seconds(2));

    const QString& service() const { return m_service; }

    SecretLookup read(const QString& account) override;
    void readAsync(const QString& account, QObject* receiver, LookupHandler done) override;
    void write(const QString& account, const QString& secret, QObject* receiver, ChangeHandler done) override;
    void remove(const QString& account, QObject* receiver, ChangeHandler done) override;

private:
    struct Changes;

    // Stores `secret`, or deletes the item when there is none.
    void change(const QString& account, std::optional<QString> secret, QObject* receiver, ChangeHandler done);

    QString m_service;
    std::chrono::milliseconds m_wait;
    // The changes not answered yet; shared with their answers, which may
    // come after the store has gone.
    std::shared_ptr<Changes> m_changes;
};
