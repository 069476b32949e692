#pragma once

// Test support: a secret store in memory, for the tests where the keyring
// is not the point. It counts its items, so a test sees that a key replaced
// leaves one item, and it can answer reads late, as a slow keyring does.

#include "platform/keychain/SecretStore.h"

#include <QHash>
#include <QTimer>

#include <chrono>

class MemorySecretStore final : public SecretStore {
public:
    SecretLookup read(const QString& account) override
    {
        ++reads;
        if (unanswered)
            return SecretLookup::unanswered();
        const auto found = items.constFind(account);
        if (found == items.constEnd() || found->isEmpty())
            return SecretLookup::missing();
        return SecretLookup::found(*found);
    }
    // Answers `answerDelay` after the call, with what the store held when it
    // was asked.
    void readAsync(const QString& account, QObject* receiver, LookupHandler done) override
    {
        QTimer::singleShot(answerDelay, receiver, [done = std::move(done), answer = read(account)] { done(answer); });
    }
    void write(const QString& account, const QString& secret) override { items.insert(account, secret); }
    void remove(const QString& account) override { items.remove(account); }

    QHash<QString, QString> items;
    int reads = 0;
    // Reads give no answer, as from a keyring that is too slow.
    bool unanswered = false;
    std::chrono::milliseconds answerDelay{0};
};
