/*
 * Sends whole pointer gestures to the stage overlay and checks what they leave behind: the box and
 * the open drag while the button is down, then the layer's values, the undo step and the closed
 * interaction after the release. A gesture is a press, one or more moves and a release, in view
 * points with y growing downwards, while layer positions are in composition points with y growing
 * upwards. Tests read the result through the fixture, which also supplies the switches for the
 * live path, the smart guides and the keyboard modifiers. Those switches must be set before the
 * step they are meant to affect.
 */
#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"
#include "stage/gestures/StageDrag.h"
#include "support/StderrCapture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHideEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace stageoverlay;

namespace {

const LayerTransform::Channel position = LayerTransform::Channel::position;

// The signs of the sine terms are swapped against the textbook rotation because y points down. The
// arm (0, -26), straight up, turned by 90 gives (-26, 0), so the top swings to the left.
QPointF rotatedOnScreen(const QPointF& v, double degrees)
{
    // Counter-clockwise as seen on screen, where y grows downwards.
    const double a = degrees * std::numbers::pi / 180;
    return {v.x() * std::cos(a) + v.y() * std::sin(a), -v.x() * std::sin(a) + v.y() * std::cos(a)};
}

} // namespace

TEST(StageDragTest, MoveOnTheDocumentPathAndOnTheLivePath)
{
    // With live off, the moves go into the document as they come, so its revision changes before
    // the release. With live on, they are held in the interaction and the document is written at
    // the release. Both must end in the same position and a single undo step.
    for (const bool live : {false, true}) {
        Stage s({solid(200, 150, 200, 200)});
        s.live = live;
        s.editor().selection().selectLayer(s.layer(0).id);
        const qint64 revision = s.document().revision();
        s.press({200, 150});
        s.moveTo({201, 150});
        EXPECT_EQ(s.overlay->activeDrag(), nullptr) << "less than 2 points is no drag yet";
        s.moveTo({215, 140});
        s.moveTo({230, 130});
        ASSERT_NE(s.overlay->activeDrag(), nullptr);
        EXPECT_EQ(s.overlay->activeDrag()->kind(), StageDrag::Kind::move);
        EXPECT_EQ(s.interaction.isActive(), live);
        EXPECT_EQ(s.document().revision() == revision, live) << "the live path leaves the document alone";
        // The anchor is in view points and the position further down in composition points. The
        // pointer went (30, -20), so the anchor is at y = 130 and the position at y = 300 - 130 =
        // 170.
        EXPECT_EQ(s.overlay->boxes().at(0).anchor(), QPointF(230, 130)) << "the box follows either way";
        s.release({230, 130});
        EXPECT_FALSE(s.interaction.isActive());
        EXPECT_EQ(s.position(0), QPointF(230, 170));
        EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Move Layer"));
        s.workspace.undo.undo();
        EXPECT_EQ(s.position(0), QPointF(200, 150)) << "one step undoes the whole drag";
        EXPECT_FALSE(s.workspace.undo.canUndo());
    }
}

TEST(StageDragTest, ATinyPressMovesNothingAndOnlyTheDraggedLayerMoves)
{
    Stage s({solid(60, 150, 60, 60), solid(200, 150, 60, 60), solid(340, 150, 60, 60)});
    s.editor().selection().selectLayers({s.layer(0).id, s.layer(1).id, s.layer(2).id});
    // A sweep of 1.5 points stays under the 2 points a drag needs, so neither an undo step nor an
    // open interaction may remain.
    s.drag({200, 150}, {201.5, 150});
    EXPECT_FALSE(s.workspace.undo.canUndo());
    EXPECT_FALSE(s.document().isInteracting());
    // Without snapping the result is the pointer's way alone: 30 up in the view is y = 150 + 30 =
    // 180. All three layers are selected, yet the outer two must stay where they are.
    s.guidesOn = false;
    s.drag({200, 150}, {200, 120});
    EXPECT_EQ(s.position(0), QPointF(60, 150));
    EXPECT_EQ(s.position(1), QPointF(200, 180));
    EXPECT_EQ(s.position(2), QPointF(340, 150));
}

TEST(StageDragTest, SmartGuidesSnapUnlessCtrlIsHeldOrTheyAreOff)
{
    // A spans x 50…150; B's left edge is at 290. Moving A right by 137 puts
    // its right edge 3 short of B's left edge.
    const auto run = [](Stage& s, std::function<void(Stage&)> midway) {
        s.editor().selection().selectLayer(s.layer(0).id);
        s.press({100, 150});
        s.moveTo({150, 150});
        midway(s);
        s.moveTo({237, 150});
    };
    {
        Stage s({solid(100, 150, 100, 100), solid(320, 150, 60, 60)});
        run(s, [](Stage&) {});
        EXPECT_DOUBLE_EQ(s.overlay->session().guides().offset.x(), 3);
        EXPECT_FALSE(s.overlay->session().guides().isEmpty());
        // The same point is sent again because the modifier takes effect with a move, not by
        // itself. The position is worked out afresh each time: 237 with Ctrl, 240 without, so an
        // earlier snap doesn't add up.
        s.modifiers = Qt::ControlModifier;
        s.moveTo({237, 150});
        EXPECT_TRUE(s.overlay->session().guides().isEmpty()) << "Ctrl drops the guides at the next step";
        EXPECT_DOUBLE_EQ(s.position(0).x(), 237);
        s.modifiers = Qt::NoModifier;
        s.moveTo({237, 150});
        EXPECT_DOUBLE_EQ(s.position(0).x(), 240) << "released, it snaps again";
        s.release({237, 150});
        EXPECT_DOUBLE_EQ(s.position(0).x(), 240);
        EXPECT_TRUE(s.overlay->session().guides().isEmpty()) << "the guides go with the release";
    }
    struct Case {
        const char* name;
        std::function<void(Stage&)> setUp;
        double x;
    };
    // A hidden layer is no snap target, so A stays at the pointer's 237. A locked one still is,
    // and A ends at 237 + 3 = 240.
    const Case cases[] = {
        {"setting off", [](Stage& s) { s.guidesOn = false; }, 237},
        {"hidden target", [](Stage& s) { s.document().toggleVisibility({s.layer(1).id}, s.workspace.undo); }, 237},
        {"locked target", [](Stage& s) { s.document().toggleLock({s.layer(1).id}, s.workspace.undo); }, 240},
    };
    for (const Case& c : cases) {
        Stage s({solid(100, 150, 100, 100), solid(320, 150, 60, 60)});
        c.setUp(s);
        run(s, [](Stage&) {});
        s.release({237, 150});
        EXPECT_DOUBLE_EQ(s.position(0).x(), c.x) << c.name;
    }
}

TEST(StageDragTest, ScaleAboutTheAnchor)
{
    Layer layer = solid(200, 150, 100, 100);
    layer.transform.scale = AnimatedProperty::fromPoint(50, 200);
    // On screen 50 × 200: corner 1 (the layer's bottom-right) at (225, 250).
    for (const bool live : {false, true}) {
        Stage s({layer});
        s.live = live;
        s.editor().selection().selectLayer(layer.id);
        const auto scale = [&] { return s.layer(0).transform.scale.pointValueAt(QMTime::zero).toPointF(); };
        // Scaling compares the pointer's distance from the anchor (200, 150) per axis. It goes
        // from (25, 100) to (50, 200), twice as far on both, so 50 × 200 % becomes 100 × 400 %.
        s.drag({225, 250}, {250, 350});
        EXPECT_EQ(scale(), QPointF(100, 400));
        EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Scale Layer"));
        s.workspace.undo.undo();
        // On the anchor both distances are 0. A scale of 0 would leave nothing to multiply in a
        // later drag, so 1 % is the floor.
        s.drag({225, 250}, {200, 150});
        EXPECT_EQ(scale(), QPointF(1, 1)) << "onto the anchor: never below 1 %";
    }
}

// The rotation follows the angle the pointer sweeps around the anchor, step
// by step, so a drag writes as many turns as it made, in their direction.
TEST(StageDragTest, RotateFollowsTheSweptAngle)
{
    Layer layer = solid(200, 150, 100, 100);
    layer.transform.rotation = AnimatedProperty::fromDouble(10);
    struct Case {
        const char* name;
        double turn; // counter-clockwise on screen
        int steps;
    };
    // The turns of several steps advance 10 degrees a move. The arm starts near 100 degrees,
    // counted counter-clockwise from the right, so 120 more takes it past 180, where an angle from
    // atan2 jumps from +180 to -180. Taking the raw difference there would add a false whole turn.
    // The turns beyond 360 check that nothing is wrapped: 10 + 540 must be stored as 550.
    const Case cases[] = {
        {"a quarter turn counter-clockwise", 90, 9}, {"a quarter turn clockwise", -90, 9},
        {"a quarter turn in one move", 90, 1},       {"across the line to the anchor's left", 120, 12},
        {"one and a half turns", 540, 54},           {"two whole turns clockwise", -720, 72},
    };
    for (const Case& c : cases) {
        Stage s({layer});
        s.editor().selection().selectLayer(layer.id);
        // A copy taken before the press. The box turns with the drag, so the anchor and the arm
        // must come from the state at the start, or the path would chase its own result.
        const SelectionBox box = s.overlay->boxes().at(0);
        const QPointF anchor = box.anchor();
        const QPointF arm = box.rotationPoint() - anchor;
        s.press(anchor + arm);
        for (int i = 1; i <= c.steps; ++i)
            s.moveTo(anchor + rotatedOnScreen(arm, c.turn * i / c.steps));
        s.release(anchor + rotatedOnScreen(arm, c.turn));
        EXPECT_NEAR(s.layer(0).transform.rotation.doubleValueAt(QMTime::zero), 10 + c.turn, 1e-6) << c.name;
        EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Rotate Layer")) << c.name;
    }
}

TEST(StageDragTest, AnimationModeKeysTheReleasedValueAtTheFrame)
{
    // The time is set between two frames on purpose: the keyframe must land at 1.0 s, not at 1.02
    // s. The live path is on, so the key comes from the value at the release and there is one, not
    // one per move.
    Stage s({solid(200, 150, 200, 200)}, QMTime::fromSeconds(1.02));
    s.live = true;
    s.guidesOn = false;
    s.editor().setAnimationModeEnabled(true);
    s.editor().selection().selectLayer(s.layer(0).id);
    s.drag({200, 150}, {210, 150});
    const AnimatedProperty& moved = s.layer(0).transform.position;
    ASSERT_EQ(moved.keyframes.size(), 1u);
    EXPECT_EQ(moved.keyframes[0].time, QMTime::fromSeconds(1.0));
    EXPECT_EQ(moved.pointValueAt(QMTime::fromSeconds(1)).toPointF(), QPointF(210, 150));
}

TEST(StageDragTest, LosingThePointerKeepsWhatTheDragReached)
{
    struct Case {
        const char* name;
        std::function<void(Stage&)> lose;
    };
    // Each event is sent straight to the overlay. sendEvent delivers it before it returns, so the
    // events can live on the stack and the drag is already closed when the checks run.
    const Case cases[] = {
        {"grab lost",
         [](Stage& s) {
             QEvent lost(QEvent::UngrabMouse);
             QCoreApplication::sendEvent(s.overlay.get(), &lost);
         }},
        {"window deactivated",
         [](Stage& s) {
             QEvent away(QEvent::WindowDeactivate);
             QCoreApplication::sendEvent(s.overlay.get(), &away);
         }},
        {"overlay hidden",
         [](Stage& s) {
             QHideEvent hidden;
             QCoreApplication::sendEvent(s.overlay.get(), &hidden);
         }},
    };
    for (const Case& c : cases) {
        for (const bool live : {false, true}) {
            Stage s({solid(200, 150, 200, 200)});
            s.live = live;
            s.guidesOn = false;
            s.editor().selection().selectLayer(s.layer(0).id);
            s.press({200, 150});
            s.moveTo({230, 150});
            QStringList lines;
            {
                // The drag began before the variable was set, so the message depends on the switch
                // at the moment of the cancel.
                const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
                lines = stderrLinesOf([&] { c.lose(s); });
            }
            EXPECT_TRUE(lines.contains(QStringLiteral("drag cancelled; closing Move Layer"))) << c.name;
            EXPECT_EQ(s.overlay->activeDrag(), nullptr) << c.name;
            EXPECT_FALSE(s.interaction.isActive()) << c.name;
            EXPECT_FALSE(s.document().isInteracting()) << c.name;
            // Cancelling closes the drag but doesn't roll it back: the 30 points already moved
            // stay, as one undoable step, on both paths.
            EXPECT_EQ(s.position(0), QPointF(230, 150)) << c.name;
            EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Move Layer")) << c.name;
            // The release that follows does nothing more.
            s.release({240, 150});
            EXPECT_EQ(s.position(0), QPointF(230, 150)) << c.name;
        }
    }
}

// The platform follows a right press with a context-menu event; during a
// left drag that press only cancels the drag. A menu opened there would take
// the pointer and swallow the next press.
TEST(StageDragTest, ARightClickDuringADragCancelsItAndOpensNoMenu)
{
    Stage s({solid(200, 150, 200, 200)});
    s.guidesOn = false;
    s.editor().selection().selectLayer(s.layer(0).id);
    // Follows Qt's convention for the held buttons: the right button is among them at its press
    // and no longer at its release. Passing the left button as held puts the click inside a
    // running left drag.
    const auto rightClick = [&](const QPointF& at, Qt::MouseButtons held) {
        s.send(QEvent::MouseButtonPress, at, Qt::RightButton, held | Qt::RightButton);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint(), s.overlay->mapToGlobal(at.toPoint()));
        QCoreApplication::sendEvent(s.overlay.get(), &menu);
        s.send(QEvent::MouseButtonRelease, at, Qt::RightButton, held);
    };
    s.press({200, 150});
    s.moveTo({230, 150});
    rightClick({230, 150}, Qt::LeftButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(s.overlay->activeDrag(), nullptr);
    EXPECT_FALSE(s.document().isInteracting());
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Move Layer"));
    // The rest of the drag moves nothing.
    s.moveTo({260, 150});
    s.release({260, 150});
    EXPECT_EQ(s.position(0), QPointF(230, 150));

    // A right click on its own still opens the layer's menu.
    rightClick({230, 150}, Qt::NoButton);
    // The menu must open without blocking, since the popup is looked up after the events have
    // returned. It is closed at the end so that it can't take the pointer in a later test.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    popup->close();
}

TEST(StageDragTest, DragDiagnostics)
{
    Stage s({solid(200, 150, 200, 200)});
    s.guidesOn = false;
    s.editor().selection().selectLayer(s.layer(0).id);
    QStringList lines;
    {
        const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
        lines = stderrLinesOf([&] {
            s.drag({200, 150}, {210, 140}, 2);
            // The first drag has moved the layer's centre to (210, 140), which puts its
            // bottom-left corner at (110, 240). The press at (100, 250) is 10 points outside it on
            // both axes and still takes corner 0.
            s.drag({100, 250}, {90, 260}, 2);
        });
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("move began at (200, 150) time=0"))) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("move ended translation=(10, -10)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("scale began corner=0")));
    // The variable is restored at the end of the block above, so the same kind of drag must now
    // print no move line.
    lines = stderrLinesOf([&] { s.drag({200, 150}, {220, 150}, 2); });
    EXPECT_TRUE(lines.filter(QStringLiteral("move")).isEmpty());
}
