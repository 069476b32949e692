#pragma once

// A store of secrets by account name, such as the user's keyring. Writes are
// synchronous for the caller; a read is either, and the interface thread
// reads without waiting. A read tells a secret that is not there from a
// store that gave no answer (no keyring, a locked one, an unlock prompt left
// open, a read that failed or took too long), so that a caller can say which;
// a write the store refuses simply leaves nothing stored.

#include <QString>

#include <functional>
#include <optional>

class QObject;

// What one read of a store found.
class SecretLookup {
public:
    enum class Outcome {
        found,      // the secret, not empty
        missing,    // nothing stored, or an empty secret
        unanswered, // the store failed or did not answer in time
    };

    static SecretLookup found(QString secret) { return SecretLookup(Outcome::found, std::move(secret)); }
    static SecretLookup missing() { return SecretLookup(Outcome::missing); }
    static SecretLookup unanswered() { return SecretLookup(Outcome::unanswered); }

    Outcome outcome() const { return m_outcome; }
    // The secret when one was found; none otherwise.
    const std::optional<QString>& secret() const { return m_secret; }

private:
    explicit SecretLookup(Outcome outcome, std::optional<QString> secret = std::nullopt)
        : m_outcome(outcome), m_secret(std::move(secret))
    {
    }

    Outcome m_outcome;
    std::optional<QString> m_secret;
};

class SecretStore {
public:
    using LookupHandler = std::function<void(SecretLookup)>;

    virtual ~SecretStore() = default;

    // The secret stored for `account`, exactly as stored.
    virtual SecretLookup read(const QString& account) = 0;
    // The same without waiting for it: `done` is called once with what
    // `read` would give, on the interface thread (where `receiver` lives)
    // after the caller has returned, unless `receiver` has gone by then. By
    // default the store is read at once and the answer handed on later.
    virtual void readAsync(const QString& account, QObject* receiver, LookupHandler done);
    // Stores `secret` for `account`, replacing what was there.
    virtual void write(const QString& account, const QString& secret) = 0;
    // Removes what is stored for `account`.
    virtual void remove(const QString& account) = 0;
};
