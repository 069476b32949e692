/*
 * Checks how hovered controls put their tip into the controller of their window. applyStatusTip
 * ties a text to a control; entering the control begins a tip under a new token, and leaving it
 * ends the tip only if that token is still the latest. Most tests send enter and leave events
 * directly, so they can choose orders that a real pointer rarely produces, while the last one
 * moves the pointer over a shown window. Others cover lifetimes: a control deleted or hidden while
 * hovered, and a controller destroyed before its controls.
 */
#include "ui/controls/StatusTip.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>
#include <QWindow>
#include <QWidget>

#include <memory>

namespace {

// Delivered at once and to this widget alone, without moving any pointer. The test thus decides
// the order of events, and the tip can be checked right after the call.
void sendEnter(QWidget* widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &event);
}

void sendLeave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// A window with its own controller and two neighbouring controls A and B,
// and an outer control O holding an inner control I.
struct TipWindow {
    TipWindow()
    {
        StatusTipController::install(&root, &tips);
        applyStatusTip(a, QStringLiteral("Tip A"));
        applyStatusTip(b, QStringLiteral("Tip B"));
        applyStatusTip(outer, QStringLiteral("Outer"));
        applyStatusTip(inner, QStringLiteral("Inner"));
    }
    // Declared before root and so destroyed after it: the controls go away while the controller
    // they report to still exists.
    StatusTipController tips;
    QWidget root;
    QWidget* a = new QWidget(&root);
    QWidget* b = new QWidget(&root);
    QWidget* outer = new QWidget(&root);
    // A child of outer, not of root, so that one hovered control lies within another.
    QWidget* inner = new QWidget(outer);
};

enum class Hover { enterA, leaveA, enterB, leaveB, enterOuter, enterInner, leaveInner };

// The two lists run in parallel and must have the same length, as the test reads tips[i] for every
// step.
struct HoverCase {
    const char* name;
    std::vector<Hover> steps;
    // The tip after each step; nullptr for none.
    std::vector<const char*> tips;
};

TEST(StatusTipTest, OnlyTheLatestHoverClearsTheTip)
{
    // The second case is the critical one. When B is entered before A is left, B already owns the
    // tip, so A's late leave must not clear it; only B's own leave does. In the third case outer
    // gets no new enter event when inner is left, so its tip does not return by itself.
    const HoverCase cases[] = {
        {"exit reported before the neighbour's entry",
         {Hover::enterA, Hover::leaveA, Hover::enterB, Hover::leaveB},
         {"Tip A", nullptr, "Tip B", nullptr}},
        {"entry reported before the neighbour's exit",
         {Hover::enterA, Hover::enterB, Hover::leaveA, Hover::leaveB},
         {"Tip A", "Tip B", "Tip B", nullptr}},
        {"leaving an inner control shows no tip until a control is entered",
         {Hover::enterOuter, Hover::enterInner, Hover::leaveInner, Hover::enterA},
         {"Outer", "Inner", nullptr, "Tip A"}},
    };
    for (const HoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so no tip or token carries over.
        TipWindow window;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
            case Hover::enterA:
                sendEnter(window.a);
                break;
            case Hover::leaveA:
                sendLeave(window.a);
                break;
            case Hover::enterB:
                sendEnter(window.b);
                break;
            case Hover::leaveB:
                sendLeave(window.b);
                break;
            case Hover::enterOuter:
                sendEnter(window.outer);
                break;
            case Hover::enterInner:
                sendEnter(window.inner);
                break;
            case Hover::leaveInner:
                sendLeave(window.inner);
                break;
            }
            if (c.tips[i])
                EXPECT_EQ(window.tips.tip(), QString::fromLatin1(c.tips[i])) << "step " << i;
            else
                EXPECT_FALSE(window.tips.tip().has_value()) << "step " << i;
        }
    }
}

TEST(StatusTipTest, TokensOwnTheTip)
{
    StatusTipController tips;
    int changes = 0;
    QObject::connect(&tips, &StatusTipController::tipChanged, [&] { ++changes; });
    // Each begin takes the tip over from the previous owner and returns a token; a new controller
    // counts them from 1.
    const auto first = tips.begin(QStringLiteral("First"));
    const auto second = tips.begin(QStringLiteral("Second"));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);

    // The first token lost the tip when the second began, so neither replacing nor ending with it
    // has any effect.
    tips.replace(first, QStringLiteral("Stale"));
    tips.end(first);
    EXPECT_EQ(tips.tip(), QStringLiteral("Second"));
    tips.replace(second, QStringLiteral("Second, renamed"));
    EXPECT_EQ(tips.tip(), QStringLiteral("Second, renamed"));
    tips.end(second);
    EXPECT_FALSE(tips.tip().has_value());
    // Ending again is harmless; the owner stays the same token.
    tips.end(second);
    tips.replace(second, QStringLiteral("Back"));
    EXPECT_EQ(tips.tip(), QStringLiteral("Back"));
    // As many as the calls made by the token that owned the tip: two begins, two replaces and two
    // ends, the repeated end included. The two calls with the stale token add none.
    EXPECT_EQ(changes, 6);
}

TEST(StatusTipTest, ControlsGetTheTextAsTooltipAndReportToTheirWindow)
{
    TipWindow first;
    TipWindow second;
    EXPECT_EQ(first.a->toolTip(), QStringLiteral("Tip A"));

    // Only the window holding the control may react. With a single controller for all windows, the
    // first would show this tip too.
    sendEnter(second.b);
    EXPECT_FALSE(first.tips.tip().has_value());
    EXPECT_EQ(second.tips.tip(), QStringLiteral("Tip B"));

    // A control outside any window reports to the shared controller, which
    // no status bar shows.
    QWidget loose;
    applyStatusTip(&loose, QStringLiteral("Loose"));
    EXPECT_EQ(loose.toolTip(), QStringLiteral("Loose"));
    sendEnter(&loose);
    EXPECT_EQ(StatusTipController::shared()->tip(), QStringLiteral("Loose"));
    // The shared controller outlives this test, so the tip is ended here and not left for
    // whichever test uses it next.
    sendLeave(&loose);
    EXPECT_FALSE(StatusTipController::shared()->tip().has_value());
}

TEST(StatusTipTest, ChangingTheTextOfAHoveredControlShowsTheNewText)
{
    TipWindow window;
    sendEnter(window.a);
    applyStatusTip(window.a, QStringLiteral("Tip A, now"));
    EXPECT_EQ(window.tips.tip(), QStringLiteral("Tip A, now"));
    EXPECT_EQ(window.a->toolTip(), QStringLiteral("Tip A, now"));
    // Applying a text again reuses the control's modifier. A second one would react to the same
    // enter and leave events and compete for the tip.
    EXPECT_EQ(window.a->findChildren<StatusTipModifier*>().size(), 1);
}

TEST(StatusTipTest, AHoveredControlThatGoesAwayEndsItsTip)
{
    TipWindow window;
    // The window has to be visible, or hiding b later would be no change and b would receive no
    // hide event.
    window.root.show();
    sendEnter(window.a);
    // No leave event is sent here, so the tip has to end through the deletion itself. Deleting a
    // child also removes it from root, which will not delete it again.
    delete window.a;
    EXPECT_FALSE(window.tips.tip().has_value());

    sendEnter(window.b);
    window.b->hide();
    EXPECT_FALSE(window.tips.tip().has_value());
}

TEST(StatusTipTest, AControlOutlivingItsWindowsControllerReportsToTheSharedOne)
{
    // Held by pointer so that it can be destroyed while the window and its control live on.
    auto tips = std::make_unique<StatusTipController>();
    QWidget root;
    auto* control = new QWidget(&root);
    StatusTipController::install(&root, tips.get());
    applyStatusTip(control, QStringLiteral("Late"));
    EXPECT_EQ(StatusTipController::forWidget(control), tips.get());
    tips.reset();
    EXPECT_EQ(StatusTipController::forWidget(control), StatusTipController::shared());
    // Nothing is compared here: the two events only have to pass without reaching the destroyed
    // controller.
    sendEnter(control);
    sendLeave(control);
}

TEST(StatusTipTest, TheActiveControllerIsForgottenWithItsWindow)
{
    auto tips = std::make_unique<StatusTipController>();
    StatusTipController::setActive(tips.get());
    EXPECT_EQ(StatusTipController::active(), tips.get());
    tips.reset();
    // Unlike forWidget, active does not fall back to the shared controller: it gives null.
    EXPECT_EQ(StatusTipController::active(), nullptr);
}

// The pointer moved by the window system, as a user moves it: the platform
// reports entering and leaving each control.
TEST(StatusTipTest, RealPointerMovesBetweenNeighboursKeepTheNewerTip)
{
    StatusTipController tips;
    QWidget window;
    window.resize(200, 100);
    StatusTipController::install(&window, &tips);
    auto* a = new QWidget(&window);
    auto* b = new QWidget(&window);
    // A covers columns 10 to 49 and B starts at 50, with no gap between them, so the pointer
    // passes straight from one to the other.
    a->setGeometry(10, 10, 40, 40);
    b->setGeometry(50, 10, 40, 40);
    applyStatusTip(a, QStringLiteral("Tip A"));
    applyStatusTip(b, QStringLiteral("Tip B"));
    window.show();
    // Pointer moves are sent to the native window, which exists only once shown. If it never gets
    // exposed, the test stops here and does not report misleading tips.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QWindow* handle = window.windowHandle();
    // Starts from a spot outside both controls, so that the next move is certain to be an entry
    // into A.
    QTest::mouseMove(handle, QPoint(150, 80));
    QTest::mouseMove(handle, QPoint(30, 30));
    EXPECT_EQ(tips.tip(), QStringLiteral("Tip A"));
    QTest::mouseMove(handle, QPoint(60, 30));
    EXPECT_EQ(tips.tip(), QStringLiteral("Tip B"));
    QTest::mouseMove(handle, QPoint(150, 80));
    EXPECT_FALSE(tips.tip().has_value());
}

} // namespace
