/*
 * Checks how the probe reads a context menu: the titles it makes from the actions, and its
 * handling of a menu that blocks while open. The recording window stands in for the stage and
 * opens menus from its contextMenu callback. The probe finds its place through the overlay frame,
 * which is shared state, so the test sets it before probing and clears it at the end.
 */
#include "diagnostics/MenuProbe.h"

#include "DiagnosticsTestSupport.h"
#include "RecordingWindow.h"
#include "platform/log/StageDiagnostics.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A single & marks a mnemonic and is dropped, while && stands for one real &. An action without
// text reads as a dash, just like a separator.
TEST(MenuProbe, TitlesDropMnemonicsAndShowSeparatorsAsDashes)
{
    QMenu menu;
    menu.addAction(QStringLiteral("&Copy"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Salt && &Pepper"));
    menu.addAction(QString());
    EXPECT_EQ(StageDiagnostics::menuTitles(menu), (QStringList{QStringLiteral("Copy"), QStringLiteral("—"),
                                                               QStringLiteral("Salt & Pepper"), QStringLiteral("—")}));
}

// A right click opens `first` (a blocking menu); once it is closed a second
// menu pops up, which the probe must leave alone.
TEST(MenuProbe, ReadsAndClosesTheFirstMenuOnly)
{
    RecordingWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    StageDiagnostics::setOverlayGlobalFrame(QRectF(0, 0, 300, 200));

    QMenu first;
    first.addAction(QStringLiteral("&Delete"));
    first.addSeparator();
    first.addAction(QStringLiteral("Bring to Front"));
    QMenu second;
    second.addAction(QStringLiteral("Later"));
    bool firstReturned = false;
    // exec returns only when the menu is closed, so the flag and the second menu both depend on
    // the probe closing the first. Without that the test would hang here.
    window.contextMenu = [&](const QPoint& at) {
        first.exec(at);
        firstReturned = true;
        second.popup(at);
    };

    const auto titles = diagnostics_test::resultOf(StageDiagnostics::openMenuTitles(QPointF(40, 40)));
    ASSERT_TRUE(titles);
    EXPECT_EQ(*titles, (QStringList{QStringLiteral("Delete"), QStringLiteral("—"), QStringLiteral("Bring to Front")}));
    EXPECT_TRUE(firstReturned) << "the first menu is closed";
    EXPECT_TRUE(second.isVisible()) << "a later menu is left open";
    // Closed by hand so that no menu is open when the next probe expects to find none.
    second.close();

    // With no callback a right click opens nothing, which differs from having no point to click at
    // all.
    window.contextMenu = nullptr;
    EXPECT_EQ(diagnostics_test::resultOf(StageDiagnostics::openMenuTitles(QPointF(40, 40))),
              QStringList{QStringLiteral("<no menu>")});
    EXPECT_EQ(diagnostics_test::resultOf(StageDiagnostics::openMenuTitles(std::nullopt)),
              QStringList{QStringLiteral("<no window>")});
    StageDiagnostics::setOverlayGlobalFrame({});
}

} // namespace
