/*
 * Runs whole capture imports against a test workspace and checks what they leave in the project,
 * the selection, the undo stack and the messages. The fixture's movie() makes a small recording in
 * a temporary folder, and run() hands a path to CaptureImport::importCapture and keeps the event
 * loop going until the future is finished. The asset that comes back, or nothing on failure, is
 * then compared with the workspace. The cases cover a new file, the same file twice, a file that
 * only joins the media, a still and an unreadable file.
 */
#include "ui/import/CaptureImport.h"

#include "media/ThumbnailService.h"
#include "support/EventLoop.h"
#include "support/StillFixtures.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"
#include "support/TestWorkspace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CaptureImportTest : public ::testing::Test {
protected:
    void SetUp() override { ensureCoreApplication(); }

    // Makes two seconds of test picture at 30 frames per second, 60 frames in all, with a tone as
    // its sound. The name matters to the callers, since the asset takes its own name from it.
    QString movie(const QString& name)
    {
        const QString path = folder.path() + QLatin1Char('/') + name;
        const QString failure = testmedia::ffmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=64x48:rate=30:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=duration=2"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return path;
    }

    // Runs the import to its end.
    static std::optional<MediaAsset> run(const QString& path, TestWorkspace& workspace, const QString& label,
                                         bool addToTimeline = true)
    {
        QFuture<std::optional<MediaAsset>> future =
            CaptureImport::importCapture(QUrl::fromLocalFile(path), workspace.context, label, addToTimeline);
        // The wait comes before result(), which would block this thread, and with it the event
        // loop, if the future were still running.
        EXPECT_TRUE(runEventLoopUntil([&] { return future.isFinished(); }));
        return future.result();
    }

    QTemporaryDir folder;
};

TEST_F(CaptureImportTest, ANewRecordingLandsAsAssetAndSelectedLayerAtThePlayhead)
{
    QM_REQUIRE_FFMPEG();
    const QString path = movie(QStringLiteral("Screen-20260307-090504.mov"));
    TestWorkspace workspace;
    const std::optional<MediaAsset> asset = run(path, workspace, QStringLiteral("Screen recording"));

    ASSERT_TRUE(asset);
    // The asset is named after the file without its extension.
    EXPECT_EQ(asset->name, QStringLiteral("Screen-20260307-090504"));
    const QMProject& project = workspace.document.project();
    ASSERT_EQ(project.assets.size(), 1u);
    const Composition* composition = project.activeComposition();
    ASSERT_TRUE(composition);
    ASSERT_EQ(composition->layers.size(), 1u);
    const Layer& layer = composition->layers[0];
    EXPECT_EQ(layer.timeRange.start, workspace.playback().currentTime());
    EXPECT_EQ(workspace.editor().selection().selectedLayerIDs(), QSet<QUuid>{layer.id});
    // The import leaves two undo steps, the layer's on top of the media's. Undoing once takes back
    // the layer and brings the media step to the top.
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Add Screen-20260307-090504"));
    workspace.undo.undo();
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Import Media"));
    EXPECT_EQ(workspace.editor().statusMessage(),
              QStringLiteral("Screen recording — added Screen-20260307-090504 to the timeline."));
}

TEST_F(CaptureImportTest, OneFileTwiceUsesTheAssetAlreadyThereWithItsCurrentName)
{
    QM_REQUIRE_FFMPEG();
    const QString path = movie(QStringLiteral("Webcam-20260307-090504.mov"));
    TestWorkspace workspace;
    const std::optional<MediaAsset> first = run(path, workspace, QStringLiteral("Webcam"));
    ASSERT_TRUE(first);
    // The rename tells the two possible names apart: the second import's message must use the
    // asset's present name, not the file's.
    workspace.document.renameAsset(first->id, QStringLiteral("Interview"), workspace.undo);

    const std::optional<MediaAsset> second = run(path, workspace, QStringLiteral("Webcam"));
    ASSERT_TRUE(second);
    // The second import hands back the first asset's id and adds no asset, yet it still adds a
    // layer of its own, so there are two layers on one asset.
    EXPECT_EQ(second->id, first->id);
    EXPECT_EQ(workspace.document.project().assets.size(), 1u);
    const Composition* composition = workspace.document.project().activeComposition();
    ASSERT_EQ(composition->layers.size(), 2u);
    EXPECT_EQ(composition->layers[0].content.assetID(), std::optional<QUuid>(first->id));
    EXPECT_EQ(workspace.editor().statusMessage(), QStringLiteral("Webcam — added Interview to the timeline."));
}

TEST_F(CaptureImportTest, WithoutACompositionOrNotAskedTheFileOnlyJoinsTheMedia)
{
    QM_REQUIRE_FFMPEG();
    const QString path = movie(QStringLiteral("Screen-1.mov"));
    // With no composition there is nowhere to put a layer. The import still succeeds although
    // addToTimeline is left true, and the message speaks of media instead of the timeline.
    QMProject empty = QMProject::starter();
    empty.compositions = {};
    TestWorkspace bare(empty);
    ASSERT_TRUE(run(path, bare, QStringLiteral("Screen recording")));
    EXPECT_EQ(bare.document.project().assets.size(), 1u);
    EXPECT_TRUE(bare.editor().selection().selectedLayerIDs().isEmpty());
    EXPECT_EQ(bare.editor().statusMessage(), QStringLiteral("Screen recording — added Screen-1 to media."));

    TestWorkspace workspace;
    // Here a composition exists but addToTimeline is false. The media step on top of the undo
    // stack shows that no layer step followed it.
    ASSERT_TRUE(run(path, workspace, QStringLiteral("Webcam"), false));
    EXPECT_TRUE(workspace.document.project().activeComposition()->layers.empty());
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Import Media"));
    EXPECT_EQ(workspace.editor().statusMessage(), QStringLiteral("Webcam — added Screen-1 to media."));
}

TEST_F(CaptureImportTest, ASnapshotKeepsTheCompositionLengthAndGetsAThumbnail)
{
    const QString path = folder.path() + QStringLiteral("/Snapshot-20260307-090504.png");
    writeFile(path, stills::encoded(stills::markedPicture(64, 48), "png"));
    TestWorkspace workspace;
    // Read before the import, because a still must leave the composition's length as it was.
    const QMTime duration = workspace.document.project().activeComposition()->duration;
    const std::optional<MediaAsset> asset = run(path, workspace, QStringLiteral("Snapshot"));
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->isStill());
    EXPECT_EQ(workspace.document.project().activeComposition()->duration, duration);
    // The thumbnail may arrive after the import's future has finished, so it gets a wait of its
    // own.
    EXPECT_TRUE(runEventLoopUntil([&] { return ThumbnailService::shared().thumbnail(asset->id).has_value(); }));
}

TEST_F(CaptureImportTest, AFileThatCannotBeImportedChangesNothingAndSaysWhy)
{
    const QString path = folder.path() + QStringLiteral("/Screen-broken.mov");
    writeFile(path, "not a movie");
    TestWorkspace workspace;
    // A copy of the whole project, so that the comparison below catches a change in any part that
    // equality covers, not just a stray asset.
    const QMProject before = workspace.document.project();
    EXPECT_FALSE(run(path, workspace, QStringLiteral("Screen recording")));
    EXPECT_EQ(workspace.document.project(), before);
    EXPECT_EQ(workspace.editor().errorMessage(),
              QStringLiteral("Screen-broken.mov could not be read. The file may be damaged or use an unavailable "
                             "codec."));
    // A failure is reported through the error message alone; the label passed in appears nowhere.
    EXPECT_FALSE(workspace.editor().statusMessage());
}

} // namespace
