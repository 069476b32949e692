/*
 * Checks the list of recordings against a real file in a temporary data home, fresh for each test,
 * so every test starts without an index. Entries go in through add(), come back through entries()
 * and leave through remove(). Two tests interfere with the file itself: one writes the JSON by
 * hand to see which entries reading refuses, the other puts a folder in the file's place so that
 * writing fails.
 */
#include "capture/RecordingIndex.h"

#include "capture/RecordingStorage.h"
#include "platform/json/JsonDecode.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class RecordingIndexTest : public ::testing::Test {
protected:
    void SetUp() override { ensureCoreApplication(); }

    // Each call makes a new project id, so two entries for one name are not equal; a test has to
    // keep the entry it added to compare with it. The start time is fixed and in UTC, so it does
    // not depend on the zone of the machine.
    RecordingIndex::Entry entry(const QString& name, RecordingIndex::Kind kind = RecordingIndex::Kind::screen)
    {
        return {RecordingStorage::recordingsDirectory() + QLatin1Char('/') + name, kind, QUuid::createUuid(),
                QStringLiteral("Trip"), QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)};
    }
    static QStringList moviesOf(const std::vector<RecordingIndex::Entry>& entries)
    {
        QStringList names;
        for (const RecordingIndex::Entry& each : entries)
            names << QFileInfo(each.moviePath).fileName();
        return names;
    }

    QTemporaryDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
};

TEST_F(RecordingIndexTest, KeepsEachMovieOnceUntilItIsTakenOff)
{
    EXPECT_TRUE(RecordingIndex::entries().empty());
    const RecordingIndex::Entry screen = entry(QStringLiteral("Screen-20240501-120000.mov"));
    RecordingIndex::Entry camera = entry(QStringLiteral("Webcam-20240501-120500.mov"), RecordingIndex::Kind::camera);
    RecordingIndex::add(screen);
    RecordingIndex::add(camera);
    EXPECT_EQ(RecordingIndex::entries(), (std::vector<RecordingIndex::Entry>{screen, camera}));

    // Stored for this user alone, and read back whole.
    struct stat info {};
    // lstat looks at the path itself and would not follow a link. A regular file with mode 0100600
    // masked with 0777 gives 0600, read and write for the owner.
    ASSERT_EQ(::lstat(QFile::encodeName(RecordingIndex::indexPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The same movie again replaces its entry.
    camera.projectName = QStringLiteral("Trip / Day 2");
    RecordingIndex::add(camera);
    EXPECT_EQ(RecordingIndex::entries(), (std::vector<RecordingIndex::Entry>{screen, camera}));

    RecordingIndex::remove(screen.moviePath);
    // The second removal finds no such entry and must leave the camera's alone.
    RecordingIndex::remove(screen.moviePath);
    EXPECT_EQ(RecordingIndex::entries(), std::vector<RecordingIndex::Entry>{camera});
    RecordingIndex::remove(camera.moviePath);
    EXPECT_TRUE(RecordingIndex::entries().empty());
    // Taking off the last entry deletes the file, not just its contents.
    EXPECT_FALSE(QFileInfo::exists(RecordingIndex::indexPath()));
}

TEST_F(RecordingIndexTest, HoldsAtMostSixtyFourTheOldestGoingFirst)
{
    // Seventy go in and 64 stay, so the first six, 0 to 5, are gone and 6 to 69 remain in order.
    for (int i = 0; i < 70; ++i)
        RecordingIndex::add(entry(QStringLiteral("Screen-%1.mov").arg(i)));
    const QStringList movies = moviesOf(RecordingIndex::entries());
    ASSERT_EQ(movies.size(), 64);
    EXPECT_EQ(movies.front(), QStringLiteral("Screen-6.mov"));
    EXPECT_EQ(movies.back(), QStringLiteral("Screen-69.mov"));
}

// The index is a file on disk: what it says is read as untrusted.
TEST_F(RecordingIndexTest, NamesOnlyMoviesDirectlyInTheRecordingsFolder)
{
    const QString folder = RecordingStorage::recordingsDirectory();
    // Every field but the path is valid, so the path alone decides whether an entry is kept.
    const auto stored = [](const QString& movie) {
        return QJsonObject{{QStringLiteral("movie"), movie},
                           {QStringLiteral("kind"), QStringLiteral("screen")},
                           {QStringLiteral("projectID"), json::uuidText(QUuid::createUuid())},
                           {QStringLiteral("projectName"), QStringLiteral("Trip")},
                           {QStringLiteral("startedAt"), QStringLiteral("2024-05-01T12:00:00.000Z")}};
    };
    const QJsonArray recordings{
        stored(folder + QStringLiteral("/Screen-1.mov")),
        stored(QStringLiteral("/home/ada/Documents/private.mov")),
        stored(folder + QStringLiteral("/../Autosave/x.quillmoor")),
        stored(folder + QStringLiteral("/sub/Screen-2.mov")),
        stored(QStringLiteral("Screen-3.mov")),
        stored(folder + QStringLiteral("/.hidden.mov")),
        stored(folder + QStringLiteral("/")),
    };
    writeFile(RecordingIndex::indexPath(),
              QJsonDocument(QJsonObject{{QStringLiteral("recordings"), recordings}}).toJson());
    // Refused are a path elsewhere, one climbing out with .., one in a subfolder, a relative one,
    // a hidden file and the bare folder. They drop out singly, and the good entry beside them
    // survives.
    EXPECT_EQ(moviesOf(RecordingIndex::entries()), QStringList{QStringLiteral("Screen-1.mov")});

    // An index that cannot be read names nothing, and a new entry starts
    // it afresh.
    for (const QByteArray& unreadable : {QByteArray("{ not json"), QByteArray("{\"recordings\": [{\"movie\": 3}]}"),
                                         QByteArray("{\"recordings\": [{\"kind\": \"tape\"}]}"),
                                         QByteArray(RecordingIndex::maximumFileBytes + 1, ' ')}) {
        writeFile(RecordingIndex::indexPath(), unreadable);
        EXPECT_TRUE(RecordingIndex::entries().empty()) << unreadable.left(40).toStdString();
    }
    const RecordingIndex::Entry fresh = entry(QStringLiteral("Screen-4.mov"));
    // The oversized file is still in place here, so add() has to replace it rather than append to
    // it.
    RecordingIndex::add(fresh);
    EXPECT_EQ(RecordingIndex::entries(), std::vector<RecordingIndex::Entry>{fresh});
}

TEST_F(RecordingIndexTest, AnIndexThatCannotBeWrittenIsLoggedAndTheRecordingGoesOn)
{
    // A folder where the index file would go.
    ASSERT_TRUE(QDir().mkpath(RecordingIndex::indexPath()));
    // add() has to return normally, having logged exactly one line.
    const QStringList lines = stderrLinesOf([&] { RecordingIndex::add(entry(QStringLiteral("Screen-1.mov"))); });
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Quillmoor could not keep the list of recordings: ")))
        << lines[0].toStdString();
    EXPECT_TRUE(RecordingIndex::entries().empty());
}

} // namespace
