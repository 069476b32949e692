// The keyframe glyphs by the pixels they leave: each mode's shape, the two
// drawing forms' fills and outlines, and the channel colours.

#include "document/PropertyAddress.h"
#include "ui/keyframes/KeyframeGlyph.h"
#include "ui/keyframes/KeyframeMarker.h"
#include "ui/theme/Theme.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

QImage rendered(int side, const std::function<void(QPainter&)>& paint)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

std::string describe(const QColor& color)
{
    return color.name(QColor::HexArgb).toStdString();
}

// A big glyph so that the shape can be told apart from its outline: the
// square spans 4…44 around the centre (24, 24), radius 20.
constexpr int side = 48;
constexpr double glyph = 40;
const QPointF centre(24, 24);

TEST(KeyframeGlyphTest, EachModeHasItsShape)
{
    // Points as offsets from the centre in units of the half side: inside
    // (true) or outside (false) the shape.
    struct Probe {
        double dx, dy;
        bool inside;
    };
    const struct {
        InterpolationMode mode;
        std::vector<Probe> probes;
    } cases[] = {
        // A diamond: the tips are in, the square's corners out.
        {InterpolationMode::linear, {{0, -0.85, true}, {0.85, 0, true}, {-0.6, -0.6, false}, {0.6, 0.6, false}}},
        {InterpolationMode::hold, {{-0.9, -0.9, true}, {0.9, 0.9, true}, {0.9, -0.9, true}}},
        // Ease in: pointed on the left, round on the right.
        {InterpolationMode::easeIn,
         {{-0.6, -0.6, false},
          {-0.6, 0.6, false},
          {0.6, -0.6, true},
          {0.6, 0.6, true},
          {0.9, -0.9, false},
          {-0.85, 0, true}}},
        // Ease out: round on the left, pointed on the right.
        {InterpolationMode::easeOut,
         {{0.6, -0.6, false},
          {0.6, 0.6, false},
          {-0.6, -0.6, true},
          {-0.6, 0.6, true},
          {-0.9, 0.9, false},
          {0.85, 0, true}}},
        {InterpolationMode::easeInOut,
         {{0.6, -0.6, true}, {-0.6, 0.6, true}, {-0.6, -0.6, true}, {0.9, 0.9, false}, {-0.9, -0.9, false}}},
        // Two triangles on the top and bottom sides, touching at the centre.
        {InterpolationMode::bezier,
         {{-0.85, -0.9, true},
          {0.85, 0.9, true},
          {0, -0.5, true},
          {-0.85, 0, false},
          {0.85, 0, false},
          {0, 0.5, true}}},
    };
    for (const auto& entry : cases) {
        const QImage image = rendered(side, [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF square(centre.x() - glyph / 2, centre.y() - glyph / 2, glyph, glyph);
            painter.fillPath(KeyframeGlyph::shape(entry.mode, square), Qt::red);
        });
        for (const Probe& probe : entry.probes) {
            const QPoint at = (centre + QPointF(probe.dx, probe.dy) * (glyph / 2)).toPoint();
            const bool filled = qAlpha(image.pixel(at)) > 200;
            const bool empty = qAlpha(image.pixel(at)) < 50;
            EXPECT_TRUE(probe.inside ? filled : empty) << rawValue(entry.mode).toStdString() << " at " << probe.dx
                                                       << ", " << probe.dy << ": alpha " << qAlpha(image.pixel(at));
        }
    }
}

TEST(KeyframeGlyphTest, TheEaseGlyphsHalfDiscRunsThroughTheSidesMiddle)
{
    // The arc of the rounded side passes the middle of that side and is a
    // true half disc: a point just inside the arc's outermost point is
    // filled, a point just beyond it is not.
    const QRectF square(4, 4, 40, 40);
    const QPainterPath trailing = KeyframeGlyph::ease(square, KeyframeGlyph::EaseSide::trailing);
    const QPainterPath leading = KeyframeGlyph::ease(square, KeyframeGlyph::EaseSide::leading);
    EXPECT_TRUE(trailing.contains(QPointF(43.5, 24)));
    EXPECT_FALSE(trailing.contains(QPointF(44.5, 24)));
    EXPECT_TRUE(leading.contains(QPointF(4.5, 24)));
    EXPECT_FALSE(leading.contains(QPointF(3.5, 24)));
    // 45° on the arc: radius 20 from the centre.
    EXPECT_TRUE(trailing.contains(QPointF(24 + 13.9, 24 - 13.9)));
    EXPECT_FALSE(trailing.contains(QPointF(24 + 14.4, 24 - 14.4)));
    EXPECT_EQ(trailing.boundingRect(), square);
    EXPECT_EQ(leading.boundingRect(), square);
}

TEST(KeyframeGlyphTest, DrawFillsWithTheColourOrWhiteAndOutlinesInBlackOrTheColour)
{
    // Size 7 at (10, 10): the square runs from 6.5 to 13.5, so the outline
    // of a hold glyph covers the pixel rows and columns 6 and 13 exactly.
    const QColor colour = QMTheme::Palette::Channel::position();
    const QImage unselected = rendered(20, [&](QPainter& painter) {
        KeyframeGlyph::draw(painter, InterpolationMode::hold, QPointF(10, 10), 7, colour, false);
    });
    const QImage selected = rendered(20, [&](QPainter& painter) {
        KeyframeGlyph::draw(painter, InterpolationMode::hold, QPointF(10, 10), 7, colour, true);
    });
    // The outline's inner half lies over the fill: 60 % black over the
    // colour at half coverage leaves 80 % opacity and a quarter of the colour.
    const QColor blackEdge(colour.red() / 4, colour.green() / 4, colour.blue() / 4, 204);
    EXPECT_TRUE(near(unselected.pixelColor(10, 10), colour)) << describe(unselected.pixelColor(10, 10));
    EXPECT_TRUE(near(unselected.pixelColor(10, 6), blackEdge)) << describe(unselected.pixelColor(10, 6));
    EXPECT_TRUE(near(unselected.pixelColor(13, 10), blackEdge)) << describe(unselected.pixelColor(13, 10));
    EXPECT_EQ(unselected.pixelColor(10, 5).alpha(), 0);
    EXPECT_EQ(unselected.pixelColor(14, 10).alpha(), 0);
    EXPECT_TRUE(near(selected.pixelColor(10, 10), Qt::white)) << describe(selected.pixelColor(10, 10));
    EXPECT_TRUE(near(selected.pixelColor(10, 6), colour)) << describe(selected.pixelColor(10, 6));
    EXPECT_TRUE(near(selected.pixelColor(6, 10), colour)) << describe(selected.pixelColor(6, 10));
}

TEST(KeyframeGlyphTest, AMarkersOutlineIsItsColourAndOnlyItsInsideShowsSelectionAndFilling)
{
    const QColor colour = QMTheme::Palette::accent();
    const struct {
        bool isSelected;
        bool isFilled;
        QColor inside;
    } cases[] = {
        {false, true, colour},
        {false, false, Qt::transparent},
        {true, true, Qt::white},
        // Selection wins over a hollow marker.
        {true, false, Qt::white},
    };
    for (const auto& entry : cases) {
        const KeyframeMarker::Look look{InterpolationMode::hold, colour, 7, entry.isSelected, entry.isFilled};
        const QImage image = rendered(20, [&](QPainter& painter) { KeyframeMarker::paint(painter, look, {10, 10}); });
        const QColor inside = image.pixelColor(10, 10);
        EXPECT_TRUE(entry.inside.alpha() == 0 ? inside.alpha() == 0 : near(inside, entry.inside))
            << entry.isSelected << entry.isFilled << " inside " << describe(inside);
        EXPECT_TRUE(near(image.pixelColor(10, 6), colour)) << describe(image.pixelColor(10, 6));
        EXPECT_TRUE(near(image.pixelColor(6, 12), colour)) << describe(image.pixelColor(6, 12));
        EXPECT_EQ(image.pixelColor(10, 5).alpha(), 0);
    }

    // The widget paints the same look centred in its frame, the theme's
    // keyframe colour by default.
    KeyframeMarker marker(InterpolationMode::hold);
    EXPECT_EQ(marker.look().color, QMTheme::Palette::keyframe());
    EXPECT_EQ(marker.sizeHint(), QSize(8, 8));
    marker.setLook({InterpolationMode::hold, colour, 7, false, false});
    marker.resize(20, 20);
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    marker.render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
    EXPECT_TRUE(near(image.pixelColor(10, 6), colour)) << describe(image.pixelColor(10, 6));
}

TEST(KeyframeGlyphTest, ChannelColoursFollowTheAddressAndOnlyYChangesThem)
{
    namespace Channel = QMTheme::Palette::Channel;
    const QUuid layer = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    using C = LayerTransform::Channel;
    const struct {
        PropertyAddress address;
        QColor xOrScalar;
        QColor y;
    } cases[] = {
        {PropertyAddress::transform(layer, C::position), Channel::position(), Channel::positionY()},
        {PropertyAddress::transform(layer, C::scale), Channel::scale(), Channel::scaleY()},
        {PropertyAddress::transform(layer, C::rotation), Channel::rotation(), Channel::rotation()},
        {PropertyAddress::transform(layer, C::anchorPoint), Channel::anchor(), Channel::anchorY()},
        {PropertyAddress::transform(layer, C::opacity), Channel::opacity(), Channel::opacity()},
        {PropertyAddress::transform(layer, C::skew), Channel::skew(), Channel::skew()},
        {PropertyAddress::crop(layer, LayerCrop::Edge::bottom), Channel::opacity(), Channel::opacity()},
        {PropertyAddress::maskPath(layer, other), Channel::effect(), Channel::effect()},
        {PropertyAddress::maskFeather(layer, other), Channel::effect(), Channel::effect()},
        {PropertyAddress::textReveal(layer), Channel::skew(), Channel::skew()},
        {PropertyAddress::audioVolume(layer), Channel::audio(), Channel::audio()},
        {PropertyAddress::audioPan(layer), Channel::audio(), Channel::audio()},
        {PropertyAddress::effectParameter(layer, other, QStringLiteral("center")), Channel::effect(),
         Channel::effect()},
    };
    for (const auto& entry : cases) {
        const std::string key = entry.address.key().toStdString();
        EXPECT_EQ(KeyframeGlyph::color(entry.address), entry.xOrScalar) << key;
        EXPECT_EQ(KeyframeGlyph::color(entry.address, GraphComponent::x), entry.xOrScalar) << key;
        EXPECT_EQ(KeyframeGlyph::color(entry.address, GraphComponent::y), entry.y) << key;
    }
}

} // namespace
