// The symbols of the viewer's header and the transport bar keep their size in
// points on any screen: run by ctest at the scale factors 1, 1.5 and 2.

#include "stage/controls/ViewerControlsButtons.h"
#include "support/EventLoop.h"
#include "support/Snapshot.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The box of the pixels drawn in pure red, in device pixels.
QRect redBox(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.red() > 120 && c.green() < 80 && c.blue() < 80)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

TEST(SymbolScaleTest, StageButtonSymbolsKeepTheirPointSizeAtTheScreensRatio)
{
    ensureCoreApplication();
    const qreal ratio = qApp->devicePixelRatio();
    struct Case {
        const char* symbol;
        QSize frame;
        int points;
    };
    // The transport's play button, a step button and a header switch.
    for (const Case& c :
         {Case{"play.fill", {34, 24}, 13}, Case{"backward.frame.fill", {26, 24}, 11}, Case{"grid", {22, 22}, 10}}) {
        SCOPED_TRACE(c.symbol);
        StageIconButton button(QString::fromLatin1(c.symbol));
        button.setFrameSize(c.frame);
        button.setSymbolSize(c.points);
        button.setColor(QColor(255, 0, 0));
        button.show();
        QCoreApplication::processEvents();
        const QPixmap picture = button.grab();
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), ratio);
        const QRect box = redBox(picture.toImage());
        ASSERT_FALSE(box.isEmpty());
        // The symbol is drawn 1.3 times its point size, in device pixels at
        // the screen's ratio, and whole: off every edge of the frame.
        const double side = qRound(c.points * 1.3) * ratio;
        EXPECT_LE(box.width(), side + 2);
        EXPECT_LE(box.height(), side + 2);
        EXPECT_GE(std::max(box.width(), box.height()), side * 0.5);
        EXPECT_GT(box.left(), 0);
        EXPECT_GT(box.top(), 0);
        EXPECT_LT(box.right(), picture.width() - 1);
        EXPECT_LT(box.bottom(), picture.height() - 1);
        saveSnapshot(button, QStringLiteral("symbol-%1-x%2").arg(QLatin1String(c.symbol)).arg(ratio));
    }
}
