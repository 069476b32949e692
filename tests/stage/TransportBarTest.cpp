/*
 * Drives a TransportBar as a user would, with clicks, keys, drags and held presses, and checks
 * what comes out in the playback controller, the document, the undo manager, the stored settings
 * and the bar's own widgets. The tests build a bar on the context of a StagePlayback, which reads
 * here as a composition of 10 s at 30 fps, and find the controls by object name. Seeks land
 * through the event loop, so a test has to run the loop between an action and the checks on the
 * playhead. Table tests reuse one bar, so the order of their rows matters wherever a row starts
 * from the state the row before left.
 */
#include "stage/controls/TransportBar.h"

#include "platform/undo/UndoManager.h"
#include "stage/controls/ViewerControlsButtons.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "support/LayoutRequests.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "support/StageControlsFixtures.h"
#include "ui/state/EditorState.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using playbackfixtures::frame;

// The object names of the bar's symbol buttons: their symbols.
constexpr const char* goToStart = "backward.end.fill";
constexpr const char* stepBackward = "backward.frame.fill";
constexpr const char* stepForward = "forward.frame.fill";
constexpr const char* goToEnd = "forward.end.fill";
constexpr const char* loop = "repeat";
constexpr const char* inPoint = "arrow.left.to.line";
constexpr const char* outPoint = "arrow.right.to.line";
constexpr const char* animationMode = "smallcircle.filled.circle";
constexpr const char* snapping = "arrow.left.and.right";

// The playback-options popover while it is open; none once it is gone.
QWidget* popover(const TransportBar& bar)
{
    // A widget given to deleteLater stays a child of the bar until its deferred delete is handled.
    // Handling those events here keeps findChild from returning a popover that is already closed.
    // The call can therefore destroy one, so ask for the popover again rather than keep a pointer
    // across calls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return bar.findChild<QWidget*>(QStringLiteral("playbackOptions"));
}

// The playback choice is stored outside the bar and would outlive a test. Clearing the settings
// before gives each test the defaults whatever ran earlier, and clearing them after leaves nothing
// behind, even when a check failed halfway.
class TransportBarTest : public testing::Test {
protected:
    void SetUp() override { clearStageTestSettings(); }
    void TearDown() override { clearStageTestSettings(); }

    // Types into the field as a user would: a click, then the text, then Return.
    void type(TransportBar& bar, const QString& text)
    {
        // The click starts the editing, and selecting everything makes the keys replace the old
        // time instead of being inserted into it. Return ends the editing at once, but the seek it
        // starts may land later: callers run settle() before they read the playhead.
        auto* field = namedChild<QLineEdit>(bar, "timecode");
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, text);
        EXPECT_TRUE(bar.isEditingTimecode());
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(bar.isEditingTimecode());
    }
    // Lets the seek a commit started land.
    void settle() { runEventLoop(std::chrono::milliseconds(30)); }

    // Must stay the first member: editor and undo are references obtained from it, and members are
    // initialised in the order they are declared. A bar made inside a test body goes away before
    // the fixture, so the context it was built on outlives it.
    StagePlayback playback;
    EditorState& editor = playback.editor();
    UndoManager& undo = playback.undo();
};

// Read anew from the active composition on each call, so a result taken before an edit does not
// follow it. An empty optional means that no work area is set. The composition is dereferenced
// unchecked, so there must be an active one.
std::optional<QMTimeRange> workArea(const StagePlayback& playback)
{
    return playback.document->activeComposition()->workArea;
}

} // namespace

TEST_F(TransportBarTest, TimecodeCommitSeeksToWhatReadsAndRevertsWhatDoesNot)
{
    TransportBar bar(playback.context());
    bar.show();
    EXPECT_EQ(bar.timecodeText(), QStringLiteral("00:00:00:00"));
    EXPECT_EQ(namedChild<QLabel>(bar, "duration")->text(), QStringLiteral("of 00:00:10:00"));
    EXPECT_EQ(namedChild<QLabel>(bar, "frameRate")->text(), QStringLiteral("30 fps"));

    struct Case {
        const char* typed;
        QMTime playhead;
        const char* shown;
    };
    // The rows run in order on one bar, so a text that does not read is expected to leave the time
    // of the row above. Parts count from the right, frames last: "2:10" is 2 s and 10 frames,
    // frame 70 at 30 fps. In "1:2:3:30" the frame part must be below 30, so the playhead stays at
    // frame 70. An empty part is dropped, not taken as zero: "1::5" is 1 s and 5 frames, not 1 min
    // and 5 frames. "0:90:0" stops at the composition's 10 s.
    const Case cases[] = {
        {"2:10", QMTime::fromSeconds(2) + frame(10), "00:00:02:10"},
        {"1:2:3:30", QMTime::fromSeconds(2) + frame(10), "00:00:02:10"}, // frames reach the rate
        {"15", QMTime::fromSeconds(2) + frame(10), "00:00:02:10"},       // a lone number
        {"1:x", QMTime::fromSeconds(2) + frame(10), "00:00:02:10"},
        {" 1 : 5 ", QMTime::fromSeconds(1) + frame(5), "00:00:01:05"},
        {"0:9:0", QMTime::fromSeconds(9), "00:00:09:00"},
        {"1::5", QMTime::fromSeconds(1) + frame(5), "00:00:01:05"},
        {"0:90:0", QMTime::fromSeconds(10), "00:00:10:00"}, // 90 s, past the end
        {"99999999999999999:0:0:0", QMTime::fromSeconds(10), "00:00:10:00"},
        {"0:0", QMTime::zero, "00:00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(bar, QString::fromLatin1(c.typed));
        settle();
        EXPECT_EQ(playback.controller->currentTime(), c.playhead);
        // The shown time is checked through the bar and in the field itself: after a commit both
        // hold the full four-part form, also when the typed text was refused.
        EXPECT_EQ(bar.timecodeText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(namedChild<QLineEdit>(bar, "timecode")->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(TransportBarTest, TextThatResolvesToThePlayheadStaysAsTyped)
{
    TransportBar bar(playback.context());
    bar.show();
    ASSERT_TRUE(playback.seekTo(frame(45)));
    EXPECT_EQ(bar.timecodeText(), QStringLiteral("00:00:01:15"));
    // Frame 45 at 30 fps is 1 s and 15 frames, just what "1:15" reads as. The commit leaves the
    // playhead where it is, so nothing rewrites the field and the short form stays.
    type(bar, QStringLiteral("1:15"));
    settle();
    EXPECT_EQ(bar.timecodeText(), QStringLiteral("1:15"));
    // Until the playhead next moves.
    ASSERT_TRUE(playback.seekTo(frame(46)));
    EXPECT_EQ(bar.timecodeText(), QStringLiteral("00:00:01:16"));
}

TEST_F(TransportBarTest, WhileEditingTheFieldIgnoresThePlayheadUntilReturn)
{
    TransportBar bar(playback.context());
    bar.show();
    auto* field = namedChild<QLineEdit>(bar, "timecode");
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(bar.isEditingTimecode());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("3:0"));
    // The playhead really moves here, which would normally rewrite the field. During editing the
    // typed text has to survive it.
    ASSERT_TRUE(playback.seekTo(frame(12)));
    EXPECT_EQ(field->text(), QStringLiteral("3:0"));
    // Clicking elsewhere does not end editing.
    field->clearFocus();
    ASSERT_TRUE(playback.seekTo(frame(13)));
    EXPECT_EQ(field->text(), QStringLiteral("3:0"));
    // Editing is a state of its own, apart from the keyboard focus, so the text can still be
    // committed after the field lost the focus. "3:0" is 3 s and no frames, which takes the
    // playhead on from frame 13.
    bar.commitTimecode();
    settle();
    EXPECT_EQ(playback.controller->currentTime(), QMTime::fromSeconds(3));
    EXPECT_EQ(bar.timecodeText(), QStringLiteral("00:00:03:00"));
}

TEST_F(TransportBarTest, ADoubleClickSelectsTheWholeTimeAndReturnGivesTheFocusBack)
{
    // The bar in a window beside a panel's field, which has the focus.
    QWidget window;
    // The window owns the layout, and the layout hands both widgets to the window as its children.
    // The bar is thus deleted with the window, at the end of the test and before the fixture's
    // playback.
    auto* layout = new QVBoxLayout(&window);
    auto* elsewhere = new QLineEdit;
    layout->addWidget(elsewhere);
    auto* bar = new TransportBar(playback.context());
    layout->addWidget(bar);
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() reports a widget only in the active window, so without this wait
    // the focus checks below would depend on the window system's timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();
    auto* field = namedChild<QLineEdit>(*bar, "timecode");

    // A double click takes the whole time, so that what is typed replaces it.
    QTest::mouseDClick(field, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText(), QStringLiteral("00:00:00:00"));
    QTest::keyClicks(field, QStringLiteral("2:10"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(playback.controller->currentTime(), QMTime::fromSeconds(2) + frame(10));
    EXPECT_EQ(field->text(), QStringLiteral("00:00:02:10"));
    // Return ends the editing and the keys go back where they came from.
    EXPECT_EQ(QApplication::focusWidget(), elsewhere);

    // From nowhere, they go back to nowhere: the window's own commands.
    elsewhere->clearFocus();
    // The field can only give the focus back to a widget that had it before the click. Here there
    // was none, so after Return no widget may have it, and the field must not keep it either.
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(bar->isEditingTimecode());
}

TEST_F(TransportBarTest, TransportButtonsDriveTheController)
{
    TransportBar bar(playback.context());
    bar.show();
    struct Case {
        StageIconButton* button;
        QMTime playhead;
    };
    ASSERT_TRUE(playback.seekTo(frame(60)));
    // A chain that starts at frame 60: one step on to 61, one back to 60, then the two ends. The
    // end is frame 299, the last of the 300 frames in 10 s, whereas a typed time may reach 10 s
    // itself.
    const Case cases[] = {
        {namedChild<StageIconButton>(bar, stepForward), frame(61)},
        {namedChild<StageIconButton>(bar, stepBackward), frame(60)},
        {namedChild<StageIconButton>(bar, goToEnd), frame(299)},
        {namedChild<StageIconButton>(bar, goToStart), QMTime::zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->symbol().toStdString());
        c.button->click();
        ASSERT_TRUE(runEventLoopUntil([&] { return playback.controller->currentTime() == c.playhead; }));
        EXPECT_EQ(bar.timecodeText(), playback.document->activeComposition()->timecode().stringFor(c.playhead));
        // The scrubber counts whole milliseconds, so a frame time is rounded: frame 61 is 2.0333 s
        // and gives 2033, frame 299 gives 9967.
        EXPECT_EQ(namedChild<QSlider>(bar, "scrubber")->value(), qRound(c.playhead.seconds() * 1000));
    }
    EXPECT_EQ(namedChild<StageIconButton>(bar, "play")->symbol(), QStringLiteral("play.fill"));
    namedChild<StageIconButton>(bar, "play")->click();
    EXPECT_TRUE(playback.controller->isPlaying());
    EXPECT_EQ(namedChild<StageIconButton>(bar, "play")->symbol(), QStringLiteral("pause.fill"));
    // Stepping pauses first.
    namedChild<StageIconButton>(bar, stepForward)->click();
    EXPECT_FALSE(playback.controller->isPlaying());
    EXPECT_EQ(namedChild<StageIconButton>(bar, "play")->symbol(), QStringLiteral("play.fill"));
}

TEST_F(TransportBarTest, ScrubberSpansTheDurationAndScrubsWhileDragged)
{
    TransportBar bar(playback.context());
    bar.resize(1200, 44);
    bar.show();
    QSlider* scrubber = namedChild<QSlider>(bar, "scrubber");
    EXPECT_EQ(scrubber->minimum(), 0);
    // The duration in milliseconds: 10 s times 1000.
    EXPECT_EQ(scrubber->maximum(), 10000);
    EXPECT_GE(scrubber->width(), 80);
    EXPECT_LE(scrubber->width(), 220);

    const int y = scrubber->height() / 2;
    QTest::mousePress(scrubber, Qt::LeftButton, {}, QPoint(scrubber->width() / 2, y));
    EXPECT_TRUE(playback.controller->isScrubbing());
    const QMTime middle = playback.controller->currentTime();
    // A press in the groove takes the playhead there at once. The bounds are wide because the
    // handle's size and the style's margins shift which time lies under the middle pixel.
    EXPECT_GT(middle, QMTime::fromSeconds(3));
    EXPECT_LT(middle, QMTime::fromSeconds(7));
    QTest::mouseMove(scrubber, QPoint(scrubber->width() - 1, y));
    // A drag is a move with the button held, so this event is built by hand with the left button
    // among the held ones. The last pixel of the slider has to give exactly 10 s, not a time just
    // short of it.
    QMouseEvent drag(QEvent::MouseMove, QPointF(scrubber->width() - 1, y),
                     scrubber->mapToGlobal(QPointF(scrubber->width() - 1, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(scrubber, &drag);
    EXPECT_EQ(playback.controller->currentTime(), QMTime::fromSeconds(10));
    QTest::mouseRelease(scrubber, Qt::LeftButton, {}, QPoint(scrubber->width() - 1, y));
    // The controller gives the dragged time straight away, as checked above, while the end of the
    // scrub and the player's own position may come later. Both are therefore waited for.
    ASSERT_TRUE(runEventLoopUntil([&] { return !playback.controller->isScrubbing(); }));
    EXPECT_TRUE(
        runEventLoopUntil([&] { return playback.controller->player().currentTime() == QMTime::fromSeconds(10); }));
}

TEST_F(TransportBarTest, ZeroDurationKeepsTheScrubberRangeValid)
{
    // A playback of its own with no duration, in place of the fixture's. It is declared before the
    // bar, so it is destroyed after it.
    StagePlayback empty(QMTime::zero, false);
    TransportBar bar(empty.context());
    EXPECT_EQ(namedChild<QSlider>(bar, "scrubber")->minimum(), 0);
    // Zero milliseconds would make the maximum equal to the minimum. The range is kept one unit
    // wide instead, while the label still tells the true duration.
    EXPECT_EQ(namedChild<QSlider>(bar, "scrubber")->maximum(), 1);
    EXPECT_EQ(namedChild<QLabel>(bar, "duration")->text(), QStringLiteral("of 00:00:00:00"));
}

TEST_F(TransportBarTest, WorkAreaControlsEditTheDocumentAsNamedUndoSteps)
{
    TransportBar bar(playback.context());
    ASSERT_TRUE(playback.seekTo(QMTime::fromSeconds(4)));
    EXPECT_EQ(namedChild<QToolButton>(bar, "workArea")->text(), QStringLiteral("Enable Work Area"));
    EXPECT_EQ(namedChild<QToolButton>(bar, "workArea")->toolTip(),
              QStringLiteral("Limit playback and export to a range you choose"));
    EXPECT_FALSE(namedChild<StageIconButton>(bar, inPoint)->isOn());
    EXPECT_FALSE(namedChild<StageIconButton>(bar, outPoint)->isOn());

    struct Case {
        std::function<void()> act;
        std::optional<QMTimeRange> workArea;
        QString undoName;
    };
    // The playhead stays at 4 s throughout, and each row starts from the work area the row before
    // left. The in point gives 4 s to 10 s and is cleared again, so that the out point also starts
    // from none and gives 0 to 4 s. After another clearing, the button sets the whole 0 to 10 s.
    // Reordering the rows changes what they should expect.
    const Case cases[] = {
        // Without a work area the in point runs to the end, the out point from zero.
        {[&] { namedChild<StageIconButton>(bar, inPoint)->click(); },
         QMTimeRange::fromStartEnd(QMTime::fromSeconds(4), QMTime::fromSeconds(10)), QStringLiteral("Set In Point")},
        {[&] { namedChild<QToolButton>(bar, "workArea")->click(); }, std::nullopt, QStringLiteral("Set Work Area")},
        {[&] { namedChild<StageIconButton>(bar, outPoint)->click(); },
         QMTimeRange(QMTime::zero, QMTime::fromSeconds(4)), QStringLiteral("Set Out Point")},
        {[&] { namedChild<QToolButton>(bar, "workArea")->click(); }, std::nullopt, QStringLiteral("Set Work Area")},
        {[&] { namedChild<QToolButton>(bar, "workArea")->click(); },
         QMTimeRange(QMTime::zero, QMTime::fromSeconds(10)), QStringLiteral("Set Work Area")},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        cases[i].act();
        EXPECT_EQ(workArea(playback), cases[i].workArea);
        EXPECT_EQ(undo.undoActionName(), cases[i].undoName);
        const bool set = cases[i].workArea.has_value();
        // Both points are marked whenever there is a work area.
        EXPECT_EQ(namedChild<StageIconButton>(bar, inPoint)->isOn(), set);
        EXPECT_EQ(namedChild<StageIconButton>(bar, outPoint)->isOn(), set);
        EXPECT_EQ(namedChild<QToolButton>(bar, "workArea")->text(),
                  set ? QStringLiteral("Clear Work Area") : QStringLiteral("Enable Work Area"));
        EXPECT_EQ(namedChild<QToolButton>(bar, "workArea")->toolTip(),
                  set ? QStringLiteral("Play and export the whole composition again")
                      : QStringLiteral("Limit playback and export to a range you choose"));
    }
    bar.resize(900, bar.height());
    saveSnapshot(bar, QStringLiteral("transport-bar"));
    // A single undo takes back just the last row, from the whole range to none, so enabling the
    // work area is one step on the stack.
    undo.undo();
    EXPECT_EQ(workArea(playback), std::nullopt);
}

// From the bar's least width up to a roomy one: a group of controls is in
// the overflow menu only when the bar cannot hold it, which is checked by
// putting the last group that left back and laying the bar out again.
TEST_F(TransportBarTest, ControlsLeaveForTheOverflowMenuOnlyWhenTheBarCannotHoldThem)
{
    // Inside a window, so that the bar takes the widths it is given rather
    // than its layout's least size as a window would.
    QWidget window;
    window.resize(1200, 60);
    auto& bar = *new TransportBar(playback.context(), &window);
    window.show();
    // In the order they leave the bar.
    const std::vector<std::vector<const char*>> groups = {{"frameRate"},
                                                          {"duration"},
                                                          {animationMode, snapping},
                                                          {"workArea"},
                                                          {"workAreaDivider", loop, inPoint, outPoint}};
    // The button that opens the overflow menu. It takes up room in the bar itself, so it counts in
    // the layout checks below.
    QWidget* overflow = namedChild<QWidget>(bar, "overflow");
    // The bar holds its shown controls: laid out afresh, its layout needs no
    // more than its width (the controls' least widths and the spacing between
    // them), and no two controls overlap or leave the bar.
    const auto laidOutWell = [&] {
        // Hiding or showing a control only marks the layout as out of date, and the new geometry
        // would come with a later event. Activating it here makes the sizes read below the current
        // ones.
        bar.layout()->activate();
        if (bar.layout()->minimumSize().width() > bar.width())
            return false;
        std::vector<QRect> shown;
        for (QWidget* child : bar.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Hidden controls take no room. Windows such as a menu are children by ownership only:
            // their geometry is in screen coordinates and cannot be compared with the bar's.
            if (child->isHidden() || child->isWindow())
                continue;
            // A layout given too little room squeezes its widgets below their minimum instead of
            // failing, so a control that is too narrow counts as not fitting.
            if (child->width() < child->minimumWidth())
                return false;
            shown.push_back(child->geometry());
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            if (!bar.rect().contains(shown[i]))
                return false;
            for (size_t j = i + 1; j < shown.size(); ++j) {
                if (shown[i].intersects(shown[j]))
                    return false;
            }
        }
        return true;
    };
    int widthsWithGroupsOut = 0;
    for (int width = bar.minimumSizeHint().width(); width <= 1100; width += 10) {
        SCOPED_TRACE(width);
        bar.resize(width, bar.height());
        ASSERT_EQ(bar.width(), width);
        EXPECT_TRUE(laidOutWell());
        std::optional<size_t> last;
        // A group is judged by its last member. The groups are listed in the order they leave, so
        // the highest hidden index is the one that left last: with the frame rate and the duration
        // out, last is 1. isHidden() tells an explicit hide, whatever the state of the parents.
        for (size_t group = 0; group < groups.size(); ++group) {
            if (namedChild<QWidget>(bar, groups[group].back())->isHidden())
                last = group;
        }
        EXPECT_EQ(overflow->isVisible(), last.has_value());
        if (!last)
            continue;
        ++widthsWithGroupsOut;
        // Only the last group comes back, because it is the first that a slightly wider bar would
        // show again. If the bar still fits with it, the group was sent away too early.
        for (const char* name : groups[*last])
            namedChild<QWidget>(bar, name)->show();
        // With no other group out the overflow button would go too.
        if (*last == 0)
            overflow->hide();
        EXPECT_FALSE(laidOutWell()) << "group " << *last << " left a bar that holds it";
        // Puts back what the bar itself had chosen, so that the next width starts from the bar's
        // own state and not from this experiment. At least one group is out here, so the overflow
        // button belongs on screen again.
        for (const char* name : groups[*last])
            namedChild<QWidget>(bar, name)->hide();
        overflow->show();
    }
    // Keeps the test from passing for nothing: if no width had sent a group away, the check for
    // leaving too early would not have run once.
    EXPECT_GT(widthsWithGroupsOut, 0);
}

TEST_F(TransportBarTest, LoopAndModeSwitchesFlipTheirStateAndShowIt)
{
    TransportBar bar(playback.context());
    struct Case {
        StageIconButton* button;
        std::function<bool()> state;
        bool initially;
        const char* tip;
    };
    // The state is read from the controller or the editor and not from the button, so a button
    // that only changed its own look would be caught. Snapping is the one switch that starts on.
    const Case cases[] = {
        {namedChild<StageIconButton>(bar, loop), [&] { return playback.controller->isLooping(); }, false,
         "Loop playback"},
        {namedChild<StageIconButton>(bar, animationMode), [&] { return editor.isAnimationModeEnabled(); }, false,
         "Animation mode: property edits create keyframes"},
        {namedChild<StageIconButton>(bar, snapping), [&] { return editor.timelineView().isSnappingEnabled(); }, true,
         "Snap clips and the playhead to nearby edges"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.tip));
        // The checks come before each click, so the three rounds see the first state, the flipped
        // one and the first again: for the loop off, on, off. The third click leaves the switch
        // flipped, which the other rows do not depend on.
        for (bool expected : {c.initially, !c.initially, c.initially}) {
            EXPECT_EQ(c.state(), expected);
            EXPECT_EQ(c.button->isOn(), expected);
            c.button->click();
        }
    }
    // The loop is the controller's alone: the document is untouched.
    EXPECT_EQ(playback.document->revision(), 0);
}

TEST_F(TransportBarTest, HoldingThePlayButtonOpensThePlaybackOptions)
{
    TransportBar bar(playback.context());
    bar.show();
    StageIconButton* play = namedChild<StageIconButton>(bar, "play");
    const QPoint centre = play->rect().center();

    // A short click plays, and opens nothing.
    QTest::mousePress(play, Qt::LeftButton, {}, centre);
    // Long enough to run the event loop with the button down, yet short enough to count as a
    // click.
    runEventLoop(std::chrono::milliseconds(100));
    QTest::mouseRelease(play, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(bar.showsPlaybackOptions());
    EXPECT_TRUE(playback.controller->isPlaying());
    playback.controller->pause();

    // Moving away by more than the slop cancels the hold.
    QTest::mousePress(play, Qt::LeftButton, {}, centre);
    // Eleven pixels to the side of the centre, where the press was. The left button is given as
    // held, as it would be in a real move during a hold.
    QMouseEvent moved(QEvent::MouseMove, QPointF(centre + QPoint(11, 0)),
                      play->mapToGlobal(QPointF(centre + QPoint(11, 0))), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(play, &moved);
    // The button stays down while the loop runs, so a hold that was still counting could show
    // itself before the check.
    runEventLoop(std::chrono::milliseconds(500));
    EXPECT_FALSE(bar.showsPlaybackOptions());
    QTest::mouseRelease(play, Qt::LeftButton, {}, centre);
    // Whether this release counts as a click is left open here. Pausing makes the next press start
    // from a stopped player in both cases.
    playback.controller->pause();

    QTest::mousePress(play, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(runEventLoopUntil([&] { return bar.showsPlaybackOptions(); }, std::chrono::seconds(2)));
    QTest::mouseRelease(play, Qt::LeftButton, {}, centre);
    ASSERT_NE(popover(bar), nullptr);
    EXPECT_TRUE(popover(bar)->isVisible());
    saveSnapshot(*popover(bar), QStringLiteral("transport-playback-options"));

    popover(bar)->close();
    // Closing the popover reaches the bar's own flag through the event loop, so it is waited for.
    // Only then must the widget be gone as well, with its deferred delete handled by popover().
    ASSERT_TRUE(runEventLoopUntil([&] { return !bar.showsPlaybackOptions(); }, std::chrono::seconds(2)));
    EXPECT_EQ(popover(bar), nullptr);
}

TEST_F(TransportBarTest, PlaybackChoiceIsStoredAndSwitchesThePlayButtonsTip)
{
    TransportBar bar(playback.context());
    const QString cleanTip =
        QString::fromUtf8("Play or pause (Space) \u2014 overlays hide while playing \u00B7 hold for options");
    const QString editingTip =
        QString::fromUtf8("Play or pause (Space) \u2014 overlays stay on screen \u00B7 hold for options");
    // Nothing stored: clean playback.
    EXPECT_TRUE(bar.cleanPlayback());
    EXPECT_EQ(namedChild<StageIconButton>(bar, "play")->toolTip(), cleanTip);

    // The menu and the popover list the choices in the same order: index 0 is clean playback,
    // index 1 editing playback. The tests below rely on these positions.
    QList<QAction*> choices = namedChild<QMenu>(bar, "playbackModeMenu")->actions();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0]->text(), QString::fromUtf8("Clean playback \u2014 hide handles and guides"));
    EXPECT_EQ(choices[1]->text(), QString::fromUtf8("Editing playback \u2014 keep them on screen"));
    EXPECT_TRUE(choices[0]->isChecked());

    choices[1]->trigger();
    // The key holds whether playback is clean, so choosing the editing mode stores false. It is
    // written as soon as the action is triggered, and the tip of the play button follows without a
    // new bar.
    EXPECT_EQ(stageTestSettings().value(ViewerControlsSettings::cleanPlaybackKey), QVariant(false));
    EXPECT_EQ(namedChild<StageIconButton>(bar, "play")->toolTip(), editingTip);
    EXPECT_TRUE(choices[1]->isChecked());
    EXPECT_FALSE(choices[0]->isChecked());

    // The popover's choices show and write the same setting.
    bar.setShowsPlaybackOptions(true);
    // These buttons belong to the popover and go with it, so the list is of no use after it closes
    // below. The second is already checked because the menu stored the editing mode before the
    // popover opened.
    const QList<QRadioButton*> options = popover(bar)->findChildren<QRadioButton*>();
    ASSERT_EQ(options.size(), 2);
    EXPECT_TRUE(options[1]->isChecked());
    options[0]->click();
    EXPECT_EQ(stageTestSettings().value(ViewerControlsSettings::cleanPlaybackKey), QVariant(true));
    EXPECT_EQ(namedChild<StageIconButton>(bar, "play")->toolTip(), cleanTip);
    // The menu follows a choice made in the popover: both stand for one stored value and must not
    // drift apart.
    EXPECT_TRUE(choices[0]->isChecked());
    bar.setShowsPlaybackOptions(false);
    EXPECT_EQ(popover(bar), nullptr);
}

TEST_F(TransportBarTest, ARevisionThatChangesNothingShownLeavesTheRowAsItWasLaidOut)
{
    QWidget window;
    window.resize(1200, 60);
    auto& bar = *new TransportBar(playback.context(), &window);
    window.show();
    // Showing the window brings layout requests of its own. They have to be handled before the
    // counting starts, or they would be taken for the work of the edits.
    settle();
    const QUuid solid = playback.document->activeComposition()->layers.front().id;
    {
        // Counts only within this block. The change of the frame rate and duration further down is
        // meant to lay the row out again and must stay outside it.
        LayoutRequests requests(bar);
        playback.document->renameLayer(solid, QStringLiteral("Renamed"), undo);
        // Two edits that raise the document's revision without touching anything in the bar: a
        // layer's name and a marker. A bar that laid itself out on every revision would show up in
        // the count, and the message names the widgets that were asked.
        playback.document->addCompositionMarker(frame(3), QString(), undo);
        settle();
        EXPECT_EQ(requests.count(), 0) << requests.receivers().toStdString();
    }

    // What the bar shows still follows the composition, and the row is fitted
    // to it: a narrow bar sends the new rate to the overflow menu as before.
    const Composition& shown = *playback.document->activeComposition();
    // Of the settings the bar shows, the rate goes from 30 to 25 fps and the duration from 10 s to
    // 100 s. The size and the background are passed on as they are.
    playback.document->updateCompositionSettings(QString(), shown.size, FrameRate::fps25, QMTime::fromSeconds(100),
                                                 shown.backgroundColor, shown.isTransparent, undo);
    EXPECT_EQ(namedChild<QLabel>(bar, "frameRate")->text(), FrameRate::fps25.displayName());
    // The label puts "of " before the time, so only its end is compared. The expected text comes
    // from the composition after the change, and so in the new rate.
    EXPECT_TRUE(namedChild<QLabel>(bar, "duration")
                    ->text()
                    .endsWith(playback.document->activeComposition()->timecode().stringFor(QMTime::fromSeconds(100))));
    // At its least width the bar has room only for what cannot leave, and the frame rate is the
    // first group to go.
    bar.resize(bar.minimumSizeHint().width(), bar.height());
    EXPECT_TRUE(namedChild<QWidget>(bar, "frameRate")->isHidden());
}
