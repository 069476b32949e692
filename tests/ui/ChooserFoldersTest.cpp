/*
 * Checks which folder a file chooser opens in: the one remembered for its purpose while that
 * exists, else the user's Videos folder, else home. The fixture points HOME, XDG_CONFIG_HOME and
 * the current folder at temporary folders in SetUp and puts the old ones back in TearDown. A test
 * names a Videos folder with makeVideos() or records a use with remember(), then compares what
 * startFolder() answers.
 */
#include "ui/controls/ChooserFolders.h"

#include "support/EventLoop.h"
#include "support/ScratchSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ChooserFolders::Purpose;

// A home folder of the test's own, with the XDG settings in it, and the
// program started from another folder.
class ChooserFoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        m_home = qgetenv("HOME");
        m_config = qgetenv("XDG_CONFIG_HOME");
        m_started = QDir::currentPath();
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        QDir::setCurrent(startedFrom.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(m_started);
        qputenv("HOME", m_home);
        // qgetenv gives a null array for a variable that isn't set, which differs from one set to
        // nothing. Such a variable has to be removed again, since qputenv would leave it present
        // but empty.
        if (m_config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }

    // Names the user's Videos folder in the XDG user-dirs file.
    QString makeVideos(const QString& name)
    {
        QDir(home.path()).mkpath(name);
        QDir(home.path()).mkpath(QStringLiteral(".config"));
        QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        // For the name Filme the line reads XDG_VIDEOS_DIR="$HOME/Filme", where $HOME is the
        // temporary home. The file is closed, and so written out, when dirs goes out of scope at
        // the return.
        dirs.write(QStringLiteral("XDG_VIDEOS_DIR=\"$HOME/%1\"\n").arg(name).toUtf8());
        return QDir(home.filePath(name)).absolutePath();
    }

    ScratchSettings scratch;
    QTemporaryDir home;
    QTemporaryDir startedFrom;

private:
    QByteArray m_home;
    QByteArray m_config;
    QString m_started;
};

} // namespace

TEST_F(ChooserFoldersTest, WithNothingRememberedTheVideosFolderElseHome)
{
    EXPECT_EQ(ChooserFolders::startFolder(Purpose::importMedia), QDir(home.path()).absolutePath())
        << "no Videos folder: home, not the folder the program started from";
    const QString videos = makeVideos(QStringLiteral("Filme"));
    for (const Purpose purpose : {Purpose::importMedia, Purpose::chooseFolder, Purpose::openProject})
        EXPECT_EQ(ChooserFolders::startFolder(purpose), videos);
}

TEST_F(ChooserFoldersTest, EachPurposeStartsWhereItWasLastUsedWhileThatFolderExists)
{
    const QString videos = makeVideos(QStringLiteral("Videos"));
    QDir(home.path()).mkpath(QStringLiteral("shoot/day1"));
    QDir(home.path()).mkpath(QStringLiteral("projects"));
    QFile project(home.filePath(QStringLiteral("projects/film.quillmoor")));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.close();

    ChooserFolders::remember(Purpose::importMedia, home.filePath(QStringLiteral("shoot/day1")));
    // A file is remembered here, not a folder; the chooser is expected to start in the folder that
    // holds it.
    ChooserFolders::remember(Purpose::openProject, project.fileName());
    // An empty path leaves nothing to start from, so this purpose still falls back to Videos.
    ChooserFolders::remember(Purpose::chooseFolder, QString());
    EXPECT_EQ(ChooserFolders::startFolder(Purpose::importMedia), home.filePath(QStringLiteral("shoot/day1")));
    EXPECT_EQ(ChooserFolders::startFolder(Purpose::openProject), home.filePath(QStringLiteral("projects")));
    EXPECT_EQ(ChooserFolders::startFolder(Purpose::chooseFolder), videos);

    // A folder since removed is forgotten.
    ASSERT_TRUE(QDir(home.filePath(QStringLiteral("shoot"))).removeRecursively());
    // Removing shoot took day1 with it, so the remembered path no longer exists and the Videos
    // folder takes over.
    EXPECT_EQ(ChooserFolders::startFolder(Purpose::importMedia), videos);
}
