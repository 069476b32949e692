/*
 * Triggers the actions of the "+" menu directly and reads the outcome from the document, the
 * selection, the undo stack and the editor's messages. The fixture refills the menu on every
 * access, so each lookup sees the library and the window services as they are at that moment. Most
 * additions are checked right after the trigger, while imports finish later and need the event
 * loop to run. New layers go in at index 0, which is the top of the stack.
 */
#include "TimelineFixtures.h"

#include "support/NamedChild.h"
#include "timeline/toolbar/TimelineAddLayerMenu.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

// The "+" menu over a one-layer composition, the playhead at 3 s.
class AddLayerFixture {
public:
    AddLayerFixture() : workspace(projectWith(composition(1)))
    {
        button.reset(TimelineAddLayerMenu::makeButton(workspace.context));
        workspace.playback().seek(seconds(3));
        // The seek is not taken as done until the playback reports it. The tests compare layer
        // starts with 3 s, so a menu action triggered too early could place its layer elsewhere.
        EXPECT_TRUE(runEventLoopUntil([&] { return workspace.playback().currentTime() == seconds(3); }));
    }

    // Each call fills the menu anew, so an action or submenu fetched earlier should not be kept
    // across calls, nor across item(), which comes through here as well.
    QMenu& menu()
    {
        // As it opens.
        TimelineAddLayerMenu::fill(*button->menu(), workspace.context);
        return *button->menu();
    }
    // Returns the raw action text, with mnemonic escapes left in, and "-" for a separator, so that
    // one list shows both order and grouping.
    std::vector<QString> titles(QMenu& of)
    {
        std::vector<QString> names;
        for (QAction* action : of.actions())
            names.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        return names;
    }
    // Refills the menu before the lookup, so a service flag changed just before the call already
    // counts. The result is dereferenced unchecked: the name must exist in the menu.
    QAction& item(const char* name) { return *namedChild<QAction>(menu(), name); }
    const Composition& shown() { return *workspace.document.activeComposition(); }
    // Refers into the document's layer list, so call it again after a change instead of holding on
    // to the reference.
    const Layer& top() { return shown().layers.front(); }
    // Adds a library entry as one undo step. The kind is image whatever the path ends in, so
    // voice.wav goes in as an image too, and the footage case further down expects an image layer.
    void addAsset(const QString& name, const QString& path)
    {
        MediaAsset asset;
        asset.name = name;
        asset.kind = MediaKind::image;
        asset.path = path;
        asset.duration = seconds(5);
        asset.naturalSize = QMSize(64, 48);
        workspace.document.addAssets({asset}, workspace.undo);
    }
    // Writes a real PNG into the temporary folder, because the import has to be able to read the
    // file, unlike the made-up /media paths given to addAsset().
    QString picture(const QString& name)
    {
        const QString path = folder.filePath(name);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Members are destroyed in reverse order, so the button, which was made with this workspace's
    // context, goes before the workspace does.
    TestWorkspace workspace;
    std::unique_ptr<QToolButton> button;
    QTemporaryDir folder;
};

} // namespace

TEST(TimelineAddLayerMenu, ItemsFollowTheLibraryAndTheWindow)
{
    AddLayerFixture fixture;
    EXPECT_EQ(fixture.titles(fixture.menu()),
              (std::vector<QString>{QStringLiteral("Import Footage\u2026"), QStringLiteral("Record Camera\u2026"),
                                    QStringLiteral("Record Screen\u2026"), QStringLiteral("Screen Snapshot"),
                                    QStringLiteral("No media imported yet"), QStringLiteral("-"),
                                    QStringLiteral("Text Layer"), QStringLiteral("Shape Layer"),
                                    QStringLiteral("Solid Layer"), QStringLiteral("Adjustment Layer")}));
    // An empty library gives a disabled placeholder in place of the footage submenu.
    EXPECT_FALSE(fixture.item("noMediaImported").isEnabled());
    EXPECT_EQ(fixture.menu().findChild<QMenu*>(QStringLiteral("footageLayerMenu")), nullptr);
    // Until the window has the record sheets and the snapshot, they are off.
    EXPECT_FALSE(fixture.item("recordCamera").isEnabled());
    EXPECT_FALSE(fixture.item("screenSnapshot").isEnabled());
    EXPECT_EQ(fixture.titles(*fixture.menu().findChild<QMenu*>(QStringLiteral("shapeLayerMenu"))),
              (std::vector<QString>{QStringLiteral("Rectangle"), QStringLiteral("Ellipse"), QStringLiteral("Line"),
                                    QStringLiteral("Polygon"), QStringLiteral("Star")}));

    fixture.addAsset(QStringLiteral("Salt & Pepper"), QStringLiteral("/media/a.png"));
    fixture.addAsset(QStringLiteral("voice"), QStringLiteral("/media/voice.wav"));
    QMenu& filled = fixture.menu();
    // findChild() searches the menu's child objects, so the placeholder from earlier fills must
    // have been deleted, not just taken off the menu.
    EXPECT_EQ(filled.findChild<QAction*>(QStringLiteral("noMediaImported")), nullptr);
    auto* footage = namedChild<QMenu>(filled, "footageLayerMenu");
    // Qt reads a single ampersand in an action's text as a mnemonic mark; doubled, it shows as one
    // plain ampersand.
    EXPECT_EQ(fixture.titles(*footage),
              (std::vector<QString>{QStringLiteral("Salt && Pepper"), QStringLiteral("voice")}));
    EXPECT_EQ(filled.findChildren<QMenu*>(QStringLiteral("footageLayerMenu")).size(), 1) << "rebuilt, not added again";

    // The flags must be set before the items are fetched: trigger() does nothing on a disabled
    // action.
    fixture.workspace.services.recordable = true;
    fixture.workspace.services.snapshotAvailable = true;
    fixture.item("recordScreen").trigger();
    EXPECT_EQ(fixture.workspace.editor().capturePresentation(), EditorState::CapturePresentation::screen);
    fixture.item("screenSnapshot").trigger();
    EXPECT_EQ(fixture.workspace.services.snapshots, 1);
    EXPECT_EQ(fixture.shown().layers.size(), 1u) << "the document is untouched";
}

TEST(TimelineAddLayerMenu, EachKindStartsAtThePlayheadOnTopAndSelected)
{
    AddLayerFixture fixture;
    fixture.addAsset(QStringLiteral("clip"), QStringLiteral("/media/clip.png"));
    struct Case {
        const char* item;
        const char* undoName;
        LayerKind kind;
        int shape = -1; // index in the shape submenu
    };
    const std::vector<Case> cases{
        {"textLayer", "Add Text Layer", LayerKind::text},
        {"shapeLayer", "Add Star", LayerKind::shape, 4},
        {"solidLayer", "Add Solid Layer", LayerKind::solid},
        {"adjustmentLayer", "Add Adjustment Layer", LayerKind::adjustment},
        {"footageLayer", "Add clip", LayerKind::image},
    };
    for (const Case& c : cases) {
        const size_t before = fixture.shown().layers.size();
        QMenu& menu = fixture.menu();
        // Shape cases pick by position in the submenu, where Rectangle is 0 and Star is 4; their
        // item name then serves only as the label in failure messages.
        if (c.shape >= 0)
            menu.findChild<QMenu*>(QStringLiteral("shapeLayerMenu"))->actions().at(c.shape)->trigger();
        else
            namedChild<QAction>(menu, c.item)->trigger();
        ASSERT_EQ(fixture.shown().layers.size(), before + 1) << c.item;
        const Layer& added = fixture.top();
        EXPECT_EQ(added.kind(), c.kind) << c.item;
        EXPECT_EQ(added.timeRange.start, seconds(3)) << c.item;
        // The set holds just the new layer, so each addition replaces the selection left by the
        // one before.
        EXPECT_EQ(fixture.workspace.editor().selection().selectedLayerIDs(), QSet<QUuid>{added.id}) << c.item;
        EXPECT_EQ(fixture.workspace.undo.undoActionName(), QString::fromUtf8(c.undoName));
    }
    // After five additions on top, the order is clip 0, adjustment 1, solid 2, star 3, text 4 and
    // the first layer 5.
    const SolidContent* solid = fixture.shown().layers[2].content.solidContent();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->color, QMColor(0.2, 0.2, 0.24, 1));
}

TEST(TimelineAddLayerMenu, TextLayerStartsTyping)
{
    AddLayerFixture fixture;
    fixture.item("textLayer").trigger();
    // Adding the layer also opens it for editing on the stage, so no second click is needed before
    // typing.
    EXPECT_EQ(fixture.workspace.editor().stageView().editingTextLayerID(), fixture.top().id);
    EXPECT_EQ(fixture.workspace.editor().statusMessage(),
              QStringLiteral("Type on the stage \u2014 Esc or click away to finish."));
}

TEST(TimelineAddLayerMenu, ImportsThroughTheChooserAndReportsTheFirstFailure)
{
    AddLayerFixture fixture;
    RecordingWindowServices& services = fixture.workspace.services;

    // Cancelled: nothing at all.
    fixture.item("importFootage").trigger();
    EXPECT_EQ(services.chooserTitles, std::vector<QString>{QStringLiteral("Import Media")});
    // Gives an import started by mistake time to show itself before the checks that nothing
    // changed.
    runEventLoop(50ms);
    EXPECT_TRUE(fixture.workspace.document.project().assets.empty());
    EXPECT_EQ(fixture.shown().layers.size(), 1u);

    // One file already in the library, one new one and one that is not media.
    const QString known = fixture.picture(QStringLiteral("known.png"));
    const QString fresh = fixture.picture(QStringLiteral("fresh.png"));
    const QString bad = fixture.folder.filePath(QStringLiteral("bad.png"));
    QFile junk(bad);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("nothing a reader can use");
    junk.close();
    fixture.addAsset(QStringLiteral("known"), known);
    // The unreadable file stands between the two good ones, so the test also shows that a failure
    // does not stop the files after it.
    services.chosenFiles.push_back({QUrl::fromLocalFile(known), QUrl::fromLocalFile(bad), QUrl::fromLocalFile(fresh)});
    fixture.item("importFootage").trigger();
    // The checks below wait no further, so they rely on the error being reported only once the
    // good files have their layers.
    ASSERT_TRUE(runEventLoopUntil([&] { return fixture.workspace.editor().errorMessage().has_value(); }));

    const std::vector<MediaAsset>& assets = fixture.workspace.document.project().assets;
    ASSERT_EQ(assets.size(), 2u) << "the known file is not added again";
    // One layer from the start plus two imported. They go on top in the chosen order, which leaves
    // fresh at 0 and known at 1.
    ASSERT_EQ(fixture.shown().layers.size(), 3u);
    EXPECT_EQ(fixture.shown().layers[1].content.assetID(), assets[0].id) << "the library's asset for the known file";
    EXPECT_EQ(fixture.top().content.assetID(), assets[1].id);
    EXPECT_EQ(fixture.top().timeRange.start, seconds(3));
    EXPECT_EQ(fixture.workspace.editor().selection().selectedLayerIDs(), QSet<QUuid>{fixture.top().id});
    EXPECT_TRUE(fixture.workspace.editor().errorMessage()->startsWith(QStringLiteral("bad")))
        << fixture.workspace.editor().errorMessage()->toStdString();
    // Two layer steps over one library step.
    EXPECT_TRUE(fixture.workspace.undo.undoActionName().startsWith(QStringLiteral("Add fresh")));
}
