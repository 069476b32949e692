/*
 * Drives the track headers inside a complete panel and checks them against the composition and the
 * undo stack. Each test builds its own fixture from the same three tracks, acts through widgets,
 * menu actions or the document, and usually calls settle() before it reads the headers back.
 * Widgets are found by object name, with the row index as part of a header's name, so the tests
 * depend on those names. Within a test the edits build on one another, so a later expectation
 * counts on the earlier steps having run.
 */
#include "TimelineFixtures.h"

#include "support/Snapshot.h"
#include "timeline/track/TimelineTrackList.h"
#include "ui/controls/SharedControls.h"
#include "ui/state/EditorState.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Three tracks: two clips on the second (at 4 s and 1 s), none on the others.
Composition threeTracks()
{
    Composition shown = Composition::make({.editingMode = EditingMode::sequence});
    shown.tracks = {SequenceTrack(QStringLiteral("V2")), SequenceTrack(QStringLiteral("V1")),
                    SequenceTrack(QStringLiteral("A1"))};
    // The later clip is added first: layers[0] runs from 4 to 5 s and layers[1] from 1 to 2 s.
    // Layer order and start order therefore differ, which lets the selection test tell them apart.
    for (double start : {4.0, 1.0}) {
        Layer clip = solid(shown, start, start + 1);
        clip.trackID = shown.tracks[1].id;
        shown.layers.push_back(clip);
    }
    return shown;
}

TimelineTrackList& listOf(PanelFixture& fixture)
{
    // The result is dereferenced without a check, so the fixture's panel must already hold the
    // list.
    return *fixture.panel->findChild<TimelineTrackList*>(QLatin1String(TimelinePartNames::trackList));
}

// Searches anew on each call, since an edit may replace a header, and gives null when no row has
// this index.
QWidget* header(TimelineTrackList& list, int index)
{
    return list.content()->findChild<QWidget*>(QStringLiteral("trackHeader.%1").arg(index));
}

} // namespace

TEST(TimelineTrackListTest, HeadersCountTintAndFollowTheRows)
{
    EXPECT_EQ(TimelineTrackList::clipCountText(0), QStringLiteral("empty"));
    EXPECT_EQ(TimelineTrackList::clipCountText(1), QStringLiteral("1 clip"));
    EXPECT_EQ(TimelineTrackList::clipCountText(2), QStringLiteral("2 clips"));

    PanelFixture fixture(threeTracks(), QSize(1000, 200));
    TimelineTrackList& list = listOf(fixture);
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(header(list, 1)->findChild<QLabel*>(QStringLiteral("trackClipCount"))->text(),
              QStringLiteral("2 clips"));
    // Rows are 34 high, so they start at 0, 34 and 68, and the add row follows at 3 * 34 = 102.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(header(list, i)->geometry(), QRect(0, 34 * i, list.width(), 34));
    EXPECT_EQ(list.content()->findChild<QWidget*>(QStringLiteral("addTrackRow"))->geometry().top(), 102);
    EXPECT_EQ(list.content()->findChild<QWidget*>(QStringLiteral("addTrackRow"))->height(), 26);

    const auto tinted = [&](int index) {
        return header(list, index)
            ->findChild<QWidget*>(QStringLiteral("trackBand"))
            ->property("isHighlighted")
            .toBool();
    };
    EXPECT_FALSE(tinted(1));
    // layers[0] lies on the track at index 1, so selecting it must tint that header and leave the
    // first one plain.
    fixture.editor().selection().selectLayer(fixture.shown().layers[0].id);
    fixture.settle();
    EXPECT_TRUE(tinted(1));
    EXPECT_FALSE(tinted(0));

    // Scrolling down by 20 moves the content up to -20, and this is expected at once, without
    // settling.
    fixture.state().setOffsets(0, 20);
    EXPECT_EQ(list.content()->y(), -20);
    saveSnapshot(*fixture.panel, QStringLiteral("timeline-track-headers"));
}

TEST(TimelineTrackListTest, RenamingTrimsKeepsBlankNamesAndMovesBetweenTracks)
{
    PanelFixture fixture(threeTracks());
    TimelineTrackList& list = listOf(fixture);
    UndoManager& undo = fixture.workspace.undo;
    const QUuid first = fixture.shown().tracks[0].id;
    const QUuid second = fixture.shown().tracks[1].id;

    auto* label = header(list, 0)->findChild<QLabel*>(QStringLiteral("trackName"));
    ASSERT_NE(label, nullptr);
    // Plain text makes a name that contains markup show exactly as it was typed.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    QTest::mouseDClick(label, Qt::LeftButton);
    fixture.settle();
    EXPECT_EQ(list.renamingID(), first);
    auto* field = list.content()->findChild<QLineEdit*>(QStringLiteral("trackRenameField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("V2"));
    field->setText(QStringLiteral("   "));
    // Another track's rename drops this draft.
    list.startRename(second);
    EXPECT_EQ(list.renamingID(), second);
    // Fetched again because switching to another track may have replaced the field found before.
    field = list.content()->findChild<QLineEdit*>(QStringLiteral("trackRenameField"));
    field->setText(QStringLiteral("  Music  "));
    // Return commits the trimmed text: "  Music  " is stored as "Music".
    QTest::keyClick(field, Qt::Key_Return);
    fixture.settle();
    EXPECT_FALSE(list.renamingID());
    EXPECT_EQ(fixture.shown().tracks[1].name, QStringLiteral("Music"));
    EXPECT_EQ(fixture.shown().tracks[0].name, QStringLiteral("V2"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Track"));
    // A single undo empties the stack, which shows that the dropped blank draft registered no step
    // of its own.
    undo.undo();
    EXPECT_FALSE(undo.canUndo());

    list.startRename(first);
    // A lone space trims to nothing, so the commit must keep "V2" and leave the undo stack empty.
    list.content()->findChild<QLineEdit*>(QStringLiteral("trackRenameField"))->setText(QStringLiteral(" "));
    list.commitRename();
    fixture.settle();
    EXPECT_EQ(fixture.shown().tracks[0].name, QStringLiteral("V2"));
    EXPECT_FALSE(undo.canUndo());
}

TEST(TimelineTrackListTest, SwitchesMenuAndTheAddTrackButton)
{
    PanelFixture fixture(threeTracks());
    TimelineTrackList& list = listOf(fixture);
    UndoManager& undo = fixture.workspace.undo;

    auto* eye = header(list, 0)->findChild<IconToggleButton*>(QStringLiteral("trackVisibility"));
    EXPECT_EQ(eye->systemImage(), QStringLiteral("eye"));
    eye->click();
    fixture.settle();
    EXPECT_TRUE(fixture.shown().tracks[0].isMuted);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Mute Track"));
    // The button is looked up again, since muting may have rebuilt the header that held the first
    // one.
    eye = header(list, 0)->findChild<IconToggleButton*>(QStringLiteral("trackVisibility"));
    EXPECT_EQ(eye->systemImage(), QStringLiteral("eye.slash"));
    header(list, 2)->findChild<IconToggleButton*>(QStringLiteral("trackLock"))->click();
    fixture.settle();
    EXPECT_TRUE(fixture.shown().tracks[2].isLocked);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Lock Track"));
    saveSnapshot(*fixture.panel, QStringLiteral("timeline-track-headers-hidden-locked"));

    // "Select Clips on Track": start order, the earliest primary.
    std::unique_ptr<QMenu> menu(list.headerMenu(fixture.shown().tracks[1].id));
    // The menu is owned by the test, and triggering its action runs the command without opening
    // it.
    menu->findChild<QAction*>(QStringLiteral("track.selectClips"))->trigger();
    // layers[1] starts at 1 s and layers[0] at 4 s, so going by start time makes layers[1]
    // primary, where layer order would pick layers[0].
    EXPECT_EQ(fixture.editor().selection().primaryLayerID(), fixture.shown().layers[1].id);
    EXPECT_EQ(fixture.editor().selection().selectedLayerIDs().size(), 2);
    // "Add Track Above" an audio track adds an audio track right above it.
    menu.reset(list.headerMenu(fixture.shown().tracks[2].id));
    menu->findChild<QAction*>(QStringLiteral("track.addAbove"))->trigger();
    // The size is asserted before the index below is used. The clicked track was locked earlier in
    // this test, and that does not stop a new one from being added beside it.
    ASSERT_EQ(fixture.shown().tracks.size(), 4u);
    EXPECT_TRUE(fixture.shown().tracks[2].isAudio());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Track"));
    fixture.settle();

    // The button adds a video track on top; its menu an audio track.
    QToolButton* add = list.addTrackButton();
    ASSERT_NE(add, nullptr);
    // In this mode a click on the main part runs the button's own action and only the arrow opens
    // the menu, so click() adds a track directly.
    EXPECT_EQ(add->popupMode(), QToolButton::MenuButtonPopup);
    add->click();
    fixture.settle();
    ASSERT_EQ(fixture.shown().tracks.size(), 5u);
    EXPECT_FALSE(fixture.shown().tracks[0].isAudio());
    list.addTrackButton()->menu()->findChild<QAction*>(QStringLiteral("addTrack.audio"))->trigger();
    EXPECT_EQ(fixture.shown().tracks.size(), 6u);

    // One track left: "Remove Track" is there but disabled.
    Composition single = Composition::make({.editingMode = EditingMode::sequence});
    single.tracks = {SequenceTrack(QStringLiteral("V1"))};
    PanelFixture alone(single);
    menu.reset(listOf(alone).headerMenu(alone.shown().tracks[0].id));
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("track.remove"))->isEnabled());
}

TEST(TimelineTrackListTest, HeadersStayAsTheyAreUntilWhatTheyShowChanges)
{
    PanelFixture fixture(threeTracks(), QSize(1000, 200));
    TimelineTrackList& list = listOf(fixture);
    // A QPointer turns null once its widget is deleted, so a rebuilt header cannot pass for the
    // kept one, even at the same address.
    const QPointer<QWidget> second = header(list, 1);
    ProjectDocument& document = fixture.workspace.document;
    UndoManager& undo = fixture.workspace.undo;
    const QUuid clip = fixture.shown().layers[0].id;
    const auto count = [&](int index) {
        return header(list, index)->findChild<QLabel*>(QStringLiteral("trackClipCount"))->text();
    };

    // Trimmed along its track: the counts and names are the same, the headers too.
    document.trimLayerEnd(clip, seconds(4.5), undo);
    fixture.settle();
    EXPECT_EQ(header(list, 1), second.data());
    EXPECT_EQ(count(1), QStringLiteral("2 clips"));

    // Moved to the top track: both counts follow.
    document.moveLayerToTrack(clip, fixture.shown().tracks[0].id, undo);
    fixture.settle();
    EXPECT_EQ(count(0), QStringLiteral("1 clip"));
    EXPECT_EQ(count(1), QStringLiteral("1 clip"));
    // Undo puts the clip back on the second track, so the headers of both tracks have to change
    // again.
    undo.undo();
    fixture.settle();
    EXPECT_EQ(count(0), QStringLiteral("empty"));
    EXPECT_EQ(count(1), QStringLiteral("2 clips"));
}
