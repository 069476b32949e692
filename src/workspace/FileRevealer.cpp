#include "workspace/FileRevealer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

FileRevealer::Reveal& installedRevealer()
{
    static FileRevealer::Reveal revealer;
    return revealer;
}

bool showItemsOverDBus(const QUrl& file, const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    // Short: the caller is the GUI thread, and a missing file manager must
    // not hold it up.
    const QDBusMessage reply = QDBusConnection(bus).call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

void FileRevealer::revealInFileManager(const QString& filePath)
{
    revealInFileManager(filePath, QDBusConnection::sessionBus());
}

void FileRevealer::revealInFileManager(const QString& filePath, const QDBusConnection& bus)
{
    const QFileInfo info(filePath);
    if (showItemsOverDBus(QUrl::fromLocalFile(info.absoluteFilePath()), bus))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

void FileRevealer::reveal(const QString& filePath)
{
    if (const Reveal& revealer = installedRevealer())
        revealer(filePath);
    else
        revealInFileManager(filePath);
}

void FileRevealer::setRevealer(Reveal revealer)
{
    installedRevealer() = std::move(revealer);
}
