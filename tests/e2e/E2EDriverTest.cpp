// The test driver acts only inside the folder its socket is in, and only
// when that folder lies inside the temporary folder.

#include "app/E2EDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(E2EDriverTest, PathsOutsideTheDriversFolderAreRefused)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString root = temporary.path() + "/road";
    ASSERT_TRUE(QDir().mkpath(root + "/inner"));
    ASSERT_TRUE(QDir().mkpath(temporary.path() + "/elsewhere"));
    ASSERT_TRUE(QFile::link(temporary.path() + "/elsewhere", root + "/escape"));

    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {root + "/Project.quillmoor", true},
        {root + "/inner/not yet made/Movie.mp4", true},
        {root + "/inner/../Project.quillmoor", true},
        {root, false},
        {root + "/../elsewhere/Project.quillmoor", false},
        {root + "/escape/Project.quillmoor", false},
        {"road/Project.quillmoor", false},
        {"/etc/passwd", false},
        {QString(), false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(E2EDriver::isInside(root, entry.path), entry.inside) << entry.path.toStdString();
}

TEST(E2EDriverTest, TheSocketMustBeInAFolderOfItsOwnInsideTheTemporaryFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    ASSERT_TRUE(QDir().mkpath(temporary.path() + "/road"));
    const QString tmp = temporary.path();

    EXPECT_EQ(E2EDriver::rootForSocket(tmp + "/road/driver.socket", tmp),
              std::optional<QString>(QFileInfo(tmp + "/road").canonicalFilePath()));
    // The temporary folder itself, a missing folder, a relative path, another place.
    EXPECT_FALSE(E2EDriver::rootForSocket(tmp + "/driver.socket", tmp));
    EXPECT_FALSE(E2EDriver::rootForSocket(tmp + "/missing/driver.socket", tmp));
    EXPECT_FALSE(E2EDriver::rootForSocket("road/driver.socket", tmp));
    EXPECT_FALSE(E2EDriver::rootForSocket("/run/driver.socket", tmp));
}

} // namespace
