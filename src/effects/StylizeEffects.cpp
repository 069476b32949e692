/*
 * Draws the stylize and keying effects and declares the descriptors that tie each image function
 * to its parameters. An image function takes its values through the shared readers, runs its
 * filters and returns the input when they give nothing; several also return it early when a
 * setting is too small to show. A slider marked as scaling with resolution must be read through
 * scaledDouble(), and one that is not marked through doubleValue(). stylizeAndKeyingEffects()
 * hands the descriptors to the catalog.
 */
#include "effects/StylizeEffects.h"

#include "effects/EffectImageSteps.h"

#include "platform/image/ColorMatrix.h"
#include "platform/image/ComicEffect.h"
#include "platform/image/Compositing.h"
#include "platform/image/Edges.h"
#include "platform/image/GaussianBlur.h"
#include "platform/image/Keying.h"
#include "platform/image/Morphology.h"
#include "platform/image/PixelKernels.h"
#include "platform/image/Pixellate.h"
#include "platform/image/Posterize.h"
#include "platform/image/SubpixelTranslate.h"

#include <algorithm>
#include <cmath>
#include <vector>

using imaging::Image;

namespace EffectCatalog {

namespace {

// Defaults, shared by each parameter's descriptor and its image function.
constexpr double minimaxRadius = 4;
constexpr bool minimaxMaximum = true;
constexpr double shadowOpacity = 0.65;
constexpr double shadowDistance = 12;
// In degrees, counter-clockwise from +x with y upwards, so -135 throws the shadow down and to the
// left.
constexpr double shadowDirection = -135;
constexpr double shadowSoftness = 8;
constexpr QMColor shadowColor(0, 0, 0, 1);
constexpr double cartoonAmount = 1;
constexpr double mosaicBlockSize = 12;
constexpr double edgesIntensity = 1;
constexpr bool edgesInvert = false;
constexpr double posterizeLevels = 6;
constexpr double glowRadius = 20;
constexpr double glowIntensity = 0.6;
constexpr bool glowSpread = true;
constexpr QMColor chromaKeyColor(0.1, 0.8, 0.2, 1);
constexpr double chromaThreshold = 0.3;
constexpr double chromaSoftness = 0.1;
constexpr bool chromaInvert = false;
constexpr double lumaThreshold = 0.5;
constexpr double lumaSoftness = 0.1;
constexpr bool lumaKeyOutDarker = true;
// The keys' ramps never shrink to a hard edge.
constexpr double minimumKeySoftness = 0.001;

// Used for display names as well as identifiers. Each byte is read as one Latin-1 character, so
// the literals passed in should be plain ASCII.
QString id(const char* text)
{
    return QString::fromLatin1(text);
}

// Crops take whole pixels: a reach is rounded outwards.
int wholePixels(double reach)
{
    constexpr double largest = 1 << 20;
    // The cap is applied before the conversion to int. NaN fails the comparison and gives 0.
    return reach > 0 ? int(std::ceil(std::min(reach, largest))) : 0;
}

// The image with its alpha multiplied by `factor`, its straight colour kept.
Image applyOpacity(const Image& image, double factor)
{
    imaging::ColorMatrix matrix;
    // The four weights apply to red, green, blue and alpha in turn, so the new alpha is the old
    // one times the factor.
    matrix.alpha = {0, 0, 0, factor};
    return imaging::colorMatrix(image, matrix);
}

// The glow of a stored bitmap: its blur (spilling out by three radii with
// `spread`, else within its extent with its edges repeated) faded to
// `intensity` and added onto it. The empty image when memory ran out.
Image fusedGlow(const Image& input, double radius, double intensity, bool spread)
{
    imaging::ColorMatrix fade;
    fade.alpha = {0, 0, 0, intensity};
    const imaging::ColorRowFunction faded = imaging::colorMatrixFunction(fade);
    // This and the other empty results send drawGlow() on to its separate blur, fade and addition.
    if (!faded)
        return {};
    const QRect extent = input.extent();
    // A radius of 20 with spread widens the region by 60 pixels on each side.
    const QRect region = spread ? Image::outset(extent, wholePixels(3 * radius)) : extent;
    const imaging::RowReader under(input, region);
    if (under.isNull())
        return {};
    imaging::BlurSteps steps;
    const QRect& inside = under.inside();
    // Receives `count` blurred pixels of row y, starting at column x, and overwrites them with the
    // finished glow. The captures are references to locals, so the blur has to be done with this
    // function before fusedGlow() returns.
    steps.after = [&](int y, int x, imaging::Pixel* pixels, int count) {
        // A scratch row for each thread: its storage is reused between calls, and calls on
        // different threads do not write into each other's halo.
        thread_local std::vector<imaging::Pixel> halo;
        halo.resize(size_t(count));
        faded(pixels, halo.data(), count);
        // Beside the input the halo alone shows; over it the two add up.
        const bool rowInside = y >= inside.top() && y <= inside.bottom();
        // Splits the run into a part left of the input, a part over it and a part right of it.
        // With x = 0, count = 100 and the input on columns 20 to 59, `from` is 20 and `to` is 60:
        // 20 halo pixels, 40 added ones, then 40 halo pixels. On a row outside the input both are
        // x + count, and the first copy takes the whole run.
        const int from = rowInside ? std::clamp(inside.left(), x, x + count) : x + count;
        // QRect::right() is the last column itself, hence the + 1. Using `from` as the lower bound
        // keeps the middle part from having a negative length when the input ends left of the run.
        const int to = rowInside ? std::clamp(inside.right() + 1, from, x + count) : x + count;
        std::copy(halo.begin(), halo.begin() + (from - x), pixels);
        // The test keeps pixelsAt() from being asked for a column or row where the input has no
        // pixels.
        if (from < to)
            imaging::additionRow(halo.data() + (from - x), under.pixelsAt(from, y), pixels + (from - x), to - from);
        std::copy(halo.begin() + (to - x), halo.begin() + count, pixels + (to - x));
    };
    // Without spread the clamped input supplies the repeated edge pixels, while `region` still
    // confines the result to the original extent.
    return imaging::gaussianBlur(spread ? input : input.clampedToExtent(), radius, region, steps);
}

Image drawMinimax(const Image& input, const EffectValues& values, const EffectRenderContext& context)
{
    const double r = scaledDouble(values, id("radius"), minimaxRadius, context);
    // Negated so that a NaN radius also returns the input.
    if (!(r > 0.01) || input.isEmpty())
        return input;
    const auto operation = boolValue(values, id("maximum"), minimaxMaximum) ? imaging::MorphologyOperation::Maximum
                                                                            : imaging::MorphologyOperation::Minimum;
    // The window is a square of twice the radius: the default 4 at render scale 1 gives 8 by 8
    // pixels. The lower limit matters for radii below 0.5, whose window would be narrower than a
    // pixel.
    const double side = std::max(1.0, 2 * r);
    // Clamping lets a window at the border read repeated edge pixels instead of the emptiness
    // outside, which a minimum would draw into the picture. The region is the unclamped extent, so
    // the size stays the same.
    return orInput(imaging::morphologyRectangle(input.clampedToExtent(), operation, side, side, input.extent()),
                   input);
}

// Makes a one-colour silhouette of the input, blurs it, shifts it and lays the input over it. Each
// stage has a substitute, so a failed blur costs the softness and not the whole effect.
Image drawDropShadow(const Image& input, const EffectValues& values, const EffectRenderContext& context)
{
    const double o = doubleValue(values, id("opacity"), shadowOpacity);
    if (!(o > 0.001) || input.isEmpty())
        return input;
    const double d = scaledDouble(values, id("distance"), shadowDistance, context);
    const double theta = radians(doubleValue(values, id("direction"), shadowDirection));
    const double s = scaledDouble(values, id("softness"), shadowSoftness, context);
    const QMColor c = colorValue(values, id("color"), shadowColor);
    const QRect extent = input.extent();
    // y grows upwards and the angle turns counter-clockwise from +x.
    const double dx = std::cos(theta) * d;
    const double dy = std::sin(theta) * d;

    // The layer's silhouette in the shadow colour: every channel the
    // input's alpha times the colour component times the opacity.
    imaging::ColorMatrix silhouette;
    // The colour rows carry the opacity as well as the alpha row: a component of 0.5 at opacity
    // 0.6 gives a weight of 0.3.
    silhouette.red = {0, 0, 0, c.red * o};
    silhouette.green = {0, 0, 0, c.green * o};
    silhouette.blue = {0, 0, 0, c.blue * o};
    silhouette.alpha = {0, 0, 0, o};
    // Every pixel of the silhouette follows from the input's alpha alone
    // (the matrix weighs nothing else), so a table of 256 makes it.
    const imaging::ColorRowFunction makeSilhouette = imaging::alphaTable(imaging::colorMatrixFunction(silhouette));
    Image shadow;
    if (s > 0.01) {
        // The silhouette is made as the blur reads the input; a black one
        // has no colour to blur.
        imaging::BlurSteps steps;
        steps.before = makeSilhouette;
        // The colour test alone is not enough: without the silhouette function the blur would read
        // the input's own colours, and those cannot be left out.
        steps.alphaOnly = makeSilhouette && c.red == 0 && c.green == 0 && c.blue == 0;
        // The default softness of 8 widens the region by 24 pixels on each side at render scale 1.
        // An infinite extent is used as it is.
        const QRect reach = input.isInfinite() ? extent : Image::outset(extent, wholePixels(3 * s));
        shadow = imaging::gaussianBlur(input, s, reach, steps);
    }
    // Taken both when the softness is too small to blur and when the blur gave nothing. The shadow
    // is then the sharp silhouette, or the input itself if there is no silhouette function.
    if (shadow.isEmpty())
        shadow = makeSilhouette ? imaging::applyColorFunction(input, makeSilhouette) : input;
    // With the default distance of 12 and direction of -135 degrees both offsets are about -8.49.
    // The shift comes after the blur, so the blur's region can be worked out from the input's
    // extent alone.
    if (std::abs(dx) > 0.01 || std::abs(dy) > 0.01)
        shadow = imaging::translatedBy(shadow, dx, dy);
    return orInput(imaging::sourceOverCompositing(input, shadow), input);
}

Image drawCartoon(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    const double a = doubleValue(values, id("amount"), cartoonAmount);
    if (!(a > 0.001))
        return input;
    const Image comic = imaging::comicEffect(input);
    if (comic.isEmpty())
        return input;
    // From 0.999 up the comic picture is returned as it is and the dissolve is saved. An amount of
    // 0.4 goes on to a dissolve at time 0.6.
    if (!(a < 0.999))
        return comic;
    // Time 1 − a of the dissolve towards the input weighs the comic
    // picture by a.
    return orInput(imaging::dissolveTransition(comic, input, 1 - a), input);
}

Image drawMosaic(const Image& input, const EffectValues& values, const EffectRenderContext& context)
{
    const double b = scaledDouble(values, id("scale"), mosaicBlockSize, context);
    // The test is on the scaled size: a block of 2 at render scale 0.5 comes to 1 output pixel,
    // which would change nothing, so the input is returned.
    if (!(b > 1.01) || input.isEmpty())
        return input;
    const QRect e = input.extent();
    // Dividing by 2.0 keeps the half pixel of an odd size: a width of 101 puts the centre 50.5
    // from the left edge.
    const QPointF centre(e.x() + e.width() / 2.0, e.y() + e.height() / 2.0);
    return orInput(imaging::pixellate(input, b, centre, e), input);
}

Image drawFindEdges(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    const double i = doubleValue(values, id("intensity"), edgesIntensity);
    if (!(i > 0.001) || input.isEmpty())
        return input;
    const Image found = imaging::edges(input, i, input.extent());
    if (found.isEmpty())
        return input;
    // The fallback here is `found`, not the input, so a failed inversion still shows the edges.
    return boolValue(values, id("invert"), edgesInvert) ? orInput(imaging::colorInvert(found), found) : found;
}

Image drawPosterize(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    // No threshold: a fresh instance posterizes at once.
    return orInput(imaging::colorPosterize(input, doubleValue(values, id("levels"), posterizeLevels)), input);
}

// Takes one of two routes through the same steps. A stored bitmap goes to fusedGlow(); another
// kind of image, or a bitmap for which that returned nothing, is blurred, faded and added in
// separate passes.
Image drawGlow(const Image& input, const EffectValues& values, const EffectRenderContext& context)
{
    const double r = scaledDouble(values, id("radius"), glowRadius, context);
    const double i = doubleValue(values, id("intensity"), glowIntensity);
    // Both conditions stand inside one negation, so NaN in either value returns the input.
    if (!(r > 0.01 && i > 0.001))
        return input;
    const bool spread = boolValue(values, id("spread"), glowSpread);
    if (input.kind() == Image::Kind::Bitmap) {
        // The halo is faded and added onto the input as each row of the
        // blur is done: one pass over the picture instead of three.
        const Image glowing = fusedGlow(input, r, std::min(i, 1.0), spread);
        if (!glowing.isEmpty())
            return glowing;
    }
    // The reach of three radii matches the region that fusedGlow() uses, so both routes spill
    // equally far.
    const Image blurred =
        applyBlur([r](const Image& in, const QRect& region) { return imaging::gaussianBlur(in, r, region); }, input,
                  spread, 3 * r);
    const Image halo = applyOpacity(blurred, std::min(i, 1.0));
    const Image added = imaging::additionCompositing(halo, input);
    if (added.isEmpty())
        return input;
    // Cuts the sum to the rectangle the blur covered, which with spread includes the halo around
    // the input.
    return orInput(added.cropped(blurred.extent()), input);
}

Image drawChromaKey(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    const QMColor k = colorValue(values, id("keyColor"), chromaKeyColor);
    const double t = doubleValue(values, id("threshold"), chromaThreshold);
    // A stored softness of 0 becomes 0.001. With the floor as the first argument, std::max also
    // returns it for NaN, because the comparison is then false.
    const double s = std::max(minimumKeySoftness, doubleValue(values, id("softness"), chromaSoftness));
    const bool invert = boolValue(values, id("invert"), chromaInvert);
    // Only the three colour components are passed on; the alpha of the stored key colour has no
    // effect.
    return orInput(imaging::chromaKey(input, {k.red, k.green, k.blue}, t, s, invert), input);
}

Image drawLumaKey(const Image& input, const EffectValues& values, const EffectRenderContext&)
{
    const double t = doubleValue(values, id("threshold"), lumaThreshold);
    const double s = std::max(minimumKeySoftness, doubleValue(values, id("softness"), lumaSoftness));
    const bool darker = boolValue(values, id("keyOutDarker"), lumaKeyOutDarker);
    return orInput(imaging::lumaKey(input, t, s, darker), input);
}

using Parameter = EffectParameterDescriptor;

} // namespace

const EffectDescriptor& minimax()
{
    // Built on the first call and shared from then on, as are the descriptors below, so the
    // returned reference stays usable. The final `true` marks the radius as a composition
    // distance, matching the scaledDouble() call in drawMinimax().
    static const EffectDescriptor effect(id("stylize.minimax"), id("Minimax"), EffectCategory::stylize,
                                         {Parameter::slider(id("radius"), id("Radius"), minimaxRadius, 0, 50, true),
                                          Parameter::toggle(id("maximum"), id("Maximum"), minimaxMaximum)},
                                         drawMinimax);
    return effect;
}

const EffectDescriptor& dropShadow()
{
    // Distance and softness are lengths and scale with resolution; opacity, direction and colour
    // look the same at any scale.
    static const EffectDescriptor effect(
        id("stylize.dropShadow"), id("Drop Shadow"), EffectCategory::stylize,
        {Parameter::slider(id("opacity"), id("Opacity"), shadowOpacity, 0, 1),
         Parameter::slider(id("distance"), id("Distance"), shadowDistance, 0, 200, true),
         Parameter::angle(id("direction"), id("Direction"), shadowDirection),
         Parameter::slider(id("softness"), id("Softness"), shadowSoftness, 0, 100, true),
         Parameter::color(id("color"), id("Color"), shadowColor)},
        drawDropShadow);
    return effect;
}

const EffectDescriptor& cartoon()
{
    static const EffectDescriptor effect(id("stylize.cartoon"), id("Cartoon"), EffectCategory::stylize,
                                         {Parameter::slider(id("amount"), id("Amount"), cartoonAmount, 0, 1)},
                                         drawCartoon);
    return effect;
}

const EffectDescriptor& mosaic()
{
    // The identifier is "scale" although the label reads "Block Size". Presets and stored
    // instances go by the identifier, so the label can change without touching them.
    static const EffectDescriptor effect(
        id("stylize.mosaic"), id("Mosaic"), EffectCategory::stylize,
        {Parameter::slider(id("scale"), id("Block Size"), mosaicBlockSize, 1, 100, true)}, drawMosaic);
    return effect;
}

const EffectDescriptor& findEdges()
{
    static const EffectDescriptor effect(id("stylize.findEdges"), id("Find Edges"), EffectCategory::stylize,
                                         {Parameter::slider(id("intensity"), id("Intensity"), edgesIntensity, 0, 10),
                                          Parameter::toggle(id("invert"), id("Invert"), edgesInvert)},
                                         drawFindEdges);
    return effect;
}

const EffectDescriptor& posterize()
{
    static const EffectDescriptor effect(id("stylize.posterize"), id("Posterize"), EffectCategory::stylize,
                                         {Parameter::slider(id("levels"), id("Levels"), posterizeLevels, 2, 30)},
                                         drawPosterize);
    return effect;
}

const EffectDescriptor& glow()
{
    // Its own "spread", on by default, unlike the blurs' shared one.
    static const EffectDescriptor effect(id("stylize.glow"), id("Glow"), EffectCategory::stylize,
                                         {Parameter::slider(id("radius"), id("Radius"), glowRadius, 0, 100, true),
                                          Parameter::slider(id("intensity"), id("Intensity"), glowIntensity, 0, 2),
                                          Parameter::toggle(id("spread"), id("Spread Outside Box"), glowSpread)},
                                         drawGlow);
    return effect;
}

const EffectDescriptor& chromaKey()
{
    // "Similarity" is only the label of "threshold", the identifier that drawChromaKey() reads.
    static const EffectDescriptor effect(id("key.chroma"), id("Chroma Key"), EffectCategory::keying,
                                         {Parameter::color(id("keyColor"), id("Key Color"), chromaKeyColor),
                                          Parameter::slider(id("threshold"), id("Similarity"), chromaThreshold, 0, 1),
                                          Parameter::slider(id("softness"), id("Softness"), chromaSoftness, 0, 1),
                                          Parameter::toggle(id("invert"), id("Invert Matte"), chromaInvert)},
                                         drawChromaKey);
    return effect;
}

const EffectDescriptor& lumaKey()
{
    static const EffectDescriptor effect(
        id("key.luma"), id("Luma Key"), EffectCategory::keying,
        {Parameter::slider(id("threshold"), id("Threshold"), lumaThreshold, 0, 1),
         Parameter::slider(id("softness"), id("Softness"), lumaSoftness, 0, 1),
         Parameter::toggle(id("keyOutDarker"), id("Key Out Darker"), lumaKeyOutDarker)},
        drawLumaKey);
    return effect;
}

std::vector<EffectDescriptor> stylizeAndKeyingEffects()
{
    // The list holds copies, so the catalog can move them and attach presets without altering the
    // descriptors above. Their order here is their order in the catalog, and a new effect has to
    // be added to be found there. None of them sets a reach, so EffectStack::reach() gives no
    // figure for a list in which one of them is enabled.
    return {minimax(), dropShadow(), cartoon(), mosaic(), findEdges(), posterize(), glow(), chromaKey(), lumaKey()};
}

} // namespace EffectCatalog
