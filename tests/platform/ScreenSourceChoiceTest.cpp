// Which screen source a desktop gets: X11 where Qt draws on an X display,
// the portal's on a Wayland session whose portal answers, and none (no
// display listed) everywhere else. The portal is asked only on Wayland.

#include "platform/capture/ScreenSource.h"

#include <gtest/gtest.h>

using capture::ScreenSourceKind;

namespace {

TEST(ScreenSourceChoiceTest, PicksBySessionAndPortal)
{
    const QString x = QStringLiteral(":0");
    const QString w = QStringLiteral("wayland-0");
    struct Case {
        const char* what;
        const char* platform;
        QString display;
        QString waylandDisplay;
        bool portal;
        ScreenSourceKind expected;
        bool portalAsked;
    };
    // The platform name alone does not decide. "xcb" with ":0" gives X11 even when "wayland-0" is
    // set too, but "xcb" with only "wayland-0" goes on to the portal. "offscreen" ends at none
    // whichever single display is set, and although its portal would answer yes, it must not be
    // asked.
    const Case cases[] = {
        {"X11", "xcb", x, {}, true, ScreenSourceKind::x11, false},
        {"X11 inside a Wayland session (XWayland)", "xcb", x, w, true, ScreenSourceKind::x11, false},
        {"xcb without a display", "xcb", {}, {}, true, ScreenSourceKind::none, false},
        {"Wayland with a portal", "wayland", {}, w, true, ScreenSourceKind::wayland, true},
        {"Wayland without a portal", "wayland", {}, w, false, ScreenSourceKind::none, true},
        {"Wayland platform with DISPLAY set too", "wayland", x, w, true, ScreenSourceKind::wayland, true},
        {"offscreen", "offscreen", {}, {}, true, ScreenSourceKind::none, false},
        {"offscreen with an X display only", "offscreen", x, {}, true, ScreenSourceKind::none, false},
        {"offscreen inside a Wayland session", "offscreen", {}, w, true, ScreenSourceKind::none, false},
        {"xcb asked for with only a Wayland display", "xcb", {}, w, true, ScreenSourceKind::wayland, true},
        {"the same without a portal", "xcb", {}, w, false, ScreenSourceKind::none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so a call made in an earlier one cannot count here.
        bool asked = false;
        const ScreenSourceKind kind =
            capture::chooseScreenSource(QString::fromLatin1(c.platform), c.display, c.waylandDisplay, [&] {
                // Passing the portal check as a callback lets the test see the call itself and
                // needs no running desktop portal.
                asked = true;
                return c.portal;
            });
        EXPECT_EQ(kind, c.expected);
        // The kind alone would not reveal a needless question: an X11 case yields x11 whether or
        // not the portal was asked.
        EXPECT_EQ(asked, c.portalAsked);
    }
}

} // namespace
