#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"
#include "support/Snapshot.h"
#include "ui/theme/Theme.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

// The stage during a move: two selected layers, one turned, with their
// handles and anchor marks, and the guides of the step with an equal gap.
TEST(TransformOverlayPictureTest, AMoveWithGuides)
{
    using namespace stageoverlay;
    Layer turned = solid(70, 150, 60, 60, QStringLiteral("Turned"));
    turned.transform.rotation = AnimatedProperty::fromDouble(20);
    // The turned layer's bounds reach 38.45 either side of its centre; C is
    // as wide, so the two gaps around B are equal when B is centred.
    const double reach = 30 * (std::cos(20 * M_PI / 180) + std::sin(20 * M_PI / 180));
    Stage s({turned, solid(200, 150, 60, 60, "B"), solid(330, 150, 2 * reach, 60, "C")});
    s.editor().selection().selectLayers({s.layer(0).id, s.layer(1).id});
    // B nearly centred between the others: pulled onto equal gaps.
    s.press({200, 150});
    s.moveTo({203, 147});
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QMTheme::Palette::canvasBackground());
    {
        QPainter painter(&picture);
        s.overlay->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    saveSnapshot(picture, QStringLiteral("stage-move-with-guides"));
    ASSERT_FALSE(s.overlay->session().guides().spacings.empty());
    EXPECT_DOUBLE_EQ(s.position(1).x(), 200) << "pulled back to the middle";
    // The guide colour on the gap bar left of B, through B's centre.
    const QColor bar = picture.pixelColor(QPoint(150, 150));
    EXPECT_GT(bar.red(), bar.green() + 50);
    s.release({203, 147});
}
