/*
 * Supplies the default asynchronous read: `read` runs at once, blocking the caller, and its answer
 * is queued.
 */
#include "platform/keychain/SecretStore.h"

#include <QMetaObject>
#include <QObject>

void SecretStore::readAsync(const QString& account, QObject* receiver, LookupHandler done)
{
    QMetaObject::invokeMethod(
        receiver, [done = std::move(done), answer = read(account)] { done(answer); }, Qt::QueuedConnection);
}
