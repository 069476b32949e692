#include "platform/file/AtomicFile.h"

#include "platform/file/FileError.h"

#include <QSaveFile>

#include <csignal>

namespace files {

// Growing a file past the process's size limit raises SIGXFSZ, which ends
// the process by default. Ignored, the write fails with EFBIG instead and is
// reported like a full disk, with the old file kept. Set on every call (one
// cheap system call) rather than once, so that whatever reset the signal in
// between cannot make a later write fatal.
void ignoreFileSizeSignal()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

void writeAtomically(const QString& path, const QByteArray& data)
{
    ignoreFileSizeSignal();
    QSaveFile file(path);
    // Never fall back to writing in place: that is what this is here to avoid.
    file.setDirectWriteFallback(false);
    const auto fail = [&] {
        const FileError error(path, file.error(), file.errorString(), FileError::Operation::write);
        file.cancelWriting();
        throw error;
    };
    // Unbuffered, every write reaches the system at once: a failure then
    // carries the system's own reason ("No space left on device"), where a
    // buffer flushed at commit loses it and may even let a cut-short file
    // be renamed into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail();
    qint64 written = 0;
    while (written < data.size()) {
        // A short write (the disk filled part-way) is tried again, which
        // then fails with the reason.
        const qint64 count = file.write(data.constData() + written, data.size() - written);
        if (count <= 0)
            fail();
        written += count;
    }
    if (!file.commit())
        throw FileError(path, file.error(), file.errorString(), FileError::Operation::write);
}

} // namespace files
