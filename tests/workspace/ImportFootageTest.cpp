// Layer > Import Footage…: chosen files come in off the GUI thread, new ones
// join the library once, every file gets a layer at the playhead, the last
// is selected and the first failure is reported.

#include "WorkspaceWindowFixture.h"

#include "support/TestMedia.h"

#include <QTemporaryDir>

namespace {

class ImportFootageTest : public WorkspaceWindowTest {
protected:
    // Opens the window with a chooser that answers with `answer` and counts its calls.
    void openWithChooser()
    {
        WorkspaceWindowHooks hooks;
        hooks.chooseMediaFiles = [this](QWidget*, const QString& title) {
            chooserTitles.push_back(title);
            return answer;
        };
        open(std::nullopt, std::move(hooks));
        settle();
    }

    QList<QUrl> answer;
    QStringList chooserTitles;
};

} // namespace

TEST_F(ImportFootageTest, NewFilesJoinTheLibraryOnceAndEveryFileGetsALayerAtThePlayhead)
{
    ASSERT_TRUE(testmedia::haveFfmpeg());
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    ASSERT_EQ(
        testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc2=size=64x48:rate=30:duration=1"), QStringLiteral("-c:v"),
                           QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip}),
        QString());
    openWithChooser();
    playback().seek(seconds(2));
    const size_t layersBefore = composition().layers.size();

    // The missing file fails; the clip still comes in and is placed.
    answer = {QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.mp4"))), QUrl::fromLocalFile(clip)};
    run("importFootage");
    EXPECT_EQ(chooserTitles, QStringList{QStringLiteral("Import Media")});
    ASSERT_TRUE(runEventLoopUntil([&] { return composition().layers.size() == layersBefore + 1; }));
    ASSERT_EQ(document->project().assets.size(), 1u);
    const MediaAsset asset = document->project().assets.front();
    const Layer& placed = composition().layers[0];
    EXPECT_EQ(placed.timeRange.start, seconds(2));
    EXPECT_EQ(editor().selection().primaryLayerID(), std::optional<QUuid>(placed.id));
    EXPECT_TRUE(editor().errorMessage().has_value());

    // The same file again: no second library entry, but another layer.
    answer = {QUrl::fromLocalFile(clip)};
    run("importFootage");
    ASSERT_TRUE(runEventLoopUntil([&] { return composition().layers.size() == layersBefore + 2; }));
    EXPECT_EQ(document->project().assets.size(), 1u);
    EXPECT_EQ(document->project().assets.front().id, asset.id);
    EXPECT_EQ(editor().selection().primaryLayerID(), std::optional<QUuid>(composition().layers[0].id));
}

TEST_F(ImportFootageTest, ACancelledChooserChangesNothing)
{
    openWithChooser();
    const size_t layersBefore = composition().layers.size();
    answer = {};
    run("importFootage");
    runEventLoop(std::chrono::milliseconds(200));
    EXPECT_EQ(composition().layers.size(), layersBefore);
    EXPECT_TRUE(document->project().assets.empty());
    EXPECT_FALSE(undo.canUndo());
}
