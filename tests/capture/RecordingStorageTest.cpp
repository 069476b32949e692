/*
 * Checks how capture files are named and put in place, and which text a capture error carries. The
 * storage tests share a fixture that points XDG_DATA_HOME into a temporary folder and fixes one
 * local moment, so that expected names can be written out in full. The calls follow a producer's
 * order: makeURL proposes a free name, moveIntoPlace puts a finished file there or under the next
 * free name, and nextFreePath counts on from a name that is taken. The error test needs neither
 * the folder nor the moment.
 */
#include "capture/CaptureError.h"
#include "capture/RecordingStorage.h"

#include "support/StderrCapture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class RecordingStorageTest : public ::testing::Test {
protected:
    // Declared before dataHome because its initialiser reads home.path(); the folder is also
    // removed only after the variable's guard is gone.
    QTemporaryDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data"))};
    // Single-digit fields show the zero padding: 7 March 2026, 9:05:04 becomes 20260307-090504.
    const QDateTime moment{QDate(2026, 3, 7), QTime(9, 5, 4)};

    QString folder() const { return home.path() + QStringLiteral("/data/Quillmoor/Recordings"); }
    QString name(const QUrl& url) const { return QFileInfo(url.toLocalFile()).fileName(); }
};

TEST_F(RecordingStorageTest, NamesCountOnWhileTakenAndMakeTheFoldersPrivate)
{
    struct Case {
        QStringList taken; // names already in the folder; a trailing "/" is a folder
        QString prefix;
        QString extension;
        QString expected;
    };
    const Case cases[] = {
        {{}, QStringLiteral("Webcam"), QStringLiteral("mov"), QStringLiteral("Webcam-20260307-090504.mov")},
        {{QStringLiteral("Webcam-20260307-090504.mov")},
         QStringLiteral("Webcam"),
         QStringLiteral("mov"),
         QStringLiteral("Webcam-20260307-090504-2.mov")},
        {{QStringLiteral("Screen-20260307-090504.mov"), QStringLiteral("Screen-20260307-090504-2.mov")},
         QStringLiteral("Screen"),
         QStringLiteral("mov"),
         QStringLiteral("Screen-20260307-090504-3.mov")},
        {{QStringLiteral("Snapshot-20260307-090504.png/")},
         QStringLiteral("Snapshot"),
         QStringLiteral("png"),
         QStringLiteral("Snapshot-20260307-090504-2.png")},
        // Another producer's extension does not take the name.
        {{QStringLiteral("Snapshot-20260307-090504.mov")},
         QStringLiteral("Snapshot"),
         QStringLiteral("png"),
         QStringLiteral("Snapshot-20260307-090504.png")},
    };
    for (const Case& c : cases) {
        // A file left over from the case before would shift the counter, so the folder goes each
        // time. This removes the temporary root itself too, hence the mkpath that follows.
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        for (const QString& taken : c.taken) {
            // A folder takes a name just as a file does: with "Snapshot-20260307-090504.png/"
            // present the next name is counted to -2.
            if (taken.endsWith(QLatin1Char('/')))
                QDir().mkpath(folder() + QLatin1Char('/') + taken);
            else
                writeFile(folder() + QLatin1Char('/') + taken, "x");
        }
        const QUrl url = RecordingStorage::makeURL(c.prefix, c.extension, moment);
        EXPECT_EQ(name(url), c.expected) << c.expected.toStdString();
        EXPECT_EQ(QFileInfo(url.toLocalFile()).path(), folder());
        // The name is proposed, not reserved. Two calls in a row can therefore give the same URL,
        // and the clash is settled when the files are moved.
        EXPECT_FALSE(QFileInfo::exists(url.toLocalFile()));
    }

    // Missing folders, the product folder above too, are made for this user alone.
    QDir(home.path()).removeRecursively();
    // Only the root is made again. In the loop the test itself may have made the folders first;
    // here they can only come from makeURL, so their modes are its doing.
    QDir().mkpath(home.path());
    RecordingStorage::makeURL(QStringLiteral("Webcam"), QStringLiteral("mov"), moment);
    for (const QString& path : {folder(), QFileInfo(folder()).path()}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        // The mask drops the file type bits that st_mode also holds.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << path.toStdString();
    }
}

TEST_F(RecordingStorageTest, TheStampHasAsciiDigitsInAnyLocale)
{
    // A default-constructed QLocale holds the current default, so this is what gets put back. That
    // happens before the checks, so later tests do not run in the Arabic locale, whose own digits
    // would otherwise show up in formatted numbers.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString stamp = RecordingStorage::dateStamp(moment);
    QLocale::setDefault(saved);
    EXPECT_EQ(stamp, QStringLiteral("20260307-090504"));
    // Local time, not UTC.
    EXPECT_EQ(RecordingStorage::dateStamp(moment.toUTC()), QStringLiteral("20260307-090504"));
}

TEST_F(RecordingStorageTest, TwoProducersGivenOneNameKeepBothFiles)
{
    const QUrl url = RecordingStorage::makeURL(QStringLiteral("Snapshot"), QStringLiteral("png"), moment);
    const QUrl same = RecordingStorage::makeURL(QStringLiteral("Snapshot"), QStringLiteral("png"), moment);
    ASSERT_EQ(url, same);
    writeFile(folder() + QStringLiteral("/first.tmp"), "first");
    writeFile(folder() + QStringLiteral("/second.tmp"), "second");

    const QString first = RecordingStorage::moveIntoPlace(folder() + QStringLiteral("/first.tmp"), url.toLocalFile());
    // The target now exists, so the second file lands beside it under a counted name. The returned
    // path can differ from the one asked for, and callers have to go on with the returned one.
    const QString second =
        RecordingStorage::moveIntoPlace(folder() + QStringLiteral("/second.tmp"), same.toLocalFile());
    EXPECT_EQ(first, url.toLocalFile());
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Snapshot-20260307-090504-2.png"));
    EXPECT_EQ(contentOf(first), "first");
    EXPECT_EQ(contentOf(second), "second");
    // A counted name taken goes on from its counter.
    EXPECT_EQ(QFileInfo(RecordingStorage::nextFreePath(second)).fileName(),
              QStringLiteral("Snapshot-20260307-090504-3.png"));
    // Nothing to move: nothing moved, no name claimed.
    EXPECT_TRUE(RecordingStorage::moveIntoPlace(folder() + QStringLiteral("/gone.tmp"), url.toLocalFile()).isEmpty());
}

TEST(CaptureErrorTest, EachCaseHasItsSentence)
{
    using Kind = CaptureError::Kind;
    // The permission error is not in this table because only the beginning of its text is pinned,
    // further down.
    const std::pair<Kind, const char*> cases[] = {
        {Kind::noCamera, "No camera is available."},
        {Kind::cannotAddInput, "Could not connect to the selected capture device."},
        {Kind::cannotAddOutput, "Could not start the movie recorder."},
        {Kind::sessionNotRunning, "The camera preview is not running."},
        {Kind::alreadyRecording, "A recording is already in progress."},
        {Kind::noDisplay, "No display is available to capture."},
        {Kind::writerFailed, "Could not write the recording file."},
    };
    for (const auto& [kind, text] : cases) {
        // The same sentence has to come out by each route: the description, what() as UTF-8, and
        // the helper that takes an exception.
        EXPECT_EQ(CaptureError(kind).description(), QString::fromUtf8(text));
        EXPECT_EQ(QString::fromUtf8(CaptureError(kind).what()), QString::fromUtf8(text));
        EXPECT_EQ(CaptureError(kind), CaptureError(kind));
        EXPECT_EQ(captureErrorDescription(CaptureError(kind)), QString::fromUtf8(text));
    }
    EXPECT_FALSE(CaptureError(Kind::noCamera) == CaptureError(Kind::noDisplay));
    // The permission text tells what to check on Linux, not another system's settings.
    const QString permission = CaptureError(Kind::screenPermissionDenied).description();
    EXPECT_TRUE(permission.startsWith(QStringLiteral("Screen Recording permission is denied. ")));
    EXPECT_FALSE(permission.contains(QStringLiteral("System Settings")));
}

} // namespace
