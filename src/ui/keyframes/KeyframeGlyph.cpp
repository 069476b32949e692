/*
 * Maps a property address, and for paired channels its component, to a palette colour. The shorter
 * overload delegates with the scalar component, which counts as "not Y" and so gives the X colour.
 * Several kinds share a colour: volume with pan, and mask properties with effect parameters.
 */
#include "ui/keyframes/KeyframeGlyph.h"

#include "ui/theme/Theme.h"

namespace KeyframeGlyph {

const QColor& color(const PropertyAddress& address)
{
    return color(address, GraphComponent::scalar);
}

const QColor& color(const PropertyAddress& address, GraphComponent component)
{
    namespace Channel = QMTheme::Palette::Channel;
    // Scalar and X are treated alike: scale gives `scaleY` for Y and `scale` for both others.
    const bool isY = component == GraphComponent::y;
    switch (address.kind()) {
    case PropertyAddress::Kind::transform:
        // The channel is dereferenced unchecked, which relies on the address being of the
        // transform kind.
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
        // The palette has no crop colour of its own.
        return Channel::opacity();
    case PropertyAddress::Kind::textReveal:
        // Text reveal borrows the skew colour.
        return Channel::skew();
    case PropertyAddress::Kind::audioVolume:
    case PropertyAddress::Kind::audioPan:
        return Channel::audio();
    case PropertyAddress::Kind::maskPath:
    case PropertyAddress::Kind::maskFeather:
    case PropertyAddress::Kind::effectParameter:
        return Channel::effect();
    }
    // Reached only by a value that no case above handles; it gets the effect colour.
    return Channel::effect();
}

} // namespace KeyframeGlyph
