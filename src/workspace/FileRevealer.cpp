/*
 * Runs the installed revealer if there is one, otherwise asks the file manager over D-Bus and,
 * without a proper reply, opens the folder with xdg-open. The D-Bus call blocks, while the opener
 * runs on as a QProcess after the function has returned. A failure may therefore be reported
 * before reveal() returns or later from the event loop.
 */
#include "workspace/FileRevealer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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
    // A timeout after 2000 ms or a missing service comes back as an error message and counts as
    // not shown.
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Opens `folder` once with the desktop's opener, its output discarded; a
// failure to start or an unsuccessful end is told to `unavailable`.
void openFolderQuietly(const QString& folder, const QString& filePath, const FileRevealer::Unavailable& unavailable)
{
    // Captures copies, because the process handlers that call it run after the parameters are
    // gone.
    const auto tell = [unavailable, filePath] {
        if (unavailable)
            unavailable(FileRevealer::unavailableMessage(filePath));
    };
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        tell();
        return;
    }
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({folder});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, tell](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             tell();
                         process->deleteLater();
                     });
    // A process that failed to start does not emit finished, so this handler has to report and
    // free it. After a crash finished does follow and does both; the early return keeps the
    // message from being told twice.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, tell](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        tell();
        process->deleteLater();
    });
    // Started after the connections, since a failure to start may be signalled from within
    // start().
    process->start();
}

} // namespace

QString FileRevealer::unavailableMessage(const QString& filePath)
{
    return QCoreApplication::translate("FileRevealer", "No file manager could be opened. The file is at %1")
        .arg(filePath);
}

void FileRevealer::revealInFileManager(const QString& filePath, const Unavailable& unavailable)
{
    revealInFileManager(filePath, QDBusConnection::sessionBus(), unavailable);
}

void FileRevealer::revealInFileManager(const QString& filePath, const QDBusConnection& bus,
                                       const Unavailable& unavailable)
{
    const QFileInfo info(filePath);
    if (showItemsOverDBus(QUrl::fromLocalFile(info.absoluteFilePath()), bus))
        return;
    // For "/media/shots/clip.mov" the opener gets "/media/shots", while the message names the file
    // itself.
    openFolderQuietly(info.absolutePath(), info.absoluteFilePath(), unavailable);
}

void FileRevealer::reveal(const QString& filePath, const Unavailable& unavailable)
{
    if (const Reveal& revealer = installedRevealer())
        revealer(filePath, unavailable);
    else
        revealInFileManager(filePath, unavailable);
}

void FileRevealer::setRevealer(Reveal revealer)
{
    installedRevealer() = std::move(revealer);
}
