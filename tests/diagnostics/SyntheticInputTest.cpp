/*
 * Posts synthetic mouse and key input to real, shown windows and compares what the widgets
 * receive, or what the event monitor logs, with exact expected lists. Points are given to `post`
 * in window coordinates with y up, while widgets report y down, so most expectations contain a
 * flip by the window height of 200. Posted input arrives only once the event loop turns, so each
 * test delivers it before checking. The overlay frame and the shortened waits are process-wide
 * settings, which the tests put back after use.
 */
#include "diagnostics/EventMonitor.h"
#include "diagnostics/SyntheticInput.h"

#include "DiagnosticsTestSupport.h"
#include "RecordingWindow.h"
#include "platform/log/StageDiagnostics.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QSysInfo>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using StageDiagnostics::MouseKind;

struct ShownWindow {
    ShownWindow()
    {
        window.show();
        window.activateWindow();
        // Activation is asynchronous, and key events go to the active window, so input posted
        // earlier could miss it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    RecordingWindow window;
};

// Empties Qt's queue of posted events first, then lets the event loop handle what is still
// pending.
void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Restores the waits in its destructor, so a failed assertion that leaves the test early cannot
// shorten the waits of later tests.
struct CutShortWaits {
    CutShortWaits() { StageDiagnostics::setWaitsCutShort(true); }
    ~CutShortWaits() { StageDiagnostics::setWaitsCutShort(false); }
};

TEST(SyntheticInput, DragsArriveInOrderAtTheirFlippedPoints)
{
    const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
    const CutShortWaits cutShort;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "with the right click" : "plain");
        ShownWindow shown;
        // The overlay's offset is added to the stage point: (5, 5) becomes (10 + 5, 20 + 5) = (15,
        // 25) from the top left, and the flip gives window y 200 - 25 = 175.
        StageDiagnostics::setOverlayGlobalFrame(QRectF(10, 20, 200, 150));
        const QStringList lines = stderrLinesOf([&] {
            diagnostics_test::runToEnd(StageDiagnostics::synthesizeDrag("D-move", QPointF(5, 5), cancel));
            deliverPosted();
        });
        ASSERT_FALSE(lines.isEmpty());
        // (15, 25) from the top left of a window 200 high.
        EXPECT_EQ(lines.first(), "selftest D-move: drag from stage=(5.0, 5.0) window=(15,175)");

        std::vector<RecordedEvent> expected{{QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {15, 25}}};
        for (int i = 1; i <= 12; ++i) {
            // Each of the twelve moves goes 6 right and 4 down from the start. The last is at (15
            // + 72, 25 + 48) = (87, 73), where the release is expected as well.
            const QPoint at(15 + 6 * i, 25 + 4 * i);
            expected.push_back({QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at});
            // The right click comes halfway, at (51, 49), with the left button still down.
            // `button` names the one that changed and `buttons` the state after the change, so the
            // right press lists both and the right release only the left.
            if (cancel && i == 6) {
                expected.push_back({QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, at});
                expected.push_back({QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, at});
            }
        }
        expected.push_back({QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {87, 73}});
        EXPECT_EQ(shown.window.events, expected);
    }
    // The frame outlives the test; left in place, it would shift the points of later ones.
    StageDiagnostics::setOverlayGlobalFrame({});
}

TEST(SyntheticInput, WithoutAPointNothingIsPosted)
{
    const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
    ShownWindow shown;
    const QStringList lines = stderrLinesOf([&] {
        // Without a point the drag ends after one log line, and the window must see no event at
        // all.
        diagnostics_test::runToEnd(StageDiagnostics::synthesizeDrag("A", std::nullopt));
        deliverPosted();
    });
    EXPECT_EQ(lines, QStringList{"selftest A: no window/point"});
    EXPECT_TRUE(shown.window.events.empty());
}

TEST(SyntheticInput, AZeroOverlayFrameTakesThePointAsAWindowPoint)
{
    ShownWindow shown;
    StageDiagnostics::setOverlayGlobalFrame({});
    QWindow* window = shown.window.windowHandle();
    // With no overlay offset only the flip remains: y 50 from the top is 200 - 50 = 150 from the
    // bottom.
    EXPECT_EQ(StageDiagnostics::windowPointOfOverlayPoint(QPointF(30, 50), *window), QPointF(30, 150));
    StageDiagnostics::post(MouseKind::leftDown, QPointF(30, 150), window, 1);
    StageDiagnostics::post(MouseKind::leftUp, QPointF(30, 150), window, 1);
    // The click count of 2 is what turns this press into a double-click; place and button are the
    // same as before.
    StageDiagnostics::post(MouseKind::leftDown, QPointF(30, 150), window, 2);
    StageDiagnostics::post(MouseKind::leftUp, QPointF(30, 150), window, 2);
    deliverPosted();
    const std::vector<RecordedEvent> expected{
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {30, 50}},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {30, 50}},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, {30, 50}},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {30, 50}},
    };
    // The second press reaches the widget as a double-click alone, as with
    // a real double click, and the release that ends it leaves no button
    // held: a gesture waiting for the release (the on-stage text editor's
    // start) goes on.
    EXPECT_EQ(shown.window.events, expected);
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
}

// Hover looks and status tips follow enter and leave: the synthetic pointer
// enters the window first, as a real one does, so the widgets it passes see
// it arrive and go.
TEST(SyntheticInput, HoveringMovesEnterTheWidgetsThePointerPasses)
{
    ShownWindow shown;
    // The two children split the window's width at x = 150, so crossing that edge leaves one and
    // enters the other. Their parent owns and deletes them.
    auto* left = new QWidget(&shown.window);
    left->setGeometry(0, 0, 150, 200);
    auto* right = new QWidget(&shown.window);
    right->setGeometry(150, 0, 150, 200);
    left->show();
    right->show();
    QWindow* window = shown.window.windowHandle();
    // Window points with y up: (40, 100) lies in the left half.
    StageDiagnostics::post(MouseKind::moved, QPointF(40, 100), window, 0);
    deliverPosted();
    EXPECT_TRUE(left->underMouse());
    EXPECT_FALSE(right->underMouse());
    // Moves to x = 200, in the right half; the left widget must also be told that the pointer has
    // gone.
    StageDiagnostics::post(MouseKind::moved, QPointF(200, 100), window, 0);
    deliverPosted();
    EXPECT_FALSE(left->underMouse());
    EXPECT_TRUE(right->underMouse());
}

TEST(SyntheticInput, SpaceAndEscapeKeys)
{
    ShownWindow shown;
    // Key events go to the focus widget, so the recording window has to hold the focus itself.
    shown.window.setFocus();
    // One call posts a press and its release, so two calls give four entries.
    StageDiagnostics::postKey(49, shown.window.windowHandle());
    StageDiagnostics::postKey(53, shown.window.windowHandle());
    deliverPosted();
    // Escape carries the control character 0x1b as its text, not an empty string.
    const QString escape(QChar(0x1b));
    const std::vector<RecordedKey> expected{
        {QEvent::KeyPress, Qt::Key_Space, " "},
        {QEvent::KeyRelease, Qt::Key_Space, " "},
        {QEvent::KeyPress, Qt::Key_Escape, escape},
        {QEvent::KeyRelease, Qt::Key_Escape, escape},
    };
    EXPECT_EQ(shown.window.keys, expected);
}

TEST(EventMonitor, LogsPressesReleasesAndOneMoveInEightWithTheWidgetHit)
{
    const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
    ShownWindow shown;
    auto* label = new QLabel(QStringLiteral("target"), &shown.window);
    label->setGeometry(0, 0, 100, 50);
    label->show();
    QWindow* window = shown.window.windowHandle();

    // Two installs must give one line; a monitor installed twice would also log each event twice.
    const QStringList installs = stderrLinesOf([] {
        StageDiagnostics::installEventMonitor();
        StageDiagnostics::installEventMonitor(); // a second window
    });
    ASSERT_EQ(installs.size(), 1);
    // The system as it is, named once.
    EXPECT_EQ(installs.first(), "event monitor installed; " + QSysInfo::prettyProductName());
    EXPECT_FALSE(installs.first().contains("macOS"));

    const QStringList drag = stderrLinesOf([&] {
        // The fraction is cut off, not rounded: 200.7 is logged as 200.
        StageDiagnostics::post(MouseKind::leftDown, QPointF(200.7, 100), window, 1);
        // Of the twenty moves, the 1st, 9th and 17th are logged, at x 201, 209 and 217. The press
        // and the release are logged regardless of that count.
        for (int i = 1; i <= 20; ++i)
            StageDiagnostics::post(MouseKind::leftDragged, QPointF(200 + i, 100), window, 1, i);
        StageDiagnostics::post(MouseKind::leftUp, QPointF(221, 100), window, 1);
        deliverPosted();
    });
    const QStringList expected{
        "mouse 1 window=(200,100) hit=QWidget clicks=1", "mouse 6 window=(201,100) hit=QWidget clicks=1",
        "mouse 6 window=(209,100) hit=QWidget clicks=1", "mouse 6 window=(217,100) hit=QWidget clicks=1",
        "mouse 2 window=(221,100) hit=QWidget clicks=1",
    };
    EXPECT_EQ(drag, expected);

    const QStringList hits = stderrLinesOf([&] {
        // Window y 180 is 200 - 180 = 20 from the top, inside the label's height of 50.
        StageDiagnostics::post(MouseKind::leftDown, QPointF(20, 180), window, 1); // on the label
        StageDiagnostics::post(MouseKind::leftUp, QPointF(20, 180), window, 1);
        StageDiagnostics::post(MouseKind::rightDown, QPointF(20, 180), window, 1); // not monitored
        StageDiagnostics::post(MouseKind::rightUp, QPointF(20, 180), window, 1);
        // At x = -5 the point lies outside the window, so no widget is hit, but the press is still
        // logged, with "nil".
        StageDiagnostics::post(MouseKind::leftDown, QPointF(-5, 180), window, 1); // beside every widget
        StageDiagnostics::post(MouseKind::leftUp, QPointF(-5, 180), window, 1);
        deliverPosted();
    });
    // Four lines for six posted events: the right press and release leave no trace.
    EXPECT_EQ(hits, (QStringList{
                        "mouse 1 window=(20,180) hit=QLabel clicks=1",
                        "mouse 2 window=(20,180) hit=QLabel clicks=1",
                        "mouse 1 window=(-5,180) hit=nil clicks=1",
                        "mouse 2 window=(-5,180) hit=nil clicks=1",
                    }));

    // A plain QWindow belongs to no widget, so the lookup fails one step earlier than for a point
    // beside the widgets, and the log says "no-window" instead of "nil".
    QWindow bare; // a window that shows no widget
    bare.resize(50, 40);
    bare.show();
    const QStringList noWindow = stderrLinesOf([&] {
        StageDiagnostics::post(MouseKind::leftDown, QPointF(3, 4), &bare, 1);
        deliverPosted();
    });
    EXPECT_EQ(noWindow, QStringList{"mouse 1 window=(3,4) hit=no-window clicks=1"});
}

} // namespace
