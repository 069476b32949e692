#include "stage/overlays/SelectionBoxesPicture.h"

#include "../ui/views/ImageDifference.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <memory>

namespace {

SelectionBox boxAt(const QPointF& at, double halfWidth = 30.25, double halfHeight = 20.5)
{
    const std::vector<QPointF> corners{at + QPointF(-halfWidth, halfHeight), at + QPointF(halfWidth, halfHeight),
                                       at + QPointF(halfWidth, -halfHeight), at + QPointF(-halfWidth, -halfHeight)};
    return SelectionBox(QUuid::createUuid(), LayerKind::solid, corners, at, true);
}

const QSize viewSize(420, 260);

QImage viewPicture(const std::function<void(QPainter&)>& paint, double ratio = 1)
{
    QImage image(viewSize * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(30, 40, 50));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

// Many boxes, some stacked one over another, some turned.
std::vector<SelectionBox> manyBoxes()
{
    std::vector<SelectionBox> boxes;
    for (int i = 0; i < 600; ++i) {
        const QPointF at(20.25 + (i * 37) % 380, 20.5 + (i * 53) % 220);
        boxes.push_back(boxAt(at, 8 + i % 5, 6 + i % 3));
    }
    boxes.push_back(SelectionBox(QUuid::createUuid(), LayerKind::solid, {{200, 60}, {260, 90}, {230, 150}, {170, 120}},
                                 QPointF(215, 105), true));
    return boxes;
}

// The same shapes for other layers, each twice, as copies of every layer
// made in place leave them.
std::vector<SelectionBox> copiedInPlace(const std::vector<SelectionBox>& boxes)
{
    std::vector<SelectionBox> copied;
    for (const SelectionBox& box : boxes) {
        for (int copy = 0; copy < 2; ++copy)
            copied.emplace_back(QUuid::createUuid(), box.kind(), box.corners(), box.anchor(), box.showsHandles());
    }
    return copied;
}

} // namespace

// The kept picture shows what drawing the boxes afresh shows, whole or in
// part, at one and two device pixels a point; the same shapes for other
// layers (copies in place) are copied from it, a box that moved draws it
// again.
TEST(SelectionBoxesPictureTest, KeptPictureShowsWhatAFreshDrawingShows)
{
    const QRectF all{QPointF(), QSizeF(viewSize)};
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        std::vector<SelectionBox> boxes = manyBoxes();
        SelectionBox::Marks marks;
        SelectionBoxesPicture kept;
        const auto fresh = [&](const std::vector<SelectionBox>& shown) {
            SelectionBox::Marks own;
            return viewPicture([&](QPainter& p) { SelectionBox::paintAll(p, shown, all, own); }, ratio);
        };
        const auto throughKept = [&](const std::vector<SelectionBox>& shown, const QRectF& area) {
            return viewPicture(
                [&](QPainter& p) {
                    p.setClipRect(area);
                    kept.paint(p, shown, area, viewSize, ratio, marks);
                },
                ratio);
        };
        EXPECT_LE(largestDifference(throughKept(boxes, all), fresh(boxes)), 2);
        EXPECT_EQ(kept.picturesMade(), 1);

        const std::vector<SelectionBox> copies = copiedInPlace(boxes);
        EXPECT_LE(largestDifference(throughKept(copies, all), fresh(copies)), 2);
        EXPECT_EQ(kept.picturesMade(), 1) << "the same shapes: copied";

        // A part of the view asked for alone shows what the whole shows there.
        const QImage whole = throughKept(boxes, all);
        const QRect part(40, 50, 130, 70);
        const QImage partly = throughKept(boxes, QRectF(part));
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                const QPoint pixel(int(x * ratio), int(y * ratio));
                ASSERT_EQ(partly.pixel(pixel), whole.pixel(pixel)) << x << ", " << y;
            }
        }
        EXPECT_EQ(kept.picturesMade(), 1);

        boxes[7] = boxAt(QPointF(300.5, 200.25));
        EXPECT_LE(largestDifference(throughKept(boxes, all), fresh(boxes)), 2);
        EXPECT_EQ(kept.picturesMade(), 2) << "a box moved: drawn again";
        boxes.pop_back();
        EXPECT_LE(largestDifference(throughKept(boxes, all), fresh(boxes)), 2);
        EXPECT_EQ(kept.picturesMade(), 3) << "a box gone: drawn again";
        EXPECT_LE(largestDifference(throughKept({}, all), fresh({})), 0);
    }
}

// A painter that is turned cannot copy a picture pixel for pixel: the boxes
// are drawn in place, as they would be without a kept picture.
TEST(SelectionBoxesPictureTest, ATurnedPainterDrawsInPlace)
{
    const std::vector<SelectionBox> boxes = manyBoxes();
    const QRectF all{QPointF(), QSizeF(viewSize)};
    SelectionBox::Marks marks;
    SelectionBoxesPicture kept;
    const auto turned = [](QPainter& p) {
        p.translate(210, 130);
        p.rotate(10);
        p.translate(-210, -130);
    };
    const QImage shown = viewPicture([&](QPainter& p) {
        turned(p);
        kept.paint(p, boxes, all, viewSize, 1, marks);
    });
    SelectionBox::Marks own;
    const QImage inPlace = viewPicture([&](QPainter& p) {
        turned(p);
        SelectionBox::paintAll(p, boxes, all, own);
    });
    EXPECT_EQ(largestDifference(shown, inPlace), 0);
    EXPECT_EQ(kept.picturesMade(), 0);
}

// Boxes held as one shared list: the very list painted again is copied
// from the picture without its shapes being read, another list is looked
// at as a plain one is, and each shows what drawing the boxes afresh shows.
TEST(SelectionBoxesPictureTest, TheSameSharedListIsCopiedAndAnotherLookedAt)
{
    const QRectF all{QPointF(), QSizeF(viewSize)};
    SelectionBox::Marks marks;
    SelectionBoxesPicture kept;
    const auto fresh = [&](const std::vector<SelectionBox>& shown) {
        SelectionBox::Marks own;
        return viewPicture([&](QPainter& p) { SelectionBox::paintAll(p, shown, all, own); });
    };
    const auto throughKept = [&](const std::shared_ptr<const std::vector<SelectionBox>>& shown) {
        return viewPicture([&](QPainter& p) { kept.paint(p, shown, all, viewSize, 1, marks); });
    };
    auto boxes = std::make_shared<const std::vector<SelectionBox>>(manyBoxes());
    EXPECT_LE(largestDifference(throughKept(boxes), fresh(*boxes)), 2);
    EXPECT_EQ(kept.picturesMade(), 1);
    EXPECT_LE(largestDifference(throughKept(boxes), fresh(*boxes)), 2);
    EXPECT_EQ(kept.picturesMade(), 1) << "the same list: copied";
    const auto copies = std::make_shared<const std::vector<SelectionBox>>(copiedInPlace(*boxes));
    EXPECT_LE(largestDifference(throughKept(copies), fresh(*copies)), 2);
    EXPECT_EQ(kept.picturesMade(), 1) << "another list of the same shapes: copied";
    std::vector<SelectionBox> moved = *boxes;
    moved[3] = boxAt(QPointF(100.5, 90.25));
    const auto movedList = std::make_shared<const std::vector<SelectionBox>>(moved);
    EXPECT_LE(largestDifference(throughKept(movedList), fresh(moved)), 2);
    EXPECT_EQ(kept.picturesMade(), 2) << "a box moved: drawn again";
    // A plain list painted between leaves the shared one to be looked at again.
    EXPECT_LE(largestDifference(viewPicture([&](QPainter& p) { kept.paint(p, *boxes, all, viewSize, 1, marks); }),
                                fresh(*boxes)),
              2);
    EXPECT_LE(largestDifference(throughKept(movedList), fresh(moved)), 2);
    EXPECT_EQ(kept.picturesMade(), 4);
    EXPECT_LE(largestDifference(throughKept(nullptr), fresh({})), 0);
}
