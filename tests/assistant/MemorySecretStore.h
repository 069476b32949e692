#pragma once

// Test support: a secret store in memory, for the tests where the keyring
// is not the point. It counts its items, so a test sees that a key replaced
// leaves one item, and it can answer reads and changes late, or changes not
// at all, as a slow keyring does.

#include "platform/keychain/SecretStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>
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
    // A change is seen by reads at once, as the keyring store's own are
    // until answered, and is answered `changeDelay` after the call; one that
    // fails changes nothing.
    void write(const QString& account, const QString& secret, QObject* receiver, ChangeHandler done) override
    {
        if (!changesFail)
            items.insert(account, secret);
        answerChange(receiver, std::move(done));
    }
    void remove(const QString& account, QObject* receiver, ChangeHandler done) override
    {
        if (!changesFail)
            items.remove(account);
        answerChange(receiver, std::move(done));
    }

    QHash<QString, QString> items;
    int reads = 0;
    // Reads give no answer, as from a keyring that is too slow.
    bool unanswered = false;
    std::chrono::milliseconds answerDelay{0};
    // Writes and deletes give no answer and change nothing.
    bool changesFail = false;
    std::chrono::milliseconds changeDelay{0};
    // Changes asked for and not answered yet.
    int pendingChanges = 0;

private:
    void answerChange(QObject* receiver, ChangeHandler done)
    {
        ++pendingChanges;
        const SecretChange outcome = changesFail ? SecretChange::unanswered : SecretChange::made;
        QTimer::singleShot(changeDelay, &m_answers,
                           [this, receiver = QPointer<QObject>(receiver), done = std::move(done), outcome] {
                               --pendingChanges;
                               if (receiver && done)
                                   done(outcome);
                           });
    }

    // Answers still to come go with the store.
    QObject m_answers;
};
