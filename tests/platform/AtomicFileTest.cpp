#include "platform/file/AtomicFile.h"
#include "platform/file/FileError.h"
#include "platform/file/PrivateFolder.h"

#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>

namespace {

// A write that runs into the file-size limit fails like a full disk: the
// process goes on, the old file stays, and the reason is the system's own.
TEST(AtomicFile, AWriteBeyondTheFileSizeLimitFailsWithTheSystemsReason)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("project.json"));
    writeFile(path, "old");
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));

    // Without anyone having set the signal aside first, as in the application;
    // the private-folder writer (autosave snapshots) likewise.
    for (const auto write : {&files::writeAtomically, &files::writePrivateFile}) {
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, SIG_DFL);
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 1024;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                try {
                    write(path, QByteArray(8192, 'x'));
                } catch (const FileError& error) {
                    std::fprintf(stderr, "%s\n", error.what());
                    std::_Exit(0);
                }
                std::_Exit(1);
            },
            testing::ExitedWithCode(0), std::strerror(EFBIG));
    }

    // Less than one buffer, and more than the limit lets through in one go.
    for (const qsizetype size : {qsizetype(3000), qsizetype(200000)}) {
        SCOPED_TRACE(size);
        try {
            const FileSizeLimit limit(1024);
            files::writeAtomically(path, QByteArray(size, 'x'));
            ADD_FAILURE() << "the write was not refused";
        } catch (const FileError& error) {
            EXPECT_EQ(error.operation(), FileError::Operation::write);
            EXPECT_EQ(error.reason(), tooLarge);
            EXPECT_TRUE(error.description().contains(tooLarge)) << error.what();
        }
        EXPECT_EQ(contentOf(path), QByteArray("old"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("project.json")});
    }
}

} // namespace
