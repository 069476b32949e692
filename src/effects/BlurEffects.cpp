// The blur and sharpen effects of the catalog.

#include "effects/EffectCatalog.h"
#include "effects/EffectImageSteps.h"

#include "platform/image/GaussianBlur.h"
#include "platform/image/MotionBlur.h"
#include "platform/image/SharpenLuminance.h"

#include <algorithm>
#include <cmath>

using imaging::Image;

namespace EffectCatalog {

namespace {

// Each default is given both to the parameter's descriptor and to the functions that read the
// value, so changing it here keeps the control, the drawing and the reach in step.
constexpr double gaussianRadius = 12;
constexpr double directionalLength = 20;
constexpr double directionalAngle = 0;
constexpr double sharpenAmount = 0.4;

Image drawGaussianBlur(const Image& input, const EffectValues& values, const EffectRenderContext& context)
{
    const double r = scaledDouble(values, QStringLiteral("radius"), gaussianRadius, context);
    // Written as a negated comparison so that a NaN radius also returns the input untouched; `r <=
    // 0.01` would let it through.
    if (!(r > 0.01))
        return input;
    // The blur reaches three standard deviations beyond the picture.
    return applyBlur([r](const Image& in, const QRect& region) { return imaging::gaussianBlur(in, r, region); }, input,
                     boolValue(values, QStringLiteral("spread"), false), 3 * r);
}

double gaussianReach(const EffectValues& values, const EffectRenderContext& context)
{
    // Reads the radius with the same key, default and scaling as the drawing function, and uses
    // the same threshold, so an effect that draws nothing new reports no reach.
    const double r = scaledDouble(values, QStringLiteral("radius"), gaussianRadius, context);
    if (!(r > 0.01))
        return 0;
    // The radius is capped at the blur's maximum before its support is asked for, so a larger
    // setting does not enlarge the reach further. One more pixel is added as a margin.
    return imaging::gaussianBlurSupport(std::min(r, imaging::maximumBlurRadius)) + 1;
}

double directionalReach(const EffectValues& values, const EffectRenderContext& context)
{
    const double r = scaledDouble(values, QStringLiteral("radius"), directionalLength, context);
    if (!(r > 0))
        return 0;
    // Rounds the capped length up to whole pixels and adds two as a margin: a scaled length of
    // 20.4, if below the cap, gives 21 + 2 = 23.
    return std::ceil(std::min(r, imaging::maximumMotionBlurRadius)) + 2;
}

Image drawDirectionalBlur(const Image& input, const EffectValues& values, const EffectRenderContext& context)
{
    const double r = scaledDouble(values, QStringLiteral("radius"), directionalLength, context);
    if (!(r > 0.01))
        return input;
    // The angle parameter is converted to radians once, outside the lambda. Unlike the length, it
    // is not scaled by the context, since a direction does not depend on the size of the picture.
    const double angle = radians(doubleValue(values, QStringLiteral("angle"), directionalAngle));
    return applyBlur(
        [r, angle](const Image& in, const QRect& region) { return imaging::motionBlur(in, r, angle, region); }, input,
        boolValue(values, QStringLiteral("spread"), false), r);
}

// The context is left unnamed because the amount is a strength, not a distance, and needs no
// scaling.
Image drawSharpen(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    const double amount = doubleValue(values, QStringLiteral("amount"), sharpenAmount);
    if (!(amount > 0.001))
        return input;
    const Image output = imaging::sharpenLuminance(input, amount);
    // An empty result from the sharpening step is replaced by the input, so the layer keeps its
    // picture instead of vanishing.
    return output.isEmpty() ? input : output;
}

} // namespace

// Both blurs list this one descriptor. Its identifier and its default of false must agree with the
// boolValue calls in their drawing functions.
const EffectParameterDescriptor& spreadParameter()
{
    static const EffectParameterDescriptor parameter =
        EffectParameterDescriptor::toggle(QStringLiteral("spread"), QStringLiteral("Spread Outside Box"), false);
    return parameter;
}

const EffectDescriptor& gaussianBlur()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The drawing function and the reach travel together in the descriptor; a change
    // to how far the blur spreads has to be made in both.
    static const EffectDescriptor effect =
        EffectDescriptor(QStringLiteral("blur.gaussian"), QStringLiteral("Gaussian Blur"), EffectCategory::blur,
                         {EffectParameterDescriptor::slider(QStringLiteral("radius"), QStringLiteral("Radius"),
                                                            gaussianRadius, 0, 200, true),
                          spreadParameter()},
                         drawGaussianBlur)
            .withReach(gaussianReach);
    return effect;
}

const EffectDescriptor& directionalBlur()
{
    // The control is labelled Length, but its identifier is `radius`, and that is the key the
    // drawing and reach functions look up. Renaming the label is harmless to them; renaming the
    // identifier would leave them without the user's value.
    static const EffectDescriptor effect =
        EffectDescriptor(
            QStringLiteral("blur.directional"), QStringLiteral("Directional Blur"), EffectCategory::blur,
            {EffectParameterDescriptor::slider(QStringLiteral("radius"), QStringLiteral("Length"), directionalLength,
                                               0, 200, true),
             EffectParameterDescriptor::angle(QStringLiteral("angle"), QStringLiteral("Direction"), directionalAngle),
             spreadParameter()},
            drawDirectionalBlur)
            .withReach(directionalReach);
    return effect;
}

const EffectDescriptor& sharpen()
{
    // Declares neither a reach nor the spread toggle, unlike the two blurs: the drawing function
    // works on the input alone and passes no margin around it.
    static const EffectDescriptor effect(
        QStringLiteral("sharpen"), QStringLiteral("Sharpen"), EffectCategory::blur,
        {EffectParameterDescriptor::slider(QStringLiteral("amount"), QStringLiteral("Amount"), sharpenAmount, 0, 2)},
        drawSharpen);
    return effect;
}

} // namespace EffectCatalog
