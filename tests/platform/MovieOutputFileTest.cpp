// A movie written for a destination takes its name only once complete: a
// writing program killed part-way leaves the movie that was there whole and,
// on the unnamed road, nothing beside it; on the named road (a filesystem
// without unnamed files) a temporary file named after the dead process,
// which the next export into that folder removes.

#include "platform/media/MovieFileWriter.h"
#include "platform/media/MovieOutputFile.h"
#include "support/TestChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <unistd.h>

using media::MovieFileWriter;
using media::MovieOutputFile;

namespace {

// Environment variable through which the parent test tells the writing program where its movie
// belongs.
constexpr const char* outputTestDestination = "QM_MOVIE_OUTPUT_DESTINATION";

// Includes hidden entries, because the temporary files start with a dot, and sorts by name so that
// whole lists can be compared.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A failed ASSERT only returns from this helper and the calling test goes on. The file is flushed
// and closed when it goes out of scope.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing or unreadable file reads as empty, so a match with non-empty text also proves that the
// file exists.
QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The width and height must stay equal to those of the pictures the tests append, 64 × 48.
media::VideoEncoding smallPictures()
{
    media::VideoEncoding encoding;
    encoding.encoder = QStringLiteral("libx264");
    encoding.width = 64;
    encoding.height = 48;
    encoding.preset = QStringLiteral("veryfast");
    return encoding;
}

// One way of holding the unfinished movie. The name ends up in the test name, from which the
// parent selects the same road in its child, so it may hold only characters that test names allow.
struct Road {
    const char* name;
    bool named;
};

class KilledMovieOutputTest : public ::testing::TestWithParam<Road> {};

// The writing program: writes pictures for the destination until killed.
TEST_P(KilledMovieOutputTest, DISABLED_WritesUntilKilled)
{
    const QString destination = qEnvironmentVariable(outputTestDestination);
    const auto road =
        GetParam().named ? MovieOutputFile::UnnamedFiles::never : MovieOutputFile::UnnamedFiles::whereSupported;
    std::unique_ptr<MovieFileWriter> writer =
        MovieFileWriter::forDestination(destination, QStringLiteral("mp4"), road);
    ASSERT_TRUE(writer->addVideo(smallPictures()));
    ASSERT_TRUE(writer->start());
    QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
    // The bound ends a child that nobody kills: 30,000 pictures with a pause of 5 ms each take at
    // least 150 s.
    for (int i = 0; i < 30'000; ++i) {
        picture.fill(QColor::fromHsv(i % 360, 200, 200));
        ASSERT_TRUE(writer->appendVideo(picture));
        // Reports only after 31 pictures are appended, so the kill lands in the middle of a movie
        // and not before it has begun.
        if (i == 30) {
            std::printf("writing\n");
            // Output to a pipe is buffered in blocks, so without the flush the parent would not
            // see the word in time.
            std::fflush(stdout);
        }
        QThread::msleep(5);
    }
}

TEST_P(KilledMovieOutputTest, LeavesTheOldMovieWholeAndNoDebrisOnceTheNextExportStarts)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString destination = folder.filePath(QStringLiteral("movie.mp4"));
    writeText(destination, "the earlier movie");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(outputTestDestination), destination);
    QProcess child;
    // The filter joins the suite prefix, the test name and the parameter name, and must follow any
    // renaming of those. The result holds a text only if the start failed.
    const std::optional<QString> failed =
        startTestChild(child,
                       QStringLiteral("BothRoads/KilledMovieOutputTest.DISABLED_WritesUntilKilled/%1")
                           .arg(QString::fromLatin1(GetParam().name)),
                       environment, "writing");
    ASSERT_FALSE(failed) << failed->toStdString();
    // Read before the kill, because QProcess gives 0 once the child has finished. SIGKILL cannot
    // be caught, so no destructor in the child gets to tidy up.
    const qint64 killed = child.processId();
    ::kill(pid_t(killed), SIGKILL);
    // Waiting also reaps the child. Until then its process identifier would still count as
    // existing, and its file would look like that of a living process.
    ASSERT_TRUE(child.waitForFinished(30'000));

    EXPECT_EQ(readText(destination), QByteArray("the earlier movie"));
    QStringList beside = entriesOf(folder.path());
    beside.removeAll(QStringLiteral("movie.mp4"));
    if (GetParam().named) {
        // Stops here if the list is empty, as the next lines read its first entry.
        ASSERT_EQ(beside.size(), 1);
        EXPECT_TRUE(beside[0].startsWith(QStringLiteral(".movie.mp4.%1.").arg(killed))) << beside[0].toStdString();
        EXPECT_TRUE(beside[0].endsWith(QStringLiteral(".part")));
    } else {
        EXPECT_EQ(beside, QStringList());
    }

    // Temporary files of a process that still runs, and names of another
    // shape, stay when the next export into the folder starts.
    const QString living = QStringLiteral(".other.mp4.%1.0badc0de.part").arg(qint64(::getppid()));
    const QString shapeless = QStringLiteral(".movie.mp4.0badc0de.part");
    writeText(folder.filePath(living), "in use");
    writeText(folder.filePath(shapeless), "not ours to judge");
    const std::unique_ptr<MovieOutputFile> next = MovieOutputFile::createFor(destination);
    // On the named road the dead child's file is gone by now. The list is in name order, with the
    // dotted names first.
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{shapeless, living, QStringLiteral("movie.mp4")}));
}

INSTANTIATE_TEST_SUITE_P(BothRoads, KilledMovieOutputTest,
                         ::testing::Values(Road{"unnamed", false}, Road{"named", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovieOutputFile, AFinishedMovieTakesItsNameOnEitherRoadReplacingAFileOrALinkInOneStep)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Target of the link in the third case. Its text must survive, which shows that the move
    // replaces the link and does not write through it.
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.txt"));
    writeText(elsewhere, "what the link points to");
    for (const auto road : {MovieOutputFile::UnnamedFiles::whereSupported, MovieOutputFile::UnnamedFiles::never}) {
        const bool named = road == MovieOutputFile::UnnamedFiles::never;
        SCOPED_TRACE(named ? "named" : "unnamed");
        struct Case {
            const char* name;
            const char* before; // "file", "link" or nothing
        };
        for (const Case& c : {Case{"new.mp4", nullptr}, Case{"file.mp4", "file"}, Case{"link.mp4", "link"}}) {
            SCOPED_TRACE(c.name);
            const QString destination = folder.filePath(QString::fromLatin1(c.name));
            // The second road finds the files of the first. Without the removal the "nothing
            // before" case would not be one, and creating the link would fail on the existing
            // name.
            QFile::remove(destination);
            if (c.before && QByteArray(c.before) == "file")
                writeText(destination, "old");
            if (c.before && QByteArray(c.before) == "link") {
                ASSERT_TRUE(QFile::link(elsewhere, destination));
            }
            std::unique_ptr<MovieFileWriter> writer =
                MovieFileWriter::forDestination(destination, QStringLiteral("mp4"), road);
            // An unnamed file has no path to report, so an empty path confirms which road was
            // really taken.
            EXPECT_EQ(writer->path().isEmpty(), !named);
            ASSERT_TRUE(writer->addVideo(smallPictures()));
            ASSERT_TRUE(writer->start());
            QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::darkCyan);
            for (int i = 0; i < 10; ++i)
                ASSERT_TRUE(writer->appendVideo(picture));
            // The order matters: the video track is ended first, then the movie is completed, and
            // only then does it take the destination's name.
            ASSERT_TRUE(writer->finishVideo());
            ASSERT_TRUE(writer->finish());
            ASSERT_TRUE(writer->moveTo(destination)) << writer->errorDescription().toStdString();
            // Destroys the writer before the checks, so that whatever its clean-up does to the
            // placed file or the folder is seen.
            writer.reset();
            const QFileInfo placed(destination);
            // isFile follows links, so a link left in place would pass without the second
            // condition.
            EXPECT_TRUE(placed.isFile() && !placed.isSymLink());
            // Type of the box that opens an MP4 file.
            EXPECT_TRUE(readText(destination).contains("ftyp")) << "an MP4 movie";
            EXPECT_EQ(readText(elsewhere), QByteArray("what the link points to"));
        }
        EXPECT_EQ(entriesOf(folder.path()), (QStringList{QStringLiteral("elsewhere.txt"), QStringLiteral("file.mp4"),
                                                         QStringLiteral("link.mp4"), QStringLiteral("new.mp4")}));
    }

    // A movie never moved into place leaves nothing on either road.
    for (const auto road : {MovieOutputFile::UnnamedFiles::whereSupported, MovieOutputFile::UnnamedFiles::never}) {
        std::unique_ptr<MovieFileWriter> writer = MovieFileWriter::forDestination(
            folder.filePath(QStringLiteral("abandoned.mp4")), QStringLiteral("mp4"), road);
        ASSERT_TRUE(writer->addVideo(smallPictures()));
        // Never finished or moved: the writer is destroyed at the end of the loop body and has to
        // take its data with it.
        ASSERT_TRUE(writer->start());
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("abandoned.mp4"))));
    EXPECT_EQ(entriesOf(folder.path()).size(), 4);
}

} // namespace
