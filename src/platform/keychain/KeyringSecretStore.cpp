#include "platform/keychain/KeyringSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>

namespace {

using Completion = std::function<void(SecretLookup)>;

QThread* keyringThread = nullptr;

void stopKeyringThread()
{
    if (!keyringThread)
        return;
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

KeyringSecretStore::KeyringSecretStore(QString service, std::chrono::milliseconds wait)
    : m_service(std::move(service)), m_wait(wait)
{
}

SecretLookup KeyringSecretStore::read(const QString& account)
{
    return awaitJob(m_wait, [service = m_service, account](Completion done) { startRead(service, account, done); });
}

void KeyringSecretStore::readAsync(const QString& account, QObject* receiver, LookupHandler done)
{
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

void KeyringSecretStore::write(const QString& account, const QString& secret)
{
    awaitJob(m_wait, [service = m_service, account, secret](Completion done) {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(account);
        job->setTextData(secret);
        runJob(job, done);
    });
}

void KeyringSecretStore::remove(const QString& account)
{
    awaitJob(m_wait, [service = m_service, account](Completion done) {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(account);
        runJob(job, done);
    });
}
