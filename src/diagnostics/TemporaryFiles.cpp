/*
 * Turns the file layer's two ways of failing, a returned reason and a thrown FileError, into
 * results a group can test without a try block.
 */
#include "diagnostics/TemporaryFiles.h"

#include "app/SingleInstance.h"
#include "platform/file/FileError.h"
#include "platform/file/PrivateFolder.h"

#include <QDir>

namespace StageDiagnostics {

std::optional<QString> selfTestFolder()
{
    const QString folder = QDir::cleanPath(SingleInstance::runtimeDirectory());
    // A value here is the reason for failure; an empty result means success.
    if (files::ensurePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

bool writeSelfTestFile(const QString& path, const QByteArray& data)
{
    try {
        files::writePrivateFile(path, data);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

} // namespace StageDiagnostics
