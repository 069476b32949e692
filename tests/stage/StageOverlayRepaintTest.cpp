// What an edit of the document repaints of the stage's overlays: an overlay
// whose drawing the edit did not change paints nothing (nor, since the
// overlays are see-through, the picture beneath it), and the motion path
// paints again only about the path that changed.

#include "StageOverlayFixture.h"
#include "stage/overlays/MaskOverlay.h"
#include "stage/overlays/MotionPathOverlay.h"
#include "support/EventLoop.h"
#include "support/PaintLog.h"

#include <gtest/gtest.h>

#include <QPaintEvent>

using namespace stageoverlay;

namespace {

Keyframe repaintPositionKey(double seconds, double x, double y)
{
    return Keyframe(QMTime::fromSeconds(seconds), PropertyValue::fromPoint(QMPoint(x, y)));
}

// A solid moving along a path of three keyframes, 0 s to 2 s, at height `y`.
Layer movingAtHeight(double y)
{
    Layer layer = solid(60, y, 20, 20);
    layer.transform.position = AnimatedProperty(
        PropertyValue::fromPoint(QMPoint(60, y)),
        {repaintPositionKey(0, 60, y), repaintPositionKey(1, 200, y + 10), repaintPositionKey(2, 340, y)});
    return layer;
}

// Shows the overlay over two selected moving layers, then logs the paints
// of one edit.
template <class Overlay>
std::vector<QRect> paintsOf(const std::function<void(OverlayStage<Overlay>&)>& edit)
{
    OverlayStage<Overlay> stage({movingAtHeight(60), movingAtHeight(240)});
    stage.editor().selection().selectLayers({stage.layer(0).id, stage.layer(1).id});
    stage.overlay->show();
    stage.refresh();
    runEventLoop(std::chrono::milliseconds(1));
    PaintLog log;
    stage.overlay->installEventFilter(&log);
    edit(stage);
    runEventLoop(std::chrono::milliseconds(1));
    stage.overlay->removeEventFilter(&log);
    return log.painted;
}

template <class Overlay>
void fadeFirstLayer(OverlayStage<Overlay>& stage)
{
    stage.edit(0, [](Layer& l) { l.transform.opacity = AnimatedProperty::fromDouble(50); });
}

template <class Overlay>
void moveSecondLayersLastKeyframe(OverlayStage<Overlay>& stage)
{
    stage.edit(1, [](Layer& l) { l.transform.position.keyframes[2].value = PropertyValue::fromPoint({330, 250}); });
}

} // namespace

TEST(StageOverlayRepaintTest, AnEditThatLeavesAnOverlaysDrawingPaintsNothingThere)
{
    EXPECT_TRUE(paintsOf<ViewerTransformOverlay>(fadeFirstLayer<ViewerTransformOverlay>).empty());
    EXPECT_TRUE(paintsOf<MotionPathOverlay>(fadeFirstLayer<MotionPathOverlay>).empty());
    EXPECT_TRUE(paintsOf<MaskOverlay>(fadeFirstLayer<MaskOverlay>).empty()) << "no masks before or after";
    // A later keyframe leaves the boxes at 0 s where they were.
    EXPECT_TRUE(paintsOf<ViewerTransformOverlay>(moveSecondLayersLastKeyframe<ViewerTransformOverlay>).empty());
    // Moving a layer moves its box.
    EXPECT_FALSE(paintsOf<ViewerTransformOverlay>([](OverlayStage<ViewerTransformOverlay>& stage) {
                     stage.edit(0, [](Layer& l) {
                         l.transform.position.keyframes[0].value = PropertyValue::fromPoint({90, 60});
                     });
                 }).empty());
}

TEST(StageOverlayRepaintTest, AMovedKeyframePaintsItsPathAgainAndNotTheOthers)
{
    const std::vector<QRect> painted = paintsOf<MotionPathOverlay>(moveSecondLayersLastKeyframe<MotionPathOverlay>);
    ASSERT_FALSE(painted.empty());
    for (const QRect& rect : painted) {
        // View points are (x, 300 − y): the second path lies about y 50…60,
        // the first about y 230…240.
        EXPECT_LT(rect.bottom(), 150) << "the first layer's path is left alone";
        EXPECT_TRUE(rect.contains(QPoint(335, 300 - 245))) << "the keyframe's old and new places";
    }
}

TEST(StageOverlayRepaintTest, AMovedKeyframeSamplesItsPathAloneAgain)
{
    OverlayStage<MotionPathOverlay> stage({movingAtHeight(60), movingAtHeight(240)});
    stage.editor().selection().selectLayers({stage.layer(0).id, stage.layer(1).id});
    stage.overlay->show();
    stage.refresh();
    runEventLoop(std::chrono::milliseconds(1));
    const qint64 before = stage.overlay->linesSampled();
    const qint64 drawnBefore = stage.overlay->picturesDrawn();
    // A paint of the picture beneath samples and draws nothing afresh.
    stage.overlay->repaint();
    EXPECT_EQ(stage.overlay->linesSampled(), before);
    EXPECT_EQ(stage.overlay->picturesDrawn(), drawnBefore);
    moveSecondLayersLastKeyframe(stage);
    runEventLoop(std::chrono::milliseconds(1));
    EXPECT_EQ(stage.overlay->linesSampled(), before + 1);
    // The changed path is drawn in place, and gets its picture once a paint
    // finds it unchanged.
    EXPECT_EQ(stage.overlay->picturesDrawn(), drawnBefore);
    stage.overlay->repaint();
    EXPECT_EQ(stage.overlay->linesSampled(), before + 1);
    EXPECT_EQ(stage.overlay->picturesDrawn(), drawnBefore + 1);
    // An edit elsewhere keeps both lines and both pictures.
    fadeFirstLayer(stage);
    stage.overlay->repaint();
    EXPECT_EQ(stage.overlay->linesSampled(), before + 1);
    EXPECT_EQ(stage.overlay->picturesDrawn(), drawnBefore + 1);
}

// A part of an overlay painted alone looks as it does in a whole paint.
template <class Overlay>
void expectPartsPaintAsTheWhole(OverlayStage<Overlay>& stage, const std::vector<QRect>& parts)
{
    const QSize size = stage.overlay->size();
    const auto rendered = [&](const QRegion& region) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        stage.overlay->render(&image, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
        return image;
    };
    const QImage whole = rendered(QRegion(QRect(QPoint(), size)));
    for (const QRect& part : parts) {
        const QImage alone = rendered(part);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x)
                ASSERT_EQ(alone.pixel(x, y), whole.pixel(x, y)) << x << ", " << y;
        }
    }
}

TEST(StageOverlayRepaintTest, APartOfThePathsOrBoxesPaintedAloneLooksAsInAWholePaint)
{
    Layer curved = movingAtHeight(240);
    for (Keyframe& key : curved.transform.position.keyframes) {
        key.spatialMode = SpatialInterpolation::bezier;
        key.spatialHandles = SpatialHandles(QMPoint(-30, 25), QMPoint(30, -25));
    }
    const std::vector<QRect> parts{QRect(150, 30, 60, 40), QRect(0, 0, 120, 300), QRect(190, 200, 30, 60),
                                   QRect(45, 225, 12, 12)};
    OverlayStage<MotionPathOverlay> paths({movingAtHeight(60), curved});
    paths.editor().selection().selectLayers({paths.layer(0).id, paths.layer(1).id});
    paths.refresh();
    expectPartsPaintAsTheWhole(paths, parts);

    OverlayStage<ViewerTransformOverlay> boxes({movingAtHeight(60), curved});
    boxes.editor().selection().selectLayers({boxes.layer(0).id, boxes.layer(1).id});
    boxes.refresh();
    expectPartsPaintAsTheWhole(boxes, parts);
}

namespace {

// The regions of the paints a widget gets.
class PaintRegions : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

QImage wholePicture(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// Each step of a move on the stage leaves the screen showing what a whole
// paint shows: the picture before, with what the step painted drawn
// afresh, equals the whole picture after. Held steps (shown live) and written ones,
// snapping onto the other boxes and the frame, and a snap turned off.
TEST(StageOverlayRepaintTest, EachStepOfAMovePaintsWhatChangedAsAWholePaintWould)
{
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "held" : "written");
        OverlayStage<ViewerTransformOverlay> stage(
            {solid(100, 150, 40, 40), solid(220, 150, 40, 40), solid(300, 80, 30, 30), solid(60, 250, 20, 20)});
        stage.live = live;
        // Over a member of a shown stage, as in the viewer.
        stage.overMember();
        stage.editor().selection().selectLayers({stage.layer(0).id});
        stage.refresh();
        runEventLoop(std::chrono::milliseconds(1));
        PaintRegions log;
        const QPointF start(100, 150);
        stage.press(start);
        for (int i = 1; i <= 24; ++i) {
            stage.guidesOn = i % 8 != 0;
            const QImage before = wholePicture(*stage.overlay);
            // The screen's own paints, not those of the pictures taken.
            stage.overlay->installEventFilter(&log);
            log.painted = QRegion();
            stage.moveTo(start + QPointF(7.0 * i, (i % 5) * 9.0 - 20));
            // Past the window's next update request, which paints.
            runEventLoop(std::chrono::milliseconds(30));
            stage.overlay->removeEventFilter(&log);
            const QImage after = wholePicture(*stage.overlay);
            QImage shown = before;
            {
                QPainter painter(&shown);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.setClipRegion(log.painted);
                painter.drawImage(0, 0, after);
            }
            ASSERT_EQ(shown, after) << "step " << i;
        }
        stage.release(start + QPointF(7.0 * 24, 0));
    }
}
