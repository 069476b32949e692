#pragma once

// A store of secrets by account name, such as the user's keyring. Reads and
// writes are synchronous for the caller; a store that cannot answer (no
// keyring, a locked one, an unlock prompt left open) reads as holding
// nothing, and a write it refuses simply leaves nothing stored.

#include <QString>

#include <optional>

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret stored for `account`, exactly as stored; none when there is
    // none, it is empty, or the store cannot be read.
    virtual std::optional<QString> read(const QString& account) = 0;
    // Stores `secret` for `account`, replacing what was there.
    virtual void write(const QString& account, const QString& secret) = 0;
    // Removes what is stored for `account`.
    virtual void remove(const QString& account) = 0;
};
