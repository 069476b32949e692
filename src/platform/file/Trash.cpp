#include "platform/file/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace files {

namespace {

// Whether the user's own Trash folder is there (made now if need be). Qt
// falls back to it when a file's volume has no Trash of its own, and when it
// cannot make it either, it moves the file into "files" under the working
// folder and reports success. So the move is only asked for when that last
// resort exists.
bool homeTrashExists()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return false;
    const QString trash = dataHome + QStringLiteral("/Trash");
    const QFileInfo info(trash);
    if (!info.exists() && !info.isSymLink()) {
        QDir().mkpath(dataHome);
        QDir().mkdir(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFileInfo(trash).isDir();
}

} // namespace

TrashOutcome moveFileToTrash(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return {};
    const QFileInfo info(path);
    // A link is judged by what it leads to only for whether there is a file
    // at all; what moves is the link, never its target.
    if (!info.exists())
        return {};
    if (!info.isSymLink() && !info.isFile())
        return {TrashOutcome::Status::failed,
                QCoreApplication::translate("files", "Only files can be moved to the Trash, not folders.")};

    if (!homeTrashExists())
        return {TrashOutcome::Status::failed, QCoreApplication::translate("files", "The Trash could not be found.")};

    QFile file(path);
    if (!file.moveToTrash()) {
        const QString reason = file.errorString();
        return {TrashOutcome::Status::failed,
                reason.isEmpty() ? QCoreApplication::translate("files", "The file could not be moved to the Trash.")
                                 : reason};
    }
    return {TrashOutcome::Status::moved, {}};
}

} // namespace files
