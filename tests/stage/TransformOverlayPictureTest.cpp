#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"
#include "render/CacheFolder.h"
#include "stage/StagePanels.h"
#include "stage/views/StagePicture.h"
#include "support/EventLoop.h"
#include "support/Snapshot.h"
#include "support/TestMedia.h"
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
    Stage s(
        {turned, solid(200, 150, 60, 60, QStringLiteral("B")), solid(330, 150, 2 * reach, 60, QStringLiteral("C"))});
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

// The whole viewer during a move of one of two selected layers, paused with
// a built player: the step is held in the stage interaction and drawn from
// the sprite scene, the document untouched until the release.
TEST(TransformOverlayPictureTest, TheViewerShowsAMoveLiveAndWritesItOnRelease)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    using namespace stageoverlay;
    useTemporaryCacheFolder();
    stagetest::clearSettings();
    Layer turned = solid(70, 150, 60, 60, QStringLiteral("Turned"));
    turned.transform.rotation = AnimatedProperty::fromDouble(20);
    const double reach = 30 * (std::cos(20 * M_PI / 180) + std::sin(20 * M_PI / 180));
    TestWorkspace workspace(projectWith(
        {turned, solid(200, 150, 60, 60, QStringLiteral("B")), solid(330, 150, 2 * reach, 60, QStringLiteral("C"))}));
    std::unique_ptr<QWidget> panel(StagePanels::makeViewer(workspace.context));
    panel->resize(420, 360);
    panel->show();
    workspace.playback().update(workspace.document.project(), *workspace.document.activeComposition());
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return !workspace.playback().isBuilding() && workspace.playback().currentRenderPlan(); }));
    const Composition& composition = *workspace.document.activeComposition();
    workspace.editor().selection().selectLayers({composition.layers[0].id, composition.layers[1].id});
    auto* overlay = panel->findChild<ViewerTransformOverlay*>(QStringLiteral("transformOverlay"));
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->isVisible());
    const std::vector<SelectionBox> boxes = overlay->boxes();
    ASSERT_EQ(boxes.size(), 2u);
    const QPointF start = boxes[1].anchor();
    const auto send = [&](QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, overlay->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(overlay, &event);
    };
    const qint64 revision = workspace.document.revision();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(4, -3), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(workspace.document.revision(), revision);
    auto* picture = panel->findChild<StagePicture*>(QStringLiteral("stagePicture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->showsLiveScene());
    EXPECT_FALSE(overlay->session().guides().spacings.empty());
    saveSnapshot(*panel, QStringLiteral("viewer-move-with-guides"));
    // Further on, away from every guide, and released there.
    send(QEvent::MouseMove, start + QPointF(40, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(workspace.document.revision(), revision);
    send(QEvent::MouseButtonRelease, start + QPointF(40, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(workspace.undo.undoActionName(), QStringLiteral("Move Layer"));
    EXPECT_GT(workspace.document.revision(), revision);
}
