#include "app/SingleInstance.h"

#include "document/AutosaveService.h"
#include "platform/file/FileError.h"
#include "platform/file/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A handed-over list is small; anything longer is not from us.
constexpr qint64 maximumMessageBytes = 1 << 20;

// Where the primary notes the fresh runtime folder it had to make.
QString runtimeNotePath()
{
    return AutosaveService::supportDirectory() + QStringLiteral("/runtime-folder");
}

// Whether `path` is, itself and not through a link, a folder of this user's
// that nobody else may enter.
bool isOwnPrivateFolder(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The runtime folder in use: the usual one when it is this user's alone,
// else the fresh one an instance made and noted, while that is.
QString runtimeDirectoryInUse()
{
    const QString usual = SingleInstance::runtimeDirectory();
    if (isOwnPrivateFolder(usual))
        return usual;
    try {
        const files::BoundedRead note = files::readRegularFile(runtimeNotePath(), 4096);
        const QString noted = QFile::decodeName(note.content);
        if (note.status == files::BoundedRead::Status::read && QDir::isAbsolutePath(noted)
            && isOwnPrivateFolder(noted))
            return noted;
    } catch (const FileError&) {
    }
    return usual;
}

// Makes the runtime folder of a primary instance: the usual one, or, when
// its name in the shared temporary folder cannot be used, a fresh one, noted
// for later launches. The reason there is none, or nothing when there is.
std::optional<QString> makeRuntimeDirectory()
{
    const QString usual = SingleInstance::runtimeDirectory();
    const std::optional<QString> failure = files::ensurePrivateFolder(usual);
    if (!failure) {
        QFile::remove(runtimeNotePath());
        return std::nullopt;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return failure; // the user's own runtime folder: nobody else's doing
    // The fresh folder of an earlier run serves again while it is still ours alone.
    if (runtimeDirectoryInUse() != usual)
        return std::nullopt;
    try {
        const QString fresh = files::makeFreshPrivateFolder(usual + QLatin1Char('-'));
        files::writePrivateFile(runtimeNotePath(), QFile::encodeName(fresh));
        return std::nullopt;
    } catch (const FileError& error) {
        return *failure + QLatin1Char(' ') + error.description();
    }
}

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
    return runtimeDirectoryInUse() + QStringLiteral("/instance.socket");
}

SingleInstance::Role SingleInstance::acquire()
{
    if (const auto failure = files::ensurePrivateFolder(AutosaveService::supportDirectory())) {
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
    // Only the holder of the lock makes the runtime folder (and notes a
    // fresh one), so a later launch never disturbs the running one's.
    if (const auto failure = makeRuntimeDirectory()) {
        m_failure = *failure;
        m_lock->unlock();
        m_lock.reset();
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
    // Only a socket in a folder of this user's alone is the running instance's.
    const QString path = socketPath();
    if (!isOwnPrivateFolder(QFileInfo(path).path()))
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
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
