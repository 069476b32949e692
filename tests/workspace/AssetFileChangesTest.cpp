// An asset's file changing under the window (moved away, relinked, the
// relink undone and redone, the project read again): the stage, the media
// row's thumbnail, the build problem and the inspector's preview always
// show the file the asset names in the project as it is now, and whether it
// is there.

#include "WorkspaceWindowFixture.h"

#include "inspector/media/MediaAssetInspector.h"
#include "library/media/MediaBrowserListView.h"
#include "media/ThumbnailService.h"
#include "playback/MediaPreviewPlayer.h"
#include "support/Snapshot.h"
#include "support/TestMedia.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class AssetFileChangesTest : public WorkspaceWindowTest {
protected:
    // A 64 × 48 clip of one colour, two seconds long.
    static QString colourClip(const QString& path, const char* colour)
    {
        return testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                  QStringLiteral("color=c=%1:s=64x48:r=30:d=2").arg(QLatin1String(colour)),
                                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                  QStringLiteral("yuv420p"), path});
    }

    void openWithChoosers()
    {
        WorkspaceWindowHooks hooks;
        hooks.chooseMediaFiles = [this](QWidget*, const QString&) { return imports; };
        hooks.chooseMediaFile = [this](QWidget*, const QString&) { return relinkTo; };
        open(std::nullopt, std::move(hooks));
        window->resize(1280, 800);
        settle();
    }

    const MediaAsset& asset() const { return document->project().assets.front(); }

    // The colour at the middle of the frame on the stage; black without one.
    QColor stageColour() const
    {
        const QImage frame = playback().player().currentFrame();
        return frame.isNull() ? QColor(Qt::black) : frame.pixelColor(frame.width() / 2, frame.height() / 2);
    }
    // Waits for the player to settle on a frame whose middle is near `wanted`.
    bool stageShows(const QColor& wanted)
    {
        return runEventLoopUntil([&] { return !playback().isBuilding() && near(stageColour(), wanted); });
    }

    MediaBrowserListView& mediaList() const
    {
        auto* list = window->findChild<MediaBrowserListView*>();
        EXPECT_TRUE(list);
        return *list;
    }
    // The colour at the middle of the asset row's thumbnail box, as painted.
    QColor rowThumbnailColour() const
    {
        MediaBrowserListView& list = mediaList();
        const QModelIndex index = list.listModel().index(0);
        const MediaRow::Layout l = MediaRow::layout(list.rowRect(index), *list.listModel().entry(index));
        const QImage picture = list.viewport()->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        return picture.pixelColor((l.thumbnail.center() * ratio).toPoint());
    }
    bool rowShows(const QColor& wanted)
    {
        return runEventLoopUntil([&] { return near(rowThumbnailColour(), wanted); });
    }

    QString buildProblem() const
    {
        auto* label = window->findChild<QLabel*>(QStringLiteral("buildProblemLabel"));
        return label && label->isVisible() ? label->toolTip().isEmpty() ? label->text() : label->toolTip() : QString();
    }

    static bool near(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
            && std::abs(a.blue() - b.blue()) < 40;
    }

    // Imports the red clip, moves it away and relinks it to the blue one
    // through the inspector's button.
    void relinkRedToBlue()
    {
        ASSERT_TRUE(testmedia::haveFfmpeg());
        ASSERT_EQ(colourClip(red, "red"), QString());
        ASSERT_EQ(colourClip(blue, "blue"), QString());
        openWithChoosers();
        imports = {QUrl::fromLocalFile(red)};
        run("importFootage");
        ASSERT_TRUE(runEventLoopUntil([&] { return composition().layers.size() == 1; }));
        ASSERT_TRUE(stageShows(redColour));
        ASSERT_TRUE(rowShows(redColour));
        beforeRelink = ProjectDocument::fileContents(document->project());

        // The file goes away; the inspector offers to find it again.
        ASSERT_TRUE(QFile::rename(red, folder.filePath(QStringLiteral("Moved away.mp4"))));
        editor().selectAsset(asset().id);
        auto* relink = window->findChild<QPushButton*>(QStringLiteral("replaceButton"));
        ASSERT_TRUE(relink);
        ASSERT_EQ(relink->text(), QStringLiteral("Relink Media…"));
        relinkTo = QUrl::fromLocalFile(blue);
        QTest::mouseClick(relink, Qt::LeftButton);
        ASSERT_EQ(asset().path, blue);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Relink Media"));
        EXPECT_TRUE(stageShows(blueColour));
        EXPECT_TRUE(rowShows(blueColour));
    }

    QTemporaryDir folder;
    const QString red = folder.filePath(QStringLiteral("Red.mp4"));
    const QString blue = folder.filePath(QStringLiteral("Blue.mp4"));
    const QColor redColour{255, 0, 0};
    const QColor blueColour{0, 0, 255};
    QList<QUrl> imports;
    std::optional<QUrl> relinkTo;
    QByteArray beforeRelink;
};

} // namespace

TEST_F(AssetFileChangesTest, UndoAndRedoOfARelinkShowTheFileTheProjectNames)
{
    relinkRedToBlue();
    if (HasFatalFailure())
        return;

    // Undo: the asset names the missing file again, and everything says so.
    window->commands().undo();
    ASSERT_EQ(asset().path, red);
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback().isBuilding() && !buildProblem().isEmpty(); }));
    EXPECT_EQ(buildProblem(), QStringLiteral("Missing media: Red."));
    EXPECT_FALSE(near(stageColour(), blueColour));
    run("stepForward");
    run("stepForward");
    settle();
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback().isBuilding(); }));
    EXPECT_FALSE(near(stageColour(), blueColour)) << "two frames on";
    settle();
    EXPECT_FALSE(near(rowThumbnailColour(), blueColour));
    EXPECT_FALSE(near(rowThumbnailColour(), redColour));
    EXPECT_FALSE(ThumbnailService::shared().thumbnail(asset().id));
    auto* inspector = window->findChild<MediaAssetInspector*>();
    ASSERT_TRUE(inspector);
    EXPECT_TRUE(inspector->preview().currentFrame().isNull());
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("assetMissingFile"))->isVisibleTo(inspector));
    saveSnapshot(*window, QStringLiteral("relink-undone"));

    // Redo: the relinked file is back everywhere, and the problem is gone.
    window->commands().redo();
    ASSERT_EQ(asset().path, blue);
    EXPECT_TRUE(stageShows(blueColour));
    EXPECT_TRUE(rowShows(blueColour));
    EXPECT_EQ(buildProblem(), QString());
    EXPECT_TRUE(runEventLoopUntil([&] {
        const QImage frame = inspector->preview().currentFrame();
        return !frame.isNull() && near(frame.pixelColor(frame.width() / 2, frame.height() / 2), blueColour);
    }));
}

// The project read again from before the relink (File › Revert) in a new
// window of the same run: nothing of the relinked file is shown for it.
TEST_F(AssetFileChangesTest, TheProjectReadAgainShowsItsOwnFileInTheSameRun)
{
    relinkRedToBlue();
    if (HasFatalFailure())
        return;

    window.reset();
    document = ProjectDocument::open(beforeRelink);
    openWithChoosers();
    ASSERT_EQ(asset().path, red);
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback().isBuilding() && !buildProblem().isEmpty(); }));
    EXPECT_EQ(buildProblem(), QStringLiteral("Missing media: Red."));
    EXPECT_FALSE(near(stageColour(), blueColour));
    settle();
    EXPECT_FALSE(near(rowThumbnailColour(), blueColour));
    EXPECT_FALSE(ThumbnailService::shared().thumbnail(asset().id));
}

// The file of the asset the inspector shows goes away; a click on its row
// shows the missing state, not the last frame of the file.
TEST_F(AssetFileChangesTest, AFileGoneWhileShownShowsAsMissingOnTheNextClick)
{
    ASSERT_TRUE(testmedia::haveFfmpeg());
    ASSERT_EQ(colourClip(red, "red"), QString());
    openWithChoosers();
    imports = {QUrl::fromLocalFile(red)};
    run("importFootage");
    ASSERT_TRUE(runEventLoopUntil([&] { return composition().layers.size() == 1; }));
    ASSERT_TRUE(rowShows(redColour));

    MediaBrowserListView& list = mediaList();
    const QPoint row = list.rowRect(list.listModel().index(0)).center().toPoint();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
    auto* inspector = window->findChild<MediaAssetInspector*>();
    ASSERT_TRUE(inspector);
    ASSERT_TRUE(runEventLoopUntil([&] { return !inspector->preview().currentFrame().isNull(); }));
    const auto shown = [&](const char* name) {
        return window->findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(inspector);
    };
    ASSERT_FALSE(shown("assetMissingFile"));
    ASSERT_TRUE(shown("compactTransport"));

    ASSERT_TRUE(QFile::remove(red));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
    settle();
    EXPECT_EQ(window->findChild<MediaAssetInspector*>(), inspector);
    EXPECT_TRUE(shown("assetMissingFile"));
    EXPECT_FALSE(shown("compactTransport"));
    EXPECT_TRUE(inspector->preview().currentFrame().isNull()) << "no frame of a file that is gone";
    EXPECT_FALSE(inspector->preview().hasItem());
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("openPreviewButton"))->isEnabled());
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("replaceButton"))->text(),
              QStringLiteral("Relink Media…"));
}
