// The media browser panel: its three faces, the search rule, folders,
// imports through the chooser and dropped files, the footer, and what the
// moving playhead costs.

#include "MediaBrowserTestSupport.h"

#include "library/media/MediaBrowserContents.h"
#include "ui/drag/MediaAssetDrag.h"

#include "support/ButtonLook.h"
#include "support/Snapshot.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>

using namespace std::chrono_literals;

namespace {

using Contents = MediaBrowserContents::MainArea;

// Reads the panel the way a user sees it: the face on show, the footer's text and the rows' names.
// The helpers look widgets up by object name on every call, so a test keeps no pointer across a
// rebuild.
class MediaBrowserPanelTest : public MediaBrowserFixture {
protected:
    // The faces are pages of one stack, so the current page tells which is shown: the list itself,
    // or a page known by its object name.
    QWidget* mainArea() { return panel->findChild<QStackedWidget*>(QStringLiteral("mediaMainArea"))->currentWidget(); }
    QString footer() { return panel->findChild<QLabel*>(QStringLiteral("mediaFooterText"))->text(); }
    QLineEdit* search() { return panel->findChild<QLineEdit*>(QStringLiteral("mediaSearchField")); }
    std::vector<QString> rowNames()
    {
        // Two leading blanks mark a row shown inside a folder, so comparing names also checks the
        // nesting. The order is the list model's own.
        std::vector<QString> names;
        for (const MediaBrowserEntry& entry : list().listModel().entries())
            names.push_back((entry.isIndented ? QStringLiteral("  ") : QString()) + entry.name());
        return names;
    }
    // Queues one answer for the file chooser. An import with nothing queued acts as a cancelled
    // chooser.
    void chooseFiles(QList<QUrl> files) { workspace.services.chosenFiles.push_back(std::move(files)); }
    void import() { choose(&panel->addMenu(), QStringLiteral("Import Media…")); }
    // Waits until the project holds `count` assets.
    bool waitForAssets(size_t count)
    {
        // Imports come in later, through the event loop. Tests assert on the result before they
        // index the assets, so a timeout ends the test instead of reading past the end.
        return runEventLoopUntil([&] { return project().assets.size() == count; });
    }
    void dropFiles(const QList<QString>& paths, QWidget* onto)
    {
        // The drag events keep only a pointer to this data, so it has to outlive both of them.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPoint at = onto->rect().center();
        // Enter and drop are sent by hand because QDrag::exec() would run a loop of its own and
        // follow the real mouse. The highlight must come on with the enter and go off with the
        // drop.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(state().isTargetedForDrop());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onto, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_FALSE(state().isTargetedForDrop());
    }
};

TEST_F(MediaBrowserPanelTest, TheSearchFindsNamesOnlyIgnoringCaseAndNotTrimmed)
{
    struct Case {
        const char* search;
        std::vector<const char*> found;
    };
    addAsset(QStringLiteral("Beach Day"), folder.filePath(QStringLiteral("zz-sunset.png")));
    const QUuid box = document().createMediaFolder(QStringLiteral("Box"), std::nullopt, workspace.undo);
    addAsset(QStringLiteral("interview"), folder.filePath(QStringLiteral("beach-interview.mov")), box,
             MediaKind::video);
    addAsset(QStringLiteral("b-roll"), folder.filePath(QStringLiteral("b.mov")), std::nullopt, MediaKind::video);
    // Blanks show that the text isn't trimmed: a trimmed " " would be an empty search and list
    // everything at the root. "o" also occurs in the folder name "Box", which isn't found because
    // only assets are searched. With an empty search "interview" is absent, as its folder is
    // closed.
    const Case cases[] = {
        {"BEACH", {"Beach Day"}}, // capitals find mixed case; not the path of "interview"
        {"view", {"interview"}},  // anywhere in the name, filed in a folder or not
        {" ", {"Beach Day"}},     // a blank is a search of its own
        {"o", {"b-roll"}},        {"", {"Box", "Beach Day", "b-roll"}}, // browsing: folders, then the root's assets
    };
    for (const Case& c : cases) {
        search()->setText(QString::fromUtf8(c.search));
        std::vector<QString> expected;
        for (const char* name : c.found)
            expected.push_back(QString::fromUtf8(name));
        // A search result has no leading blanks even when it is filed in a folder, so "interview"
        // is listed flat.
        EXPECT_EQ(rowNames(), expected) << c.search;
        EXPECT_EQ(mainArea(), &list()) << c.search;
    }
    search()->setText(QStringLiteral("nothing like it"));
    EXPECT_EQ(mainArea()->objectName(), QStringLiteral("mediaEmptySearch"));
    // The message quotes the search as typed. This page is itself a label, so the cast reaches its
    // text directly.
    EXPECT_EQ(qobject_cast<QLabel*>(mainArea())->text(), QStringLiteral("No media matches “nothing like it”."));
}

TEST_F(MediaBrowserPanelTest, AnEmptyLibraryShowsTheEmptyStateWhateverIsSearched)
{
    EXPECT_EQ(mainArea()->objectName(), QStringLiteral("mediaEmptyState"));
    search()->setText(QStringLiteral("x"));
    EXPECT_EQ(mainArea()->objectName(), QStringLiteral("mediaEmptyState"));
    EXPECT_TRUE(search()->isVisible()) << "the search field stays above it";
    EXPECT_EQ(footer(), QStringLiteral("0 items"));

    // Recording is offered once the window can record; until then the
    // buttons and menu items say so by being disabled.
    for (const char* name : {"emptyCameraButton", "emptyScreenButton"})
        EXPECT_FALSE(panel->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
    // Emitting the signal takes the place of opening the menu, which would put up a real popup. It
    // is emitted again after the services change, before an item is chosen.
    Q_EMIT panel->addMenu().aboutToShow();
    for (const char* title : {"Record Camera…", "Record Screen…", "Screen Snapshot"})
        EXPECT_FALSE(item(&panel->addMenu(), QString::fromUtf8(title))->isEnabled()) << title;
    workspace.services.recordable = true;
    workspace.services.snapshotAvailable = true;
    Q_EMIT panel->addMenu().aboutToShow();
    choose(&panel->addMenu(), QStringLiteral("Record Screen…"));
    EXPECT_EQ(editor().capturePresentation(), std::optional(EditorState::CapturePresentation::screen));
    choose(&panel->addMenu(), QStringLiteral("Screen Snapshot"));
    EXPECT_EQ(workspace.services.snapshots, 1);

    // A folder alone leaves the empty state; any search then finds nothing.
    search()->clear();
    // The search has to be empty at this point: with "x" still in the field, the new folder would
    // lead to the empty-search page and not to the list.
    choose(&panel->addMenu(), QStringLiteral("New Folder"));
    EXPECT_EQ(mainArea(), &list());
    // The new folder is called "Untitled Folder", so this text would match if folder names were
    // searched.
    search()->setText(QStringLiteral("Untitled"));
    EXPECT_EQ(mainArea()->objectName(), QStringLiteral("mediaEmptySearch")) << "only assets are searched";
}

// The empty state's buttons are the program's dark push buttons, enabled
// or not, never the desktop's light ones on the dark panel.
TEST_F(MediaBrowserPanelTest, TheEmptyStatesButtonsTakeTheProgramsDarkLook)
{
    // Lets pending layout and style events run before the buttons are measured.
    QCoreApplication::processEvents();
    // Without a way to record, the two record buttons are disabled.
    for (const char* name : {"emptyImportButton", "emptyNewFolderButton", "emptyCameraButton", "emptyScreenButton"}) {
        auto* button = panel->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button && button->isVisible()) << name;
        // A median isn't moved by the few light pixels of a label, so it reflects the button's
        // face.
        EXPECT_LT(medianGrey(*button), 90) << name << (button->isEnabled() ? "" : ", disabled");
    }
    saveSnapshot(*panel, QStringLiteral("media-browser-empty"));
}

TEST_F(MediaBrowserPanelTest, NewFoldersAreMadeAtTheRootOpenAndSelected)
{
    panel->createFolder();
    ASSERT_EQ(project().mediaFolders.size(), 1u);
    // A copy, because the second createFolder() adds to the same vector and could leave a
    // reference dangling.
    const MediaFolder first = project().mediaFolders[0];
    EXPECT_EQ(first.name, QStringLiteral("Untitled Folder"));
    EXPECT_EQ(undoName(), QStringLiteral("New Folder"));
    EXPECT_EQ(editor().statusMessage(), std::optional<QString>(QStringLiteral("Created folder.")));
    EXPECT_EQ(state().selectedFolderID(), std::optional(first.id));
    EXPECT_TRUE(state().isExpanded(first.id));

    panel->createFolder();
    ASSERT_EQ(project().mediaFolders.size(), 2u);
    // Found by its ID, so the test doesn't depend on where a new folder is inserted. The size
    // check above ensures there is one to find.
    const MediaFolder& second = *std::find_if(project().mediaFolders.begin(), project().mediaFolders.end(),
                                              [&](const MediaFolder& f) { return f.id != first.id; });
    // The first name carries no number, so the next one is 2.
    EXPECT_EQ(second.name, QStringLiteral("Untitled Folder 2"));
    // The first folder was selected at this moment, which is what makes the root a choice and not
    // a coincidence.
    EXPECT_FALSE(second.parentFolderID.has_value()) << "made at the root whichever folder is selected";
    EXPECT_EQ(state().selectedFolderID(), std::optional(second.id));
    EXPECT_EQ(footer(), QStringLiteral("0 items · 2 folders"));

    // A click on a folder's name selects it; on a root asset, the root.
    click(rowPoint(first.id, {0.6, 0.5}));
    EXPECT_EQ(state().selectedFolderID(), std::optional(first.id));
    const MediaAsset loose = addAsset(QStringLiteral("loose"), picture(QStringLiteral("loose.png")));
    click(rowPoint(loose.id));
    // No selected folder means the root.
    EXPECT_FALSE(state().selectedFolderID().has_value());
    EXPECT_EQ(editor().selection().selectedAssetIDs(), QSet<QUuid>{loose.id});
}

TEST_F(MediaBrowserPanelTest, ImportsTakeNewFilesIntoTheSelectedFolderAndReportTheFirstFailure)
{
    const QString a = picture(QStringLiteral("a.png"));
    const QString b = picture(QStringLiteral("b.png"));
    const QString c = picture(QStringLiteral("c.png"));

    // Cancelled: nothing at all.
    import();
    // Shows that the chooser did open, so the empty project below comes from cancelling and not
    // from a menu item that did nothing.
    EXPECT_EQ(workspace.services.chooserTitles, std::vector<QString>{QStringLiteral("Import Media")});
    // There is no event to wait for when nothing should happen, so a short run gives an unwanted
    // import the time to show itself.
    runEventLoop(50ms);
    EXPECT_TRUE(project().assets.empty());
    EXPECT_FALSE(editor().statusMessage().has_value());

    // One new file at the root.
    chooseFiles({QUrl::fromLocalFile(a)});
    import();
    ASSERT_TRUE(waitForAssets(1));
    // A single import is reported by the asset's name, which is the file's name without its
    // suffix.
    EXPECT_EQ(editor().statusMessage(), std::optional<QString>(QStringLiteral("Imported a.")));
    EXPECT_EQ(undoName(), QStringLiteral("Import Media"));
    EXPECT_FALSE(project().assets[0].folderID.has_value());

    // Into a closed folder, with a file already in the project and one that fails.
    panel->createFolder();
    const QUuid box = *state().selectedFolderID();
    // createFolder() left the folder open, so it is closed here to let the test see the import
    // open it again.
    state().collapse(box);
    // Of the four files, a.png is already in the project, b.png and c.png are new, and bad.png
    // can't be read. That makes 1 + 2 = 3 assets, and the status counts just the 2 that were
    // added.
    chooseFiles({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(junk(QStringLiteral("bad.png"))),
                 QUrl::fromLocalFile(c)});
    import();
    ASSERT_TRUE(waitForAssets(3));
    EXPECT_EQ(editor().statusMessage(), std::optional<QString>(QStringLiteral("Imported 2 files.")));
    EXPECT_EQ(undoName(), QStringLiteral("Import Media Files"));
    // One import can both succeed and fail, so the status and the error stand side by side.
    ASSERT_TRUE(editor().errorMessage().has_value());
    EXPECT_TRUE(editor().errorMessage()->startsWith(QStringLiteral("bad"))) << editor().errorMessage()->toStdString();
    EXPECT_EQ(project().assetsInFolder(box).size(), 2u);
    EXPECT_TRUE(state().isExpanded(box)) << "the folder opens to show them";
    EXPECT_EQ(state().selectedFolderID(), std::optional(box)) << "the import keeps the selection";

    // Only files the project has, or only failures: nothing added, no status.
    editor().setErrorMessage(std::nullopt);
    // With both messages cleared, whatever is set later must come from the next import.
    editor().setStatusMessage(std::nullopt);
    chooseFiles({QUrl::fromLocalFile(b)});
    import();
    // A file the project already has changes nothing that could be waited for, hence the fixed
    // time.
    runEventLoop(300ms);
    EXPECT_EQ(project().assets.size(), 3u);
    EXPECT_FALSE(editor().statusMessage().has_value());
    // Two kinds of failure, unreadable content and a file that doesn't exist. The error must name
    // x.mov, the first in the chosen order.
    chooseFiles({QUrl::fromLocalFile(junk(QStringLiteral("x.mov"))),
                 QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.png")))});
    import();
    // Waits for the error, since the number of assets never changes here.
    ASSERT_TRUE(runEventLoopUntil([&] { return editor().errorMessage().has_value(); }));
    EXPECT_TRUE(editor().errorMessage()->startsWith(QStringLiteral("x"))) << "the first failure";
    EXPECT_FALSE(editor().statusMessage().has_value());
    EXPECT_EQ(project().assets.size(), 3u);
}

TEST_F(MediaBrowserPanelTest, AnImportIntoAFolderThatIsGoneGoesToTheRoot)
{
    panel->createFolder();
    const QUuid made = *state().selectedFolderID();
    // Undo removes the folder after it was selected, so the import can't simply file its asset
    // under the ID that was selected earlier.
    workspace.undo.undo();
    ASSERT_TRUE(project().mediaFolders.empty());
    chooseFiles({QUrl::fromLocalFile(picture(QStringLiteral("a.png")))});
    import();
    ASSERT_TRUE(waitForAssets(1));
    EXPECT_FALSE(project().assets[0].folderID.has_value()) << "not filed under a folder that does not exist";
    EXPECT_FALSE(state().selectedFolderID().has_value());
    // No leading blanks: the row isn't inside a folder.
    EXPECT_EQ(rowNames(), std::vector<QString>{QStringLiteral("a")}) << "shown at the root";
    EXPECT_NE(project().assets[0].folderID, std::optional(made));
}

TEST_F(MediaBrowserPanelTest, DroppedFilesGoWhereTheSelectionIsWhenTheyArrive)
{
    const QString a = picture(QStringLiteral("a.png"));
    const MediaAsset shown = addAsset(QStringLiteral("shown"), picture(QStringLiteral("shown.png")));
    panel->createFolder();
    const QUuid box = *state().selectedFolderID();

    // Dropped on the list: taken at once; the folder selected when the
    // files have come in is the one they go to.
    dropFiles({a}, list().viewport());
    // The event loop hasn't run since the drop, so the file is still on its way when the selection
    // changes from the folder to the root. Had the target been fixed at the drop, the asset would
    // land in the folder.
    state().setSelectedFolderID(std::nullopt);
    ASSERT_TRUE(waitForAssets(2));
    // Looked up by path, so its place among the assets doesn't matter. The pointer leads into the
    // project and is used before the next drop adds to it.
    const MediaAsset* dropped = project().assetWithPath(a);
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(dropped->folderID.has_value());

    // Onto the footer, with the folder selected.
    state().setSelectedFolderID(box);
    // The footer lies outside the list, so this shows that files can be dropped on other parts of
    // the panel as well.
    dropFiles({picture(QStringLiteral("b.png"))}, panel->findChild<QWidget*>(QStringLiteral("mediaFooter")));
    ASSERT_TRUE(waitForAssets(3));
    EXPECT_EQ(project().assetsInFolder(box).size(), 1u);

    // A drag that carries no file is not taken and does not light the panel.
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(state().isTargetedForDrop());
    // Nor is an asset row dragged onto the background.
    const std::unique_ptr<QMimeData> asset(MediaAssetDrag{shown.id}.mimeData());
    // Four pixels above the bottom edge, below the few rows, so the point is on the background and
    // not on a folder that could take the asset.
    const QPoint below(list().viewport()->width() / 2, list().viewport()->height() - 4);
    QDragMoveEvent move(below, Qt::CopyAction, asset.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &move);
    EXPECT_FALSE(move.isAccepted());
    EXPECT_FALSE(state().isTargetedForDrop());
}

TEST_F(MediaBrowserPanelTest, TheFooterCountsEveryAssetAndFolderAndTheMissingFiles)
{
    struct Case {
        int assets;
        int folders;
        int missing;
        const char* text;
    };
    // "items" stays the same for a count of 1, while "folder" takes its plural from 2 on and is
    // left out at 0. Missing files are part of the total and have their own label, so four assets
    // with two missing still read "4 items".
    const Case cases[] = {
        {0, 0, 0, "0 items"},
        {1, 0, 0, "1 items"},
        {3, 0, 1, "3 items"},
        {2, 1, 0, "2 items · 1 folder"},
        {4, 2, 2, "4 items · 2 folders"},
    };
    for (const Case& c : cases) {
        std::vector<MediaFolder> folders;
        // Nested folders count as well.
        for (int i = 0; i < c.folders; ++i)
            folders.push_back(MediaFolder{.name = QStringLiteral("F%1").arg(i),
                                          .parentFolderID = i == 0 ? std::nullopt : std::optional(folders[0].id)});
        std::vector<MediaAsset> assets;
        for (int i = 0; i < c.assets; ++i) {
            // The first `missing` assets get paths where no file is ever written, the rest real
            // pictures. With 4 assets and 2 missing these are gone0, gone1, here2 and here3.
            const QString path = i < c.missing ? folder.filePath(QStringLiteral("gone%1.png").arg(i))
                                               : picture(QStringLiteral("here%1.png").arg(i));
            assets.push_back(MediaAsset{.name = QStringLiteral("A%1").arg(i), .kind = MediaKind::image, .path = path});
        }
        // Replaces both lists in one change, so each case starts from its own contents and nothing
        // of the case before is left.
        document().performWithoutUndo([&](QMProject& project) {
            project.mediaFolders = folders;
            project.assets = assets;
        });
        EXPECT_EQ(footer(), QString::fromUtf8(c.text)) << c.text;
        // The text sits in a parent widget that is shown or hidden as a whole, so visibility is
        // checked on the parent.
        QWidget* missing = panel->findChild<QLabel*>(QStringLiteral("mediaMissingText"))->parentWidget();
        EXPECT_EQ(missing->isVisible(), c.missing > 0) << c.text;
        if (c.missing > 0) {
            EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("mediaMissingText"))->text(),
                      QStringLiteral("%1 missing").arg(c.missing));
        }
    }
}

TEST_F(MediaBrowserPanelTest, PlayheadTicksRebuildAtMostOnceASecond)
{
    const MediaAsset asset = addAsset(QStringLiteral("soon gone"), picture(QStringLiteral("soon.png")));
    const qint64 before = panel->rebuildCount();
    // All twenty ticks are sent without returning to the event loop, so a timer started by them
    // can't have fired by the next check.
    for (int i = 1; i <= 20; ++i)
        Q_EMIT workspace.playback().currentTimeChanged();
    EXPECT_EQ(panel->rebuildCount(), before) << "ticks alone rebuild nothing at once";
    // Removed only after the ticks, so the row can show the loss only if the delayed rebuild looks
    // at the disk again.
    QFile::remove(asset.path);
    // Three seconds leave room on a slow machine for a rebuild due within one.
    ASSERT_TRUE(runEventLoopUntil([&] { return panel->rebuildCount() > before; }, 3s));
    // Twenty ticks end in a single rebuild.
    EXPECT_EQ(panel->rebuildCount(), before + 1);
    EXPECT_TRUE(list().listModel().entries()[0].isMissing) << "the vanished file is marked within a second";
}

TEST_F(MediaBrowserPanelTest, LooksOfTheMediaTab)
{
    // For a person to look at: open folders, a missing asset, a selected
    // row, and the drop highlight.
    const QUuid clips = document().createMediaFolder(QStringLiteral("Clips & Takes"), std::nullopt, workspace.undo);
    const QUuid stills = document().createMediaFolder(QStringLiteral("Stills"), std::nullopt, workspace.undo);
    addAsset(QStringLiteral("Interview — long take with a very long name"),
             picture(QStringLiteral("i.png"), {320, 180}), clips, MediaKind::video);
    addAsset(QStringLiteral("Logo"), picture(QStringLiteral("logo.png"), {200, 200}), stills);
    // Nothing is written at this path, which is what makes the clip a missing one.
    const MediaAsset gone =
        addAsset(QStringLiteral("Missing clip"), folder.filePath(QStringLiteral("gone.mov")), clips, MediaKind::video);
    const MediaAsset music =
        addAsset(QStringLiteral("Music"), picture(QStringLiteral("m.png")), std::nullopt, MediaKind::audio);
    state().expand(clips);
    state().expand(stills);
    state().setSelectedFolderID(stills);
    editor().selectAsset(music.id);
    // Thumbnails arrive through the event loop; without this run the snapshot could be taken
    // before they are drawn.
    runEventLoop(300ms); // thumbnails
    saveSnapshot(*panel, QStringLiteral("media-tab"));
    // Set directly on the state, as the highlight is wanted without a drag.
    state().setTargetedForDrop(true);
    saveSnapshot(*panel, QStringLiteral("media-tab-drop"));
    // Entry 2 is the missing clip: the open folder "Clips & Takes" is entry 0 and its interview
    // entry 1.
    EXPECT_TRUE(list().listModel().entries()[2].isMissing || gone.path.isEmpty());
}

} // namespace
