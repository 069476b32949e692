#include "ui/views/KeptPictures.h"

#include "ImageDifference.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// A see-through ring and a dot over it, as a part of a view draws them.
void part(QPainter& painter, int look)
{
    painter.setPen(QPen(QColor(40, 120, 220, 140), 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(30 + look, 20), 9, 7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 250, 250, 200));
    painter.drawEllipse(QPointF(36 + look, 20), 3, 3);
}

QImage backdrop(double ratio)
{
    QImage image(int(80 * ratio), int(40 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(30, 40, 50));
    return image;
}

} // namespace

// A part is drawn once per look and copied after; a copy looks as the part
// painted in place, but for a rounding step where its own strokes overlap.
TEST(KeptPicturesTest, APartIsDrawnOncePerLookAndCopiedAsPaintedInPlace)
{
    const QUuid id = QUuid::createUuid();
    const QRect bounds(16, 8, 36, 24);
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        KeptPictures<int> pictures;
        for (const int look : {0, 0, 4, 4}) {
            QImage inPlace = backdrop(ratio);
            {
                QPainter painter(&inPlace);
                painter.setRenderHint(QPainter::Antialiasing);
                part(painter, look);
            }
            QImage copied = backdrop(ratio);
            {
                QPainter painter(&copied);
                painter.setRenderHint(QPainter::Antialiasing);
                ASSERT_TRUE(KeptPictures<int>::usable(painter, ratio, QSize(80, 40), {bounds}));
                pictures.paint(painter, id, look, bounds, ratio, [look](QPainter& p) { part(p, look); });
            }
            EXPECT_LE(largestDifference(copied, inPlace), 2);
            pictures.keepOnly(std::vector<QUuid>{id});
        }
        EXPECT_EQ(pictures.made(), 2);
        // A part no longer shown lets its picture go.
        pictures.keepOnly(std::vector<QUuid>{});
        QImage again = backdrop(ratio);
        QPainter painter(&again);
        pictures.paint(painter, id, 4, bounds, ratio, [](QPainter& p) { part(p, 4); });
        EXPECT_EQ(pictures.made(), 3);
    }
}

// A part whose look changes on every paint (one being dragged) is drawn in
// place, with no picture made for a single paint, until a paint finds it as
// the last one left it; whichever way it is drawn, it looks as painted in
// place.
TEST(KeptPicturesTest, APartThatKeepsChangingIsDrawnInPlaceUntilItStays)
{
    const QUuid id = QUuid::createUuid();
    const QRect bounds(8, 4, 60, 32);
    KeptPictures<int> pictures;
    const struct {
        int look;
        qint64 made; // so far
    } paints[] = {{0, 1}, {3, 1}, {6, 1}, {9, 1}, {9, 2}, {9, 2}, {12, 2}, {9, 2}, {9, 3}};
    for (const auto& p : paints) {
        QImage inPlace = backdrop(1);
        {
            QPainter painter(&inPlace);
            painter.setRenderHint(QPainter::Antialiasing);
            part(painter, p.look);
        }
        QImage painted = backdrop(1);
        {
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing);
            pictures.paint(painter, id, p.look, bounds, 1, [&](QPainter& on) { part(on, p.look); });
        }
        EXPECT_LE(largestDifference(painted, inPlace), 2) << p.look;
        EXPECT_EQ(pictures.made(), p.made) << p.look;
    }
}

TEST(KeptPicturesTest, PicturesAreKeptOnlyWherePixelsMeetTheDevicesOneForOne)
{
    QImage image = backdrop(1);
    QPainter painter(&image);
    EXPECT_TRUE(KeptPictures<int>::usable(painter, 1, QSize(80, 40), {QRect(0, 0, 160, 40), QRect(0, 0, 160, 40)}));
    EXPECT_FALSE(KeptPictures<int>::usable(painter, 1, QSize(80, 40), {QRect(0, 0, 160, 80), QRect(0, 0, 1, 1)}))
        << "too large";
    EXPECT_FALSE(KeptPictures<int>::usable(painter, 1.5, QSize(80, 40), {QRect(0, 0, 10, 10)}))
        << "a fractional pixel ratio";
    painter.scale(2, 2);
    EXPECT_FALSE(KeptPictures<int>::usable(painter, 1, QSize(80, 40), {QRect(0, 0, 10, 10)})) << "a scaling painter";
}

// A view's paint copies the kept pictures of the parts the area meets; a
// part beyond the area keeps its picture, a part no longer shown lets it go,
// and a painter whose pixels do not meet the device's draws every part in
// place and keeps nothing.
TEST(KeptPicturesTest, AViewsPaintKeepsThePicturesOfThePartsItShows)
{
    struct Shape {
        QUuid id;
        int look = 0;
        bool operator==(const Shape&) const = default;
    };
    const Shape left{QUuid::createUuid(), 0};
    const Shape right{QUuid::createUuid(), 30};
    const QRectF whole(0, 0, 80, 40);
    KeptPictures<Shape> pictures;
    int draws = 0;
    const auto paintView = [&](QImage& image, const QRectF& area, const std::vector<Shape>& shapes, bool scaled) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (scaled)
            painter.scale(1.5, 1.5);
        pictures.paintParts(
            painter, 1, QSize(80, 40), area, shapes, [](const Shape& shape) { return shape.id; },
            [](const Shape& shape) { return QRectF(16 + shape.look, 8, 36, 24); },
            [&](QPainter& on, const Shape& shape, const QRectF&) {
                ++draws;
                part(on, shape.look);
            });
    };

    QImage inPlace = backdrop(1);
    {
        QPainter painter(&inPlace);
        painter.setRenderHint(QPainter::Antialiasing);
        part(painter, left.look);
        part(painter, right.look);
    }
    QImage copied = backdrop(1);
    paintView(copied, whole, {left, right}, false);
    EXPECT_LE(largestDifference(copied, inPlace), 2);
    EXPECT_EQ(pictures.made(), 2);

    // An area beside the right part: the left one is copied, the right one
    // neither drawn nor forgotten.
    QImage image = backdrop(1);
    paintView(image, QRectF(0, 0, 40, 40), {left, right}, false);
    paintView(image, whole, {left, right}, false);
    EXPECT_EQ(pictures.made(), 2);
    EXPECT_EQ(draws, 2);

    paintView(image, whole, {left}, false);
    paintView(image, whole, {left, right}, false);
    EXPECT_EQ(pictures.made(), 3) << "the right part was drawn again";

    paintView(image, whole, {left, right}, true);
    EXPECT_EQ(draws, 5) << "both drawn in place";
    EXPECT_EQ(pictures.made(), 3);
    paintView(image, whole, {left, right}, false);
    EXPECT_EQ(pictures.made(), 5) << "no picture outlives a paint in place";
}
