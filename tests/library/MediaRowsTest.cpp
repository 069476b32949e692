// The media browser's rows: the folder row's looks and rename, drops of
// assets onto it; the media row's texts, duration, menu and gestures, wired
// to the document by the browser.

#include "MediaBrowserTestSupport.h"

#include "library/media/FolderNameField.h"
#include "library/media/MediaFolderRow.h"
#include "library/media/MediaRow.h"
#include "ui/drag/MediaAssetDrag.h"
#include "ui/theme/Theme.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>

using namespace std::chrono_literals;

namespace {

// Helpers that read the shown list back as pixels and model entries, so that a test compares what
// a row shows and not just what the browser's state says. Both are fetched anew in each call.
class MediaRowsTest : public MediaBrowserFixture {
protected:
    // The colour a row is drawn in, a little inside its left edge.
    QColor rowColour(const QUuid& id)
    {
        const QImage shown = list().viewport()->grab().toImage();
        const QModelIndex index = list().listModel().indexOf(id);
        const QRectF row = list().rowRect(index);
        return shown.pixelColor(QPointF(row.left() + 3, row.top() + row.height() / 2).toPoint());
    }
    // The id must be listed, as an invalid index has row -1, which turns into a huge position
    // here. The reference leads into the model's own list, so take it again after anything that
    // may change the rows.
    const MediaBrowserEntry& entry(const QUuid& id)
    {
        return list().listModel().entries()[size_t(list().listModel().indexOf(id).row())];
    }
    // Each channel may differ by up to 3 of 255, which leaves room for the rounding of 8-bit
    // blending: 100 matches 103 but not 104. Alpha is not compared.
    static bool near(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
            && std::abs(a.blue() - b.blue()) <= 3;
    }
    // `over` blended onto `under`.
    static QColor over(QColor over, const QColor& under)
    {
        // Plain source-over for an opaque `under`: with an alpha of 0.25, a channel of 0.8 over
        // 0.4 gives 0.8 * 0.25 + 0.4 * 0.75 = 0.5. The result is opaque, since fromRgbF is given
        // no alpha.
        const double a = over.alphaF();
        return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a), over.greenF() * a + under.greenF() * (1 - a),
                                over.blueF() * a + under.blueF() * (1 - a));
    }
};

TEST_F(MediaRowsTest, AFolderRowShowsItsStateAndCount)
{
    using namespace MediaFolderRow;
    EXPECT_EQ(countText(0), QStringLiteral("0 items"));
    EXPECT_EQ(countText(1), QStringLiteral("1 item"));
    EXPECT_EQ(countText(12), QStringLiteral("12 items"));

    const QUuid id = document().createMediaFolder(QStringLiteral("Shots"), std::nullopt, workspace.undo);
    // A new folder starts closed, so the first pass looks at it as made and the second opens it
    // with a single click. With the two states the other way round, the expectations would not
    // fit.
    for (const bool open : {false, true}) {
        if (open)
            click(rowPoint(id, {0.03, 0.5})); // the chevron
        // Taken inside the loop, after the click, because expanding may rebuild the list the
        // reference leads into.
        const MediaBrowserEntry& row = entry(id);
        EXPECT_EQ(row.isExpanded, open);
        EXPECT_EQ(chevronSymbol(open), open ? "chevron.down" : "chevron.right");
        EXPECT_EQ(folderSymbol(open), open ? "folder.fill" : "folder");
        EXPECT_EQ(tooltip(row, Part::chevron), open ? "Collapse folder" : "Expand folder");
        EXPECT_EQ(statusTip(row, Part::folderIcon), open ? "Collapse this folder" : "Expand this folder");
        QMenu* menu = openMenu(id);
        EXPECT_EQ(titles(menu), QStringList({open ? "Collapse" : "Expand", "Rename", "—", "Delete Folder"}));
        closeMenus();
    }

    // Plain, selected (muted accent at 0.7), and under a drag (the full
    // muted accent, over the selection).
    const QColor background = QMTheme::Palette::panelBackground();
    EXPECT_TRUE(near(rowColour(id), QMTheme::Palette::panelElevated())) << rowColour(id).name().toStdString();
    state().setSelectedFolderID(id);
    QColor selected = QMTheme::Palette::accentMuted();
    // The factor scales the alpha the theme colour already has and does not replace it: 0.5 would
    // become 0.35.
    selected.setAlphaF(selected.alphaF() * 0.7);
    EXPECT_TRUE(near(rowColour(id), over(selected, background))) << rowColour(id).name().toStdString();
    state().setTargetedFolderID(id);
    const QImage shown = list().viewport()->grab().toImage();
    const QRectF row = list().rowRect(list().listModel().indexOf(id));
    // The folder is still selected here, so a match with the muted accent over the plain
    // background shows that the target's fill replaces the selection's and is not blended on top
    // of it.
    EXPECT_TRUE(near(shown.pixelColor(QPointF(row.left() + 8, row.center().y()).toPoint()),
                     over(QMTheme::Palette::accentMuted(), background)));
    EXPECT_TRUE(near(shown.pixelColor(QPoint(int(row.left()), int(row.center().y()))), QMTheme::Palette::accent()))
        << "the accent outline";
}

// The same field serves all three renames, so what one leaves behind could leak into the next.
// Return hands the text to the document, which has the last word on the name; Escape stops before
// that.
TEST_F(MediaRowsTest, RenamingTakesReturnAsTypedAndEscapeGivesUp)
{
    const QUuid id = document().createMediaFolder(QStringLiteral("Shots"), std::nullopt, workspace.undo);
    FolderNameField* field = list().renameField();
    EXPECT_FALSE(field->isVisible());

    // A double click on the name opens the field with the current name.
    doubleClick(rowPoint(id, {0.6, 0.5}));
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Shots"));
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("  B-roll  "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(project().mediaFolder(id)->name, QStringLiteral("B-roll")) << "trimmed by the document";
    EXPECT_EQ(undoName(), QStringLiteral("Rename Folder"));

    // Escape: no rename; the next rename starts from the current name again.
    choose(openMenu(id), QStringLiteral("Rename"));
    ASSERT_TRUE(field->isVisible());
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("abandoned"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(project().mediaFolder(id)->name, QStringLiteral("B-roll"));
    // Escape leaves the typed text in the state's draft. The next opening fills the field from the
    // folder's name again, as the check after it shows.
    EXPECT_EQ(state().draftName(), QStringLiteral("abandoned"));
    choose(openMenu(id), QStringLiteral("Rename"));
    EXPECT_EQ(field->text(), QStringLiteral("B-roll"));

    // An emptied name is handed on and refused by the document.
    field->setFocus();
    field->clear();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(project().mediaFolder(id)->name, QStringLiteral("B-roll"));
}

// Two folders are needed: deleting the one that is not selected must leave the selection alone,
// while deleting the selected one must clear it, or the state would name a folder that is gone.
TEST_F(MediaRowsTest, DeletingAFolderMovesItsMediaToTheRootAndClearsItsSelection)
{
    const QUuid kept = document().createMediaFolder(QStringLiteral("Kept"), std::nullopt, workspace.undo);
    const QUuid gone = document().createMediaFolder(QStringLiteral("Gone"), std::nullopt, workspace.undo);
    const MediaAsset inside = addAsset(QStringLiteral("inside"), picture("in.png"), gone);
    state().setSelectedFolderID(kept);
    choose(openMenu(gone), QStringLiteral("Delete Folder"));
    EXPECT_EQ(undoName(), QStringLiteral("Delete Folder"));
    EXPECT_EQ(editor().statusMessage(),
              std::optional<QString>(QStringLiteral("Deleted folder — media moved to the library root.")));
    EXPECT_EQ(state().selectedFolderID(), std::optional(kept)) << "another folder stays selected";
    EXPECT_FALSE(project().asset(inside.id)->folderID.has_value());
    EXPECT_TRUE(list().listModel().indexOf(inside.id).isValid()) << "listed at the root";

    choose(openMenu(kept), QStringLiteral("Delete Folder"));
    EXPECT_FALSE(state().selectedFolderID().has_value());
}

// The drag is played by hand as enter, move and drop events sent to the viewport, carrying several
// payloads at once. The drop just takes them in, and the moves run later from the event loop, so
// the test looks at the folder both before and after the loop has run.
TEST_F(MediaRowsTest, AssetsDroppedOnAFolderRowMoveOnePayloadAtATime)
{
    const QUuid box = document().createMediaFolder(QStringLiteral("Box"), std::nullopt, workspace.undo);
    std::vector<MediaAsset> assets;
    for (const char* name : {"one", "two", "three"})
        assets.push_back(addAsset(QString::fromLatin1(name), picture(QString::fromLatin1(name) + ".png")));
    // Read after the folder and the assets were added, so the later difference counts the moves
    // alone.
    const qint64 stepsBefore = document().revision();

    QMimeData data;
    QByteArray items;
    // Payloads are joined by newlines, one to a line. The fourth line, added below, has no valid
    // id and is skipped: four lines give three moves.
    for (const MediaAsset& asset : assets)
        items += MediaAssetDrag{asset.id}.encoded() + '\n';
    items += "{\"assetID\":\"not an id\"}";
    data.setData(MediaAssetDrag::mimeType(), items);
    const QPoint at = rowPoint(box);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(state().targetedFolderID(), std::optional(box));
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(state().targetedFolderID().has_value());
    EXPECT_TRUE(project().assetsInFolder(box).empty()) << "the moves come after the drop";
    QCoreApplication::processEvents();
    EXPECT_EQ(project().assetsInFolder(box).size(), 3u);
    EXPECT_EQ(document().revision(), stepsBefore + 3) << "one step per payload";
    EXPECT_EQ(undoName(), QStringLiteral("Move to Folder"));
    EXPECT_EQ(editor().statusMessage(), std::optional<QString>(QStringLiteral("Moved to Box.")));
    EXPECT_TRUE(state().isExpanded(box));

    // A payload of another kind is not taken by a folder row.
    QMimeData other;
    other.setData(QStringLiteral("com.quorvale.quillmoor.composition"), "{}");
    QDragEnterEvent foreign(at, Qt::MoveAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list().viewport(), &foreign);
    EXPECT_FALSE(foreign.isAccepted());
    EXPECT_FALSE(state().targetedFolderID().has_value());
}

TEST_F(MediaRowsTest, DurationsAreWholeMinutesAndSeconds)
{
    // Fractions are cut off, not rounded, so 59.9 stays at 0:59. Minutes do not roll over into
    // hours: 3725 = 62 * 60 + 5 gives 62:05. Seconds are padded to two digits, minutes are not.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{59.9, "0:59"}, {60, "1:00"}, {3725, "62:05"}, {5, "0:05"}, {0, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(MediaRow::durationText(QMTime::fromSeconds(c.seconds)), QString::fromLatin1(c.text)) << c.seconds;
    EXPECT_EQ(symbolName(MediaKind::video), "film");
    EXPECT_EQ(symbolName(MediaKind::audio), "waveform");
    EXPECT_EQ(symbolName(MediaKind::image), "photo");
}

// The file's presence decides which actions are offered and enabled; the place the asset is in now
// decides which destination is disabled. Hence two assets that differ in both.
TEST_F(MediaRowsTest, TheMenuOffersWhatTheAssetsStateAllows)
{
    const QUuid a = document().createMediaFolder(QStringLiteral("A & B"), std::nullopt, workspace.undo);
    const QUuid c = document().createMediaFolder(QStringLiteral("C"), std::nullopt, workspace.undo);
    const MediaAsset atRoot = addAsset(QStringLiteral("root"), picture("root.png"));
    // No picture is made at this path, so the asset counts as missing.
    const MediaAsset inC = addAsset(QStringLiteral("filed"), folder.filePath("gone.png"), c);
    state().expand(c);

    QMenu* menu = openMenu(atRoot.id);
    EXPECT_EQ(titles(menu),
              QStringList({"Preview…", "Add to Timeline", "—", "Move to Folder", "—", "Remove from Project"}));
    QMenu* move = item(menu, QStringLiteral("Move to Folder"))->menu();
    // The menu text doubles the ampersand because Qt takes a single one as the mark of a shortcut
    // letter; the status message further down has the name with just one.
    EXPECT_EQ(titles(move), QStringList({"Library Root", "—", "A && B", "C"})) << "a name's & is shown as it is";
    EXPECT_FALSE(item(move, QStringLiteral("Library Root"))->isEnabled());
    EXPECT_TRUE(item(move, QStringLiteral("C"))->isEnabled());
    closeMenus();

    menu = openMenu(inC.id);
    EXPECT_EQ(titles(menu), QStringList({"Preview…", "Add to Timeline", "Relink Media...", "—", "Move to Folder", "—",
                                         "Remove from Project"}));
    EXPECT_FALSE(item(menu, QStringLiteral("Preview…"))->isEnabled());
    EXPECT_FALSE(item(menu, QStringLiteral("Add to Timeline"))->isEnabled());
    move = item(menu, QStringLiteral("Move to Folder"))->menu();
    EXPECT_TRUE(item(move, QStringLiteral("Library Root"))->isEnabled());
    EXPECT_TRUE(item(move, QStringLiteral("A && B"))->isEnabled());
    EXPECT_FALSE(item(move, QStringLiteral("C"))->isEnabled());

    // Moving into a closed folder opens it; to the root, a status alone.
    choose(move, QStringLiteral("A && B"));
    EXPECT_EQ(project().asset(inC.id)->folderID, std::optional(a));
    EXPECT_TRUE(state().isExpanded(a));
    EXPECT_EQ(editor().statusMessage(), std::optional<QString>(QStringLiteral("Moved to A & B.")));
    menu = openMenu(inC.id);
    choose(item(menu, QStringLiteral("Move to Folder"))->menu(), QStringLiteral("Library Root"));
    closeMenus();
    EXPECT_EQ(undoName(), QStringLiteral("Move to Library Root"));
    EXPECT_EQ(editor().statusMessage(), std::optional<QString>(QStringLiteral("Moved to library root.")));
}

// The steps build on each other: the layer added by the first double click is the one the last
// step expects to disappear along with its asset.
TEST_F(MediaRowsTest, RowGesturesSelectAddPreviewRelinkAndRemove)
{
    const MediaAsset still = addAsset(QStringLiteral("still"), picture("still.png"));
    const MediaAsset missing = addAsset(QStringLiteral("away"), folder.filePath("away.png"));
    // Away from zero, so a layer placed at the start of the composition instead of at the playhead
    // would be noticed.
    workspace.playback().seek(QMTime::fromSeconds(1));
    runEventLoop(50ms);

    // A double click adds at the playhead and selects the new layer alone.
    doubleClick(rowPoint(still.id));
    EXPECT_EQ(undoName(), QStringLiteral("Add still"));
    const Composition& composition = *document().activeComposition();
    ASSERT_EQ(composition.layers.size(), 1u);
    EXPECT_EQ(composition.layers[0].timeRange.start, workspace.playback().currentTime());
    EXPECT_EQ(editor().selection().selectedLayerIDs(), QSet<QUuid>{composition.layers[0].id});
    EXPECT_TRUE(editor().selection().selectedAssetIDs().isEmpty());
    EXPECT_EQ(editor().statusMessage(), std::optional<QString>(QStringLiteral("Added still to the timeline.")));

    // The add button of a missing file does nothing; its double click still adds.
    const MediaRow::Layout layout =
        MediaRow::layout(list().rowRect(list().listModel().indexOf(missing.id)), entry(missing.id));
    click(layout.addButton.center().toPoint());
    EXPECT_EQ(document().activeComposition()->layers.size(), 1u);
    EXPECT_EQ(MediaRow::tooltip(entry(missing.id), MediaRow::Part::body), missing.path);

    // Preview asks the window; relink asks for a file and points the asset at it.
    choose(openMenu(still.id), QStringLiteral("Preview…"));
    ASSERT_EQ(workspace.services.previewed.size(), 1u);
    EXPECT_EQ(workspace.services.previewed[0].id, still.id);
    // No file is queued in the chooser yet, and it answers as if cancelled: the title is recorded,
    // the path stays.
    choose(openMenu(missing.id), QStringLiteral("Relink Media..."));
    EXPECT_EQ(workspace.services.chooserTitles.back(), QStringLiteral("Relink away"));
    EXPECT_EQ(project().asset(missing.id)->path, missing.path) << "cancelled: nothing";
    const QString found = picture("found.png");
    workspace.services.chosenFile.push_back(QUrl::fromLocalFile(found));
    choose(openMenu(missing.id), QStringLiteral("Relink Media..."));
    EXPECT_EQ(project().asset(missing.id)->path, found);
    EXPECT_EQ(editor().statusMessage(), std::optional<QString>(QStringLiteral("Relinked media.")));
    EXPECT_FALSE(entry(missing.id).isMissing);

    // Removing takes its layers along, without asking.
    choose(openMenu(still.id), QStringLiteral("Remove from Project"));
    EXPECT_EQ(undoName(), QStringLiteral("Remove Media"));
    EXPECT_FALSE(project().asset(still.id));
    EXPECT_TRUE(document().activeComposition()->layers.empty());
}

// The call is made on the panel directly, with a selected asset and no status message. Without an
// active composition both must be found as they were left, so a message or a changed selection
// would give a half-done add away.
TEST_F(MediaRowsTest, NoCompositionMeansNothingIsAdded)
{
    const MediaAsset still = addAsset(QStringLiteral("still"), picture("still.png"));
    // Empties the list of compositions outside the undo stack, which leaves no active one to add
    // to.
    document().performWithoutUndo([](QMProject& p) { p.compositions = {}; });
    editor().selectAsset(still.id);
    editor().setStatusMessage(std::nullopt);
    panel->addToTimeline(still);
    EXPECT_EQ(editor().selection().selectedAssetIDs(), QSet<QUuid>{still.id}) << "the selection stays";
    EXPECT_FALSE(editor().statusMessage().has_value());
}

} // namespace
