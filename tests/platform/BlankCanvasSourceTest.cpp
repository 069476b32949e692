/*
 * Exercises a source that hands out a one-frame H.264 movie of 16 x 16 from a cache folder and
 * writes it when no usable one lies there. The fixture gives each test its own temporary
 * directory, and expectBlankCanvas checks what the source reports about the movie. Whether a
 * request wrote or only read is told by writeCount, which belongs to one source object, and by the
 * file's stamp, which shows a change whoever made it. The shared source's test changes the
 * environment of the whole process and puts it back before it ends.
 */
#include "platform/media/BlankCanvasSource.h"

#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

using media::BlankCanvasAsset;
using media::BlankCanvasError;
using media::BlankCanvasSource;

namespace {

// Identity and last change of a file, to tell whether it was written again.
struct FileStamp {
    ino_t inode = 0;
    timespec modified{};

    // The nanoseconds matter: two writes within the same second would otherwise look alike if the
    // file kept its inode.
    bool operator==(const FileStamp& other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileStamp stampOf(const QString& path)
{
    // Zeroed, so that after a failed stat the function still returns a defined stamp; the failure
    // is recorded and the test goes on.
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return {info.st_ino, info.st_mtim};
}

void expectBlankCanvas(const BlankCanvasAsset& asset)
{
    // ASSERT leaves only this helper, which keeps front() below from running on an empty list; the
    // calling test carries on after it.
    ASSERT_EQ(asset.probe.videoTracks.size(), 1u);
    EXPECT_FALSE(asset.probe.hasAudio());
    const MediaVideoTrack& video = asset.probe.videoTracks.front();
    EXPECT_EQ(video.codecName, QStringLiteral("h264"));
    EXPECT_EQ(video.naturalSize, QSize(16, 16));
    EXPECT_TRUE(video.duration.isNumeric());
    // Cross-multiplied so that any timescale passes: 512 / 15360 gives 512 * 30 = 15360. The
    // 128-bit products cannot overflow, and no rounding enters.
    EXPECT_EQ(__int128(video.duration.value) * 30, __int128(video.duration.timescale)) << "not 1/30 s";
    EXPECT_TRUE(QFile::exists(asset.path));
}

class BlankCanvasSourceTest : public testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs without its
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A cache folder that does not exist yet.
    QString folder() const { return dir.filePath(QStringLiteral("cache/Quillmoor")); }

    // Removed with its contents when the fixture is destroyed, after each test.
    QTemporaryDir dir;
};

TEST_F(BlankCanvasSourceTest, FirstUseWritesOneBlackFrameLastingAThirtiethOfASecond)
{
    BlankCanvasSource source(folder());
    const BlankCanvasAsset asset = source.asset();
    EXPECT_EQ(asset.path, folder() + QStringLiteral("/blank-canvas.mov"));
    expectBlankCanvas(asset);
    EXPECT_EQ(source.writeCount(), 1);
    // The cache folder is the user's alone, and no temporary file is left.
    EXPECT_EQ(QFile::permissions(folder()) & 0x0077, 0);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("blank-canvas.mov")});

    // Only the decoding below runs ffmpeg, so the checks that do without it come first.
    QM_REQUIRE_FFMPEG();
    // Decoded by another reader: exactly one 16 x 16 picture, and black.
    const QString gray = dir.filePath(QStringLiteral("frame.gray"));
    // Raw gray output has no header and takes one byte per pixel, so the file's size alone tells
    // the number of frames. An empty string is the result expected of a successful run.
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-i"), asset.path, QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                 QStringLiteral("-pix_fmt"), QStringLiteral("gray"), gray}),
              QString());
    QFile frame(gray);
    ASSERT_TRUE(frame.open(QIODevice::ReadOnly));
    const QByteArray pixels = frame.readAll();
    // A second frame would make this 512 bytes.
    ASSERT_EQ(pixels.size(), 16 * 16);
    // The cast is needed because char may be signed: a bright 200 would read as -56 and pass. The
    // limit of 20 also admits black stored as 16, as limited-range video has it.
    for (char luma : pixels)
        EXPECT_LE(quint8(luma), 20);
}

TEST_F(BlankCanvasSourceTest, TheMovieIsWrittenOnlyWhenItIsMissing)
{
    BlankCanvasSource source(folder());
    const QString path = source.asset().path;
    const FileStamp written = stampOf(path);

    source.asset();
    EXPECT_EQ(stampOf(path), written);
    EXPECT_EQ(source.writeCount(), 1);

    // A later run finds the movie and only reads it.
    BlankCanvasSource laterRun(folder());
    expectBlankCanvas(laterRun.asset());
    EXPECT_EQ(laterRun.writeCount(), 0);
    EXPECT_EQ(stampOf(path), written);

    // Gone while the program runs: written again.
    ASSERT_TRUE(QFile::remove(path));
    expectBlankCanvas(source.asset());
    // The count adds up over the life of the source: one write at first use, one after the
    // removal.
    EXPECT_EQ(source.writeCount(), 2);
}

TEST_F(BlankCanvasSourceTest, WhateverElseLiesAtThePathIsReplaced)
{
    // A whole movie to damage, written by a source elsewhere.
    BlankCanvasSource elsewhere(dir.filePath(QStringLiteral("elsewhere")));
    QFile whole(elsewhere.asset().path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray movie = whole.readAll();

    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"garbage", QByteArray(4096, 'x')},
        {"empty", QByteArray()},
        {"truncated", movie.left(movie.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that none finds the good movie written for the case before
        // it.
        const QString folderOfCase = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(QDir().mkpath(folderOfCase));
        BlankCanvasSource source(folderOfCase);
        QFile planted(source.moviePath());
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write(c.content);
        // Closing flushes the content to disk before the source looks at the path.
        planted.close();

        expectBlankCanvas(source.asset());
        EXPECT_EQ(source.writeCount(), 1);
    }

    QM_REQUIRE_FFMPEG();
    // A readable movie that is not the blank canvas: another size.
    BlankCanvasSource source(dir.filePath(QStringLiteral("other")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("other"))));
    // Also H.264 in a mov, so the codec alone does not give it away; at 30 frames a second, 0.1 s
    // makes 3 frames.
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=size=32x32:rate=30:duration=0.1"), QStringLiteral("-c:v"),
                                 QStringLiteral("libx264"), QStringLiteral("-f"), QStringLiteral("mov"),
                                 source.moviePath()}),
              QString());
    expectBlankCanvas(source.asset());
    EXPECT_EQ(source.writeCount(), 1);
}

TEST_F(BlankCanvasSourceTest, CallersAskingAtOnceShareOneWrite)
{
    BlankCanvasSource source(folder());
    BlankCanvasAsset first;
    BlankCanvasAsset second;
    // Each thread assigns only its own variable, and both are read after the joins, so the test
    // itself has no data race. An exception from asset() would escape the thread and end the
    // program.
    std::thread one([&] { first = source.asset(); });
    std::thread two([&] { second = source.asset(); });
    one.join();
    two.join();
    EXPECT_EQ(source.writeCount(), 1);
    EXPECT_EQ(first.path, second.path);
    expectBlankCanvas(first);
    expectBlankCanvas(second);
}

TEST_F(BlankCanvasSourceTest, AFolderThatCannotBeMadeFailsAndIsTriedAgain)
{
    // The folder's place is taken by a file.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The parent of this folder is a regular file, so the folder cannot be created.
    BlankCanvasSource source(blocked + QStringLiteral("/Quillmoor"));
    try {
        source.asset();
        FAIL() << "no error";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaError::Kind::unwritable);
    }
    // A failed attempt does not count as a write.
    EXPECT_EQ(source.writeCount(), 0);

    ASSERT_TRUE(QFile::remove(blocked));
    // The same source object is asked again, so this also shows that it did not hold on to the
    // earlier failure.
    expectBlankCanvas(source.asset());
}

TEST_F(BlankCanvasSourceTest, TheSharedSourceKeepsItsMovieInTheUsersCacheFolder)
{
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    // Asked separately because qgetenv gives an empty array both for an unset variable and for one
    // set to nothing.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.path()));
    // EXPECT rather than ASSERT: an early return would skip the restoring below and leave later
    // tests with a cache folder that is gone. Only the path is asked for here, not the movie.
    EXPECT_EQ(BlankCanvasSource::shared().moviePath(), dir.filePath(QStringLiteral("Quillmoor/blank-canvas.mov")));
    if (wasSet)
        qputenv("XDG_CACHE_HOME", before);
    else
        qunsetenv("XDG_CACHE_HOME");
}

TEST(BlankCanvasErrorTest, DescriptionsAndEqualityGoByKind)
{
    using Kind = BlankCanvasError::Kind;
    EXPECT_EQ(BlankCanvasError(Kind::writerRejectedInput).description(),
              QStringLiteral("Could not prepare the preview canvas."));
    EXPECT_EQ(BlankCanvasError(Kind::pixelBufferAllocationFailed).description(),
              QStringLiteral("Could not allocate the preview canvas frame."));
    EXPECT_EQ(BlankCanvasError(Kind::appendFailed).description(),
              QStringLiteral("Could not write the preview canvas frame."));
    EXPECT_EQ(BlankCanvasError(Kind::appendFailed), BlankCanvasError(Kind::appendFailed));
    EXPECT_FALSE(BlankCanvasError(Kind::appendFailed) == BlankCanvasError(Kind::writerRejectedInput));
    // Equal values must hash alike, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(BlankCanvasError(Kind::appendFailed)), qHash(BlankCanvasError(Kind::appendFailed)));
}

} // namespace
