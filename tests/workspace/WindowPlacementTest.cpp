// Where a document window opens on screens smaller or other than those it
// was sized or kept for: always on an available area, at most its size.

#include "workspace/WindowPlacement.h"
#include "workspace/WorkspaceWindow.h"

#include <gtest/gtest.h>

#include <QDebug>

namespace {

// The expected rectangles below are written out for a default of 1480 by 920 and a least size of
// 960 by 660, so a change to the window's constants means working the tables out again.
const QSize defaultSize(WorkspaceWindow::defaultWidth, WorkspaceWindow::defaultHeight);
const QSize leastSize(WorkspaceWindow::minimumWidth, WorkspaceWindow::minimumHeight);

// The QDebug object lives only for its one statement, so its output has reached the string before
// the string is read.
std::string rectText(const QRect& rect)
{
    QString said;
    QDebug(&said).nospace() << rect;
    return said.toStdString();
}

// The expected rectangle is the window without its decoration, centred in what the decoration
// leaves. On 2560 by 1440 the left edge is (2560 - 1480) / 2 = 540 and the top (1440 - 920) / 2 =
// 260. With margins of 1, 30, 1 and 1, a 1280 by 800 screen leaves 1278 by 769 at (1, 30).
TEST(WindowPlacementTest, AFirstWindowIsShrunkToTheScreenAndCentred)
{
    struct Case {
        const char* what;
        QRect available;
        QMargins decoration;
        QRect expected;
    };
    const Case cases[] = {
        {"a large screen keeps the size", QRect(0, 0, 2560, 1440), {}, QRect(540, 260, 1480, 920)},
        {"a laptop screen under a top panel", QRect(0, 27, 1280, 773), {}, QRect(0, 27, 1280, 773)},
        {"the title bar counts", QRect(0, 0, 1280, 800), QMargins(1, 30, 1, 1), QRect(1, 30, 1278, 769)},
        {"only the height is short", QRect(0, 0, 1920, 800), {}, QRect(220, 0, 1480, 800)},
        {"a second screen to the left", QRect(-1280, 0, 1280, 800), {}, QRect(-1280, 0, 1280, 800)},
        // Smaller than the least size: the window's leading edges and its
        // title bar stay on the screen.
        {"a tiny screen", QRect(100, 50, 800, 600), QMargins(0, 20, 0, 0), QRect(100, 70, 960, 660)},
    };
    for (const Case& c : cases) {
        const QRect frame = WindowPlacement::firstFrame(defaultSize, leastSize, c.available, c.decoration);
        EXPECT_EQ(frame, c.expected) << c.what << ": " << rectText(frame);
    }
}

// Size is settled along with position: a frame reaching from 900 to 1900 on a screen 1280 wide
// moves left to 1280 - 1000 = 280, while one too large for the screen shrinks to it. The least
// size still holds, so 600 by 400 grows to 960 by 660.
TEST(WindowPlacementTest, AKeptFrameIsBroughtOntoTheScreensThereAreNow)
{
    const QRect laptop(0, 0, 1280, 800);
    // Starts where the laptop ends, so a frame can straddle both: from 1200 to 2680 it has 80
    // columns on the laptop and 1400 here, and this screen wins.
    const QRect right(1280, 0, 1920, 1080);
    struct Case {
        const char* what;
        QRect frame;
        QList<QRect> screens;
        QRect expected;
    };
    const Case cases[] = {
        {"a frame that fits stays", QRect(100, 60, 1000, 700), {laptop}, QRect(100, 60, 1000, 700)},
        {"from a larger screen: shrunk and moved in", QRect(400, 200, 1480, 920), {laptop}, QRect(0, 0, 1280, 800)},
        {"hanging off the right: moved back", QRect(900, 300, 1000, 700), {laptop}, QRect(280, 100, 1000, 700)},
        {"left of every screen: moved onto the first",
         QRect(-3000, -500, 1000, 700),
         {laptop, right},
         QRect(0, 0, 1000, 700)},
        {"on a screen that is gone: onto the one left", QRect(1500, 100, 1480, 920), {laptop}, QRect(0, 0, 1280, 800)},
        {"mostly on the second screen: stays there",
         QRect(1200, 50, 1480, 920),
         {laptop, right},
         QRect(1280, 50, 1480, 920)},
        {"never below the least size", QRect(50, 50, 600, 400), {laptop}, QRect(50, 50, 960, 660)},
        {"no screens: unchanged", QRect(5000, 5000, 1480, 920), {}, QRect(5000, 5000, 1480, 920)},
    };
    for (const Case& c : cases) {
        const QRect frame = WindowPlacement::visibleFrame(c.frame, leastSize, c.screens);
        EXPECT_EQ(frame, c.expected) << c.what << ": " << rectText(frame);
    }
    // With its decoration the window's title bar lies on the screen too.
    EXPECT_EQ(WindowPlacement::visibleFrame(QRect(0, 0, 1000, 700), leastSize, {laptop}, QMargins(2, 30, 2, 2)),
              QRect(2, 30, 1000, 700));
}

} // namespace
