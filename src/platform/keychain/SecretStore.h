#pragma once

// A store of secrets by account name, such as the user's keyring. Writes and
// deletes never wait: the store answers later, once, whether the change was
// made or the store gave no answer; a read is either, and the interface
// thread reads without waiting. Changes and reads are taken in the order they
// were asked for, so a read asked after a write sees what was written. A read
// tells a secret that is not there from a store that gave no answer (no
// keyring, a locked one, an unlock prompt left open, a read that failed or
// took too long), so that a caller can say which.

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

// What became of one write or delete.
enum class SecretChange {
    made,       // stored, or deleted (also when there was nothing to delete)
    unanswered, // the store failed or did not answer in time
};

class SecretStore {
public:
    using LookupHandler = std::function<void(SecretLookup)>;
    using ChangeHandler = std::function<void(SecretChange)>;

    virtual ~SecretStore() = default;

    // The secret stored for `account`, exactly as stored.
    virtual SecretLookup read(const QString& account) = 0;
    // The same without waiting for it: `done` is called once with what
    // `read` would give, on the interface thread (where `receiver` lives)
    // after the caller has returned, unless `receiver` has gone by then. By
    // default the store is read at once and the answer handed on later.
    virtual void readAsync(const QString& account, QObject* receiver, LookupHandler done);
    // Stores `secret` for `account` in place of what was there, without
    // waiting: `done` is called once with the outcome, on the interface
    // thread after the caller has returned, unless `receiver` has gone by
    // then (with no receiver, nobody is told). A write the store refuses
    // leaves what was there.
    virtual void write(const QString& account, const QString& secret, QObject* receiver, ChangeHandler done) = 0;
    // Removes what is stored for `account`, the same way.
    virtual void remove(const QString& account, QObject* receiver, ChangeHandler done) = 0;
};
