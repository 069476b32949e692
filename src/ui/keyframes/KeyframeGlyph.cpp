#include "ui/keyframes/KeyframeGlyph.h"

#include "document/PropertyAddress.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPen>

namespace KeyframeGlyph {

QPainterPath diamond(const QRectF& rect)
{
    const QPointF centre = rect.center();
    QPainterPath path;
    path.moveTo(centre.x(), rect.top());
    path.lineTo(rect.right(), centre.y());
    path.lineTo(centre.x(), rect.bottom());
    path.lineTo(rect.left(), centre.y());
    path.closeSubpath();
    return path;
}

QPainterPath hourglass(const QRectF& rect)
{
    const QPointF centre = rect.center();
    QPainterPath path;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(centre);
    path.closeSubpath();
    path.moveTo(rect.bottomLeft());
    path.lineTo(rect.bottomRight());
    path.lineTo(centre);
    path.closeSubpath();
    return path;
}

QPainterPath ease(const QRectF& rect, EaseSide roundedSide)
{
    // Angles as QPainterPath counts them: degrees anticlockwise on the
    // screen from three o'clock, so a negative sweep turns clockwise.
    const QPointF centre = rect.center();
    const double r = rect.height() / 2;
    const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QPainterPath path;
    if (roundedSide == EaseSide::trailing) {
        // From the left point up to the top, then round the right side down
        // to the bottom.
        path.moveTo(rect.left(), centre.y());
        path.lineTo(centre.x(), rect.top());
        path.arcTo(circle, 90, -180);
    } else {
        // From the right point down to the bottom, then round the left side
        // up to the top.
        path.moveTo(rect.right(), centre.y());
        path.lineTo(centre.x(), rect.bottom());
        path.arcTo(circle, 270, -180);
    }
    path.closeSubpath();
    return path;
}

namespace {

QPainterPath modeShape(InterpolationMode mode, const QRectF& rect)
{
    switch (mode) {
    case InterpolationMode::linear:
        return diamond(rect);
    case InterpolationMode::hold: {
        QPainterPath path;
        path.addRect(rect);
        return path;
    }
    case InterpolationMode::easeIn:
        return ease(rect, EaseSide::trailing);
    case InterpolationMode::easeOut:
        return ease(rect, EaseSide::leading);
    case InterpolationMode::easeInOut: {
        QPainterPath path;
        path.addEllipse(rect);
        return path;
    }
    case InterpolationMode::bezier:
        return hourglass(rect);
    }
    return diamond(rect);
}

} // namespace

QPainterPath shape(InterpolationMode mode, const QRectF& rect)
{
    // Filled as non-zero winding, though no shape overlaps itself.
    QPainterPath path = modeShape(mode, rect);
    path.setFillRule(Qt::WindingFill);
    return path;
}

const QColor& color(const PropertyAddress& address, GraphComponent component)
{
    namespace Channel = QMTheme::Palette::Channel;
    const bool isY = component == GraphComponent::y;
    switch (address.kind()) {
    case PropertyAddress::Kind::transform:
        switch (*address.channel()) {
        case LayerTransform::Channel::position:
            return isY ? Channel::positionY() : Channel::position();
        case LayerTransform::Channel::scale:
            return isY ? Channel::scaleY() : Channel::scale();
        case LayerTransform::Channel::rotation:
            return Channel::rotation();
        case LayerTransform::Channel::anchorPoint:
            return isY ? Channel::anchorY() : Channel::anchor();
        case LayerTransform::Channel::opacity:
            return Channel::opacity();
        case LayerTransform::Channel::skew:
            return Channel::skew();
        }
        break;
    case PropertyAddress::Kind::crop:
        return Channel::opacity();
    case PropertyAddress::Kind::textReveal:
        return Channel::skew();
    case PropertyAddress::Kind::audioVolume:
    case PropertyAddress::Kind::audioPan:
        return Channel::audio();
    case PropertyAddress::Kind::maskPath:
    case PropertyAddress::Kind::maskFeather:
    case PropertyAddress::Kind::effectParameter:
        return Channel::effect();
    }
    return Channel::effect();
}

QPen outlinePen(const QColor& color)
{
    QPen pen(color, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

void draw(QPainter& painter, InterpolationMode mode, const QPointF& centre, double side, const QColor& color,
          bool isSelected)
{
    const QRectF square(centre.x() - side / 2, centre.y() - side / 2, side, side);
    const QPainterPath path = shape(mode, square);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, isSelected ? QMTheme::Palette::keyframeSelected() : color);
    painter.strokePath(path, outlinePen(isSelected ? color : QMTheme::Palette::keyframeOutline()));
    painter.restore();
}

} // namespace KeyframeGlyph
