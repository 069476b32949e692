// The popup toggle: a click opens the popup beside the control and the next
// closes it; the popup closing by itself is heard; only a left click that
// ends on the control toggles; the popup goes with the control.

#include "ui/controls/PopupToggle.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CountingToggle : public PopupToggle {
public:
    CountingToggle() : PopupToggle(nullptr) { setFixedSize(40, 20); }

    int shown = 0;
    int closed = 0;

protected:
    void fillPopup(QFrame& popup) override { popup.setFixedSize(120, 90); }
    void popupShown() override { ++shown; }
    void popupClosed() override { ++closed; }
};

} // namespace

TEST(PopupToggle, ClicksOpenAndCloseAndThePopupClosingByItselfIsHeard)
{
    CountingToggle toggle;
    toggle.show();
    QTest::mouseClick(&toggle, Qt::LeftButton);
    ASSERT_TRUE(toggle.isPresented());
    EXPECT_TRUE(toggle.popup()->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(toggle.popup()->isVisible());
    EXPECT_EQ(toggle.shown, 1);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isPresented());
    EXPECT_GE(toggle.closed, 1);

    toggle.togglePresented();
    ASSERT_TRUE(toggle.isPresented());
    const int closedBefore = toggle.closed;
    // A click outside or Escape closes the popup without the control.
    toggle.popup()->close();
    EXPECT_FALSE(toggle.isPresented());
    EXPECT_EQ(toggle.closed, closedBefore + 1);
}

TEST(PopupToggle, OnlyALeftClickEndingOnTheControlOpens)
{
    CountingToggle toggle;
    toggle.show();
    QTest::mouseClick(&toggle, Qt::RightButton);
    EXPECT_FALSE(toggle.isPresented());
    QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(80, 10));
    EXPECT_FALSE(toggle.isPresented()) << "released off the control";
    QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(toggle.isPresented()) << "a release without its press";
}

TEST(PopupToggle, ThePopupSitsBesideTheControlOnTheScreen)
{
    CountingToggle toggle;
    toggle.show();
    const QRect available = toggle.screen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint at;
    };
    const Case cases[] = {
        {"room on the trailing side", available.center()},
        {"at the right edge", QPoint(available.right() - 60, available.center().y())},
        {"at the top", QPoint(available.center().x(), available.top())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toggle.move(c.at);
        toggle.togglePresented();
        ASSERT_TRUE(toggle.isPresented());
        const QRect control(toggle.mapToGlobal(QPoint(0, 0)), toggle.size());
        const QRect popup = toggle.popup()->frameGeometry();
        EXPECT_TRUE(popup.left() > control.right() || popup.right() < control.left()) << "beside, not over it";
        EXPECT_LE(popup.right(), available.right());
        EXPECT_GE(popup.top(), available.top());
        // Within the few points a window system may shift a window by.
        if (control.center().y() - popup.height() / 2 >= available.top()) {
            EXPECT_NEAR(popup.center().y(), control.center().y(), 3);
        }
        toggle.dismiss();
    }
}

TEST(PopupToggle, ThePopupGoesWithTheControl)
{
    QPointer<QFrame> popup;
    {
        CountingToggle toggle;
        toggle.show();
        toggle.togglePresented();
        popup = toggle.popup();
        ASSERT_TRUE(popup);
    }
    EXPECT_TRUE(popup.isNull());
}
