#include "app/SingleInstance.h"

#include "document/AutosaveService.h"
#include "platform/file/PrivateFolder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace {

// A handed-over list is small; anything longer is not from us.
constexpr qint64 maximumMessageBytes = 1 << 20;

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::runtimeDirectory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime) + QStringLiteral("/quillmoor");
    return QDir::tempPath() + QStringLiteral("/quillmoor-") + QString::number(::getuid());
}

QString SingleInstance::lockPath()
{
    return AutosaveService::supportDirectory() + QStringLiteral("/instance.lock");
}

QString SingleInstance::socketPath()
{
    return runtimeDirectory() + QStringLiteral("/instance.socket");
}

SingleInstance::Role SingleInstance::acquire()
{
    if (const auto failure = files::ensurePrivateFolder(AutosaveService::supportDirectory())) {
        m_failure = *failure;
        return Role::failed;
    }
    if (const auto failure = files::ensurePrivateFolder(runtimeDirectory())) {
        m_failure = *failure;
        return Role::failed;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Stale only when its process is gone, however old it is.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        const QLockFile::LockError error = m_lock->error();
        m_lock.reset();
        if (error == QLockFile::LockFailedError)
            return Role::secondary;
        m_failure = QStringLiteral("the instance lock %1 cannot be made").arg(lockPath());
        return Role::failed;
    }
    // Only the holder of the lock gets here, so a socket file left behind
    // is a crashed run's.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        m_failure = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        m_lock->unlock();
        m_lock.reset();
        return Role::failed;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return Role::primary;
}

void SingleInstance::readConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > maximumMessageBytes) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QJsonDocument message = QJsonDocument::fromJson(socket->readLine().trimmed());
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            if (!message.isArray())
                return;
            QStringList files;
            for (const QJsonValue& value : message.array()) {
                if (value.isString() && QDir::isAbsolutePath(value.toString()))
                    files.append(value.toString());
            }
            Q_EMIT filesReceived(files);
        });
    }
}

bool SingleInstance::sendToPrimary(const QStringList& files, int timeoutMilliseconds)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    QJsonArray list;
    for (const QString& file : files)
        list.append(QDir(file).isAbsolute() ? file : QDir::current().absoluteFilePath(file));
    socket.write(QJsonDocument(list).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMilliseconds))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

void SingleInstance::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}
