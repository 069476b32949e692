#pragma once

// Test support: a secret store in memory, for the tests where the keyring
// is not the point. It counts its items, so a test sees that a key replaced
// leaves one item.

#include "platform/keychain/SecretStore.h"

#include <QHash>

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
    void write(const QString& account, const QString& secret) override { items.insert(account, secret); }
    void remove(const QString& account) override { items.remove(account); }

    QHash<QString, QString> items;
    int reads = 0;
    // Reads give no answer, as from a keyring that is too slow.
    bool unanswered = false;
};
