/*
 * Drives the playhead of a complete panel with synthetic mouse and window events and checks what
 * reaches the fixture's recording player. A scrub opens on a press, sends times as the pointer
 * moves, and closes on a release, on hiding the panel or on window deactivation. Positions follow
 * from 90 pixels per second until a test sets another zoom, so 2 s lies at x 180.
 */
#include "TimelineFixtures.h"

#include "timeline/overlays/PlayheadOverlay.h"
#include "ui/theme/Theme.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

TEST(ScrubGesturesTest, TheGrabStripScrubsFromTheVisibleAreaIntoTheContent)
{
    PanelFixture fixture(composition(2));
    // Puts the strip at x 180, so the later drag by 400 pixels to the left ends before the
    // content, at 180 - 400 = -220.
    fixture.workspace.playback().seek(seconds(2));
    auto* grab = fixture.panel->findChild<QWidget*>(QLatin1String(TimelinePartNames::playheadGrab));
    ASSERT_NE(grab, nullptr);
    ASSERT_TRUE(grab->isVisible());
    EXPECT_EQ(grab->width(), 15);
    EXPECT_EQ(grab->height(), 32);

    // The press itself scrubs to the frame under the pointer.
    const QPoint centre = grab->rect().center();
    QTest::mousePress(grab, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(fixture.scrub().isScrubbing());
    QTest::mouseMove(grab, centre + QPoint(180, 0));
    QTest::mouseRelease(grab, Qt::LeftButton, {}, centre + QPoint(180, 0));
    EXPECT_FALSE(fixture.scrub().isScrubbing());
    ASSERT_EQ(fixture.player->times.size(), 2u);
    // Mapped after the release, so the expectations hold only while the strip still stands where
    // it was pressed. Two recorded times also mean that the release, at the point of the last
    // move, adds no third.
    const QPoint overlayX = fixture.panel->findChild<QWidget*>(QLatin1String(TimelinePartNames::playheadOverlay))
                                ->mapFromGlobal(grab->mapToGlobal(centre));
    EXPECT_EQ(fixture.player->times[0], fixture.state().metrics().timeForX(overlayX.x()));
    EXPECT_EQ(fixture.player->times[1], fixture.state().metrics().timeForX(overlayX.x() + 180));

    // Dragged left of the content start: time zero.
    QTest::mousePress(grab, Qt::LeftButton, {}, centre);
    QTest::mouseMove(grab, centre - QPoint(400, 0));
    EXPECT_EQ(fixture.player->times.back(), QMTime::zero);
    // Hiding the panel mid-drag ends the scrub as a release would.
    fixture.panel->hide();
    EXPECT_FALSE(fixture.scrub().isScrubbing());
}

TEST(ScrubGesturesTest, ADeactivatedWindowEndsAScrubOnTheRows)
{
    PanelFixture fixture(composition(2));
    QWidget& viewport = fixture.viewport();
    QTest::mousePress(&viewport, Qt::LeftButton, {}, QPoint(400, 10));
    EXPECT_TRUE(fixture.scrub().isScrubbing());
    // Sent straight to the panel, so the test needs no other window to take the focus.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(fixture.panel.get(), &deactivate);
    EXPECT_FALSE(fixture.scrub().isScrubbing());
    // The release that comes later belongs to no gesture.
    QTest::mouseRelease(&viewport, Qt::LeftButton, {}, QPoint(400, 10));
    // The deactivation accounts for the one "end"; the late release must not add another.
    EXPECT_EQ(std::count(fixture.player->calls.begin(), fixture.player->calls.end(), std::string("end")), 1);
}

TEST(ScrubGesturesTest, ThePlayheadSpansTheRulerAndTheVisibleRowsAndHidesWhenScrolledAway)
{
    PanelFixture fixture(composition(12));
    auto* overlay = fixture.panel->findChild<PlayheadOverlay*>(QLatin1String(TimelinePartNames::playheadOverlay));
    auto* grab = fixture.panel->findChild<QWidget*>(QLatin1String(TimelinePartNames::playheadGrab));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->markHeight(), 32 + fixture.viewport().height());
    // The overlay starts right of the left column and its divider.
    EXPECT_EQ(overlay->mapTo(&fixture.body(), QPoint(0, 0)), QPoint(261, 0));

    fixture.workspace.playback().seek(seconds(1));
    EXPECT_EQ(overlay->playheadX(), 90);
    fixture.editor().timelineView().setPixelsPerSecond(300);
    // A scroll bar clamps setValue() to its range, so the wider content has to be laid out before
    // 600 can be reached. The playhead then lies at 300 - 600 = -300, left of the view; scrolled
    // to 150 it is back at x 150.
    fixture.settle();
    fixture.trackArea().horizontalScrollBar()->setValue(600);
    EXPECT_EQ(overlay->playheadX(), -300);
    EXPECT_FALSE(grab->isVisible());
    // Nothing of it is drawn over the layer list.
    const QImage image = fixture.body().grab().toImage();
    for (int x = 0; x < 261; x += 4)
        EXPECT_NE(QColor(image.pixel(x, 10)).red(), QMTheme::Palette::playhead().red()) << x;
    fixture.trackArea().horizontalScrollBar()->setValue(150);
    EXPECT_TRUE(grab->isVisible());
}
