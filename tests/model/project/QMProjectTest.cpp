/*
 * Checks the project as a whole: how new and starter projects are set up, lookups and edits of
 * compositions, folders and assets, questions about nesting, and the JSON form. Small builders
 * make compositions and layers, and nestedProject turns lists of indices into compositions that
 * nest each other, which the cycle and reachability tests share. The JSON and equality tests work
 * from richProject, where each list has an entry. Through much of it runs one rule: the project
 * stores what it is given, and settles stale or duplicate identifiers only when asked to look
 * something up.
 */
#include "model/project/ProjectDefaults.h"
#include "model/project/QMProject.h"

#include "model/DecodeFailure.h"
#include "platform/json/JsonDates.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

Composition comp(const QString& name)
{
    return Composition::make({.name = name});
}

Layer nesting(const QUuid& compositionID, const QString& name = QStringLiteral("Nested"))
{
    return Layer(name, LayerContent::precomposition(compositionID), QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)));
}

// The content factory is a parameter, so one asset can be wrapped as video, audio or image; the
// asset counting test needs all three.
Layer showing(const QUuid& assetID, LayerContent (*make)(const QUuid&) = LayerContent::video)
{
    return Layer(QStringLiteral("Clip"), make(assetID), QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)));
}

// Compositions named "0", "1", … where each entry lists the indices it nests.
QMProject nestedProject(const std::vector<std::vector<int>>& nests)
{
    QMProject project;
    // All compositions are made before any layer, because an entry may nest a later index: in
    // {{1}, {0}} the first needs the identifier of the second.
    for (size_t i = 0; i < nests.size(); ++i)
        project.compositions.push_back(comp(QString::number(i)));
    for (size_t i = 0; i < nests.size(); ++i) {
        for (const int target : nests[i]) {
            // A negative index stands for a new identifier that no composition has, which gives a
            // layer nesting something missing.
            const QUuid targetID = target < 0 ? QUuid::createUuid() : project.compositions[size_t(target)].id;
            // Elements are changed through mutableAt, for compositions as for layers; plain
            // indexing is used for reading.
            project.compositions.mutableAt(i).layers.push_back(nesting(targetID));
        }
    }
    return project;
}

QStringList folderNames(const QMProject& project)
{
    QStringList names;
    for (const MediaFolder& f : project.mediaFolders)
        names << f.name;
    return names;
}

TEST(ProjectDefaults, Constants)
{
    // 3000000 at a timescale of 600000 is 5 seconds.
    EXPECT_EQ(ProjectDefaults::stillDuration().value, 3000000);
    EXPECT_EQ(ProjectDefaults::stillDuration().timescale, 600000);
    EXPECT_EQ(ProjectDefaults::textLayerName(), QStringLiteral("Text"));
    EXPECT_EQ(ProjectDefaults::solidLayerName(), QStringLiteral("Solid"));
}

TEST(QMProject, NewProjectsAndTheInitialiserRules)
{
    const QMProject fresh;
    EXPECT_EQ(fresh.formatVersion, 1);
    EXPECT_EQ(fresh.appVersion, QMProject::buildVersion());
    // The version text is two parts without spaces, the second in parentheses, of the same shape
    // as "1.0 (3)".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ \\(\\S+\\)$")).match(fresh.appVersion).hasMatch())
        << fresh.appVersion.toStdString();
    EXPECT_EQ(fresh.name, QStringLiteral("Untitled"));
    EXPECT_NE(fresh.id, QMProject().id);
    EXPECT_FALSE(fresh.activeCompositionID.has_value());

    const Composition a = comp(QStringLiteral("A"));
    const Composition b = comp(QStringLiteral("B"));
    // The 7 is ignored: make() gives a project the current format version whatever it is passed.
    // With no active identifier given, it picks the first composition, here A, and stays without
    // one if the list is empty.
    const QMProject two = QMProject::make({.formatVersion = 7, .compositions = {a, b}});
    EXPECT_EQ(two.formatVersion, QMProject::currentFormatVersion);
    EXPECT_EQ(two.activeCompositionID, a.id);
    EXPECT_FALSE(QMProject::make({}).activeCompositionID.has_value());
    // A given identifier is stored as it is, also one that names nothing.
    const QUuid elsewhere = QUuid::createUuid();
    EXPECT_EQ(QMProject::make({.compositions = {a, b}, .activeCompositionID = elsewhere}).activeCompositionID,
              elsewhere);
}

TEST(QMProject, StarterProjects)
{
    const QMProject starter = QMProject::starter();
    EXPECT_EQ(starter.name, QStringLiteral("Untitled"));
    ASSERT_EQ(starter.compositions.size(), 1u);
    const Composition& first = starter.compositions[0];
    EXPECT_EQ(first.name, QStringLiteral("Composition 1"));
    EXPECT_EQ(first.editingMode, EditingMode::layers);
    EXPECT_EQ(first.size, CompositionPreset::defaultPreset().size);
    // The work area spans the whole preset duration from zero.
    EXPECT_EQ(first.workArea, QMTimeRange(QMTime::zero, CompositionPreset::defaultPreset().duration));
    EXPECT_EQ(starter.activeCompositionID, first.id);
    // Compares addresses: the lookup returns a pointer into the project's own list, not to a copy.
    EXPECT_EQ(starter.activeComposition(), &first);
    EXPECT_EQ(starter.createdAt, starter.modifiedAt);
    EXPECT_TRUE(starter.assets.empty() && starter.mediaFolders.empty() && starter.browseFolders.empty());

    const QMProject edit =
        QMProject::starter(CompositionPreset::youTubeShorts(), EditingMode::sequence, QStringLiteral("Reel"));
    EXPECT_EQ(edit.name, QStringLiteral("Reel"));
    // The editing mode chooses the name of the first composition, "Sequence 1" in place of
    // "Composition 1", and in sequence mode it starts with four tracks.
    EXPECT_EQ(edit.compositions[0].name, QStringLiteral("Sequence 1"));
    EXPECT_EQ(edit.compositions[0].size, QMSize(1080, 1920));
    EXPECT_EQ(edit.compositions[0].tracks.size(), 4u);
}

TEST(QMProject, ActiveCompositionResolvesToTheFirstWhenUnnamed)
{
    QMProject project;
    EXPECT_EQ(project.activeComposition(), nullptr);
    int calls = 0;
    // With no composition to fall back on, the edit function is not called at all.
    project.updateActiveComposition([&](Composition&) { ++calls; });
    EXPECT_EQ(calls, 0);

    project.compositions = {comp(QStringLiteral("A")), comp(QStringLiteral("B"))};
    const QUuid stale = QUuid::createUuid();
    project.activeCompositionID = stale;
    EXPECT_EQ(project.activeComposition(), &project.compositions[0]);
    // The stale identifier names nothing, so the edit goes to the first composition, the same one
    // activeComposition() returns. Reading and editing have to agree here, or an edit would land
    // on something other than what is shown.
    project.updateActiveComposition([&](Composition& c) {
        c.name = QStringLiteral("Edited");
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(project.compositions[0].name, QStringLiteral("Edited"));
    // Falling back does not repair the identifier; it stays stale after the edit.
    EXPECT_EQ(project.activeCompositionID, stale);

    project.activeCompositionID = project.compositions[1].id;
    project.updateActiveComposition([](Composition& c) { c.name = QStringLiteral("Second"); });
    EXPECT_EQ(project.compositions[1].name, QStringLiteral("Second"));
    EXPECT_EQ(project.activeComposition(), &project.compositions[1]);
}

TEST(QMProject, CompositionEditsAndAdditions)
{
    QMProject project;
    const Composition a = comp(QStringLiteral("A"));
    // Passing false adds the composition without making it active. By default, as with the twin
    // below, the added one becomes active.
    project.addComposition(a, false);
    EXPECT_FALSE(project.activeCompositionID.has_value());
    Composition twin = comp(QStringLiteral("A"));
    twin.id = a.id; // nothing checks identifiers or names
    project.addComposition(twin);
    EXPECT_EQ(project.compositions.size(), 2u);
    EXPECT_EQ(project.activeCompositionID, a.id);

    // Both compositions now have this identifier, and only the first in the list is edited.
    project.updateComposition(a.id, [](Composition& c) { c.name = QStringLiteral("First"); });
    EXPECT_EQ(project.compositions[0].name, QStringLiteral("First"));
    EXPECT_EQ(project.compositions[1].name, QStringLiteral("A"));
    const QMProject before = project;
    project.updateComposition(QUuid::createUuid(), [](Composition& c) { c.name = QStringLiteral("Never"); });
    EXPECT_EQ(project, before);
    // The lookup settles a duplicate identifier the same way, by the first match.
    EXPECT_EQ(project.composition(a.id), &project.compositions[0]);
    EXPECT_EQ(project.composition(QUuid::createUuid()), nullptr);
}

// A view of one composition looks past edits of that composition only.
TEST(QMProject, OtherCompositionsChangedLooksPastTheShownOne)
{
    QMProject before;
    for (const char* name : {"Shown", "Nested", "Other"})
        before.addComposition(comp(QString::fromLatin1(name)), false);
    const QUuid shown = before.compositions[0].id;
    // Returns an edit bound to one index, so that the table can use the same change on the shown
    // composition and on a nested one.
    const auto rename = [](size_t i) {
        return [i](QMProject& p) { p.compositions.mutableAt(i).name = QStringLiteral("Renamed"); };
    };
    const struct {
        const char* edit;
        std::function<void(QMProject&)> apply;
        bool changed;
    } cases[] = {
        {"none", [](QMProject&) {}, false},
        {"the shown one", rename(0), false},
        {"a nested one", rename(1), true},
        {"one added", [](QMProject& p) { p.addComposition(comp(QStringLiteral("New")), false); }, true},
        {"one removed", [](QMProject& p) { p.compositions.erase(2); }, true},
        {"two swapped", [](QMProject& p) { p.compositions.move(2, 1); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        // Each case edits its own copy, so all of them are compared with the same starting
        // project.
        QMProject now = before;
        c.apply(now);
        // Any change to the others counts, also one of order alone: the swap turns Shown, Nested,
        // Other into Shown, Other, Nested and leaves every composition as it was.
        EXPECT_EQ(otherCompositionsChanged(now.compositions, before.compositions, shown), c.changed);
    }
}

TEST(QMProject, UniqueCompositionNamesAreAlwaysNumbered)
{
    struct Case {
        QStringList existing;
        QString base;
        QString expected;
    };
    // The lowest free number wins, starting at 1: with 1 and 3 taken the answer is 2. A plain
    // "Composition" takes no number. Names are compared whole and by case, so "composition 1" and
    // "Composition 1 " leave "Composition 1" free. In the accented row the two spellings are the
    // same name, so 1 is taken, and the result keeps the spelling of the base it was given.
    const Case cases[] = {
        {{}, QStringLiteral("Composition"), QStringLiteral("Composition 1")},
        {{QStringLiteral("Composition 1"), QStringLiteral("Composition 2")},
         QStringLiteral("Composition"),
         QStringLiteral("Composition 3")},
        {{QStringLiteral("Composition 1"), QStringLiteral("Composition 3")},
         QStringLiteral("Composition"),
         QStringLiteral("Composition 2")},
        {{QStringLiteral("Composition")}, QStringLiteral("Composition"), QStringLiteral("Composition 1")},
        {{QStringLiteral("composition 1")}, QStringLiteral("Composition"), QStringLiteral("Composition 1")},
        {{QStringLiteral("Composition 1 ")}, QStringLiteral("Composition"), QStringLiteral("Composition 1")},
        {{QStringLiteral("Caf\u00e9 1")},
         QStringLiteral("Cafe\u0301"),
         QStringLiteral("Cafe\u0301 2")}, // canonically the same name
        {{QStringLiteral("Sequence 1")}, QStringLiteral("Sequence"), QStringLiteral("Sequence 2")},
    };
    for (const Case& c : cases) {
        QMProject project;
        for (const QString& name : c.existing)
            project.compositions.push_back(comp(name));
        EXPECT_EQ(project.uniqueCompositionName(c.base), c.expected) << c.expected.toStdString();
    }
    EXPECT_EQ(QMProject().uniqueCompositionName(), QStringLiteral("Composition 1"));
}

TEST(QMProject, UniqueFolderNamesCountAcrossParents)
{
    struct Case {
        QStringList existing;
        QString expected;
    };
    // Unlike compositions, the first folder gets the bare name and numbering starts at 2. A lone
    // "Untitled Folder 2" therefore leaves the bare name free, and the comparison again minds
    // case.
    const Case cases[] = {
        {{}, QStringLiteral("Untitled Folder")},
        {{QStringLiteral("Untitled Folder 2")}, QStringLiteral("Untitled Folder")},
        {{QStringLiteral("Untitled Folder")}, QStringLiteral("Untitled Folder 2")},
        {{QStringLiteral("Untitled Folder"), QStringLiteral("Untitled Folder 2")},
         QStringLiteral("Untitled Folder 3")},
        {{QStringLiteral("untitled folder")}, QStringLiteral("Untitled Folder")},
    };
    for (const Case& c : cases) {
        QMProject project;
        std::optional<QUuid> parent;
        for (const QString& name : c.existing) {
            // Nesting each folder in the one before puts the names under different parents; they
            // must still count as taken.
            project.mediaFolders.push_back({.name = name, .parentFolderID = parent});
            parent = project.mediaFolders.back().id; // each one nested in the one before
        }
        EXPECT_EQ(project.uniqueMediaFolderName(), c.expected) << c.expected.toStdString();
    }
}

TEST(QMProject, FolderEditsKeepNameOrder)
{
    QMProject project;
    // Added out of order on purpose: addMediaFolder keeps the list sorted by name.
    for (const char* name : {"b", "A", "c"})
        project.addMediaFolder({.name = QString::fromLatin1(name)});
    EXPECT_EQ(folderNames(project), (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));

    // Names that compare equal keep their order.
    const MediaFolder upper{.name = QStringLiteral("B")};
    project.addMediaFolder(upper);
    // A comparison by character code would put "B" ahead of "b" and even ahead of every lower-case
    // name. Here the two are equal, and the one added later comes after.
    EXPECT_EQ(folderNames(project),
              (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("c")}));

    // A rename sorts the list again, so the folder moves from the third place to the first.
    project.updateMediaFolder(upper.id, [](MediaFolder& f) { f.name = QStringLiteral("0 first"); });
    EXPECT_EQ(folderNames(project),
              (QStringList{QStringLiteral("0 first"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(project.mediaFolder(upper.id)->name, QStringLiteral("0 first"));

    // An unknown identifier changes nothing, not even the order.
    project.mediaFolders.push_back({.name = QStringLiteral("a last")});
    const QMProject before = project;
    int calls = 0;
    project.updateMediaFolder(QUuid::createUuid(), [&](MediaFolder&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(project, before);
    EXPECT_EQ(project.mediaFolder(QUuid::createUuid()), nullptr);
}

TEST(QMProject, RemovingAFolderMovesItsContentsUpOneLevel)
{
    QMProject project;
    const MediaFolder top{.name = QStringLiteral("Top")};
    const MediaFolder middle{.name = QStringLiteral("Middle"), .parentFolderID = top.id};
    const MediaFolder inner{.name = QStringLiteral("Inner"), .parentFolderID = middle.id};
    const MediaFolder deepest{.name = QStringLiteral("Deepest"), .parentFolderID = inner.id};
    // Assigned directly, so the folders stand in this order and not in name order.
    project.mediaFolders = {top, middle, inner, deepest};
    project.assets = {MediaAsset{.name = QStringLiteral("in middle"), .folderID = middle.id},
                      MediaAsset{.name = QStringLiteral("in inner"), .folderID = inner.id},
                      MediaAsset{.name = QStringLiteral("at root")}};

    project.removeMediaFolder(middle.id);
    // Removing a folder does not sort: by name, Deepest would come first.
    EXPECT_EQ(folderNames(project),
              (QStringList{QStringLiteral("Top"), QStringLiteral("Inner"), QStringLiteral("Deepest")}));
    // The contents take over the removed folder's own parent: Middle was in Top, so Inner and the
    // asset from Middle are now in Top as well.
    EXPECT_EQ(project.mediaFolder(inner.id)->parentFolderID, top.id);
    EXPECT_EQ(project.mediaFolder(deepest.id)->parentFolderID, inner.id); // only direct contents move
    EXPECT_EQ(project.assets[0].folderID, top.id);
    EXPECT_EQ(project.assets[1].folderID, inner.id);
    EXPECT_FALSE(project.assets[2].folderID.has_value());
    EXPECT_EQ(project.assets.size(), 3u);

    // An identifier that no folder has: whatever names it goes to the root.
    const QUuid ghost = QUuid::createUuid();
    project.assets[2].folderID = ghost;
    project.mediaFolders.push_back({.name = QStringLiteral("Orphan"), .parentFolderID = ghost});
    // No folder is removed, but the references to this identifier are still cleared, so the call
    // also tidies up links that lead nowhere.
    project.removeMediaFolder(ghost);
    EXPECT_FALSE(project.assets[2].folderID.has_value());
    EXPECT_FALSE(project.mediaFolders.back().parentFolderID.has_value());
    // Top, Inner, Deepest and Orphan: losing its parent does not cost a folder its place in the
    // list.
    EXPECT_EQ(project.mediaFolders.size(), 4u);

    // Removing a top-level folder moves its contents to the root.
    project.removeMediaFolder(top.id);
    // Top had no parent to pass on, so its contents end up with none. The asset has now moved
    // twice, from Middle to Top and from there to the root.
    EXPECT_FALSE(project.mediaFolder(inner.id)->parentFolderID.has_value());
    EXPECT_FALSE(project.assets[0].folderID.has_value());
}

TEST(QMProject, AssetLookupsAndChanges)
{
    QMProject project;
    const QUuid folder = QUuid::createUuid();
    const MediaAsset a{.name = QStringLiteral("a"), .path = QStringLiteral("/m/Caf\u00e9.mov")};
    const MediaAsset b{.name = QStringLiteral("b"), .path = QStringLiteral("/m/b.mov"), .folderID = folder};
    project.addAsset(a);
    project.addAsset(b);

    MediaAsset renamed = a;
    renamed.name = QStringLiteral("renamed");
    project.addAsset(renamed); // same identifier: replaced in its place
    // Still two assets: adding one with a known identifier replaces the old one where it stood and
    // does not append.
    ASSERT_EQ(project.assets.size(), 2u);
    EXPECT_EQ(project.assets[0], renamed);

    project.updateAsset(b.id, [](MediaAsset& x) { x.path = QStringLiteral("Media/b.mov"); });
    EXPECT_EQ(project.asset(b.id)->path, QStringLiteral("Media/b.mov"));
    EXPECT_EQ(project.asset(QUuid::createUuid()), nullptr);

    // The stored path has the accented letter as one character, the one asked for has a plain "e"
    // with a combining accent. They are canonically equal, so the asset is found.
    EXPECT_EQ(project.assetWithPath(QStringLiteral("/m/Cafe\u0301.mov")), &project.assets[0]);
    // Nothing beyond that is evened out: a different case, a trailing space or a "./" in the
    // middle makes it another path.
    for (const char* other : {"/m/cafe\u0301.mov", "/m/Caf\u00e9.mov ", "/m/./Caf\u00e9.mov", "/M/Caf\u00e9.mov"})
        EXPECT_EQ(project.assetWithPath(QString::fromUtf8(other)), nullptr) << other;

    // Without a folder the question is about the root, so only assets with no folder match, not
    // the whole list.
    const auto atRoot = project.assetsInFolder(std::nullopt);
    ASSERT_EQ(atRoot.size(), 1u);
    EXPECT_EQ(atRoot[0].id, a.id);
    EXPECT_EQ(project.assetsInFolder(folder).size(), 1u);
    // An unknown folder gives an empty list and not the assets at the root.
    EXPECT_TRUE(project.assetsInFolder(QUuid::createUuid()).empty());
}

TEST(QMProject, MissingAssetsAskTheFileSystemEachTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("clip.mov"));
    QMProject project;
    project.assets = {MediaAsset{.name = QStringLiteral("here"), .path = path},
                      MediaAsset{.name = QStringLiteral("gone"), .path = dir.filePath(QStringLiteral("gone.mov"))}};
    // Neither file exists yet, so both are missing.
    EXPECT_EQ(project.missingAssets().size(), 2u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The project has not changed since the first call; only the file has appeared. A remembered
    // answer would still list two.
    const auto missing = project.missingAssets();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].name, QStringLiteral("gone"));
}

TEST(QMProject, LayerCountCoversEveryComposition)
{
    const QUuid asset = QUuid::createUuid();
    QMProject project;
    project.compositions = {comp(QStringLiteral("Active")), comp(QStringLiteral("Other"))};
    project.activeCompositionID = project.compositions[0].id;
    // One use in the active composition and two in the other make the expected 3, with a different
    // content kind each time. The fourth layer shows another asset and must not count.
    project.compositions.mutableAt(0).layers.push_back(showing(asset));
    project.compositions.mutableAt(1).layers.push_back(showing(asset, LayerContent::audio));
    project.compositions.mutableAt(1).layers.push_back(showing(asset, LayerContent::image));
    project.compositions.mutableAt(1).layers.push_back(showing(QUuid::createUuid()));
    project.compositions.mutableAt(1).layers.push_back(nesting(asset)); // a composition id, not an asset
    EXPECT_EQ(project.layerCountUsingAsset(asset), 3);
    EXPECT_EQ(project.layerCountUsingAsset(QUuid::createUuid()), 0);
}

TEST(QMProject, CompositionCycles)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> nests; // -1: a composition that does not exist
        int host;
        int nested;
        bool expected;
    };
    // The question is whether nesting one composition in the host would close a loop, that is,
    // whether the host can be reached from the nested one. In the second row 1 nests 2 and 2 nests
    // 0, the host, so the answer is yes. In the row with a cycle elsewhere, 1 and 2 nest each
    // other without reaching 0: the walk has to remember where it has been, or it would not end.
    const Case cases[] = {
        {"same composition", {{}}, 0, 0, true},
        {"nested holds the host two levels down", {{}, {2}, {0}}, 0, 1, true},
        {"nested holds the host directly", {{}, {0}}, 0, 1, true},
        {"unrelated", {{}, {2}, {}}, 0, 1, false},
        {"chain ends in a missing composition", {{}, {-1}}, 0, 1, false},
        {"existing cycle elsewhere", {{}, {2}, {1, 3}, {2}}, 0, 1, false},
        {"existing cycle through the host", {{1}, {0}}, 0, 1, true},
        {"disabled layer still counts", {{}, {0}}, 0, 1, true},
    };
    for (const Case& c : cases) {
        QMProject project = nestedProject(c.nests);
        // This case is picked by its label, so the text here and in the table must stay the same.
        // Were they to differ, the layer would stay enabled and the case would pass without
        // testing anything new.
        if (std::string(c.what) == "disabled layer still counts")
            project.compositions.mutableAt(1).layers.mutableAt(0).isEnabled = false;
        EXPECT_EQ(project.wouldCreateCompositionCycle(project.compositions[size_t(c.host)].id,
                                                      project.compositions[size_t(c.nested)].id),
                  c.expected)
            << c.what;
    }
    // Identifiers that name no composition at all.
    const QUuid ghost = QUuid::createUuid();
    // Equal identifiers count as a cycle before any composition is looked up, so this holds even
    // in an empty project.
    EXPECT_TRUE(QMProject().wouldCreateCompositionCycle(ghost, ghost));
    EXPECT_FALSE(QMProject().wouldCreateCompositionCycle(ghost, QUuid::createUuid()));
}

TEST(QMProject, ReachableCompositions)
{
    // 0 nests 1 twice and 2; 2 nests 1 and a missing one; 1 nests 0 (a cycle); 3 is apart.
    const QMProject project = nestedProject({{1, 1, 2}, {0}, {1, -1}, {}});
    // The start is part of its own answer. Composition 1 is reached by several ways but appears
    // once, the missing one is left out, and the cycle back to 0 does not keep the walk going: 0,
    // 1 and 2 make three.
    const auto all = project.reachableCompositions(project.compositions[0].id);
    EXPECT_EQ(all.size(), 3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(all.value(project.compositions[i].id), project.compositions[i]);
    // A composition that nests nothing gives just itself.
    const auto single = project.reachableCompositions(project.compositions[3].id);
    ASSERT_EQ(single.size(), 1);
    EXPECT_TRUE(single.contains(project.compositions[3].id));
    // An unknown start gives an empty answer, not an entry without a composition.
    EXPECT_TRUE(project.reachableCompositions(QUuid::createUuid()).isEmpty());
}

TEST(QMProject, RenamedCompositionRenamesTheLayersThatStillCarryItsName)
{
    QMProject project;
    project.compositions = {comp(QStringLiteral("Intro")), comp(QStringLiteral("Host")),
                            comp(QStringLiteral("Other"))};
    const QUuid intro = project.compositions[0].id;
    const QUuid other = project.compositions[2].id;
    struct Case {
        QString name;
        QUuid nests;
        bool renamed;
    };
    // A layer still carries the name if it is exactly the old one, or the old one followed by a
    // single space and nothing but numeric characters. "Intro 12" fits; "Intro2" lacks the space,
    // "Intro  2" has two and "Intro 2b" ends in a letter. Anything else is taken as a name of the
    // layer's own and stays. The layer must also nest the renamed composition, which the last row
    // does not.
    const std::vector<Case> cases = {
        {QStringLiteral("Intro"), intro, true},
        {QStringLiteral("Intro 3"), intro, true},
        {QStringLiteral("Intro 12"), intro, true},
        {QStringLiteral("Intro \u0663"), intro, true}, // an Arabic-Indic digit is numeric
        {QStringLiteral("Intro \u216B"), intro, true}, // so is a Roman numeral
        {QStringLiteral("Intro copy"), intro, false},
        {QStringLiteral("Intro2"), intro, false},
        {QStringLiteral("Intro 2b"), intro, false},
        {QStringLiteral("Intro "), intro, false},
        {QStringLiteral("Intro  2"), intro, false},
        {QStringLiteral("intro"), intro, false},
        {QStringLiteral("Intro"), other, false}, // nests a different composition
    };
    for (const Case& c : cases)
        project.compositions.mutableAt(1).layers.push_back(nesting(c.nests, c.name));
    // A layer in another composition, to show that all of them are searched and not just one host.
    project.compositions.mutableAt(2).layers.push_back(nesting(intro, QStringLiteral("Intro 2")));

    // Two calls that must change nothing: an empty old name, and a new name equal to the old one.
    QMProject unchanged = project;
    unchanged.syncPrecompositionLayerNames(intro, QString(), QStringLiteral("Title"));
    EXPECT_EQ(unchanged, project);
    unchanged.syncPrecompositionLayerNames(intro, QStringLiteral("Intro"), QStringLiteral("Intro"));
    EXPECT_EQ(unchanged, project);

    // The composition itself is still called "Intro" here. The method works from the two names it
    // is passed and is not asked to rename the composition.
    project.syncPrecompositionLayerNames(intro, QStringLiteral("Intro"), QStringLiteral("Title"));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Layer& layer = project.compositions[1].layers[i];
        // The number is dropped with the old name: "Intro 3" becomes "Title", not "Title 3".
        EXPECT_EQ(layer.name, cases[i].renamed ? QStringLiteral("Title") : cases[i].name)
            << cases[i].name.toStdString();
    }
    EXPECT_EQ(project.compositions[2].layers[0].name, QStringLiteral("Title"));

    // A canonically equivalent old name matches.
    QMProject accented;
    accented.compositions = {comp(QStringLiteral("Caf\u00e9")), comp(QStringLiteral("Host"))};
    accented.compositions.mutableAt(1).layers.push_back(
        nesting(accented.compositions[0].id, QStringLiteral("Cafe\u0301 2")));
    // The old name uses the single accented character while the layer has the combining form and a
    // number. The equivalence must therefore hold for the leading part of a name too, not just for
    // whole names.
    accented.syncPrecompositionLayerNames(accented.compositions[0].id, QStringLiteral("Caf\u00e9"),
                                          QStringLiteral("Bar"));
    EXPECT_EQ(accented.compositions[1].layers[0].name, QStringLiteral("Bar"));
}

// Gives each list at least one entry and sets fixed dates with milliseconds, so that a field lost
// in writing or reading shows. One browse folder has a bookmark and the other has none, which
// covers both forms. Identifiers are new on each call, so tests keep one result and compare with
// that.
QMProject richProject()
{
    QMProject project = QMProject::starter(CompositionPreset::hd720(), EditingMode::layers, QStringLiteral("Demo"));
    project.addComposition(comp(QStringLiteral("Second")), false);
    const MediaFolder folder{.name = QStringLiteral("Footage"),
                             .dateCreated = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC)};
    project.addMediaFolder(folder);
    project.addAsset({.name = QStringLiteral("clip"),
                      .path = QStringLiteral("/Users/a/b.mov"),
                      .bookmark = QByteArray("bm"),
                      .dateAdded = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 7), Qt::UTC),
                      .folderID = folder.id});
    project.browseFolders.push_back({.name = QStringLiteral("Movies"), .path = QStringLiteral("/Users/a/Movies")});
    // The bookmark's length is given because its first byte is zero; without it the text would end
    // there and the bookmark would be empty.
    project.browseFolders.push_back(
        {.name = QStringLiteral("Disk"), .path = QStringLiteral("/mnt/disk"), .bookmark = QByteArray("\x00\x01", 2)});
    project.createdAt = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    project.modifiedAt = QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC);
    return project;
}

TEST(QMProject, JsonRoundTrip)
{
    const QMProject project = richProject();
    const QJsonObject obj = toJson(project).toObject();
    // Sorted by QJsonObject. The eleven keys match the eleven fields; "active" is present because
    // the starter project has an active composition.
    EXPECT_EQ(obj.keys(), (QStringList{QStringLiteral("active"), QStringLiteral("assets"), QStringLiteral("av"),
                                       QStringLiteral("bfolders"), QStringLiteral("comps"), QStringLiteral("created"),
                                       QStringLiteral("fv"), QStringLiteral("id"), QStringLiteral("mfolders"),
                                       QStringLiteral("modified"), QStringLiteral("n")}));
    EXPECT_EQ(obj.value(QStringLiteral("fv")).toInteger(), 1);
    EXPECT_EQ(obj.value(QStringLiteral("created")).toString(), QStringLiteral("2023-12-31T23:59:59.999Z"));
    // The active composition is written as an identifier, not as an index, so it does not depend
    // on the order of the list.
    EXPECT_EQ(obj.value(QStringLiteral("active")).toString(), json::uuidText(project.compositions[0].id));
    const QJsonObject browse = obj.value(QStringLiteral("bfolders")).toArray().at(1).toObject();
    EXPECT_EQ(browse.keys(),
              (QStringList{QStringLiteral("bm"), QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("p")}));
    // Both bytes come through, the leading zero included.
    EXPECT_EQ(browse.value(QStringLiteral("bm")).toString(), QStringLiteral("AAE="));
    // The first browse folder has no bookmark, and so no key for one.
    EXPECT_FALSE(obj.value(QStringLiteral("bfolders")).toArray().at(0).toObject().contains(QStringLiteral("bm")));

    const QMProject read = fromJson<QMProject>(obj);
    EXPECT_EQ(read, project);
    // Equal projects must have equal hashes, also when one of them was read from JSON.
    EXPECT_EQ(hashOf(read), hashOf(project));
    // Through text too, as the file carries it.
    EXPECT_EQ(fromJson<QMProject>(parseJson(jsonText(obj))), project);

    // A read project keeps its file's versions.
    QJsonObject old = obj;
    // A version other than the current one, to show that reading, unlike make(), does not replace
    // it.
    old.insert(QStringLiteral("fv"), 0);
    old.insert(QStringLiteral("av"), QStringLiteral("1.0 (3)"));
    const QMProject oldRead = fromJson<QMProject>(old);
    EXPECT_EQ(oldRead.formatVersion, 0);
    EXPECT_EQ(oldRead.appVersion, QStringLiteral("1.0 (3)"));
}

TEST(QMProject, ReadingTheEmptyObjectGivesANewProject)
{
    // The default dates are taken from the clock during the read, so the test notes the time on
    // both sides and checks that they fall in between.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QMProject read = fromJson<QMProject>(QJsonObject());
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(read.formatVersion, 1);
    // The reading build does not put its own version here, as a new project would: a file without
    // one gives "unknown".
    EXPECT_EQ(read.appVersion, QStringLiteral("unknown"));
    EXPECT_FALSE(read.id.isNull());
    EXPECT_EQ(read.name, QStringLiteral("Untitled"));
    EXPECT_TRUE(read.compositions.empty() && read.assets.empty() && read.mediaFolders.empty()
                && read.browseFolders.empty());
    EXPECT_FALSE(read.activeCompositionID.has_value());
    // Both dates must be the same moment, so the clock may not be read separately for each.
    EXPECT_EQ(read.createdAt, read.modifiedAt);
    EXPECT_TRUE(before <= read.createdAt && read.createdAt <= after);
    // A missing identifier is made up anew, so reading the same text twice gives two different
    // projects.
    EXPECT_NE(fromJson<QMProject>(QJsonObject()).id, read.id);

    const QJsonObject written = toJson(read).toObject();
    // Ten keys: "active" is missing because no composition is active.
    EXPECT_EQ(written.keys(), (QStringList{QStringLiteral("assets"), QStringLiteral("av"), QStringLiteral("bfolders"),
                                           QStringLiteral("comps"), QStringLiteral("created"), QStringLiteral("fv"),
                                           QStringLiteral("id"), QStringLiteral("mfolders"),
                                           QStringLiteral("modified"), QStringLiteral("n")}));
    // Empty lists are written as empty arrays and not left out.
    for (const char* list : {"assets", "bfolders", "comps", "mfolders"})
        EXPECT_EQ(written.value(QLatin1String(list)), QJsonArray()) << list;

    // Null reads as missing; unknown keys are ignored.
    const QMProject nulls = fromJson<QMProject>(
        parseJson(QStringLiteral(R"({"fv":null,"av":null,"id":null,"n":null,"comps":null,"assets":null,"mfolders":null,
                      "bfolders":null,"active":null,"created":null,"modified":null,"extra":[1,2]})")));
    EXPECT_EQ(nulls.appVersion, QStringLiteral("unknown"));
    EXPECT_EQ(nulls.name, QStringLiteral("Untitled"));
    EXPECT_FALSE(nulls.activeCompositionID.has_value());
}

TEST(QMProject, ReadingRepairsNothing)
{
    QMProject project = richProject();
    const QUuid stale = QUuid::createUuid();
    // Names no composition, yet it must come back unchanged.
    project.activeCompositionID = stale;
    // Duplicate identifiers, folders out of order and a missing folder are kept.
    project.compositions.push_back(project.compositions[0]);
    // Appended directly, which leaves the folders out of name order; addMediaFolder would have
    // sorted them.
    project.mediaFolders.push_back({.name = QStringLiteral("A first?")});
    project.assets[0].folderID = QUuid::createUuid();
    const QMProject read = fromJson<QMProject>(toJson(project));
    EXPECT_EQ(read, project);
    // The stale identifier survives the reading, and the lookup falls back to the first
    // composition as it does in a project that was never saved.
    EXPECT_EQ(read.activeComposition(), &read.compositions[0]);

    // No "active" stays none, though there are compositions.
    QJsonObject withoutActive = toJson(project).toObject();
    withoutActive.remove(QStringLiteral("active"));
    // Here reading differs from make(), which would choose the first composition.
    EXPECT_FALSE(fromJson<QMProject>(withoutActive).activeCompositionID.has_value());
}

TEST(QMProject, ReadingFailures)
{
    const QJsonObject full = toJson(richProject()).toObject();
    using Kind = DecodeError::Kind;
    // The damaged entries are taken from valid JSON with one key removed, so that nothing else can
    // be the cause of the error.
    QJsonObject folderWithoutName = full.value(QStringLiteral("mfolders")).toArray().at(0).toObject();
    folderWithoutName.remove(QStringLiteral("n"));
    QJsonObject assetWithoutSize = full.value(QStringLiteral("assets")).toArray().at(0).toObject();
    assetWithoutSize.remove(QStringLiteral("fileSizeBytes"));
    QJsonObject compositionWithoutRate = full.value(QStringLiteral("comps")).toArray().at(0).toObject();
    compositionWithoutRate.remove(QStringLiteral("fr"));
    const QJsonObject browse = full.value(QStringLiteral("bfolders")).toArray().at(0).toObject();

    // A path given with a case starts below the replaced key and names a list entry by its index
    // as text: {"0", "fr"} is the frame rate of the first composition. In the list that holds a
    // valid browse folder and the number 4, the path has to name entry 1, not the list. The whole
    // numbers follow the same split as elsewhere: "1" as text is a type mismatch, 1.5 is corrupted
    // data.
    std::vector<DecodeFailureCase> cases = {
        replacedKeyCase(full, QStringLiteral("fv"), QStringLiteral("1"), Kind::TypeMismatch),
        replacedKeyCase(full, QStringLiteral("fv"), 1.5, Kind::DataCorrupted),
        replacedKeyCase(full, QStringLiteral("av"), 2, Kind::TypeMismatch),
        replacedKeyCase(full, QStringLiteral("id"), QStringLiteral("project"), Kind::DataCorrupted),
        replacedKeyCase(full, QStringLiteral("n"), 3, Kind::TypeMismatch),
        replacedKeyCase(full, QStringLiteral("comps"), QJsonObject(), Kind::TypeMismatch),
        replacedKeyCase(full, QStringLiteral("comps"), QJsonArray{compositionWithoutRate}, Kind::KeyNotFound,
                        {QStringLiteral("0"), QStringLiteral("fr")}),
        replacedKeyCase(full, QStringLiteral("assets"), QJsonArray{assetWithoutSize}, Kind::KeyNotFound,
                        {QStringLiteral("0"), QStringLiteral("fileSizeBytes")}),
        replacedKeyCase(full, QStringLiteral("mfolders"), QJsonArray{folderWithoutName}, Kind::KeyNotFound,
                        {QStringLiteral("0"), QStringLiteral("n")}),
        replacedKeyCase(full, QStringLiteral("bfolders"), QStringLiteral("none"), Kind::TypeMismatch),
        replacedKeyCase(full, QStringLiteral("bfolders"), QJsonArray{browse, 4}, Kind::TypeMismatch,
                        {QStringLiteral("1")}),
        replacedKeyCase(full, QStringLiteral("active"), 1, Kind::TypeMismatch),
        replacedKeyCase(full, QStringLiteral("created"), QStringLiteral("yesterday"), Kind::DataCorrupted),
        replacedKeyCase(full, QStringLiteral("modified"), QJsonValue(true), Kind::TypeMismatch),
        {QStringLiteral("[]"), Kind::TypeMismatch, {}},
    };
    // These three are required in a browse folder; "bm" is not, so it is tested with bad content
    // instead of being removed.
    for (const char* key : {"id", "n", "p"}) {
        QJsonObject incomplete = browse;
        incomplete.remove(QLatin1String(key));
        cases.push_back(replacedKeyCase(full, QStringLiteral("bfolders"), QJsonArray{incomplete}, Kind::KeyNotFound,
                                        {QStringLiteral("0"), QString::fromLatin1(key)}));
    }
    QJsonObject badBookmark = browse;
    // A string, but not base64: corrupted data rather than a wrong type.
    badBookmark.insert(QStringLiteral("bm"), QStringLiteral("%%%%"));
    cases.push_back(replacedKeyCase(full, QStringLiteral("bfolders"), QJsonArray{badBookmark}, Kind::DataCorrupted,
                                    {QStringLiteral("0"), QStringLiteral("bm")}));
    expectDecodeFailures<QMProject>(cases);
}

TEST(QMProject, EqualityAndHashCoverEveryField)
{
    const QMProject project = richProject();
    // One copy for each of the eleven fields, with a single change apiece. A new field needs
    // another copy and a line of its own, since an unchanged copy would equal the original and
    // fail below.
    std::vector<QMProject> variants(11, project);
    variants[0].formatVersion = 2;
    variants[1].appVersion = QStringLiteral("other");
    variants[2].id = QUuid::createUuid();
    variants[3].name = QStringLiteral("demo");
    // The change is deep inside a composition, so equality has to compare contents and not just
    // identifiers or the number of entries. The copies must also be independent: an edit reaching
    // the original would make the two equal again.
    variants[4].compositions.mutableAt(1).name = QStringLiteral("Changed");
    variants[5].assets[0].name = QStringLiteral("Changed");
    variants[6].mediaFolders[0].name = QStringLiteral("Changed");
    variants[7].browseFolders[0].path = QStringLiteral("/elsewhere");
    variants[8].activeCompositionID.reset();
    variants[9].createdAt = project.createdAt.addMSecs(1);
    variants[10].modifiedAt = project.modifiedAt.addMSecs(-1);
    for (size_t i = 0; i < variants.size(); ++i) {
        EXPECT_NE(variants[i], project) << i;
        // Stricter than a hash has to be, as unequal values may share one. It is asked for here so
        // that a field left out of the hash is noticed.
        EXPECT_NE(hashOf(variants[i]), hashOf(project)) << i;
    }
    EXPECT_EQ(QMProject(project), project);
}

} // namespace
