#include "platform/keychain/KeyringSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

namespace {

using Completion = std::function<void(SecretLookup)>;

QThread* keyringThread = nullptr;

// How long quitting waits for the writes and deletes still running.
constexpr std::chrono::seconds changesFinishAtQuit{2};

// The writes and deletes handed to the keyring thread and not finished
// there yet, counted across threads.
struct RunningChanges {
    std::mutex mutex;
    std::condition_variable finished;
    int count = 0;

    void add()
    {
        const std::lock_guard lock(mutex);
        ++count;
    }
    void done()
    {
        {
            const std::lock_guard lock(mutex);
            --count;
        }
        finished.notify_all();
    }
};

RunningChanges& runningChanges()
{
    static RunningChanges changes;
    return changes;
}

void stopKeyringThread()
{
    if (!keyringThread)
        return;
    // A key saved just before quitting is kept: the changes under way finish
    // first, unless the keyring takes too long.
    {
        RunningChanges& changes = runningChanges();
        std::unique_lock lock(changes.mutex);
        changes.finished.wait_for(lock, changesFinishAtQuit, [&changes] { return changes.count == 0; });
    }
    keyringThread->quit();
    keyringThread->wait();
}

// The one thread on which every keyring job of the process runs: the
// keychain library queues all jobs in one executor, which has to stay on one
// thread. Made on first use; it stops when the application object goes.
QObject* keyringWorker()
{
    static QObject* const worker = [] {
        keyringThread = new QThread;
        keyringThread->setObjectName(QStringLiteral("keyring"));
        auto* object = new QObject;
        object->moveToThread(keyringThread);
        keyringThread->start();
        if (QCoreApplication::instance())
            qAddPostRoutine(stopKeyringThread);
        return object;
    }();
    return worker;
}

// Starts a job on the keyring thread and waits for its answer at most
// `wait`; a job that answers later is left to finish on its own.
SecretLookup awaitJob(std::chrono::milliseconds wait, std::function<void(Completion)> start)
{
    auto promise = std::make_shared<std::promise<SecretLookup>>();
    std::future<SecretLookup> answer = promise->get_future();
    QMetaObject::invokeMethod(
        keyringWorker(),
        [promise, start = std::move(start)] {
            start([promise](SecretLookup result) { promise->set_value(std::move(result)); });
        },
        Qt::QueuedConnection);
    if (answer.wait_for(wait) != std::future_status::ready)
        return SecretLookup::unanswered();
    return answer.get();
}

// Runs `job` (made on the keyring thread) and completes with what `answer`
// makes of it once it finished without error; an item the keyring does not
// hold is missing, any other failure no answer.
void runJob(QKeychain::Job* job, const Completion& done,
            const std::function<SecretLookup(QKeychain::Job&)>& answer = {})
{
    job->setAutoDelete(true);
    // Never the library's plain-text settings file: without a keyring there is no key.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done, answer](QKeychain::Job* finished) {
        if (finished->error() == QKeychain::EntryNotFound) {
            done(SecretLookup::missing());
            return;
        }
        if (finished->error() != QKeychain::NoError) {
            done(SecretLookup::unanswered());
            return;
        }
        done(answer ? answer(*finished) : SecretLookup::missing());
    });
    job->start();
}

// Starts a read of `account`'s item; `done` runs on the keyring thread.
void startRead(const QString& service, const QString& account, const Completion& done)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    runJob(job, done, [](QKeychain::Job& finished) {
        const QByteArray data = static_cast<QKeychain::ReadPasswordJob&>(finished).binaryData();
        // Stored bytes that are not UTF-8 are no key.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(data);
        if (decoder.hasError() || text.isEmpty())
            return SecretLookup::missing();
        return SecretLookup::found(std::move(text));
    });
}

} // namespace

// The latest change asked for each account, until it is answered: what a
// read of the account gives meanwhile. Kept on the interface thread.
struct KeyringSecretStore::Changes {
    struct Change {
        quint64 id;
        std::optional<QString> secret; // none for a delete
    };

    std::optional<SecretLookup> pendingFor(const QString& account) const
    {
        const auto found = latest.constFind(account);
        if (found == latest.constEnd())
            return std::nullopt;
        return found->secret && !found->secret->isEmpty() ? SecretLookup::found(*found->secret)
                                                          : SecretLookup::missing();
    }

    QHash<QString, Change> latest;
    quint64 lastID = 0;
};

KeyringSecretStore::KeyringSecretStore(QString service, std::chrono::milliseconds wait)
    : m_service(std::move(service)), m_wait(wait), m_changes(std::make_shared<Changes>())
{
}

SecretLookup KeyringSecretStore::read(const QString& account)
{
    if (std::optional<SecretLookup> pending = m_changes->pendingFor(account))
        return std::move(*pending);
    return awaitJob(m_wait, [service = m_service, account](Completion done) { startRead(service, account, done); });
}

void KeyringSecretStore::readAsync(const QString& account, QObject* receiver, LookupHandler done)
{
    // The keyring would take this read after the change, and give what the
    // change stores.
    if (std::optional<SecretLookup> pending = m_changes->pendingFor(account)) {
        QTimer::singleShot(0, receiver, [done = std::move(done), lookup = std::move(*pending)] { done(lookup); });
        return;
    }
    // The one answer, kept on the receiver's thread: the keyring's, or none
    // once `m_wait` has passed. Only the time-out owns it, so what the
    // keyring thread holds is a weak reference.
    struct Pending {
        LookupHandler done;
        bool answered = false;
    };
    const auto pending = std::make_shared<Pending>(Pending{std::move(done)});
    const auto answer = [](const std::shared_ptr<Pending>& waiting, SecretLookup lookup) {
        if (waiting->answered)
            return;
        waiting->answered = true;
        waiting->done(std::move(lookup));
    };
    QTimer::singleShot(m_wait, receiver, [pending, answer] { answer(pending, SecretLookup::unanswered()); });
    const QPointer<QObject> target(receiver);
    QMetaObject::invokeMethod(
        keyringWorker(),
        [service = m_service, account, target, weak = std::weak_ptr<Pending>(pending), answer] {
            startRead(service, account, [target, weak, answer](SecretLookup lookup) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [target, weak, answer, lookup = std::move(lookup)] {
                        if (const std::shared_ptr<Pending> waiting = weak.lock(); waiting && target)
                            answer(waiting, lookup);
                    },
                    Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
}

void KeyringSecretStore::write(const QString& account, const QString& secret, QObject* receiver, ChangeHandler done)
{
    change(account, secret, receiver, std::move(done));
}

void KeyringSecretStore::remove(const QString& account, QObject* receiver, ChangeHandler done)
{
    change(account, std::nullopt, receiver, std::move(done));
}

void KeyringSecretStore::change(const QString& account, std::optional<QString> secret, QObject* receiver,
                                ChangeHandler done)
{
    const quint64 id = ++m_changes->lastID;
    m_changes->latest.insert(account, Changes::Change{id, secret});
    // The one answer, as for an asynchronous read; with it the account is
    // read from the keyring again, unless a later change waits.
    struct Pending {
        ChangeHandler done;
        QPointer<QObject> receiver;
        bool answered = false;
    };
    const auto pending = std::make_shared<Pending>(Pending{std::move(done), receiver});
    const auto answer = [changes = std::weak_ptr<Changes>(m_changes), account, id](
                            const std::shared_ptr<Pending>& waiting, SecretChange outcome) {
        if (waiting->answered)
            return;
        waiting->answered = true;
        if (const std::shared_ptr<Changes> alive = changes.lock()) {
            const auto latest = alive->latest.find(account);
            if (latest != alive->latest.end() && latest->id == id)
                alive->latest.erase(latest);
        }
        if (waiting->receiver && waiting->done)
            waiting->done(outcome);
    };
    // Kept by the application object, not the receiver: the change ends
    // for the store whether or not anyone still listens.
    QTimer::singleShot(m_wait, QCoreApplication::instance(),
                       [pending, answer] { answer(pending, SecretChange::unanswered); });
    runningChanges().add();
    QMetaObject::invokeMethod(
        keyringWorker(),
        [service = m_service, account, secret = std::move(secret), weak = std::weak_ptr<Pending>(pending), answer] {
            const Completion finished = [weak, answer](const SecretLookup& result) {
                const SecretChange outcome = result.outcome() == SecretLookup::Outcome::unanswered
                                               ? SecretChange::unanswered
                                               : SecretChange::made;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [weak, answer, outcome] {
                        if (const std::shared_ptr<Pending> waiting = weak.lock())
                            answer(waiting, outcome);
                    },
                    Qt::QueuedConnection);
                runningChanges().done();
            };
            if (secret) {
                // Writing replaces the item: the keyring holds the old key or
                // the new one at every moment, never none.
                auto* job = new QKeychain::WritePasswordJob(service);
                job->setKey(account);
                job->setTextData(*secret);
                runJob(job, finished);
            } else {
                auto* job = new QKeychain::DeletePasswordJob(service);
                job->setKey(account);
                runJob(job, finished);
            }
        },
        Qt::QueuedConnection);
}
