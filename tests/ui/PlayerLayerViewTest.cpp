/*
 * Checks how frames are fitted into their bounds and how a view switches from a preview player to
 * a composition's player.
 */
#include "ui/views/PlayerLayerView.h"

#include "platform/media/MediaAccessManager.h"

#include <gtest/gtest.h>

#include <QPainter>

TEST(PlayerLayerViewTest, PlayerFramesAreLetterboxedInTheirBounds)
{
    // The smaller scale wins: 400 / 1920 gives 400 by 225, centred at (400 - 225) / 2 = 87.5.
    const QRectF wide = PlayerLayerView::aspectFitRect({1920, 1080}, {0, 0, 400, 400});
    EXPECT_DOUBLE_EQ(wide.width(), 400);
    EXPECT_DOUBLE_EQ(wide.height(), 225);
    EXPECT_DOUBLE_EQ(wide.top(), 87.5);
    const QRectF tall = PlayerLayerView::aspectFitRect({100, 200}, {10, 0, 400, 100});
    // Scale 0.5 gives width 50, and the bounds' own offset counts: 10 + (400 - 50) / 2 = 185.
    EXPECT_DOUBLE_EQ(tall.left(), 185);
    EXPECT_DOUBLE_EQ(tall.width(), 50);
    EXPECT_TRUE(PlayerLayerView::aspectFitRect({0, 10}, {0, 0, 5, 5}).isNull());
}

TEST(PlayerLayerViewTest, APreviewPlayerIsShownInPlaceOfTheCompositionsPlayer)
{
    MediaAccessManager access(BookmarkFacility::noBookmarks());
    MediaPreviewPlayer preview(nullptr, nullptr, access);
    PlayerLayerView view(&preview);
    EXPECT_EQ(view.previewPlayer(), &preview);
    EXPECT_EQ(view.player(), nullptr);
    view.resize(40, 20);
    // Nothing loaded: nothing drawn, what lies beneath shows through.
    QImage shown(view.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    view.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shown.pixelColor(20, 10).alpha(), 0);

    // The cast picks the Player overload; even a null player drops the preview.
    view.setPlayer(static_cast<Player*>(nullptr));
    EXPECT_EQ(view.previewPlayer(), nullptr);
}
