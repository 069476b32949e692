/*
 * Checks the project tree on three levels: the nodes built from a project, the panel that shows
 * them over a live document, and the order names are sorted in. The node tests call the builder
 * directly. The panel tests share a fixture that joins a worked project, a workspace made from it
 * and the panel; input goes in as mouse events, menu actions or calls, and the outcome is read
 * from the rows, the document, the undo stack and the status message. The name tests hold the sort
 * to the pairwise compare it must agree with.
 */
#include "library/project/ProjectTreeBranch.h"
#include "library/project/ProjectTreeNode.h"
#include "library/project/ProjectTreePanel.h"
#include "library/tree/LibraryTreeView.h"
#include "library/tree/NameOrder.h"
#include "document/ProjectDocument.h"
#include "playback/PlaybackController.h"
#include "ui/drag/LibraryDrags.h"
#include "ui/drag/MediaAssetDrag.h"
#include "ui/state/EditorState.h"

#include "ViewDragCapture.h"
#include "ViewMenuRequest.h"
#include "support/Snapshot.h"
#include "support/TestWorkspace.h"

#include <QAbstractItemModelTester>
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

// Upper case without braces is the spelling the tree uses inside its row ids, such as "comp:" or
// "asset:" followed by the id. An expected id spelled in Qt's default way, lower case in braces,
// would match no row.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The worked project: two compositions, folders B-roll and Audio with Shots
// inside B-roll, five assets in three disk folders.
struct WorkedProject {
    // The directory is deleted with this object, so the assets have their files for as long as it
    // lives.
    QTemporaryDir disk;
    QMProject project;
    // These members are the originals of what the project holds by value. The tests take ids and
    // paths from them; a later change to the document does not reach them.
    Composition main;
    Composition edit;
    MediaFolder broll{.name = QStringLiteral("B-roll")};
    MediaFolder audio{.name = QStringLiteral("Audio")};
    MediaFolder shots{.name = QStringLiteral("Shots")};
    MediaAsset beach, sunset, theme, logo, intro;
    Layer title{QStringLiteral("Title"), LayerContent::text(TextContent()), {QMTime::zero, QMTime::fromSeconds(5)}};
    // A first value with a null asset id; the constructor replaces it once the beach asset exists.
    Layer clipA{QStringLiteral("Clip A"), LayerContent::video(QUuid()), {QMTime::zero, QMTime::fromSeconds(5)}};

    // Makes an empty file, as existing on disk is enough for an asset not to count as missing. The
    // folders above it must be made first, because opening a file does not create them.
    QString file(const QString& relative)
    {
        const QString path = disk.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // Expected and not asserted, because an ASSERT returns without a value and so cannot stand
        // in a function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    WorkedProject()
    {
        // Set before the folders are copied into the project below; a parent given later would
        // stay in this member alone.
        shots.parentFolderID = broll.id;
        beach = {.name = QStringLiteral("beach.mov"),
                 .kind = MediaKind::video,
                 .path = file(QStringLiteral("Movies/beach.mov")),
                 .folderID = broll.id};
        sunset = {.name = QStringLiteral("sunset.mov"),
                  .kind = MediaKind::video,
                  .path = file(QStringLiteral("Movies/sunset.mov")),
                  .folderID = shots.id};
        theme = {.name = QStringLiteral("theme.m4a"),
                 .kind = MediaKind::audio,
                 .path = file(QStringLiteral("Music/theme.m4a")),
                 .folderID = audio.id};
        // This asset and the next have no folder id, which puts them into the kind groups directly
        // under Media.
        logo = {.name = QStringLiteral("logo.png"),
                .kind = MediaKind::image,
                .path = file(QStringLiteral("Pictures/logo.png"))};
        intro = {.name = QStringLiteral("intro.mov"),
                 .kind = MediaKind::video,
                 .path = file(QStringLiteral("Movies/intro.mov"))};
        clipA = Layer(QStringLiteral("Clip A"), LayerContent::video(beach.id), {QMTime::zero, QMTime::fromSeconds(5)});
        main = Composition::make({.name = QStringLiteral("Main")});
        main.layers = {title, clipA};
        edit = Composition::make({.name = QStringLiteral("Edit"), .editingMode = EditingMode::sequence});
        project.compositions = {main, edit};
        project.mediaFolders = {broll, audio, shots};
        project.assets = {beach, sunset, theme, logo, intro};
    }
};

// No child list and an empty one give the same empty result, so a test that must tell them apart
// looks at `children` itself.
std::vector<QString> titles(const std::optional<std::vector<ProjectTreeNode>>& nodes)
{
    std::vector<QString> out;
    if (nodes) {
        for (const ProjectTreeNode& n : *nodes)
            out.push_back(n.title);
    }
    return out;
}

using Titles = std::vector<QString>;

TEST(ProjectTreeNodeTest, TheWorkedProjectBuildsThreeRootsInOrder)
{
    WorkedProject worked;
    const std::vector<ProjectTreeNode> roots = ProjectTreeNode::roots(worked.project);
    ASSERT_EQ(roots.size(), 3u);
    const ProjectTreeNode& comps = roots[0];
    EXPECT_EQ(comps.id, QStringLiteral("compositions"));
    EXPECT_EQ(comps.subtitle, QStringLiteral("2"));
    EXPECT_EQ(titles(comps.children), (Titles{QStringLiteral("Main"), QStringLiteral("Edit")}));
    const ProjectTreeNode& main = comps.children->at(0);
    EXPECT_EQ(main.id, QStringLiteral("comp:") + idText(worked.main.id));
    EXPECT_EQ(main.subtitle, QStringLiteral("2 layers"));
    EXPECT_EQ(main.systemImage, QStringLiteral("rectangle.on.rectangle"));
    EXPECT_EQ(titles(main.children), (Titles{QStringLiteral("Title"), QStringLiteral("Clip A")}));
    const ProjectTreeNode& title = main.children->at(0);
    EXPECT_EQ(title.subtitle, QStringLiteral("Text"));
    EXPECT_EQ(title.systemImage, QStringLiteral("textformat"));
    EXPECT_FALSE(title.assetID);
    const ProjectTreeNode& clip = main.children->at(1);
    EXPECT_EQ(clip.id, QStringLiteral("layer:%1:%2").arg(idText(worked.main.id), idText(worked.clipA.id)));
    EXPECT_EQ(clip.assetID, worked.beach.id);
    EXPECT_EQ(clip.layerID, worked.clipA.id);
    EXPECT_EQ(clip.compositionID, worked.main.id);
    const ProjectTreeNode& edit = comps.children->at(1);
    // The track count is read from the project, so the test does not depend on how many tracks a
    // new sequence is given.
    EXPECT_EQ(edit.subtitle,
              QStringLiteral("Sequence · %1 tracks · 0 clips").arg(worked.project.compositions[1].tracks.size()));
    EXPECT_EQ(edit.systemImage, QStringLiteral("film.stack"));
    EXPECT_FALSE(edit.children) << "no layers: no child list at all";

    const ProjectTreeNode& media = roots[1];
    // Counts the assets of the project, not the rows below: the sunset lies in the nested Shots
    // folder, gets no row under Media and is still one of the 5.
    EXPECT_EQ(media.subtitle, QStringLiteral("5"));
    EXPECT_EQ(titles(media.children), (Titles{QStringLiteral("Audio"), QStringLiteral("B-roll"),
                                              QStringLiteral("Video"), QStringLiteral("Image")}))
        << "folders by name, Shots left out, then kind groups";
    EXPECT_EQ(titles(media.children->at(1).children), (Titles{QStringLiteral("beach.mov")}));
    EXPECT_EQ(media.children->at(2).id, QStringLiteral("kind:video"));

    const ProjectTreeNode& locations = roots[2];
    EXPECT_FALSE(locations.subtitle);
    EXPECT_EQ(titles(locations.children),
              (Titles{QStringLiteral("Movies"), QStringLiteral("Music"), QStringLiteral("Pictures")}));
    // Locations go by the folder on disk and ignore the media folders: beach is filed in B-roll,
    // sunset in Shots and intro nowhere, yet all three meet under Movies.
    EXPECT_EQ(titles(locations.children->at(0).children),
              (Titles{QStringLiteral("beach.mov"), QStringLiteral("intro.mov"), QStringLiteral("sunset.mov")}));
    EXPECT_EQ(locations.children->at(0).subtitle, worked.disk.filePath(QStringLiteral("Movies")));
}

TEST(ProjectTreeNodeTest, EmptyProjectsNameOrderSameNamedLocationsAndMissingFiles)
{
    const std::vector<ProjectTreeNode> empty = ProjectTreeNode::roots(QMProject());
    ASSERT_EQ(empty.size(), 3u);
    // A root keeps an empty child list, where a composition without layers has none at all.
    for (const ProjectTreeNode& root : empty) {
        ASSERT_TRUE(root.children);
        EXPECT_TRUE(root.children->empty()) << root.id.toStdString();
    }
    EXPECT_EQ(empty[0].subtitle, QStringLiteral("0"));
    EXPECT_EQ(empty[1].subtitle, QStringLiteral("0"));

    QMProject project;
    MediaFolder ten{.name = QStringLiteral("Clip 10")};
    MediaFolder two{.name = QStringLiteral("clip 2")};
    // Stored in the opposite of the expected order. By plain characters "Clip 10" would come
    // before "clip 2", while the name order compares 10 with 2 and ignores case.
    project.mediaFolders = {ten, two};
    const auto asset = [](const char* name, const char* path) {
        return MediaAsset{
            .name = QString::fromLatin1(name), .kind = MediaKind::video, .path = QString::fromLatin1(path)};
    };
    // Groups are named after the last folder of the path and keep letter case apart: B/Footage and
    // A/Footage share one group, C/footage gets its own. None of these files exists, which makes
    // the assets missing.
    project.assets = {asset("z.mov", "/nowhere/B/Footage/z.mov"), asset("a.mov", "/nowhere/A/Footage/a.mov"),
                      asset("c.mov", "/nowhere/C/footage/c.mov")};
    const std::vector<ProjectTreeNode> roots = ProjectTreeNode::roots(project);
    EXPECT_EQ(titles(roots[1].children),
              (Titles{QStringLiteral("clip 2"), QStringLiteral("Clip 10"), QStringLiteral("Video")}));
    EXPECT_EQ(roots[1].children->at(0).subtitle, QStringLiteral("0"));
    EXPECT_FALSE(roots[1].children->at(0).children);
    const std::vector<ProjectTreeNode>& locations = *roots[2].children;
    ASSERT_EQ(locations.size(), 2u) << "Footage twice makes one group, footage another";
    // The two groups have names that differ in case alone, so the test does not rely on either
    // coming first.
    const ProjectTreeNode& footage = locations[0].title == QLatin1String("Footage") ? locations[0] : locations[1];
    EXPECT_EQ(titles(footage.children), (Titles{QStringLiteral("a.mov"), QStringLiteral("z.mov")}));
    EXPECT_EQ(footage.subtitle, QStringLiteral("/nowhere/A/Footage")) << "the folder of the first by name";
    EXPECT_TRUE(footage.children->at(0).isMissing);
    EXPECT_TRUE(roots[1].children->at(2).children->at(0).isMissing) << "missing under Media too";
}

// ---- The panel and its rows, through the document. ----

class ProjectTreePanelTest : public testing::Test {
protected:
    ProjectTreePanelTest() : workspace(worked.project)
    {
        panel = std::make_unique<ProjectTreePanel>(workspace.context, [this] { ++newCompositions; });
        // Checks the model's signals and indexes during the whole test and aborts at the first
        // inconsistency, so a wrong insert or remove in a rebuild stops the test that caused it.
        tester = std::make_unique<QAbstractItemModelTester>(&panel->tree().treeModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Clicks are sent to row rectangles, so the list has to be shown and tall enough for the
        // rows in use; one test also needs free space below the last row.
        panel->resize(320, 900);
        panel->show();
    }
    ~ProjectTreePanelTest() override
    {
        // The tester watches a model that belongs to the panel, so it goes first. The deferred
        // deletions are then run while the workspace is still alive, as objects waiting to be
        // deleted may still refer to it.
        tester.reset();
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The model lists the rows on show from top to bottom, so a closed branch's children are
    // absent from the result.
    std::vector<QString> shownIDs() const
    {
        std::vector<QString> ids;
        for (const LibraryTreeEntry& e : panel->tree().treeModel().entries())
            ids.push_back(e.id);
        return ids;
    }
    // Null when the row is not on show, which the tests use as the check for a closed or filtered
    // branch. The pointer leads into the model's list and is good until the rows are next rebuilt.
    const LibraryTreeEntry* shown(const QString& id) const
    {
        const LibraryTreeModel& model = panel->tree().treeModel();
        const int row = model.rowOf(id);
        return row < 0 ? nullptr : &model.entries()[size_t(row)];
    }
    QString compID(const Composition& c) const { return QStringLiteral("comp:") + idText(c.id); }
    QString assetID(const MediaAsset& a) const { return QStringLiteral("asset:") + idText(a.id); }
    void click(const QString& id, bool twice = false)
    {
        const QRectF rect = panel->tree().rowRect(id);
        ASSERT_FALSE(rect.isEmpty()) << id.toStdString();
        // 60 pixels in from the right edge lies on the row's body, clear of the chevron on the
        // left and the "+" on the right, which handle clicks themselves.
        const QPoint at(int(rect.right()) - 60, int(rect.center().y()));
        if (twice)
            QTest::mouseDClick(panel->tree().viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(panel->tree().viewport(), Qt::LeftButton, {}, at);
    }
    // The caller owns the menu, which has no parent widget. Null means that the row has no menu.
    std::unique_ptr<QMenu> menu(const QString& id)
    {
        return std::unique_ptr<QMenu>(panel->tree().makeContextMenu(id, nullptr));
    }
    ProjectDocument& document() { return workspace.document; }

    // The order of these members matters: the workspace is built from the worked project, and the
    // panel from the workspace. Destruction runs the other way, so the files on disk outlive both.
    WorkedProject worked;
    TestWorkspace workspace;
    std::unique_ptr<ProjectTreePanel> panel;
    std::unique_ptr<QAbstractItemModelTester> tester;
    int newCompositions = 0;
};

TEST_F(ProjectTreePanelTest, StartsWithTheRootsOpenAndFiltersAsTyped)
{
    EXPECT_EQ(panel->expandedIDs(),
              (QSet<QString>{QStringLiteral("compositions"), QStringLiteral("media"), QStringLiteral("locations")}));
    EXPECT_TRUE(shown(compID(worked.main)));
    EXPECT_FALSE(shown(QStringLiteral("layer:%1:%2").arg(idText(worked.main.id), idText(worked.title.id))))
        << "compositions start closed";
    const QLabel* footer = panel->findChild<QLabel*>(QStringLiteral("projectTreeFooterText"));
    EXPECT_EQ(footer->text(), QStringLiteral("2 comps · 5 media"));
    EXPECT_EQ(shown(QStringLiteral("media"))->row.badge, QStringLiteral("5"));
    EXPECT_FALSE(shown(QStringLiteral("media"))->row.subtitle);

    // Set on the field itself, which covers its connection to the filter; the later searches call
    // the panel directly.
    panel->findChild<QLineEdit*>(QStringLiteral("projectTreeSearchField"))->setText(QStringLiteral("main"));
    EXPECT_EQ(shownIDs(), (std::vector<QString>{
                              QStringLiteral("compositions"), compID(worked.main),
                              QStringLiteral("layer:%1:%2").arg(idText(worked.main.id), idText(worked.title.id)),
                              QStringLiteral("layer:%1:%2").arg(idText(worked.main.id), idText(worked.clipA.id))}))
        << "a match keeps its subtree, shown open, and its ancestors";

    panel->setSearchText(QStringLiteral("SUNSET"));
    // The match ignores case. Media has no row for this asset at all, so just the Locations branch
    // is left, opened down to the match.
    EXPECT_EQ(shownIDs(), (std::vector<QString>{QStringLiteral("locations"), QStringLiteral("loc:Movies"),
                                                assetID(worked.sunset)}))
        << "an asset in a nested folder is found under Locations only";

    panel->setSearchText(QStringLiteral("zzz"));
    EXPECT_TRUE(shownIDs().empty());
    EXPECT_EQ(footer->text(), QStringLiteral("2 comps · 5 media")) << "the counts ignore the filter";

    // The toggle goes to the stored expansion although the row is filtered out. Media was open, so
    // it ends closed, while Locations stays as it was.
    panel->toggle(QStringLiteral("media"));
    panel->setSearchText(QString());
    EXPECT_FALSE(shown(QStringLiteral("kind:video"))) << "a toggle during a filter shows once it is cleared";
    EXPECT_TRUE(shown(QStringLiteral("loc:Movies")));
}

TEST_F(ProjectTreePanelTest, ClicksSwitchCompositionsSelectAndAddAtThePlayhead)
{
    workspace.undo.removeAll();
    click(compID(worked.edit));
    EXPECT_EQ(document().activeCompositionID(), worked.edit.id);
    EXPECT_EQ(workspace.editor().statusMessage(), QStringLiteral("Switched to Edit."));
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Switch Composition"));
    EXPECT_TRUE(shown(compID(worked.edit))->row.isSelected);
    EXPECT_FALSE(shown(compID(worked.main))->row.isSelected);

    // Double click opens a composition without expanding it.
    click(compID(worked.main), true);
    EXPECT_EQ(document().activeCompositionID(), worked.main.id);
    EXPECT_FALSE(panel->expandedIDs().contains(compID(worked.main)));

    // A double click on a root collapses it.
    click(QStringLiteral("media"), true);
    EXPECT_FALSE(panel->expandedIDs().contains(QStringLiteral("media")));
    click(QStringLiteral("media"), true);
    EXPECT_TRUE(panel->expandedIDs().contains(QStringLiteral("media")));

    // Opens the two kind groups, as their asset rows are not on show while they are closed and
    // click() needs a rectangle.
    panel->toggle(QStringLiteral("kind:video"));
    panel->toggle(QStringLiteral("kind:image"));
    click(assetID(worked.intro));
    EXPECT_EQ(workspace.editor().selection().selectedAssetIDs(), QSet<QUuid>{worked.intro.id});

    const qsizetype layersBefore = document().activeComposition()->layers.size();
    click(assetID(worked.intro), true);
    EXPECT_EQ(qsizetype(document().activeComposition()->layers.size()), layersBefore + 1);
    EXPECT_EQ(workspace.editor().statusMessage(), QStringLiteral("Added intro.mov to the timeline."));
    EXPECT_EQ(workspace.editor().selection().selectedLayerIDs().size(), 1);
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Add intro.mov"));

    // The "+" of an asset row adds too; its tip is its own.
    const LibraryTreeEntry* logo = shown(assetID(worked.logo));
    ASSERT_TRUE(logo->row.accessory);
    EXPECT_EQ(logo->row.accessory->statusTip, QStringLiteral("Add to the timeline at the playhead"));
    const QRectF rect = panel->tree().rowRect(assetID(worked.logo));
    // The geometry is relative to the row, so the row's top left corner is added before the click.
    const LibraryTreeRow::Geometry g = logo->row.layout(rect.width());
    QTest::mouseClick(panel->tree().viewport(), Qt::LeftButton, {}, (g.accessory.center() + rect.topLeft()).toPoint());
    EXPECT_EQ(qsizetype(document().activeComposition()->layers.size()), layersBefore + 2);
    EXPECT_EQ(workspace.editor().selection().selectedAssetIDs(), QSet<QUuid>{}) << "the button is not a row click";
}

TEST_F(ProjectTreePanelTest, MenusNestingAndItsRefusals)
{
    panel->toggle(QStringLiteral("kind:image"));
    // The active composition's entries are disabled, another's enabled.
    const auto entries = [](QMenu& m) {
        std::vector<std::pair<QString, bool>> out;
        for (QAction* a : m.actions())
            out.emplace_back(a->text(), a->isEnabled());
        return out;
    };
    using Entries = std::vector<std::pair<QString, bool>>;
    EXPECT_EQ(entries(*menu(compID(worked.main))),
              (Entries{{QStringLiteral("Switch to Composition"), false}, {QStringLiteral("Add to Timeline"), false}}));
    EXPECT_EQ(entries(*menu(compID(worked.edit))),
              (Entries{{QStringLiteral("Switch to Composition"), true}, {QStringLiteral("Add to Timeline"), true}}));
    EXPECT_EQ(entries(*menu(assetID(worked.logo))), (Entries{{QStringLiteral("Preview…"), true},
                                                             {QStringLiteral("Add to Timeline"), true},
                                                             {QStringLiteral("Show in Folder"), true}}));
    EXPECT_FALSE(menu(QStringLiteral("media"))) << "a root has no menu";

    // The menu lives to the end of the full expression, long enough for the triggered action to
    // run.
    menu(assetID(worked.logo))->actions().at(2)->trigger();
    EXPECT_EQ(workspace.services.revealed, std::vector<QString>{worked.logo.path});

    // Nest Edit into Main, then refuse the loop back.
    menu(compID(worked.edit))->actions().at(1)->trigger();
    EXPECT_EQ(workspace.editor().statusMessage(), QStringLiteral("Nested Edit into the timeline."));
    EXPECT_EQ(document().activeComposition()->layers.front().content.kind(), LayerKind::precomposition);
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Add Edit"));
    const qsizetype mainLayers = document().activeComposition()->layers.size();

    // Main now contains Edit. With Edit active, nesting Main into it would give Edit, Main, Edit
    // and so on without end.
    document().setActiveComposition(worked.edit.id, workspace.undo);
    panel->branch().nestComposition(worked.main.id, QStringLiteral("Main"));
    EXPECT_EQ(workspace.editor().statusMessage(), QStringLiteral("That would create a circular nest."));
    // A composition cannot hold itself. The menu disables this entry for the active composition,
    // so the call goes to the branch directly to reach the refusal.
    panel->branch().nestComposition(worked.edit.id, QStringLiteral("Edit"));
    EXPECT_EQ(workspace.editor().statusMessage(),
              QStringLiteral("Switch to another composition before nesting this one."));
    EXPECT_EQ(qsizetype(document().project().composition(worked.main.id)->layers.size()), mainLayers);

    // A missing file disables the media entries; the "+" stays.
    QFile::remove(worked.logo.path);
    // Deleting the file is no document change. The switch is one, and the row and menu are read
    // after it.
    document().setActiveComposition(worked.main.id, workspace.undo);
    EXPECT_EQ(entries(*menu(assetID(worked.logo))), (Entries{{QStringLiteral("Preview…"), false},
                                                             {QStringLiteral("Add to Timeline"), false},
                                                             {QStringLiteral("Show in Folder"), false}}));
    EXPECT_TRUE(shown(assetID(worked.logo))->row.isWarning);
    EXPECT_TRUE(shown(assetID(worked.logo))->row.accessory);
    panel->toggle(compID(worked.main));
    saveSnapshot(*panel, QStringLiteral("project-tab-missing"));
    panel->setSearchText(QStringLiteral("o"));
    saveSnapshot(*panel, QStringLiteral("project-tab-filter"));
}

TEST_F(ProjectTreePanelTest, DragsTipsAndTheNewCompositionButton)
{
    panel->toggle(QStringLiteral("kind:image"));
    LibraryTreeModel& model = panel->tree().treeModel();
    // The model is asked for the drag data as a view asks for it at the start of a drag. The row
    // must be on show, hence the group opened above.
    const auto dragOf = [&](const QString& id) {
        return std::unique_ptr<QMimeData>(model.mimeData({model.index(model.rowOf(id))}));
    };
    EXPECT_EQ(CompositionDrag::payload(*dragOf(compID(worked.main)))->compositionID, worked.main.id);
    EXPECT_EQ(MediaAssetDrag::payloads(*dragOf(assetID(worked.logo))).at(0).assetID, worked.logo.id);
    EXPECT_FALSE(dragOf(QStringLiteral("media")));
    EXPECT_FALSE(model.flags(model.index(model.rowOf(QStringLiteral("media")))) & Qt::ItemIsDragEnabled);

    EXPECT_EQ(shown(compID(worked.main))->statusTip, QStringLiteral("Double-click to open this composition"));
    EXPECT_EQ(shown(QStringLiteral("media"))->statusTip,
              QStringLiteral("Click to select, double-click to expand or collapse"));
    EXPECT_EQ(shown(assetID(worked.logo))->statusTip,
              QStringLiteral("Click to select · double-click to add to the timeline · drag onto the timeline"));

    auto* add = panel->findChild<QAbstractButton*>(QStringLiteral("projectTreeAddButton"));
    add->click();
    EXPECT_EQ(newCompositions, 1);
    EXPECT_TRUE(add->toolTip().startsWith(QStringLiteral("New composition or sequence (")));
}

// Through the list's own pointer handling: each part of a row shows its own
// tip, a click on the chevron toggles the row without selecting it, and a
// right-click opens the row's menu (none off the rows).
TEST_F(ProjectTreePanelTest, RowPartsTipToggleAndOpenTheirMenu)
{
    LibraryTreeView& tree = panel->tree();
    QWidget* viewport = tree.viewport();
    const QString media = QStringLiteral("media");
    const QRectF rect = tree.rowRect(media);
    const LibraryTreeRow::Geometry g = shown(media)->row.layout(rect.width());
    const QPoint chevron = (g.chevron.center() + rect.topLeft()).toPoint();
    const QPoint body(int(rect.right()) - 60, int(rect.center().y()));

    // The tip is set on the viewport as the pointer moves, so each check needs a move to the part
    // first.
    QTest::mouseMove(viewport, chevron);
    EXPECT_EQ(viewport->toolTip(), QStringLiteral("Collapse"));
    QTest::mouseMove(viewport, body);
    EXPECT_EQ(viewport->toolTip(), shown(media)->statusTip);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, chevron);
    EXPECT_FALSE(panel->expandedIDs().contains(media));
    EXPECT_FALSE(shown(media)->row.isSelected) << "the chevron is no click on the row";
    // One pixel on, still on the chevron: the tip is worked out from a move, and the row has
    // meanwhile closed.
    QTest::mouseMove(viewport, chevron + QPoint(1, 0));
    EXPECT_EQ(viewport->toolTip(), QStringLiteral("Expand"));

    const QRectF edit = tree.rowRect(compID(worked.edit));
    ASSERT_FALSE(edit.isEmpty());
    QMenu* opened = librarytest::menuRequestedAt(tree, edit.center().toPoint());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->objectName(), QStringLiteral("libraryTreeMenu"));
    EXPECT_EQ(opened->actions().size(), menu(compID(worked.edit))->actions().size());
    // Closed before asking again, so an open menu cannot be taken for the answer to the second
    // request.
    opened->close();
    // Four pixels above the bottom of the list lies below the last row.
    EXPECT_FALSE(librarytest::menuRequestedAt(tree, QPoint(10, viewport->height() - 4)));
}

// A drag through the list's own mouse handling: the row under the press
// is dragged, though the list keeps no selection, and the drag is no click.
TEST_F(ProjectTreePanelTest, ThePointerDragsTheRowUnderThePress)
{
    panel->toggle(QStringLiteral("kind:image"));
    struct Case {
        QString id;
        QString format;
        QByteArray payload;
    };
    const Case cases[] = {
        {compID(worked.edit), CompositionDrag::mimeType(), CompositionDrag{worked.edit.id}.encoded()},
        {assetID(worked.logo), MediaAssetDrag::mimeType(), MediaAssetDrag{worked.logo.id}.encoded()},
        {QStringLiteral("media"), QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        const QRectF rect = panel->tree().rowRect(c.id);
        ASSERT_FALSE(rect.isEmpty()) << c.id.toStdString();
        const QPoint from(int(rect.right()) - 60, int(rect.center().y()));
        // The pointer moves 40 across and 30 down, 70 in all, well past the distance at which Qt
        // usually starts a drag (10).
        const std::optional<librarytest::DraggedData> dragged =
            librarytest::dragFrom(panel->tree(), from, from + QPoint(40, 30));
        if (c.format.isEmpty()) {
            EXPECT_FALSE(dragged) << c.id.toStdString();
            continue;
        }
        ASSERT_TRUE(dragged) << c.id.toStdString();
        EXPECT_EQ(dragged->formats, QStringList{c.format}) << c.id.toStdString();
        EXPECT_EQ(dragged->data.at(c.format), c.payload) << c.id.toStdString();
        EXPECT_TRUE(dragged->hasPixmap) << "the row as drawn goes with the pointer";
    }
    // Edit was pressed while Main was active, and the logo while nothing was selected, so a press
    // taken as a click would show in one of these two checks.
    EXPECT_EQ(document().activeCompositionID(), std::optional(worked.main.id)) << "a drag switches nothing";
    EXPECT_TRUE(workspace.editor().selection().selectedAssetIDs().isEmpty()) << "nor selects";
}

TEST_F(ProjectTreePanelTest, PlayheadTicksAloneRebuildAtMostOnceASecond)
{
    const qint64 before = panel->rebuildCount();
    // Ten seeks from 0.1 s to 1 s run without returning to the event loop, so no timer can fire
    // between them and the count must not have moved.
    for (int i = 1; i <= 10; ++i)
        workspace.playback().seek(QMTime::fromSeconds(0.1 * i));
    EXPECT_EQ(panel->rebuildCount(), before);
    // The wait runs the event loop for the interval and 200 ms more, which gives a delayed rebuild
    // time to happen. All ten seeks must then have been merged into a single one.
    QTest::qWait(ProjectTreePanel::tickRebuildInterval + 200);
    EXPECT_EQ(panel->rebuildCount(), before + 1);
}

} // namespace

TEST(NameOrderTest, SortingByKeysOrdersAsThePairwiseCompareAndKeepsTies)
{
    // Tagged so that ties show whether they kept their order.
    const std::vector<std::pair<QString, int>> names = {{QStringLiteral("Clip 10.mov"), 0},
                                                        {QStringLiteral("clip 2.mov"), 1},
                                                        {QStringLiteral("Clip 007.mov"), 2},
                                                        {QStringLiteral("Clip 7.mov"), 3},
                                                        {QStringLiteral("Clip 2.MOV"), 4},
                                                        {QStringLiteral("clip"), 5},
                                                        {QStringLiteral("Clip 2"), 6},
                                                        {QStringLiteral("b"), 7},
                                                        {QStringLiteral("A"), 8},
                                                        {QStringLiteral("10"), 9},
                                                        {QStringLiteral("9 lives"), 10},
                                                        {QStringLiteral("Äpfel"), 11},
                                                        {QString(), 12},
                                                        {QStringLiteral("x99999999999999999999"), 13},
                                                        {QStringLiteral("x100000000000000000000"), 14}};
    std::vector<std::pair<QString, int>> sorted = names;
    // The function picks the name out of each pair, so the sort cannot see the tags.
    NameOrder::sort(sorted, [](const std::pair<QString, int>& n) { return n.first; });
    const QCollator collator = NameOrder::collator();
    // Neighbours are enough to prove the whole order, as long as the compare is transitive.
    // Writing i + 1 < size() avoids taking 1 from an unsigned 0.
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        const int order = NameOrder::compare(sorted[i].first, sorted[i + 1].first, collator);
        EXPECT_LE(order, 0) << sorted[i].first.toStdString() << " before " << sorted[i + 1].first.toStdString();
        if (order == 0) {
            // Tags number the names in their first order, so in a tie the smaller tag must come
            // first: "Clip 007.mov" (2) and "Clip 7.mov" (3) compare equal and must stay 2, 3.
            EXPECT_LT(sorted[i].second, sorted[i + 1].second) << "a tie keeps its order";
        }
    }
    std::vector<int> tags;
    for (const auto& [name, tag] : sorted)
        tags.push_back(tag);
    // Numbers by value, case aside, a name before its longer forms.
    const auto before = [&](int a, int b) {
        return std::find(tags.begin(), tags.end(), a) < std::find(tags.begin(), tags.end(), b);
    };
    EXPECT_TRUE(before(12, 9)) << "the empty name first";
    EXPECT_TRUE(before(10, 9)) << "9 before 10";
    EXPECT_TRUE(before(1, 4)) << "same name but case: kept in order";
    EXPECT_TRUE(before(2, 3)) << "007 and 7 tie: kept in order";
    EXPECT_TRUE(before(3, 0)) << "7 before 10";
    EXPECT_TRUE(before(5, 6)) << "a name before its longer forms";
    EXPECT_TRUE(before(8, 7));
    EXPECT_TRUE(before(13, 14)) << "digit runs longer than any integer";
}

// Sorting a list of ASCII names alone takes keys of bytes made once; it must
// give the order the pairwise compare gives, ties in their place, wherever
// the two could part: letter case, leading zeros, punctuation below, among
// and above the digits, a number against letters, names that begin others,
// dots, numbers too long for a key. In the C locale and in another.
TEST(NameOrderTest, SortingAsciiNamesOrdersAsThePairwiseCompare)
{
    // The last two names are the ones with numbers too long for a key, and the loop below leaves
    // them out by position, so a new name must go before them.
    const QStringList names = {QStringLiteral("Clip 10.mov"),
                               QStringLiteral("clip 2.mov"),
                               QStringLiteral("Clip 02.mov"),
                               QStringLiteral("CLIP 2.MOV"),
                               QStringLiteral("Clip2.mov"),
                               QStringLiteral("Clip-2.mov"),
                               QStringLiteral("Clip_2.mov"),
                               QStringLiteral("Clip~2.mov"),
                               QStringLiteral("Clip:2.mov"),
                               QStringLiteral("Clip/2.mov"),
                               QStringLiteral("Clip 2a.mov"),
                               QStringLiteral("Clip 2 .mov"),
                               QStringLiteral("Clip"),
                               QStringLiteral("clip"),
                               QStringLiteral("Clip."),
                               QStringLiteral(".Clip"),
                               QStringLiteral("0"),
                               QStringLiteral("00"),
                               QStringLiteral("000123"),
                               QStringLiteral("123"),
                               QStringLiteral("9"),
                               QStringLiteral("a1b2c3"),
                               QStringLiteral("a1b2c"),
                               QStringLiteral("A01B02C03"),
                               QStringLiteral("[x]"),
                               QStringLiteral("{x}"),
                               QStringLiteral("@x"),
                               QStringLiteral(" x"),
                               QStringLiteral("x "),
                               QStringLiteral("x"),
                               QString(),
                               QStringLiteral("z") + QString(300, QLatin1Char('7')),
                               QStringLiteral("z") + QString(299, QLatin1Char('8'))};
    // A default-built QLocale is a copy of the present default, kept so that it can be set back at
    // the end; other tests in the process would otherwise run in the last locale tried.
    const QLocale before;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // Set before the collator is made, so that the collator can follow the locale under test.
        QLocale::setDefault(locale);
        const QCollator collator = NameOrder::collator();
        for (const bool withLongNumbers : {false, true}) {
            // The first pass drops the last two names, so the numbers left are short; the second
            // has the whole list.
            std::vector<QString> list(names.begin(), names.end() - (withLongNumbers ? 0 : 2));
            std::vector<size_t> expected(list.size());
            // Starts as 0, 1, 2 and so on. A stable sort of these indices by the pairwise compare
            // leaves tied names in rising order, "Clip" (12) before "clip" (13), so there is
            // exactly one right answer to hold the other sort to.
            std::iota(expected.begin(), expected.end(), size_t(0));
            std::stable_sort(expected.begin(), expected.end(),
                             [&](size_t a, size_t b) { return NameOrder::compare(list[a], list[b], collator) < 0; });
            const std::vector<size_t> sorted = NameOrder::sortedOrder(list, collator);
            std::vector<QString> got, wanted;
            for (size_t i = 0; i < list.size(); ++i) {
                got.push_back(list[sorted[i]]);
                wanted.push_back(list[expected[i]]);
            }
            EXPECT_EQ(got, wanted) << locale.name().toStdString();
            EXPECT_EQ(sorted, expected) << "ties in their place, " << locale.name().toStdString();
        }
    }
    QLocale::setDefault(before);
}
