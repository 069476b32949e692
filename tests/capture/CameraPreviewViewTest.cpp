/*
 * Checks what CameraPreviewView paints and how much it makes its surroundings repaint. Frames are
 * pushed through a FakeCameraSession and arrive once the event loop has run; the look is then read
 * from single pixels of a grabbed image. Paint counts taken before and after a few frames show
 * which widgets a frame touches.
 */
#include "capture/views/CameraPreviewView.h"

#include "FakeCameraSession.h"
#include "support/EventLoop.h"
#include "ui/theme/Theme.h"

#include <QImage>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Counts the paints of the widget it watches.
class PaintWatch : public QObject {
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget, which still paints as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Counts its own paints.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    // Draws nothing: only the number of calls matters.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

QImage solidPicture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(CameraPreviewView, FitsTheFrameOnBlackAndFollowsItsSession)
{
    ensureCoreApplication();
    auto script = std::make_shared<FakeCameraSession::Script>();
    FakeCameraSession first(script);
    FakeCameraSession second(script);
    CameraPreviewView view;
    view.resize(400, 300);
    view.setSession(&first);

    // Before a frame: black inside the rounded corners.
    QImage look = view.grab().toImage();
    EXPECT_EQ(look.pixelColor(200, 150), QColor(Qt::black));
    // The corner lies outside the rounding, so the panel's background shows there instead of
    // black.
    EXPECT_EQ(look.pixelColor(0, 0).rgb(), QMTheme::Palette::panelBackground().rgb());

    // A 16:9 picture in a 4:3 view: bands above and below.
    first.showFrame(solidPicture({1280, 720}, Qt::red));
    ASSERT_TRUE(runEventLoopUntil([&] { return !view.frame().isNull(); }));
    look = view.grab().toImage();
    const QRectF fitted = CameraPreviewView::fittedRect({1280, 720}, QRectF(0, 0, 400, 300));
    // The width decides: 400 / 1280 = 0.3125, and 720 × 0.3125 = 225. The 75 left over are halved
    // into bands of 37.5, so y = 20 and y = 280 below fall in the black, the picture ending at
    // 262.5.
    EXPECT_EQ(fitted, QRectF(0, 37.5, 400, 225));
    EXPECT_EQ(look.pixelColor(200, 150), QColor(Qt::red));
    EXPECT_EQ(look.pixelColor(200, 20), QColor(Qt::black));
    EXPECT_EQ(look.pixelColor(200, 280), QColor(Qt::black));

    // Another session: the old one's frames no longer reach the view.
    view.setSession(&second);
    EXPECT_TRUE(view.frame().isNull());
    first.showFrame(solidPicture({640, 480}, Qt::green));
    // Gives a wrongly delivered frame the time to arrive; without it the check below would pass
    // too early.
    runEventLoop(std::chrono::milliseconds(20));
    EXPECT_TRUE(view.frame().isNull());
    second.showFrame(solidPicture({640, 480}, Qt::blue));
    ASSERT_TRUE(runEventLoopUntil([&] { return !view.frame().isNull(); }));
    EXPECT_EQ(view.grab().toImage().pixelColor(200, 150), QColor(Qt::blue));

    // None: black again.
    view.setSession(nullptr);
    EXPECT_EQ(view.grab().toImage().pixelColor(200, 150), QColor(Qt::black));
}

// Frames come many times a second, so one that also repainted the sheet and its other widgets
// would be costly. Qt repaints what lies behind a child unless the child is known to be opaque,
// which is what the unchanged sheet count guards.
TEST(CameraPreviewView, AFrameRepaintsTheViewAlone)
{
    ensureCoreApplication();
    auto script = std::make_shared<FakeCameraSession::Script>();
    FakeCameraSession session(script);
    PaintCounter sheet;
    sheet.resize(560, 480);
    auto* column = new QVBoxLayout(&sheet);
    auto* above = new PaintCounter(&sheet);
    above->setMinimumHeight(40);
    column->addWidget(above);
    auto* view = new CameraPreviewView(&sheet);
    column->addWidget(view, 1);
    view->setSession(&session);
    PaintWatch viewPaints;
    view->installEventFilter(&viewPaints);
    sheet.show();
    // Lets the paints of showing and laying out the sheet pass first, so that the counts taken
    // next hold only those.
    runEventLoop(std::chrono::milliseconds(50));
    const int sheetPaints = sheet.paints;
    const int ownPaints = viewPaints.paints;
    const int abovePaints = above->paints;

    for (int k = 0; k < 3; ++k) {
        // The reds are 0, 40 and 80, so the view must end on the last frame, checked below as 80.
        // The loop turns between frames to give each its own chance to paint.
        session.showFrame(solidPicture({1280, 720}, QColor(40 * k, 0, 0)));
        runEventLoop(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(view->frame().pixelColor(0, 0), QColor(80, 0, 0));
    EXPECT_GT(viewPaints.paints, ownPaints);
    EXPECT_EQ(sheet.paints, sheetPaints);
    EXPECT_EQ(above->paints, abovePaints);
}

} // namespace
