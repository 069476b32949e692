/*
 * Checks the widgets and painting that put plain pictures on the stage by reading pixels back. The
 * checkerboard is painted into an image, the scrub view is grabbed as a widget, and a last test
 * stacks the views to see that input passes through them.
 */
#include "ui/views/PlayerLayerView.h"
#include "stage/views/ScrubPreviewLayerView.h"
#include "stage/views/TransparencyGrid.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// As 8-bit pixels.
const QRgb light = QColor::fromRgbF(0.36, 0.36, 0.36).rgb();
const QRgb dark = QColor::fromRgbF(0.28, 0.28, 0.28).rgb();

QImage gridPicture(QSize size, QRectF rect, double square = 12)
{
    // A new image holds undefined pixels, so it is cleared first. Alpha 0 then proves that the
    // grid did not paint there.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    TransparencyGrid::paintGrid(painter, rect, square);
    return picture;
}

} // namespace

TEST(PictureViewsTest, TheCheckerboardStartsLightAtItsCornerAndIsCutAtItsEdges)
{
    // 30 × 20 at 12: three columns, two rows; light cells (0, 0), (2, 0), (1, 1).
    const QImage grid = gridPicture({40, 30}, {0, 0, 30, 20});
    EXPECT_EQ(grid.pixel(5, 5), light);
    // Column 17 / 12 = 1 and row 5 / 12 = 0: a cell is dark when column plus row is odd.
    EXPECT_EQ(grid.pixel(17, 5), dark);
    EXPECT_EQ(grid.pixel(27, 5), light) << "the third column is cut to 6 points";
    EXPECT_EQ(grid.pixel(5, 15), dark);
    EXPECT_EQ(grid.pixel(17, 15), light);
    // The last pixel inside the rectangle, in column 2 and row 1, so the cut cells are filled
    // right to the edge.
    EXPECT_EQ(grid.pixel(29, 19), dark);
    EXPECT_EQ(grid.pixelColor(31, 5).alpha(), 0) << "nothing beyond the rectangle";
    EXPECT_EQ(grid.pixelColor(5, 21).alpha(), 0);

    // The pattern starts at the rectangle's own corner.
    const QImage moved = gridPicture({40, 40}, {7, 9, 20, 20});
    EXPECT_EQ(moved.pixel(8, 10), light);
    // 13 points right of the corner at x = 7, hence in the second column.
    EXPECT_EQ(moved.pixel(20, 10), dark);
    EXPECT_EQ(moved.pixelColor(3, 3).alpha(), 0);

    saveSnapshot(moved, QStringLiteral("transparency-grid"));

    // Smaller than one square: all light. Empty: nothing at all.
    const QImage small = gridPicture({10, 10}, {0, 0, 8, 5});
    EXPECT_EQ(small.pixel(7, 4), light);
    const QImage empty = gridPicture({10, 10}, {0, 0, 0, 5});
    EXPECT_EQ(empty.pixelColor(0, 0).alpha(), 0);
}

TEST(PictureViewsTest, TheScrubViewStretchesItsImageOverOpaqueBlack)
{
    ScrubPreviewLayerView view;
    view.resize(80, 20);
    // Without an image the view still paints, and paints black.
    EXPECT_EQ(view.grab().toImage().pixelColor(40, 10), QColor(Qt::black));
    saveSnapshot(view, QStringLiteral("scrub-view-empty"));

    // Left half red, right half blue, square: stretched, the halves stay halves.
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    // The temporary painter ends with this statement, so the image is finished before the view
    // gets it.
    QPainter(&image).fillRect(5, 0, 5, 10, Qt::blue);
    view.setImage(image);
    const QImage shown = view.grab().toImage();
    // Keeping the proportions would give a 20 × 20 picture in the middle, with black at x = 2.
    // Stretched eightfold across, the colours meet at x = 40, and the points at 35 and 45 stay
    // clear of any blending there.
    EXPECT_EQ(shown.pixelColor(2, 10), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(35, 2), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(45, 18), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(78, 10), QColor(Qt::blue));
}

TEST(PictureViewsTest, PictureViewsNeverTakeClicksOrFocus)
{
    QWidget stage;
    stage.resize(100, 100);
    // Made first, so it lies lowest among its siblings. The stage is the parent of all four
    // widgets and deletes them.
    auto* below = new QWidget(&stage);
    below->setGeometry(0, 0, 100, 100);
    // The cast gives the null a type; the view is built here without a player.
    auto* player = new PlayerLayerView(static_cast<Player*>(nullptr), &stage);
    auto* scrub = new ScrubPreviewLayerView(QImage(), &stage);
    auto* grid = new TransparencyGrid(&stage);
    for (QWidget* view : std::initializer_list<QWidget*>{player, scrub, grid}) {
        view->setGeometry(0, 0, 100, 100);
        EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
    }
    // childAt passes over widgets that are transparent for mouse events, so it reaches the lowest
    // widget through all three.
    EXPECT_EQ(stage.childAt(50, 50), below) << "a click goes to the view beneath";
}
