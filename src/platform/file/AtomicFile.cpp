#include "platform/file/AtomicFile.h"

#include "platform/file/FileError.h"

#include <QSaveFile>

namespace files {

void writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    // Never fall back to writing in place: that is what this is here to avoid.
    file.setDirectWriteFallback(false);
    const auto fail = [&] {
        const FileError error(path, file.error(), file.errorString(), FileError::Operation::write);
        file.cancelWriting();
        throw error;
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(data) != data.size())
        fail();
    if (!file.commit())
        throw FileError(path, file.error(), file.errorString(), FileError::Operation::write);
}

} // namespace files
