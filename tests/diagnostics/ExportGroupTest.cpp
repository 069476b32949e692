/*
 * Exports a tiny transparent project through the group and checks both the lines written after
 * "export: " and the movies in the private folder. The ProRes movie has to exist with its alpha;
 * the HEVC one depends on what the installed encoder can do, so its test takes one of two
 * branches. The second test puts a false movie in the way first, then runs a project that has no
 * composition.
 */
#include "diagnostics/ExportGroup.h"

#include "GroupRunFixture.h"
#include "export/ExportSession.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieEncoding.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class ExportGroup : public GroupRunFixture {};

// A small transparent composition of two seconds.
QMProject tinyTransparentProject()
{
    // Two seconds, so that an export of the whole composition would show against the expected 1.0
    // s.
    return QMProject::make(
        {.compositions = {
             Composition::make({.size = QMSize(64, 36), .duration = QMTime::fromSeconds(2), .isTransparent = true})}});
}

// ffprobe's codec and pixel format of the first video stream.
QString codecAndPixelFormat(const QString& path)
{
    // The csv form without section names gives one line such as "prores,yuva444p12le". If ffprobe
    // cannot be started the text is empty and the comparison fails.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name,pix_fmt"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(30000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

TEST_F(ExportGroup, WritesTheFirstSecondWithAlphaAndReportsEachMovie)
{
    TestWorkspace workspace(tinyTransparentProject());
    const QStringList lines = runGroup(workspace, &StageDiagnostics::runExportGroup, QStringLiteral("export: "));
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();

    const QString prores = QDir(privateFolder()).filePath(QStringLiteral("qm-alpha-alpha.prores.mov"));
    const qint64 bytes = QFileInfo(prores).size();
    EXPECT_GT(bytes, 0);
    EXPECT_EQ(lines[0], QStringLiteral("export: alpha.prores ok %1 %2B").arg(prores).arg(bytes));
    const MediaProbe movie = MediaProbe::probe(prores);
    ASSERT_TRUE(movie.hasVideo());
    EXPECT_FALSE(movie.hasAudio());
    EXPECT_EQ(movie.videoTracks.front().naturalSize, QSize(64, 36));
    EXPECT_NEAR(movie.duration.seconds(), 1.0, 0.05) << "the first second only";
    EXPECT_EQ(codecAndPixelFormat(prores), QStringLiteral("prores,yuva444p12le")) << "an alpha layer";

    const QString hevc = QDir(privateFolder()).filePath(QStringLiteral("qm-alpha-alpha.hevc.mov"));
    // The group writes a line for HEVC in either case. Without alpha support it has to be the
    // failure, with no file left under the movie's name.
    if (media::videoEncoderKeepsAlpha(QStringLiteral("libx265"))) {
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("export: alpha.hevc ok ") + hevc + QStringLiteral(" ")))
            << lines[1].toStdString();
    } else {
        EXPECT_EQ(lines[1], QStringLiteral("export: alpha.hevc failed ")
                                + ExportError::writerFailed(ExportSession::alphaUnavailableMessage()).description());
        EXPECT_FALSE(QFileInfo::exists(hevc)) << "never an opaque movie in its place";
    }
}

TEST_F(ExportGroup, ANewRunReplacesTheMovieAndNoCompositionWritesNothing)
{
    // Opening a file for writing does not create its folder, and the group has not run yet.
    QDir().mkpath(privateFolder());
    const QString prores = QDir(privateFolder()).filePath(QStringLiteral("qm-alpha-alpha.prores.mov"));
    QFile old(prores);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Plain text, not a movie: if it were left in place, the probe below would find no video
    // track.
    old.write("an earlier run");
    old.close();
    {
        TestWorkspace workspace(tinyTransparentProject());
        const QStringList lines = runGroup(workspace, &StageDiagnostics::runExportGroup, QStringLiteral("export: "));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("export: alpha.prores ok "))) << lines[0].toStdString();
        EXPECT_EQ(MediaProbe::probe(prores).videoTracks.size(), 1u);
    }
    TestWorkspace empty(QMProject::make({}));
    // The movie of the run above is still in the folder, so this looks at the lines alone.
    EXPECT_EQ(runGroup(empty, &StageDiagnostics::runExportGroup, QStringLiteral("export: ")), QStringList{});
}

} // namespace
