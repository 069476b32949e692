#include "diagnostics/PackageGroup.h"

#include "GroupRunFixture.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class PackageGroup : public GroupRunFixture {};

TEST_F(PackageGroup, PackagesTheStillReopensThePackageAndResolvesItsCopy)
{
    TestWorkspace workspace;
    const QStringList lines = runGroup(workspace, &StageDiagnostics::runPackageGroup, QStringLiteral("package: "));
    const QString package = QDir(privateFolder()).filePath(QStringLiteral("SelfTest Package"));
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    const QRegularExpressionMatch first =
        QRegularExpression(
            QStringLiteral(
                R"(^package: copied=1 missing=0 paths=\["Media/selftest-still.png"\] readmeLines=(\d+) at (.*)$)"))
            .match(lines[0]);
    ASSERT_TRUE(first.hasMatch()) << lines[0].toStdString();
    // The read-me's lines that hold text: the heading and its rule, the date,
    // "HOW TO OPEN" with its three steps (the third on two lines), "CONTENTS"
    // with its three entries, "COMPOSITIONS" with one line each, "MEDIA" with
    // the still, and the closing line.
    EXPECT_EQ(first.captured(1).toInt(), 16 + qsizetype(workspace.document.project().compositions.size()));
    EXPECT_EQ(first.captured(2), package);
    EXPECT_EQ(lines[1], QStringLiteral("package: reopened hasPackagedMedia=true"));
    EXPECT_EQ(lines[2], QStringLiteral("package: resolved paths=[\"%1/Media/selftest-still.png\"] readable=[true] "
                                       "bookmarks=[false]")
                            .arg(package));

    // The still went into the open project, and its copy is the orange picture.
    ASSERT_EQ(workspace.document.project().assets.size(), 1u);
    EXPECT_EQ(workspace.document.project().assets.front().path,
              QDir(privateFolder()).filePath(QStringLiteral("selftest-still.png")));
    const QImage copy(package + QStringLiteral("/Media/selftest-still.png"));
    EXPECT_EQ(copy.size(), QSize(64, 64));
    EXPECT_EQ(copy.pixel(10, 50), qRgb(255, 149, 0));
    EXPECT_EQ(workspace.undo.canUndo(), false);

    // A second run: a numbered package, both assets listed in library order.
    const QStringList again = runGroup(workspace, &StageDiagnostics::runPackageGroup, QStringLiteral("package: "));
    ASSERT_EQ(again.size(), 3) << again.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        again[0].startsWith(QStringLiteral("package: copied=2 missing=0 paths=[\"Media/selftest-still.png\", "
                                           "\"Media/selftest-still 2.png\"]")))
        << again[0].toStdString();
    EXPECT_TRUE(again[0].endsWith(QStringLiteral(" at ") + package + QStringLiteral(" 2"))) << again[0].toStdString();
}

TEST_F(PackageGroup, AFolderThatCannotBeUsedGivesTheFailureLineAlone)
{
    // A file where the private folder would be: nothing can be written.
    QFile blocker(privateFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TestWorkspace workspace;
    const QStringList lines = runGroup(workspace, &StageDiagnostics::runPackageGroup, QStringLiteral("package: "));
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("package: failed "))) << lines[0].toStdString();
    EXPECT_TRUE(workspace.document.project().assets.empty());
}

TEST(PackageReadme, CountsOnlyNonEmptyLines)
{
    EXPECT_EQ(StageDiagnostics::nonEmptyLineCount(QStringLiteral("")), 0);
    EXPECT_EQ(StageDiagnostics::nonEmptyLineCount(QStringLiteral("a\n\nb\n")), 2);
    EXPECT_EQ(StageDiagnostics::nonEmptyLineCount(QStringLiteral("\n\n")), 0);
}

} // namespace
