// The media library's edits of the project value: importing, removing,
// folders, moving, renaming and the file browser's folders.

#include "document/ProjectDocument.h"

#include "InvariantWatch.h"
#include "platform/undo/UndoManager.h"
#include "EditValues.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The path is made up from the name and no file is written for it. The id is left to the default
// of MediaAsset, and the tests rely on it differing from asset to asset.
MediaAsset libraryAsset(const QString& name, MediaKind kind = MediaKind::video)
{
    return MediaAsset{.name = name, .kind = kind, .path = QStringLiteral("/media/") + name};
}

Layer libraryLayer(const QString& name, LayerContent content, double start = 0, double end = 4)
{
    return Layer(name, std::move(content), range(start, end));
}

// Names come in stored order. Composition::insert puts a new layer in front, so expected lists
// read from the last inserted to the first.
QStringList namesInComposition(const Composition& composition)
{
    QStringList names;
    for (const Layer& l : composition.layers)
        names << l.name;
    return names;
}

QStringList assetNames(const QMProject& project)
{
    QStringList names;
    for (const MediaAsset& a : project.assets)
        names << a.name;
    return names;
}

QStringList folderNames(const QMProject& project)
{
    QStringList names;
    for (const MediaFolder& f : project.mediaFolders)
        names << f.name;
    return names;
}

// Runs each test on a fresh starter project at revision 0. The seed functions fill it without undo
// steps, so the first undo in a test takes back the edit under test and not its setup. The
// invariant watch is built from the document and therefore has to be declared after it.
class MediaLibraryOperationsTest : public testing::Test {
protected:
    // A fixed old date makes the stamp of a real edit visible: after one, modifiedAt no longer
    // equals longAgo.
    static QMProject starterProject()
    {
        QMProject project = QMProject::starter();
        project.modifiedAt = longAgo;
        return project;
    }
    // Nothing changed: same project, no stamp, no revision, no undo step.
    void expectUntouched(const QMProject& before, qint64 revision)
    {
        EXPECT_EQ(document.project(), before);
        EXPECT_EQ(document.revision(), revision);
        EXPECT_EQ(document.project().modifiedAt, before.modifiedAt);
        // Assumes that a raised revision came with an undo step, so it suits a document changed
        // through undoable calls rather than one that was seeded.
        EXPECT_EQ(undo.canUndo(), revision > 0);
    }
    // Replaces the whole asset list, including whatever the project held before.
    void seedAssets(std::vector<MediaAsset> assets)
    {
        document.performWithoutUndo([&](QMProject& p) { p.assets = std::move(assets); });
    }
    // Stores the folders exactly as given, without sorting, so callers pass them already in name
    // order.
    void seedFolders(std::vector<MediaFolder> folders)
    {
        document.performWithoutUndo([&](QMProject& p) { p.mediaFolders = std::move(folders); });
    }

    UndoManager undo;
    ProjectDocument document{starterProject()};
    InvariantWatch documentInvariants{document};
};

TEST_F(MediaLibraryOperationsTest, AddingAssetsNamesTheStepByCountAndReplacesAnAssetWithItsIdentifierInPlace)
{
    const QMProject empty = document.project();
    // An empty import is not an edit: it leaves no stamp, revision or step.
    document.addAssets(std::vector<MediaAsset>{}, undo);
    expectUntouched(empty, 0);

    const MediaAsset a = libraryAsset(QStringLiteral("a.mov"));
    document.addAssets({a}, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Import Media"));
    EXPECT_EQ(document.revision(), 1);
    EXPECT_NE(document.project().modifiedAt, longAgo);

    // The same value again changes nothing, so no step is added.
    document.addAssets({a}, undo);
    EXPECT_EQ(document.revision(), 1);

    // The copy keeps the id of the first asset, which makes it a replacement and not a second
    // entry.
    MediaAsset renamedA = a;
    renamedA.name = QStringLiteral("a again");
    const MediaAsset b = libraryAsset(QStringLiteral("b.wav"), MediaKind::audio);
    const std::vector<MediaAsset> second{b, renamedA};
    document.addAssets(second, undo);
    // The plural follows from the two assets passed in, although only one of them is new to the
    // project.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Import Media Files"));
    // The replaced asset keeps index 0 even though it was passed second; the new one is appended.
    EXPECT_EQ(assetNames(document.project()), (QStringList{QStringLiteral("a again"), QStringLiteral("b.wav")}));

    // Replacement and addition were one edit, so a single undo restores the old name and drops the
    // new asset.
    undo.undo();
    EXPECT_EQ(assetNames(document.project()), QStringList{QStringLiteral("a.mov")});
    undo.undo();
    EXPECT_TRUE(document.project().assets.empty());
    undo.redo();
    undo.redo();
    EXPECT_EQ(document.project().assets, (std::vector<MediaAsset>{renamedA, b}));
}

TEST_F(MediaLibraryOperationsTest, AddingAssetsToAFolderOverridesTheFolderEachOneCarried)
{
    const QUuid folder = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    MediaAsset inOther = libraryAsset(QStringLiteral("a.mov"));
    inOther.folderID = other;
    const MediaAsset atRoot = libraryAsset(QStringLiteral("b.mov"));

    // The target folder wins over a folder the asset carried and over none at all. It need not be
    // listed in the project: this id belongs to no folder there.
    document.addAssets({inOther, atRoot}, folder, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Import Media Files"));
    for (const MediaAsset& a : document.project().assets)
        EXPECT_EQ(a.folderID, folder) << a.name.toStdString();

    MediaAsset third = libraryAsset(QStringLiteral("c.png"), MediaKind::image);
    third.folderID = other;
    // Passing std::nullopt here means the library root. It clears the folder the asset carried
    // instead of keeping it.
    document.addAssets({third}, std::nullopt, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Import Media"));
    EXPECT_EQ(document.project().assets.back().folderID, std::nullopt);

    const qint64 revision = document.revision();
    document.addAssets(std::vector<MediaAsset>{}, folder, undo);
    EXPECT_EQ(document.revision(), revision);
}

TEST_F(MediaLibraryOperationsTest, RemovingAssetsRemovesTheirLayersFromEveryCompositionAndNothingElse)
{
    const MediaAsset clip = libraryAsset(QStringLiteral("clip.mov"));
    const MediaAsset song = libraryAsset(QStringLiteral("song.wav"), MediaKind::audio);
    const MediaAsset kept = libraryAsset(QStringLiteral("kept.png"), MediaKind::image);
    const MediaAsset unused = libraryAsset(QStringLiteral("unused.mov"));
    const QUuid vanished = QUuid::createUuid(); // an asset already gone that a layer still names
    seedAssets({clip, song, kept, unused});

    Layer parent = libraryLayer(QStringLiteral("Video"), LayerContent::video(clip.id));
    Layer child = libraryLayer(QStringLiteral("Text"), LayerContent::text(TextContent{}));
    child.parentLayerID = parent.id;
    // Must be read before createComposition, which makes the new composition the active one.
    const QUuid firstID = document.activeComposition()->id;
    document.createComposition(CompositionPreset::defaultPreset(), QStringLiteral("Second"), EditingMode::layers,
                               undo);
    const QUuid secondID = *document.activeCompositionID();
    // Layers of both kinds are planted in both compositions: those that name a removed asset and
    // those that must survive, such as text, an adjustment and a nested composition. No undo step
    // is recorded for this.
    document.performWithoutUndo([&](QMProject& p) {
        p.updateComposition(firstID, [&](Composition& c) {
            c.insert(libraryLayer(QStringLiteral("Ghost"), LayerContent::video(vanished)));
            c.insert(parent);
            c.insert(child);
            c.insert(libraryLayer(QStringLiteral("Still"), LayerContent::image(kept.id)));
            c.insert(libraryLayer(QStringLiteral("Nested"), LayerContent::precomposition(secondID)));
        });
        p.updateComposition(secondID, [&](Composition& c) {
            c.insert(libraryLayer(QStringLiteral("Song"), LayerContent::audio(song.id)));
            // Image content that names a video asset: layers are matched by asset id, whatever
            // kind of content holds it.
            c.insert(libraryLayer(QStringLiteral("Picture"), LayerContent::image(clip.id)));
            c.insert(libraryLayer(QStringLiteral("Adjust"), LayerContent::adjustment({1920, 1080})));
        });
    });
    const QMProject before = document.project();
    const qint64 revision = document.revision();

    // The third id has no entry in the asset list, yet the layer that names it has to go as well.
    document.removeAssets({clip.id, song.id, vanished}, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Media"));
    // Two assets and four layers across two compositions go in one revision, hence one undo step.
    EXPECT_EQ(document.revision(), revision + 1);
    EXPECT_EQ(assetNames(document.project()), (QStringList{QStringLiteral("kept.png"), QStringLiteral("unused.mov")}));
    const QMProject& after = document.project();
    EXPECT_EQ(namesInComposition(*after.composition(firstID)),
              (QStringList{QStringLiteral("Nested"), QStringLiteral("Still"), QStringLiteral("Text")}));
    EXPECT_EQ(namesInComposition(*after.composition(secondID)), QStringList{QStringLiteral("Adjust")});
    // The child is not unparented: its chain simply ends at a missing parent.
    EXPECT_EQ(after.composition(firstID)->layer(child.id)->parentLayerID, parent.id);

    undo.undo();
    EXPECT_EQ(document.project().compositions, before.compositions);
    EXPECT_EQ(document.project().assets, before.assets);

    // Cleaning up media that no layer uses leaves every layer in place.
    document.removeAssets({unused.id}, undo);
    EXPECT_EQ(document.project().compositions, before.compositions);
    EXPECT_EQ(assetNames(document.project()),
              (QStringList{QStringLiteral("clip.mov"), QStringLiteral("song.wav"), QStringLiteral("kept.png")}));

    // Identifiers that nothing uses change nothing; an empty list neither.
    const QMProject now = document.project();
    // These ids match neither an asset nor a layer. An id missing from the assets alone would not
    // be enough, as the ghost layer above shows.
    document.removeAssets({QUuid::createUuid()}, undo);
    document.removeAssets({}, undo);
    EXPECT_EQ(document.project(), now);
    // Three changes count since the revision was taken: the first removal, its undo and the
    // removal of the unused asset. The last two calls add nothing.
    EXPECT_EQ(document.revision(), revision + 3);
}

TEST_F(MediaLibraryOperationsTest, RemovingAClipLeavesTheOtherClipsOfASequenceWhereTheyAre)
{
    // The new composition becomes the active one, so the clips below land in a sequence and not in
    // the starter's composition.
    document.createComposition(CompositionPreset::defaultPreset(), std::nullopt, EditingMode::sequence, undo);
    const MediaAsset first = libraryAsset(QStringLiteral("first.mov"));
    const MediaAsset second = libraryAsset(QStringLiteral("second.mov"));
    seedAssets({first, second});
    document.performWithoutUndo([&](QMProject& p) {
        p.updateActiveComposition([&](Composition& c) {
            c.insert(libraryLayer(QStringLiteral("First"), LayerContent::video(first.id), 0, 4));
            c.insert(libraryLayer(QStringLiteral("Second"), LayerContent::video(second.id), 4, 8));
        });
    });
    // The clip inserted last comes first in the list. It is copied so that it can be compared
    // after the removal.
    const Layer secondClip = *document.activeComposition()->layers.begin();
    ASSERT_EQ(secondClip.name, QStringLiteral("Second"));

    document.removeAssets({first.id}, undo);
    ASSERT_EQ(document.activeComposition()->layers.size(), 1u);
    // Whole-layer equality covers the time range too: the clip still runs from 4 to 8 and the gap
    // from 0 to 4 stays open.
    EXPECT_EQ(document.activeComposition()->layers[0], secondClip);
}

TEST_F(MediaLibraryOperationsTest, NewFoldersTakeTheTrimmedNameOrTheNextFreeUntitledName)
{
    const QUuid parent = QUuid::createUuid();
    // No name, an empty name and one of white space only all count as blank and get a generated
    // name.
    const std::optional<QString> blanks[] = {std::nullopt, QString(), QStringLiteral(" \n\t ")};
    QStringList made;
    for (const std::optional<QString>& name : blanks) {
        const QUuid id = document.createMediaFolder(name, parent, undo);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Folder"));
        const MediaFolder* folder = document.project().mediaFolder(id);
        ASSERT_TRUE(folder);
        // The parent id is stored as given, though no folder with that id exists in the project.
        EXPECT_EQ(folder->parentFolderID, parent);
        made << folder->name;
    }
    // The first free name carries no number and counting goes on from 2, because each earlier
    // folder is still there to occupy its name.
    EXPECT_EQ(made, (QStringList{QStringLiteral("Untitled Folder"), QStringLiteral("Untitled Folder 2"),
                                 QStringLiteral("Untitled Folder 3")}));

    // A typed name is used as it is, twice if need be; folders stay sorted.
    document.createMediaFolder(QStringLiteral("  Clips "), std::nullopt, undo);
    // Only generated names avoid clashes. This typed one repeats the trimmed name of the folder
    // before it.
    const QUuid second = document.createMediaFolder(QStringLiteral("Clips"), std::nullopt, undo);
    EXPECT_EQ(document.project().mediaFolder(second)->parentFolderID, std::nullopt);
    // One list sorted by name holds all folders, whatever their parent: the two at the root stand
    // beside the three below it.
    EXPECT_EQ(folderNames(document.project()),
              (QStringList{QStringLiteral("Clips"), QStringLiteral("Clips"), QStringLiteral("Untitled Folder"),
                           QStringLiteral("Untitled Folder 2"), QStringLiteral("Untitled Folder 3")}));
    // Three generated and two typed folders, one revision each.
    EXPECT_EQ(document.revision(), 5);
    undo.undo();
    EXPECT_EQ(document.project().mediaFolder(second), nullptr);
}

TEST_F(MediaLibraryOperationsTest, RenamingFoldersAndAssetsTrimsAndRefusesBlankNames)
{
    const MediaFolder folder{.name = QStringLiteral("B roll")};
    const MediaFolder other{.name = QStringLiteral("Music")};
    seedFolders({folder, other});
    const MediaAsset clip = libraryAsset(QStringLiteral("clip.mov"));
    seedAssets({clip});
    const qint64 seeded = document.revision();

    // Lets one loop run the same checks on folders and assets: rename performs the edit, and name
    // looks the item up afresh, so it reads the value now in the project.
    struct Rename {
        const char* what;
        std::function<void(const QString&)> rename;
        QString actionName;
        std::function<QString()> name;
    };
    const Rename renames[] = {
        {"folder", [&](const QString& n) { document.renameMediaFolder(folder.id, n, undo); },
         QStringLiteral("Rename Folder"), [&] { return document.project().mediaFolder(folder.id)->name; }},
        {"asset", [&](const QString& n) { document.renameAsset(clip.id, n, undo); }, QStringLiteral("Rename Media"),
         [&] { return document.project().asset(clip.id)->name; }},
    };
    for (const Rename& r : renames) {
        SCOPED_TRACE(r.what);
        const QMProject before = document.project();
        const qint64 revision = document.revision();
        // Both names are empty once trimmed. They are refused, so the item keeps its old name and
        // no revision is added.
        r.rename(QStringLiteral("  \n "));
        r.rename(QString());
        EXPECT_EQ(document.project(), before);
        EXPECT_EQ(document.revision(), revision);

        r.rename(QStringLiteral(" Zebra\n"));
        EXPECT_EQ(r.name(), QStringLiteral("Zebra"));
        EXPECT_EQ(undo.undoActionName(), r.actionName);
        EXPECT_EQ(document.revision(), revision + 1);
    }
    // The renamed folder moved behind "Music"; the file on disk keeps its name.
    EXPECT_EQ(folderNames(document.project()), (QStringList{QStringLiteral("Music"), QStringLiteral("Zebra")}));
    EXPECT_EQ(document.project().asset(clip.id)->path, clip.path);

    // Identifiers of nothing change nothing.
    const QMProject before = document.project();
    // The name is valid here, so it is the unknown id alone that stops the edit.
    document.renameMediaFolder(QUuid::createUuid(), QStringLiteral("X"), undo);
    document.renameAsset(QUuid::createUuid(), QStringLiteral("X"), undo);
    EXPECT_EQ(document.project(), before);
    // One revision for each successful rename; the blank names and unknown ids added none.
    EXPECT_EQ(document.revision(), seeded + 2);
}

TEST_F(MediaLibraryOperationsTest, DeletingAFolderMovesWhatItHoldsToItsParent)
{
    const MediaFolder top{.name = QStringLiteral("Top")};
    const MediaFolder middle{.name = QStringLiteral("Middle"), .parentFolderID = top.id};
    const MediaFolder inner{.name = QStringLiteral("Inner"), .parentFolderID = middle.id};
    // Three levels, Top over Middle over Inner, with an asset in each of the upper two. Deleting
    // from the middle outwards shows contents rising one level at a time.
    seedFolders({inner, middle, top});
    MediaAsset inMiddle = libraryAsset(QStringLiteral("m.mov"));
    inMiddle.folderID = middle.id;
    MediaAsset inTop = libraryAsset(QStringLiteral("t.mov"));
    inTop.folderID = top.id;
    seedAssets({inMiddle, inTop});

    // Inner and the asset in Middle both go to Top, the parent of the deleted folder. Nothing held
    // by a folder is deleted with it.
    document.deleteMediaFolder(middle.id, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Folder"));
    EXPECT_EQ(document.project().mediaFolder(middle.id), nullptr);
    EXPECT_EQ(document.project().mediaFolder(inner.id)->parentFolderID, top.id);
    EXPECT_EQ(document.project().asset(inMiddle.id)->folderID, top.id);

    // Top has no parent, so what it holds, including what rose into it a moment ago, ends at the
    // root with no folder.
    document.deleteMediaFolder(top.id, undo);
    EXPECT_EQ(document.project().mediaFolder(inner.id)->parentFolderID, std::nullopt);
    EXPECT_EQ(document.project().asset(inMiddle.id)->folderID, std::nullopt);
    EXPECT_EQ(document.project().asset(inTop.id)->folderID, std::nullopt);
    EXPECT_EQ(document.project().assets.size(), 2u);

    const qint64 revision = document.revision();
    document.deleteMediaFolder(QUuid::createUuid(), undo);
    EXPECT_EQ(document.revision(), revision);
    // The delete with an unknown id left no step, so two undos restore Top and then Middle, along
    // with what each of them held.
    undo.undo();
    undo.undo();
    EXPECT_EQ(document.project().mediaFolders.size(), 3u);
    EXPECT_EQ(document.project().asset(inMiddle.id)->folderID, middle.id);
}

TEST_F(MediaLibraryOperationsTest, MovingAssetsNamesTheStepByDestinationAndSkipsAssetsAlreadyThere)
{
    const QUuid folder = QUuid::createUuid();
    MediaAsset a = libraryAsset(QStringLiteral("a.mov"));
    MediaAsset b = libraryAsset(QStringLiteral("b.mov"));
    const MediaAsset c = libraryAsset(QStringLiteral("c.mov"));
    seedAssets({a, b, c});
    const qint64 seeded = document.revision();

    // An id of no asset is passed over without stopping the others, and an asset that is not
    // listed stays where it was.
    document.moveAssets({a.id, b.id, QUuid::createUuid()}, folder, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move to Folder"));
    EXPECT_EQ(document.project().asset(a.id)->folderID, folder);
    EXPECT_EQ(document.project().asset(b.id)->folderID, folder);
    EXPECT_EQ(document.project().asset(c.id)->folderID, std::nullopt);

    document.moveAssets({a.id, b.id}, folder, undo); // all there already
    document.moveAssets({}, std::nullopt, undo);
    // The move of two assets counts as one revision. Moving them to where they already are, or
    // moving nothing, adds none.
    EXPECT_EQ(document.revision(), seeded + 1);

    // No folder as destination means the library root, which also gives the step its other name.
    document.moveAssets({a.id}, std::nullopt, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move to Library Root"));
    EXPECT_EQ(document.project().asset(a.id)->folderID, std::nullopt);
    undo.undo();
    EXPECT_EQ(document.project().asset(a.id)->folderID, folder);
}

TEST_F(MediaLibraryOperationsTest, BrowseFoldersAreListedOnceByTheirResolvedPath)
{
    // Real folders are needed, as the end of the test checks that the one taken off the list still
    // exists on disk.
    QTemporaryDir disk;
    ASSERT_TRUE(QDir(disk.path()).mkpath(QStringLiteral("Footage/Day 1")));
    const QString footage = disk.path() + QStringLiteral("/Footage");

    // "Day 1/../." leads back to Footage. Both the stored path and the name come from the resolved
    // form, so the name is not ".".
    document.addBrowseFolder(QUrl::fromLocalFile(footage + QStringLiteral("/Day 1/../.")), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Folder"));
    ASSERT_EQ(document.project().browseFolders.size(), 1u);
    // A copy, because the entry leaves the project further down and is compared again after the
    // undo.
    const BrowseFolder listed = document.project().browseFolders[0];
    EXPECT_EQ(listed.path, footage);
    EXPECT_EQ(listed.name, QStringLiteral("Footage"));
    EXPECT_EQ(listed.bookmark, std::nullopt); // files are reached by path here

    // The same folder however it is reached is a duplicate.
    const qint64 revision = document.revision();
    // The plain path, one with a trailing slash and one that goes through a subfolder all resolve
    // to the listed path, so none is added.
    for (const QString& again : {footage, footage + QStringLiteral("/"), footage + QStringLiteral("/Day 1/..")})
        document.addBrowseFolder(QUrl::fromLocalFile(again), undo);
    EXPECT_EQ(document.revision(), revision);

    // A folder inside a listed one resolves to a path of its own and is no duplicate.
    document.addBrowseFolder(QUrl::fromLocalFile(footage + QStringLiteral("/Day 1")), undo);
    ASSERT_EQ(document.project().browseFolders.size(), 2u);
    EXPECT_EQ(document.project().browseFolders[1].name, QStringLiteral("Day 1"));

    document.removeBrowseFolder(QUuid::createUuid(), undo);
    // The one revision is from adding "Day 1"; removing an unknown id adds none.
    EXPECT_EQ(document.revision(), revision + 1);
    document.removeBrowseFolder(listed.id, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Folder"));
    ASSERT_EQ(document.project().browseFolders.size(), 1u);
    EXPECT_EQ(document.project().browseFolders[0].name, QStringLiteral("Day 1"));
    // Removing takes the entry off the list only; the folder itself stays on disk.
    EXPECT_TRUE(QFileInfo(footage).isDir());
    undo.undo();
    // Undo puts the same entry back at its old index 0, ahead of "Day 1", and not at the end.
    EXPECT_EQ(document.project().browseFolders[0], listed);
}

} // namespace
