// The media library's operations that reach beyond the project value:
// relinking, replacing and moving files to the Trash, with what they do to
// file access, the cache of opened media and the previews.

#include "document/ProjectDocument.h"

#include "InvariantWatch.h"
#include "model/project/MediaAssetAccess.h"
#include "platform/undo/UndoManager.h"
#include "render/MediaAssetCache.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"
#include "support/TestFiles.h"
#include "EditValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the thumbnail and waveform services: records what each is told.
struct PreviewLog {
    QStringList calls;
    std::vector<MediaAsset> requested;

    ProjectDocument::MediaPreviewService service(const QString& name)
    {
        return {
            [this, name](const QUuid&) { calls << name + QStringLiteral(" remove"); },
            [this, name](const MediaAsset& asset) {
                calls << name + QStringLiteral(" request");
                requested.push_back(asset);
            },
        };
    }
};

// Every test works in folders of its own: the media on a "disk", a home
// folder whose Trash receives what is deleted, and a working folder, so that
// nothing can land in or be taken from the real ones.
class MediaFileOperationsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("disk"));
        QDir(root.path()).mkpath(QStringLiteral("work"));
        // The home must exist: the Trash is chosen by the file system it lies on.
        ASSERT_TRUE(QDir().mkpath(dataHome()));
        workingFolderBefore = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work()));
        document.setMediaPreviewServices(
            {previews.service(QStringLiteral("thumbnail")), previews.service(QStringLiteral("waveform"))});
    }
    void TearDown() override { QDir::setCurrent(workingFolderBefore); }

    QString disk() const { return root.path() + QStringLiteral("/disk"); }
    QString work() const { return root.path() + QStringLiteral("/work"); }
    QString trashedFile(const QString& name) const { return dataHome() + QStringLiteral("/Trash/files/") + name; }
    QString dataHome() const { return root.path() + QStringLiteral("/home/.local/share"); }

    // A media file on the disk and an asset for it (in the project too).
    MediaAsset addFile(const QString& name, MediaKind kind = MediaKind::video)
    {
        const QString path = disk() + QLatin1Char('/') + name;
        writeFile(path, "media");
        MediaAsset asset{.name = name, .kind = kind, .path = path};
        document.performWithoutUndo([&](QMProject& p) { p.addAsset(asset); });
        return asset;
    }
    void waitForPreviewCalls(qsizetype count)
    {
        ASSERT_TRUE(runEventLoopUntil([&] { return previews.calls.size() >= count; }));
        runEventLoop(std::chrono::milliseconds(10)); // and no more than those
        EXPECT_EQ(previews.calls.size(), count) << previews.calls.join(QStringLiteral(", ")).toStdString();
    }
    static std::optional<QUrl> accessedURL(const MediaAsset& asset)
    {
        return restoreAccess(MediaAccessManager::shared(), asset);
    }

    QTemporaryDir root;
    ScopedEnv home{"HOME", (root.path() + QStringLiteral("/home")).toUtf8()};
    ScopedEnv xdgDataHome{"XDG_DATA_HOME", (root.path() + QStringLiteral("/home/.local/share")).toUtf8()};
    QString workingFolderBefore;
    PreviewLog previews;
    UndoManager undo;
    ProjectDocument document{QMProject::starter()};
    InvariantWatch documentInvariants{document};
};

TEST_F(MediaFileOperationsTest, RelinkingPointsTheAssetAtTheNewFileAndKeepsWhatWasMeasured)
{
    MediaAsset clip = addFile(QStringLiteral("clip.mov"));
    document.performWithoutUndo([&](QMProject& p) {
        p.updateAsset(clip.id, [](MediaAsset& a) {
            a.bookmark = QByteArray("old bookmark");
            a.duration = QMTime::fromSeconds(12);
            a.naturalSize = {1920, 1080};
            a.frameRate = FrameRate{30, 1};
            a.hasVideoTrack = true;
        });
    });
    clip = *document.project().asset(clip.id);
    // A file of another kind: the asset stays what it was measured to be.
    const QString moved = disk() + QStringLiteral("/voice.wav");
    writeFile(moved, "other media");
    const auto cachedOld = MediaAssetCache::shared().asset(clip.path);
    const auto cachedNew = MediaAssetCache::shared().asset(moved);

    document.relinkAsset(clip.id, QUrl::fromLocalFile(moved), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Relink Media"));
    MediaAsset expected = clip;
    expected.path = moved;
    expected.bookmark = std::nullopt;
    EXPECT_EQ(*document.project().asset(clip.id), expected);

    EXPECT_EQ(accessedURL(expected), QUrl::fromLocalFile(moved));
    EXPECT_NE(MediaAssetCache::shared().asset(clip.path), cachedOld);
    EXPECT_NE(MediaAssetCache::shared().asset(moved), cachedNew);
    // The previews hear of it once the edit is over, then are made afresh.
    EXPECT_TRUE(previews.calls.isEmpty());
    waitForPreviewCalls(4);
    const QStringList madeAfresh{QStringLiteral("thumbnail remove"), QStringLiteral("waveform remove"),
                                 QStringLiteral("thumbnail request"), QStringLiteral("waveform request")};
    EXPECT_EQ(previews.calls, madeAfresh);
    EXPECT_EQ(previews.requested.front(), expected);

    // Undo points the asset at its old file again, and everything follows:
    // the access, the opened media and the previews, as for the relink.
    const auto cachedRelinked = MediaAssetCache::shared().asset(moved);
    undo.undo();
    EXPECT_EQ(*document.project().asset(clip.id), clip);
    EXPECT_EQ(accessedURL(clip), QUrl::fromLocalFile(clip.path));
    EXPECT_NE(MediaAssetCache::shared().asset(moved), cachedRelinked);
    waitForPreviewCalls(8);
    EXPECT_EQ(previews.calls.mid(4), madeAfresh);
    EXPECT_EQ(previews.requested.back(), clip);

    // Redo: the relinked file once more.
    undo.redo();
    EXPECT_EQ(accessedURL(expected), QUrl::fromLocalFile(moved));
    waitForPreviewCalls(12);
    EXPECT_EQ(previews.requested.back(), expected);

    // An undo that leaves every file as it was tells no preview.
    document.renameAsset(clip.id, QStringLiteral("Renamed"), undo);
    undo.undo();
    runEventLoop(std::chrono::milliseconds(10));
    EXPECT_EQ(previews.calls.size(), 12);
}

TEST_F(MediaFileOperationsTest, RelinkingAnIdentifierOfNoAssetChangesNothingButStillRecordsTheFile)
{
    const QUuid nobody = QUuid::createUuid();
    const QString file = disk() + QStringLiteral("/loose.mov");
    writeFile(file, "media");
    const QMProject before = document.project();
    const qint64 revision = document.revision();

    document.relinkAsset(nobody, QUrl::fromLocalFile(file), undo);
    EXPECT_EQ(document.project(), before);
    EXPECT_EQ(document.revision(), revision);
    EXPECT_FALSE(undo.canUndo());
    // Recorded for the file it names, which is not even looked for again.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(accessedURL(MediaAsset{.id = nobody, .path = file}), QUrl::fromLocalFile(file));
    waitForPreviewCalls(2);
    EXPECT_EQ(previews.calls, (QStringList{QStringLiteral("thumbnail remove"), QStringLiteral("waveform remove")}));
}

TEST_F(MediaFileOperationsTest, ReplacingTakesTheNewFilesFactsAndLeavesTheLayersAsTheyWere)
{
    const QUuid folder = QUuid::createUuid();
    MediaAsset clip = addFile(QStringLiteral("clip.mov"));
    document.performWithoutUndo([&](QMProject& p) {
        p.updateAsset(clip.id, [&](MediaAsset& a) {
            a.folderID = folder;
            a.duration = QMTime::fromSeconds(10);
            a.naturalSize = {1920, 1080};
            a.frameRate = FrameRate{25, 1};
            a.hasVideoTrack = true;
            a.bookmark = QByteArray("old");
        });
        Layer footage(QStringLiteral("Clip"), LayerContent::video(clip.id), range(1, 5));
        footage.sourceStart = QMTime::fromSeconds(2);
        p.updateActiveComposition([&](Composition& c) { c.insert(footage); });
    });
    clip = *document.project().asset(clip.id);
    const Composition layersBefore = *document.activeComposition();

    const QString newPath = disk() + QStringLiteral("/song.wav");
    writeFile(newPath, "audio");
    const MediaAsset fresh{
        .name = QStringLiteral("song.wav"),
        .kind = MediaKind::audio,
        .path = newPath,
        .duration = QMTime::fromSeconds(3),
        .hasAudioTrack = true,
        .audioChannelCount = 2,
        .audioSampleRate = 48000,
        .fileSizeBytes = 5,
        .dateAdded = clip.dateAdded.addDays(3),
    };
    const auto cachedOld = MediaAssetCache::shared().asset(clip.path);

    document.replaceAsset(clip.id, fresh, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Replace Media"));
    MediaAsset expected = fresh;
    expected.id = clip.id;
    expected.name = clip.name;
    expected.dateAdded = clip.dateAdded;
    expected.folderID = folder;
    EXPECT_EQ(*document.project().asset(clip.id), expected);
    EXPECT_EQ(document.activeComposition()->layers, layersBefore.layers);

    EXPECT_EQ(accessedURL(expected), QUrl::fromLocalFile(newPath));
    EXPECT_NE(MediaAssetCache::shared().asset(clip.path), cachedOld);
    waitForPreviewCalls(4);
    EXPECT_EQ(previews.requested.back(), expected);

    undo.undo();
    EXPECT_EQ(*document.project().asset(clip.id), clip);
    undo.redo();
    EXPECT_EQ(*document.project().asset(clip.id), expected);
}

TEST_F(MediaFileOperationsTest, ReplacingAnIdentifierOfNoAssetDoesNothingAtAll)
{
    const QUuid nobody = QUuid::createUuid();
    const MediaAsset fresh{.name = QStringLiteral("x.mov"), .path = disk() + QStringLiteral("/x.mov")};
    const auto cached = MediaAssetCache::shared().asset(fresh.path);
    const QMProject before = document.project();

    document.replaceAsset(nobody, fresh, undo);
    EXPECT_EQ(document.project(), before);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(MediaAssetCache::shared().asset(fresh.path), cached);
    EXPECT_EQ(accessedURL(MediaAsset{.id = nobody}), std::nullopt);
    runEventLoop(std::chrono::milliseconds(20));
    EXPECT_TRUE(previews.calls.isEmpty());
}

TEST_F(MediaFileOperationsTest, DeletingFromDiskTrashesTheFilesThenRemovesAssetsAndLayersInOneStep)
{
    const MediaAsset clip = addFile(QStringLiteral("clip.mov"));
    const MediaAsset song = addFile(QStringLiteral("song.wav"), MediaKind::audio);
    const MediaAsset kept = addFile(QStringLiteral("kept.png"), MediaKind::image);
    document.performWithoutUndo([&](QMProject& p) {
        p.updateActiveComposition([&](Composition& c) {
            c.insert(Layer(QStringLiteral("Clip"), LayerContent::video(clip.id), range(0, 2)));
            c.insert(Layer(QStringLiteral("Song"), LayerContent::audio(song.id), range(0, 2)));
        });
    });
    const qint64 revision = document.revision();

    const QStringList failures = document.deleteAssetsFromDisk({clip.id, QUuid::createUuid(), song.id}, undo);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    for (const MediaAsset& gone : {clip, song}) {
        EXPECT_FALSE(QFileInfo::exists(gone.path)) << gone.name.toStdString();
        EXPECT_EQ(contentOf(trashedFile(gone.name)), "media") << gone.name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(kept.path));
    EXPECT_EQ(document.revision(), revision + 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Media"));
    ASSERT_EQ(document.project().assets.size(), 1u);
    EXPECT_TRUE(document.activeComposition()->layers.empty());
    waitForPreviewCalls(4); // dropped for both, asked again for neither
    EXPECT_TRUE(previews.requested.empty());

    // Undo brings the assets back, not their files.
    undo.undo();
    EXPECT_EQ(document.project().assets.size(), 3u);
    EXPECT_EQ(document.activeComposition()->layers.size(), 2u);
    EXPECT_EQ(document.project().missingAssets().size(), 2u);

    EXPECT_TRUE(document.deleteAssetsFromDisk({}, undo).isEmpty());
}

TEST_F(MediaFileOperationsTest, AFileThatCannotBeTrashedIsReportedAndStaysWhereItWas)
{
    const MediaAsset gone = addFile(QStringLiteral("gone.mov"));
    QFile::remove(gone.path);
    const MediaAsset stuck = addFile(QStringLiteral("stuck.mov"));
    // No Trash can be made where the data folder is a plain file.
    writeFile(root.path() + QStringLiteral("/not a folder"), "x");
    ScopedEnv brokenDataHome{"XDG_DATA_HOME", (root.path() + QStringLiteral("/not a folder")).toUtf8()};
    const qint64 revision = document.revision();

    QStringList failures;
    stderrLinesOf([&] { failures = document.deleteAssetsFromDisk({gone.id, stuck.id}, undo); });
    ASSERT_EQ(failures.size(), 1) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("stuck.mov: "))) << failures[0].toStdString();
    EXPECT_GT(failures[0].size(), QStringLiteral("stuck.mov: ").size());
    // Nothing lost: the file is in its place and no stand-in Trash was made.
    EXPECT_EQ(contentOf(stuck.path), "media");
    EXPECT_TRUE(QDir(work()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(disk()).exists(QStringLiteral("stuck.mov")));
    // Both assets still leave the project, in one step.
    EXPECT_TRUE(document.project().assets.empty());
    EXPECT_EQ(document.revision(), revision + 1);
}

TEST_F(MediaFileOperationsTest, OnlyRegularFilesAndLinksThemselvesGoToTheTrash)
{
    const QString target = disk() + QStringLiteral("/target.mov");
    writeFile(target, "target");
    ASSERT_TRUE(QFile::link(target, disk() + QStringLiteral("/link.mov")));
    ASSERT_TRUE(QFile::link(disk() + QStringLiteral("/nowhere.mov"), disk() + QStringLiteral("/dangling.mov")));
    ASSERT_TRUE(QDir(disk()).mkpath(QStringLiteral("folder.mov/inside")));
    // A packaged path that was never resolved is relative; a file of that
    // name in the working folder is not the asset's.
    writeFile(work() + QStringLiteral("/Media/packaged.mov"), "someone else's");

    struct Case {
        QString path;
        bool failureLine;
        std::function<void()> check;
    };
    const Case cases[] = {
        {disk() + QStringLiteral("/link.mov"), false,
         [&] {
             EXPECT_FALSE(QFileInfo(disk() + QStringLiteral("/link.mov")).isSymLink());
             EXPECT_TRUE(QFileInfo(trashedFile(QStringLiteral("link.mov"))).isSymLink());
             EXPECT_EQ(contentOf(target), "target");
         }},
        {disk() + QStringLiteral("/dangling.mov"), false,
         [&] { EXPECT_TRUE(QFileInfo(disk() + QStringLiteral("/dangling.mov")).isSymLink()); }},
        {disk() + QStringLiteral("/folder.mov"), true,
         [&] { EXPECT_TRUE(QFileInfo(disk() + QStringLiteral("/folder.mov/inside")).isDir()); }},
        {QStringLiteral("Media/packaged.mov"), false,
         [&] { EXPECT_EQ(contentOf(work() + QStringLiteral("/Media/packaged.mov")), "someone else's"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const MediaAsset asset{.name = QStringLiteral("asset"), .path = c.path};
        document.addAssets({asset}, undo);
        const QStringList failures = document.deleteAssetsFromDisk({asset.id}, undo);
        EXPECT_EQ(failures.size(), c.failureLine ? 1 : 0) << failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(document.project().asset(asset.id), nullptr);
        c.check();
    }
}

} // namespace
