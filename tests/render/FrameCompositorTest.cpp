/*
 * Draws small compositions and checks the resulting pixels against hand-computed colours, blend
 * formulas written out again here, recorded checksums, or a second drawing of the same scene by a
 * slower route. A test describes its layers top first, wraps the composition in a RenderPlan that
 * carries the render scale, the nested compositions and the footage tracks, and hands that plan
 * with a time to the compositor. Simple scenes go through the draw helper, which supplies no
 * footage; the others fill in the plan themselves before composing. Colours are read back as
 * straight channels with y counted upwards, so a point in a check is the same point that the layer
 * positions use. The plan is set up from the composition as it stands, so layers have to be edited
 * before the plan is built from them.
 */
#include "render/FrameCompositor.h"

#include "CompositionFixtures.h"

#include "render/FrameDrawing.h"
#include "render/LivePreviewRenderer.h"
#include "support/EventLoop.h"
#include "support/PictureChecksum.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <cmath>
#include <functional>

using namespace fixtures;

namespace {

// The default time of 1 s lies inside the range of the plain solids, and the empty last argument
// means no source frames, so a footage layer drawn through here would be left out. The scale is
// set on the plan and shrinks the whole frame: at 0.5 a point (30, 30) of the composition is found
// at (15, 15).
imaging::Image draw(const Composition& composition, double t = 1, double scale = 1)
{
    RenderPlan plan(composition);
    plan.renderScale = scale;
    return FrameCompositor::composeFrame(plan, QMTime::fromSeconds(t), {});
}

// The straight colour at (x, y), y up, as 0…255 channels (r, g, b, a).
std::array<int, 4> colourAt(const imaging::Image& image, int x, int y)
{
    // The compositor's pixels are premultiplied, so they are divided by their alpha before they
    // are compared with plain colours: a stored (128, 0, 0, 128) comes back as (255, 0, 0, 128). A
    // fully transparent pixel comes back as four zeros.
    const QRgb p = qUnpremultiply(image.pixelAt(x, y));
    return {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
}

// Rounds to the nearest step, halves upwards for these positive values: 0.55 gives 140.25 and so
// 140, while 0.5 gives 127.5 and so 128. The colour is not multiplied by its alpha, which matches
// what colourAt returns.
std::array<int, 4> rgba(const QMColor& c)
{
    return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)), int(std::lround(c.blue * 255)),
            int(std::lround(c.alpha * 255))};
}

::testing::AssertionResult near(const std::array<int, 4>& actual, const std::array<int, 4>& expected, int tolerance)
{
    // The tolerance is inclusive and applies to each channel by itself, alpha included. The first
    // channel outside it ends the loop, but the message prints both colours whole, so a failure
    // shows how the other channels did too.
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3] << ") vs ("
                << expected[0] << ", " << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// With no layers the frame must still span the whole canvas. The background (0.2, 0.4, 0.6) should
// read as (51, 102, 153), give or take one step.
TEST(FrameCompositorTest, BackgroundAndNothingElse)
{
    const imaging::Image opaque = draw(compositionOf(QMSize(40, 30), {}, QMColor(0.2, 0.4, 0.6, 1)));
    EXPECT_EQ(opaque.extent(), QRect(0, 0, 40, 30));
    EXPECT_TRUE(near(colourAt(opaque, 20, 15), rgba(QMColor(0.2, 0.4, 0.6, 1)), 1));

    Composition clear = compositionOf(QMSize(40, 30), {});
    // The flag leaves out the background altogether, so the pixel has to be exactly the
    // transparent one, with no trace of colour and no tolerance.
    clear.isTransparent = true;
    EXPECT_EQ(draw(clear).pixelAt(20, 15), imaging::transparentPixel);
}

// Computes each expected colour with formulas kept apart from the compositor, so an error there
// cannot cancel itself out here. In them cb is the backdrop's channel and cs the source's, both
// straight and from 0 to 1.
TEST(FrameCompositorTest, BlendModesFollowTheirFormulas)
{
    using Formula = std::function<double(double cb, double cs)>;
    // The pieces join without a step: at cs = 0.5 both branches return cb, and at cb = 0.25 the
    // polynomial and the square root both give 0.5. An edit to one piece has to keep these joints.
    const auto softLight = [](double cb, double cs) {
        if (cs <= 0.5)
            return cb - (1 - 2 * cs) * cb * (1 - cb);
        const double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
        return cb + (2 * cs - 1) * (d - cb);
    };
    // Multiplies with 2·cs in the lower half and screens with 2·cs − 1 in the upper half. With cb
    // = 0.2 and cs = 0.7 this is 1 − 0.8 · 0.6 = 0.52.
    const auto hardLight = [](double cb, double cs) {
        return cs <= 0.5 ? cb * 2 * cs : 1 - (1 - cb) * (1 - (2 * cs - 1));
    };
    // Overlay is hard light with its arguments exchanged, so there the backdrop picks the branch.
    // Add is missing from the table because it is not a mix of backdrop and blended colour; it
    // gets its own check below.
    const struct {
        QMBlendMode mode;
        Formula formula;
    } modes[] = {
        {QMBlendMode::normal, [](double, double cs) { return cs; }},
        {QMBlendMode::multiply, [](double cb, double cs) { return cb * cs; }},
        {QMBlendMode::screen, [](double cb, double cs) { return cb + cs - cb * cs; }},
        {QMBlendMode::overlay, [&](double cb, double cs) { return hardLight(cs, cb); }},
        {QMBlendMode::softLight, softLight},
        {QMBlendMode::hardLight, hardLight},
        {QMBlendMode::darken, [](double cb, double cs) { return std::min(cb, cs); }},
        {QMBlendMode::lighten, [](double cb, double cs) { return std::max(cb, cs); }},
        {QMBlendMode::difference, [](double cb, double cs) { return std::abs(cb - cs); }},
    };
    // The channels are spread to reach different branches. Hard light screens red (source 0.7) and
    // multiplies green and blue (0.3 and 0.45); overlay multiplies red (backdrop 0.2) and screens
    // green and blue (0.55 and 0.9). Making the three channels alike would lose that coverage.
    const QMColor backdrop(0.2, 0.55, 0.9, 1);
    for (const double alpha : {1.0, 0.5}) {
        const QMColor source(0.7, 0.3, 0.45, alpha);
        for (const auto& m : modes) {
            Layer layer = solidLayer(source, QMSize(40, 30), QPointF(20, 15));
            layer.blendMode = m.mode;
            const imaging::Image frame = draw(compositionOf(QMSize(40, 30), {layer}, backdrop));
            // Over an opaque backdrop: (1 − as)·Cb + as·B(Cb, Cs).
            const auto mix = [&](double cb, double cs) { return (1 - alpha) * cb + alpha * m.formula(cb, cs); };
            // For multiply at alpha 0.5 the red channel is 0.5 · 0.2 + 0.5 · (0.2 · 0.7) = 0.17,
            // which is 43 of 255. The expected alpha is 1 because the backdrop is opaque.
            const QMColor expected(mix(backdrop.red, source.red), mix(backdrop.green, source.green),
                                   mix(backdrop.blue, source.blue), 1);
            // Two steps of tolerance leave room for rounding in the blend and again in the
            // conversion to 8 bits. The failure text looks the mode's name up by its numeric
            // value, so it names the right mode as long as the trait's cases are listed in the
            // enum's order.
            EXPECT_TRUE(near(colourAt(frame, 20, 15), rgba(expected), 2))
                << EnumTraits<QMBlendMode>::cases[int(m.mode)].rawValue << " at alpha " << alpha;
        }
        // Add sums the premultiplied channels.
        Layer added = solidLayer(source, QMSize(40, 30), QPointF(20, 15));
        added.blendMode = QMBlendMode::add;
        const imaging::Image sum = draw(compositionOf(QMSize(40, 30), {added}, backdrop));
        // The source adds alpha · cs and the backdrop is not weakened first. Red at alpha 0.5
        // becomes 0.2 + 0.35 = 0.55; blue would reach 0.9 + 0.225 = 1.125 and is held at 1, so the
        // clamp is covered as well.
        const auto plus = [&](double cb, double cs) { return std::min(1.0, cb + alpha * cs); };
        EXPECT_TRUE(near(colourAt(sum, 20, 15),
                         rgba(QMColor(plus(backdrop.red, source.red), plus(backdrop.green, source.green),
                                      plus(backdrop.blue, source.blue), 1)),
                         2));
    }
}

TEST(FrameCompositorTest, StackOrderSoloAndSwitches)
{
    const QMColor red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    // The top solid covers x 5 to 25 and the middle one x 15 to 35, both y 5 to 25, over a bottom
    // one that fills the frame. So x 18 lies in the overlap, x 30 in the middle solid but not the
    // top one, and (38, 2) in the bottom one alone.
    Layer top = solidLayer(red, QMSize(20, 20), QPointF(15, 15), QStringLiteral("Top"));
    Layer middle = solidLayer(green, QMSize(20, 20), QPointF(25, 15), QStringLiteral("Middle"));
    Layer bottom = solidLayer(blue, QMSize(40, 30), QPointF(20, 15), QStringLiteral("Bottom"));
    const QMColor black(0, 0, 0, 1);

    const imaging::Image all = draw(compositionOf(QMSize(40, 30), {top, middle, bottom}));
    EXPECT_TRUE(near(colourAt(all, 18, 15), rgba(red), 0));   // the top covers the middle
    EXPECT_TRUE(near(colourAt(all, 30, 15), rgba(green), 0)); // the middle covers the bottom
    EXPECT_TRUE(near(colourAt(all, 38, 2), rgba(blue), 0));

    Layer soloMiddle = middle;
    // One solo layer is enough to drop the layers that are not solo, both above and below it. At
    // (18, 15) green appears where red was, and at (38, 2) the black background is left.
    soloMiddle.isSolo = true;
    const imaging::Image solo = draw(compositionOf(QMSize(40, 30), {top, soloMiddle, bottom}));
    EXPECT_TRUE(near(colourAt(solo, 18, 15), rgba(green), 0));
    EXPECT_TRUE(near(colourAt(solo, 38, 2), rgba(black), 0));

    // A solo layer that is switched off still silences the others.
    soloMiddle.isEnabled = false;
    const imaging::Image none = draw(compositionOf(QMSize(40, 30), {top, soloMiddle, bottom}));
    for (const QPoint p : {QPoint(18, 15), QPoint(30, 15), QPoint(38, 2)})
        EXPECT_TRUE(near(colourAt(none, p.x(), p.y()), rgba(black), 0));

    // Outside its time range a layer is not drawn (the end is excluded).
    Layer late = top;
    // The second argument is a length, so the layer shows from 2 s up to 3 s. The three draws sit
    // before it, inside it and exactly on its end, where the blue layer beneath must show again.
    late.timeRange = QMTimeRange(QMTime::fromSeconds(2), QMTime::fromSeconds(1));
    const Composition timed = compositionOf(QMSize(40, 30), {late, bottom});
    EXPECT_TRUE(near(colourAt(draw(timed, 1.5), 18, 15), rgba(blue), 0));
    EXPECT_TRUE(near(colourAt(draw(timed, 2.5), 18, 15), rgba(red), 0));
    EXPECT_TRUE(near(colourAt(draw(timed, 3), 18, 15), rgba(blue), 0));
}

// Guards the shortcut over stretches of the layer list against stale results: one composition is
// edited in place and drawn again after each edit, so whatever was remembered about its layers has
// to follow the edits.
TEST(FrameCompositorTest, ALongStackDrawsWhatShowsAfterEachEdit)
{
    // Three hundred layers, most of them later in time: the frame's walk
    // passes over the parts of the list where nothing shows, and after an
    // edit looks again at the part it changed.
    const QMColor red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), black(0, 0, 0, 1);
    std::vector<Layer> layers;
    for (int i = 0; i < 300; ++i) {
        Layer layer = solidLayer(QMColor(1, 1, 1, 1), QMSize(40, 30), QPointF(20, 15));
        // Starts run from 5.0 s to 5.6 s and each of these layers lasts a second, so none shows at
        // 1 s, those left in place all show at 5.65 s, and the last one is gone by 6.6 s.
        layer.timeRange = QMTimeRange(QMTime::fromSeconds(5 + (i % 7) * 0.1), QMTime::fromSeconds(1));
        layers.push_back(layer);
    }
    // The two layers that show at 1 s stand far apart in the list, at places 10 and 200, and cover
    // separate columns: red x 0 to 10, green x 30 to 40. Between them nothing shows, so the middle
    // of the frame is black.
    layers[10] = solidLayer(red, QMSize(10, 30), QPointF(5, 15));
    layers[200] = solidLayer(green, QMSize(10, 30), QPointF(35, 15));
    Composition composition = compositionOf(QMSize(40, 30), layers);
    const QUuid hidden = composition.layers[130].id;
    const QUuid right = composition.layers[200].id;
    // Samples the middle of the left, centre and right columns with no tolerance. Joining the
    // three results with && reduces them to a plain bool, so a failure does not say which column
    // was wrong.
    const auto shows = [](const imaging::Image& frame, const std::array<int, 4>& left,
                          const std::array<int, 4>& middle, const std::array<int, 4>& rightSide) {
        return near(colourAt(frame, 5, 15), left, 0) && near(colourAt(frame, 20, 15), middle, 0)
            && near(colourAt(frame, 35, 15), rightSide, 0);
    };
    EXPECT_TRUE(shows(draw(composition), rgba(red), rgba(black), rgba(green)));

    // A layer of a part where nothing showed is moved to the frame's time.
    composition.update(hidden, [&](Layer& l) {
        // The lambda replaces the whole layer, time range included, so the old id is put back
        // afterwards. Without that the entry at place 130 would change identity in the middle of
        // an update that found it by its id.
        l = solidLayer(blue, QMSize(10, 30), QPointF(20, 15));
        l.id = hidden;
    });
    EXPECT_TRUE(shows(draw(composition), rgba(red), rgba(blue), rgba(green)));
    // One that showed is switched off; the rest of the list is as it was.
    composition.update(right, [](Layer& l) { l.isEnabled = false; });
    EXPECT_TRUE(shows(draw(composition), rgba(red), rgba(blue), rgba(black)));
    // Later, the layers of every part show over them, and then go.
    const std::array<int, 4> white = rgba(QMColor(1, 1, 1, 1));
    // The white layers at places 0 to 9 lie above the red one at place 10, and the full-frame
    // white ones hide the blue one too, so all three columns turn white. At 6.7 s the earlier
    // edits must be visible again, unchanged by the busy moment between.
    EXPECT_TRUE(shows(draw(composition, 5.65), white, white, white));
    EXPECT_TRUE(shows(draw(composition, 6.7), rgba(red), rgba(blue), rgba(black)));
}

TEST(FrameCompositorTest, OpacityBelowTheThresholdOnly)
{
    const QMColor white(1, 1, 1, 1);
    for (const auto& [percent, expected] : {std::pair(99.95, 255), std::pair(99.8, 254), std::pair(50.0, 128)}) {
        Layer layer = solidLayer(white, QMSize(40, 30), QPointF(20, 15));
        layer.transform.opacity = AnimatedProperty::fromDouble(percent);
        const imaging::Image frame = draw(compositionOf(QMSize(40, 30), {layer}));
        EXPECT_NEAR(colourAt(frame, 20, 15)[0], expected, 1) << percent;
    }
    // A parent at 50 % and a child at 50 % give a quarter.
    Layer parent = solidLayer(QMColor(0, 0, 0, 0), QMSize(2, 2), QPointF(0, 0), QStringLiteral("Parent"));
    // The parent's colour is fully clear, so it contributes its opacity and no pixels of its own.
    parent.transform.opacity = AnimatedProperty::fromDouble(50);
    Layer child = solidLayer(white, QMSize(40, 30), QPointF(20, 15), QStringLiteral("Child"));
    child.transform.opacity = AnimatedProperty::fromDouble(50);
    child.parentLayerID = parent.id;
    // The parent has to be in the composition's list, as the child refers to it by id alone.
    const Composition family = compositionOf(QMSize(40, 30), {child, parent});
    // Checks the product itself, 0.5 · 0.5, almost to the last digit, before the drawn pixel,
    // where 63.75 can be seen only as about 64.
    EXPECT_NEAR(FrameCompositor::effectiveOpacity(child, family, QMTime::fromSeconds(1)), 0.25, 1e-12);
    EXPECT_NEAR(colourAt(draw(family), 20, 15)[0], 64, 1);
}

// A layer at no opacity, its own or its parent's, whatever it would draw
// and however: the frame is the one drawn without it.
TEST(FrameCompositorTest, LayersAtNoOpacityLeaveTheFrameAsItIs)
{
    const QMSize size(40, 30);
    // Takes the layer by value, so the caller's layer keeps its opacity and only the returned copy
    // is hidden.
    const auto unseen = [](Layer layer) {
        layer.transform.opacity = AnimatedProperty::fromDouble(0);
        return layer;
    };
    Composition inner = compositionOf(size, {solidLayer(QMColor(1, 1, 1, 1), QMSize(10, 10), {30, 20})});
    Layer nested(QStringLiteral("Nested"), LayerContent::precomposition(inner.id),
                 QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    nested.transform.position = AnimatedProperty::fromPoint(20, 15);
    // The hidden layers differ in how they would be drawn: turned at a fractional place, blended
    // with another mode, nested, keyed below zero, and hidden through a parent. Each may take
    // another path through the compositor, and none may touch a pixel.
    Layer turned = solidLayer(QMColor(0.9, 0.2, 0.1, 1), QMSize(30, 20), QPointF(20.5, 14.3));
    turned.transform.rotation = AnimatedProperty::fromDouble(33);
    Layer multiplied = solidLayer(QMColor(0.2, 0.9, 0.1, 1), size, QPointF(20, 15));
    multiplied.blendMode = QMBlendMode::multiply;
    Layer below = solidLayer(QMColor(1, 1, 1, 0.7), size, QPointF(20, 15));
    // The opacity climbs from −40 at 0 s to 20 at 2 s; on a straight ramp it is −25 and −10 at the
    // two times drawn. A value below zero has to count as no opacity, not as a negative weight in
    // the blend.
    below.transform.opacity = AnimatedProperty(PropertyValue::fromDouble(-40),
                                               {Keyframe(QMTime::zero, PropertyValue::fromDouble(-40)),
                                                Keyframe(QMTime::fromSeconds(2), PropertyValue::fromDouble(20))});
    Layer parent = unseen(solidLayer(QMColor(0, 0, 0, 0), QMSize(2, 2), QPointF(0, 0), QStringLiteral("Parent")));
    Layer child = solidLayer(QMColor(0.3, 0.3, 0.9, 1), QMSize(20, 20), QPointF(20, 15), QStringLiteral("Child"));
    // The child keeps its own full opacity and is hidden through its parent alone, so a check that
    // looked just at the layer's own value would draw it.
    child.parentLayerID = parent.id;
    // Its left edge falls at 4.5 and its lower edge at 3.5, so the visible layer has half-covered
    // pixels. These would give away a frame that was blended once more, even with nothing.
    const Layer shown = solidLayer(QMColor(0.4, 0.5, 0.6, 1), QMSize(16, 12), QPointF(12.5, 9.5));
    const std::vector<Layer> unseenLayers = {unseen(turned), unseen(multiplied), unseen(nested), below, child};
    std::vector<Layer> all = {shown};
    all.insert(all.end(), unseenLayers.begin(), unseenLayers.end());
    all.push_back(parent);
    for (const double t : {0.5, 1.0}) {
        for (const double scale : {1.0, 0.5}) {
            RenderPlan with(compositionOf(size, all, QMColor(0.1, 0.2, 0.3, 1)));
            with.compositionsByID = {{inner.id, inner}};
            with.renderScale = scale;
            // The parent stays in both lists, so the two compositions differ by the five hidden
            // layers alone. This plan needs no nested compositions because the layer that refers
            // to one is left out.
            RenderPlan without(compositionOf(size, {shown, parent}, QMColor(0.1, 0.2, 0.3, 1)));
            without.renderScale = scale;
            const QMTime at = QMTime::fromSeconds(t);
            EXPECT_EQ(FrameCompositor::composeFrame(with, at, {}).toQImage(),
                      FrameCompositor::composeFrame(without, at, {}).toQImage())
                << "at " << t << " s, scale " << scale;
        }
    }
}

TEST(FrameCompositorTest, ParentChainCarriesRotationAndAnchor)
{
    // A parent at (20, 15) turned a quarter counter-clockwise; its child sits
    // 10 pixels to its right in the parent's axes, so it lands 10 above.
    Layer parent = solidLayer(QMColor(0, 0, 0, 0), QMSize(4, 4), QPointF(20, 15), QStringLiteral("Parent"));
    parent.transform.rotation = AnimatedProperty::fromDouble(90);
    Layer child = solidLayer(QMColor(1, 1, 1, 1), QMSize(4, 2), QPointF(10, 0), QStringLiteral("Child"));
    child.parentLayerID = parent.id;
    const Composition composition = compositionOf(QMSize(40, 40), {child, parent});
    // The transform starts from the layer's own picture, 4 by 2 with its corner at the origin, so
    // (2, 1) is the child's centre. The offset (10, 0) turned by 90° becomes (0, 10), and added to
    // the parent's (20, 15) it gives (20, 25).
    const QTransform placement =
        FrameCompositor::placementTransform(child, composition, QMTime::fromSeconds(1), QSizeF(4, 2), 1);
    const QPointF centre = placement.map(QPointF(2, 1));
    EXPECT_NEAR(centre.x(), 20, 1e-9);
    EXPECT_NEAR(centre.y(), 25, 1e-9);
    // Turned with the parent: 2 wide and 4 high.
    const imaging::Image frame = draw(composition);
    // The turned child covers x 19 to 21 and y 23 to 27. Unturned it would cover y 24 to 26 and
    // miss (20, 26), so this pixel tells a child that turns with its parent from one that merely
    // moves with it.
    EXPECT_EQ(colourAt(frame, 20, 26)[0], 255);
    EXPECT_EQ(colourAt(frame, 20, 22)[0], 0);
    EXPECT_EQ(colourAt(frame, 22, 25)[0], 0);
    // At scale 0.5 everything is halved.
    const QTransform half =
        FrameCompositor::placementTransform(child, composition, QMTime::fromSeconds(1), QSizeF(4, 2), 0.5);
    // The picture size passed in stays 4 by 2; the scale acts on the result, so the centre's
    // height of 25 becomes 12.5.
    EXPECT_NEAR(half.map(QPointF(2, 1)).y(), 12.5, 1e-9);
}

TEST(FrameCompositorTest, MasksThenCropThenEffects)
{
    // A white 20 × 20 layer; a mask keeps its left half, a crop removes its
    // bottom quarter, then a blur spreads what is left beyond the layer.
    Layer layer = solidLayer(QMColor(1, 1, 1, 1), QMSize(20, 20), QPointF(20, 20));
    // The mask path is measured in the layer's own pixels from its corner, so a 10 × 20 rectangle
    // keeps x 0 to 10 of the 20 pixels.
    LayerMask mask(MaskPath::rectangle(QMSize(10, 20)));
    layer.masks = {mask};
    layer.crop.bottom = AnimatedProperty::fromDouble(5);
    const RenderPlan plan(compositionOf(QMSize(40, 40), {layer}));
    const EffectRenderContext context(QMSize(40, 40), QMTime::fromSeconds(1));
    // Asks for the layer's picture before it is placed in the composition. The coordinates in the
    // checks below are therefore the layer's own, and its position at (20, 20) plays no part in
    // them.
    const std::optional<GeneratedImage> plain =
        FrameCompositor::layerImage(layer, plan, QMTime::fromSeconds(1), {}, context);
    ASSERT_TRUE(plain);
    // The size stays that of the whole layer although mask and crop have removed parts of it.
    // Placement relies on this size, so a size that shrank with the crop would shift the layer in
    // the frame.
    EXPECT_EQ(plain->size, QSizeF(20, 20));
    EXPECT_EQ(imaging::alphaOf(plain->image.pixelAt(5, 10)), 255);
    EXPECT_EQ(imaging::alphaOf(plain->image.pixelAt(15, 10)), 0); // masked away
    EXPECT_EQ(imaging::alphaOf(plain->image.pixelAt(5, 2)), 0);   // cropped away

    // The plan was built before this and still holds the layer without the effect; the layer
    // passed as the first argument is the one that is drawn. The spread parameter lets the blur
    // grow past the layer's edge.
    layer.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                    {{QStringLiteral("radius"), AnimatedProperty::fromDouble(3)},
                                     {QStringLiteral("spread"), AnimatedProperty::fromBool(true)}})};
    const std::optional<GeneratedImage> blurred =
        FrameCompositor::layerImage(layer, plan, QMTime::fromSeconds(1), {}, context);
    ASSERT_TRUE(blurred);
    // The picture now reaches outside the layer, as its extent shows, but the reported size must
    // not grow with it, for the same reason of placement.
    EXPECT_EQ(blurred->size, QSizeF(20, 20));
    EXPECT_GT(blurred->image.extent().width(), 20); // the blur reaches beyond the layer
    EXPECT_GT(imaging::alphaOf(blurred->image.pixelAt(-1, 10)), 0);
    // Column 9 is the last one inside the mask. It can drop below full alpha only if the blur ran
    // after the mask and mixed in the emptiness beyond x 10; blurring first would have left a hard
    // edge here.
    EXPECT_LT(imaging::alphaOf(blurred->image.pixelAt(9, 10)), 255); // the mask's edge is soft now
}

TEST(FrameCompositorTest, AdjustmentLayerChangesWhatIsBelowItUnderItsRectangle)
{
    // Vertical stripes below, and one stripe above the adjustment layer; a
    // blur over the left half of the frame.
    std::vector<Layer> layers;
    // The order in the list matters below: place 0 is the stripe above, place 1 the adjustment
    // layer, places 2 and 3 the white stripes. Later lines pick the layers out by these numbers.
    Layer above = solidLayer(QMColor(1, 0, 0, 1), QMSize(2, 40), QPointF(15, 20), QStringLiteral("Above"));
    layers.push_back(above);
    Layer adjustment(QStringLiteral("Adjust"), LayerContent::adjustment(QMSize(30, 40)),
                     QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    adjustment.transform.position = AnimatedProperty::fromPoint(15, 20); // covers x 0 … 30
    adjustment.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                         {{QStringLiteral("radius"), AnimatedProperty::fromDouble(2)}})};
    layers.push_back(adjustment);
    for (const int x : {7, 45})
        layers.push_back(solidLayer(QMColor(1, 1, 1, 1), QMSize(2, 40), QPointF(x, 20), QStringLiteral("Stripe")));
    const imaging::Image frame = draw(compositionOf(QMSize(60, 40), layers));
    // The white stripe covers x 6 to 8 and is read through the green channel, which the red stripe
    // does not touch. Column 9 lies just outside the stripe, so green there can come from nothing
    // but the blur.
    EXPECT_LT(colourAt(frame, 7, 20)[1], 200); // blurred below the adjustment
    EXPECT_GT(colourAt(frame, 9, 20)[1], 20);
    EXPECT_EQ(colourAt(frame, 45, 20)[1], 255); // outside its rectangle: sharp
    EXPECT_EQ(colourAt(frame, 47, 20)[1], 0);
    // The red stripe covers x 14 to 16, well inside the adjustment's rectangle, yet it keeps full
    // red within and none at x 17, since the adjustment works on what had been drawn beneath it.
    EXPECT_EQ(colourAt(frame, 15, 20)[0], 255); // above it: sharp
    EXPECT_EQ(colourAt(frame, 17, 20)[0], 0);

    // Without effects, entirely off the frame, or outside its in and out
    // points (the frame is drawn at 1 s), nothing changes.
    const imaging::Image reference = draw(compositionOf(QMSize(60, 40), {layers[0], layers[2], layers[3]}));
    // Each change alone must switch the adjustment off. The last one sets a range from 0 s to 1 s,
    // and the frame is drawn at exactly 1 s, so it checks that the end is excluded here as it is
    // for ordinary layers.
    for (const auto& change : std::vector<std::function<void(Layer&)>>{
             [](Layer& l) { l.effects.clear(); },
             [](Layer& l) { l.transform.position = AnimatedProperty::fromPoint(500, 500); },
             [](Layer& l) { l.timeRange = QMTimeRange(QMTime::fromSeconds(1.5), QMTime::fromSeconds(2)); },
             [](Layer& l) { l.timeRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)); }}) {
        std::vector<Layer> changed = layers;
        change(changed[1]);
        // The comparison is exact: an adjustment without effect may not pass the picture through a
        // step that rounds even one pixel differently.
        EXPECT_EQ(draw(compositionOf(QMSize(60, 40), changed)).toQImage(), reference.toQImage());
    }
}

TEST(FrameCompositorTest, ANestedCompositionShowsItsLayersWhereTheyAre)
{
    // A transparent composition drawing only a square near its top-right
    // corner: the square stays there, masked or not, at any scale.
    Composition inner = compositionOf(QMSize(40, 40), {solidLayer(QMColor(1, 1, 1, 1), QMSize(10, 10), {30, 30})});
    inner.isTransparent = true;
    Layer nested(QStringLiteral("Nested"), LayerContent::precomposition(inner.id),
                 QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    nested.transform.position = AnimatedProperty::fromPoint(20, 20);
    for (const bool masked : {false, true}) {
        // The mask covers the whole 40 × 40 picture, so it cuts nothing off but still sends the
        // picture through the masking step. The plan is built after this, so that it holds the
        // layer with its mask.
        if (masked)
            nested.masks = {LayerMask(MaskPath::rectangle(QMSize(40, 40)))};
        RenderPlan plan(compositionOf(QMSize(40, 40), {nested}));
        // The nested layer carries just an id; the plan's table has to supply the composition
        // behind it.
        plan.compositionsByID = {{inner.id, inner}};
        for (const double scale : {1.0, 0.5}) {
            SCOPED_TRACE(testing::Message() << (masked ? "masked" : "plain") << " at " << scale);
            plan.renderScale = scale;
            const imaging::Image frame = FrameCompositor::composeFrame(plan, QMTime::fromSeconds(1), {});
            // At scale 0.5 the same two places are read at (15, 15) and (4, 4). The second shows
            // the outer composition's black background through the transparent inner one.
            EXPECT_TRUE(near(colourAt(frame, int(30 * scale), int(30 * scale)), {255, 255, 255, 255}, 0));
            EXPECT_TRUE(near(colourAt(frame, int(8 * scale), int(8 * scale)), {0, 0, 0, 255}, 0));
        }
    }
}

TEST(FrameCompositorTest, NestedCompositionsAtTheirSourceTimeAndDepth)
{
    // The inner composition shows a white square only from 3 s to 4 s.
    Layer square = solidLayer(QMColor(1, 1, 1, 1), QMSize(10, 10), QPointF(5, 5));
    square.timeRange = QMTimeRange(QMTime::fromSeconds(3), QMTime::fromSeconds(1));
    Composition inner = compositionOf(QMSize(10, 10), {square});
    inner.isTransparent = true;
    Layer nested(QStringLiteral("Nested"), LayerContent::precomposition(inner.id),
                 QMTimeRange(QMTime::fromSeconds(5), QMTime::fromSeconds(5)));
    // The inner time is the outer time minus the layer's start plus this offset: at 7.5 s it is
    // 7.5 − 5 + 1 = 3.5 s, inside the square's 3 s to 4 s.
    nested.sourceStart = QMTime::fromSeconds(1);
    nested.transform.position = AnimatedProperty::fromPoint(20, 20);
    RenderPlan plan(compositionOf(QMSize(40, 40), {nested}));
    plan.compositionsByID = {{inner.id, inner}};
    const auto shown = [&](double t, double scale = 1) {
        // Set on each call because the plan is shared between calls; otherwise a draw at half
        // scale would leave its scale behind for the next one.
        plan.renderScale = scale;
        const imaging::Image frame = FrameCompositor::composeFrame(plan, QMTime::fromSeconds(t), {});
        return colourAt(frame, int(20 * scale), int(20 * scale))[0] == 255;
    };
    EXPECT_FALSE(shown(6.5)); // inner time 2.5
    EXPECT_TRUE(shown(7.5));  // inner time 3.5
    EXPECT_TRUE(shown(7.5, 0.5));

    // A missing nested composition draws nothing, and so does a chain
    // deeper than eight levels below the root.
    plan.compositionsByID.clear();
    // At 7.5 s the square showed a moment ago, so the missing entry is the one thing that can have
    // changed the result. The plan stays emptied from here on; the chains below build their own.
    EXPECT_FALSE(shown(7.5));
    const auto chain = [&](int levels) {
        // Each level shows the one below it from time 0.
        Composition bottom = inner;
        // The copy keeps the inner composition's id but gets a square that shows at 1 s, as the
        // old one would appear only from 3 s and make each chain look empty.
        bottom.layers = CowVector<Layer>(std::vector<Layer>{solidLayer(QMColor(1, 1, 1, 1), QMSize(10, 10), {5, 5})});
        std::map<QUuid, Composition> all{{bottom.id, bottom}};
        QUuid below = bottom.id;
        // Starts at 1 because the bottom composition already counts as a level: chain(8) wraps it
        // seven times and puts the result under the root, which makes eight levels below it.
        for (int i = 1; i < levels; ++i) {
            Layer show(QStringLiteral("Level"), LayerContent::precomposition(below),
                       QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
            show.transform.position = AnimatedProperty::fromPoint(5, 5);
            Composition level = compositionOf(QMSize(10, 10), {show});
            level.isTransparent = true;
            all.emplace(level.id, level);
            below = level.id;
        }
        Layer top(QStringLiteral("Top"), LayerContent::precomposition(below),
                  QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
        top.transform.position = AnimatedProperty::fromPoint(20, 20);
        RenderPlan deep(compositionOf(QMSize(40, 40), {top}));
        deep.compositionsByID = all;
        return colourAt(FrameCompositor::composeFrame(deep, QMTime::fromSeconds(1), {}), 20, 20)[0] == 255;
    };
    // The two calls stand on either side of the limit, so an error of one in counting the depth
    // fails one of them.
    EXPECT_TRUE(chain(8));
    EXPECT_FALSE(chain(9));
}

TEST(FrameCompositorTest, CompositionsThatNestThemselvesDrawQuickly)
{
    // A composition that shows itself, and one that shows another ten
    // times, which shows the first ten times, and so on.
    Composition self = compositionOf(QMSize(20, 20), {}, QMColor(0, 0, 1, 1));
    Layer loop(QStringLiteral("Loop"), LayerContent::precomposition(self.id),
               QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    loop.transform.position = AnimatedProperty::fromPoint(10, 10);
    // At half size the composition would appear within x and y 5 to 15 of itself, around the pixel
    // checked below.
    loop.transform.scale = AnimatedProperty::fromPoint(50, 50);
    self.layers = CowVector<Layer>(std::vector<Layer>{loop, solidLayer(QMColor(1, 1, 1, 1), QMSize(4, 4), {2, 2})});
    RenderPlan plan(self);
    plan.compositionsByID = {{self.id, self}};
    const imaging::Image frame = FrameCompositor::composeFrame(plan, QMTime::fromSeconds(1), {});
    EXPECT_TRUE(near(colourAt(frame, 10, 10), {0, 0, 255, 255}, 0)); // drawn as empty where it comes round

    Composition a = compositionOf(QMSize(20, 20), {});
    Composition b = compositionOf(QMSize(20, 20), {});
    // All ten layers show the same composition at the same place. The picture gains nothing from
    // them, but the work multiplies by ten at each level if nothing stops it.
    const auto tenOf = [](const QUuid& id) {
        std::vector<Layer> layers;
        for (int i = 0; i < 10; ++i) {
            Layer show(QStringLiteral("Show"), LayerContent::precomposition(id),
                       QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
            show.transform.position = AnimatedProperty::fromPoint(10, 10);
            layers.push_back(show);
        }
        return CowVector<Layer>(std::move(layers));
    };
    a.layers = tenOf(b.id);
    b.layers = tenOf(a.id);
    RenderPlan fan(a);
    fan.compositionsByID = {{a.id, a}, {b.id, b}};
    QElapsedTimer clock;
    clock.start();
    FrameCompositor::composeFrame(fan, QMTime::fromSeconds(1), {});
    // The limit is deliberately wide, so that a slow machine passes while a full expansion of the
    // nesting does not. The drawn picture is dropped; the time is all that is checked.
    EXPECT_LT(clock.elapsed(), 20000); // ten to the eighth nested draws would never end
}

TEST(FrameCompositorTest, EachShowingOfACompositionDrawsItsOwnFootage)
{
    // One composition holding a clip, shown twice side by side: each
    // showing finds its own track under its own key.
    const QUuid asset = QUuid::createUuid();
    Layer clip(QStringLiteral("Clip"), LayerContent::video(asset),
               QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    clip.transform.position = AnimatedProperty::fromPoint(5, 5);
    Composition inner = compositionOf(QMSize(10, 10), {clip});
    inner.isTransparent = true;
    std::vector<Layer> showings;
    for (const double x : {10.0, 30.0}) {
        Layer show(QStringLiteral("Show"), LayerContent::precomposition(inner.id),
                   QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
        show.transform.position = AnimatedProperty::fromPoint(x, 10);
        showings.push_back(show);
    }
    RenderPlan plan(compositionOf(QMSize(40, 20), showings));
    plan.compositionsByID = {{inner.id, inner}};
    // The key is built in two steps, first for the showing in the root and then for the clip
    // within that showing. The clip's id is the same both times, so a table keyed by it alone
    // could hold just one of the two tracks.
    plan.videoTrackIDs = {{RenderPlan::layerKey(RenderPlan::layerKey(std::nullopt, showings[0].id), clip.id), 1},
                          {RenderPlan::layerKey(RenderPlan::layerKey(std::nullopt, showings[1].id), clip.id), 2}};
    // A constant image is cropped to 10 × 10, the size of the inner composition, to stand as a
    // frame of footage. The showings cover x 5 to 15 and x 25 to 35, so red and green never meet.
    const FrameCompositor::SourceFrames frames{
        {1, imaging::Image::constant(imaging::makePixel(255, 0, 0, 255)).cropped(QRect(0, 0, 10, 10))},
        {2, imaging::Image::constant(imaging::makePixel(0, 255, 0, 255)).cropped(QRect(0, 0, 10, 10))},
    };
    const imaging::Image frame = FrameCompositor::composeFrame(plan, QMTime::fromSeconds(1), frames);
    EXPECT_TRUE(near(colourAt(frame, 10, 10), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(colourAt(frame, 30, 10), {0, 255, 0, 255}, 0));
    // Without its frame a clip is left out and the rest still draws.
    const imaging::Image missing = FrameCompositor::composeFrame(plan, QMTime::fromSeconds(1), {{2, frames.at(2)}});
    EXPECT_TRUE(near(colourAt(missing, 10, 10), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(near(colourAt(missing, 30, 10), {0, 255, 0, 255}, 0));
}

TEST(FrameCompositorTest, MotionBlurAveragesEightClampedSamples)
{
    // A 2-pixel bar moving 600 pixels a second: at 30 fps with a 180°
    // shutter the samples spread it over 10 pixels.
    Layer bar = solidLayer(QMColor(1, 1, 1, 1), QMSize(2, 10), QPointF(0, 5));
    // Two linear keyframes give an even speed, so the bar's centre is at x 300 at 0.5 s. A 180°
    // shutter is open for half of 1/30 s, that is 1/60 s, and 600 pixels a second over that time
    // is 10 pixels.
    bar.transform.position.upsertKeyframe(PropertyValue::fromPoint({0, 5}), QMTime::zero, InterpolationMode::linear,
                                          std::nullopt);
    bar.transform.position.upsertKeyframe(PropertyValue::fromPoint({6000, 5}), QMTime::fromSeconds(seconds),
                                          InterpolationMode::linear, std::nullopt);
    Composition composition = compositionOf(QMSize(400, 10), {bar});
    composition.motionBlurEnabled = true;
    composition.motionBlurShutterAngle = 180;
    const imaging::Image blurred = draw(composition, 0.5);
    // Counts the columns that are lit at all. Ten pixels of travel, widened by the bar's own two
    // and shortened by where the first and last samples fall, give a band of counts and not a
    // single number.
    int lit = 0;
    for (int x = 280; x < 320; ++x)
        lit += colourAt(blurred, x, 5)[0] > 0 ? 1 : 0;
    EXPECT_GE(lit, 9);
    EXPECT_LE(lit, 13);
    // Eight samples spread evenly over 10 pixels lie 1.25 apart, so a bar 2 pixels wide covers one
    // place in one or two of them: about 32 to 64 of 255.
    EXPECT_LT(colourAt(blurred, 300, 5)[0], 128); // each place is lit by a few samples only

    // An angle of 1 draws one sharp frame.
    composition.motionBlurShutterAngle = 1;
    const imaging::Image sharp = draw(composition, 0.5);
    // The sharp bar covers x 299 to 301, so column 300 is lit in full, which the averaged frame
    // above can't reach.
    EXPECT_EQ(colourAt(sharp, 300, 5)[0], 255);

    // At time 0 the earlier half of the samples are clamped to 0: half of
    // the weight stays at the start.
    composition.motionBlurShutterAngle = 180;
    // The bar starts around x 0 and lights column 0. The four clamped samples give about 128 of
    // 255, and the first one after time 0 has moved so little that it adds about 32 more, hence
    // 160.
    EXPECT_NEAR(colourAt(draw(composition, 0), 0, 5)[0], 160, 40);
}

TEST(FrameCompositorTest, AClipBlurredWholeUnderATitleKeepsItsPixels)
{
    // Three frames of full-frame footage, each another picture, blurred
    // (radius 10) by an effect of its own layer or by an adjustment layer
    // over it, under an outlined title: the pixels each road drew when these
    // checksums were taken.
    ensureCoreApplication();
    // The pattern changes with x, y and the frame number, so a shifted, mirrored or stale frame
    // changes the checksum. Alpha is 255 throughout, which makes the footage opaque over the whole
    // canvas.
    const auto footage = [](int frame) {
        QImage picture(1920, 1080, imaging::workingFormat);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<imaging::Pixel*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = imaging::makePixel((x * 7 + y * 3 + frame * 40) & 255, ((x ^ y) + frame * 9) & 255,
                                            (x * y / 64 + frame * 5) & 255, 255);
        }
        return imaging::Image::fromQImage(picture);
    };
    const EffectInstance blur(QStringLiteral("blur.gaussian"), true,
                              {{QStringLiteral("radius"), AnimatedProperty::fromDouble(10)}});
    // The outlined letters are part of the checksummed pixels, so a change to the font, its size
    // or the stroke changes the expected values just as a change in the blur would.
    TextContent words;
    words.string = QStringLiteral("Quillmoor Studio");
    words.fontName = QStringLiteral("DejaVuSans-Bold");
    words.fontSize = 86;
    words.color = QMColor(1, 0.9, 0.3, 1);
    words.strokeColor = QMColor(0.05, 0.05, 0.2, 1);
    words.strokeWidth = 4;
    Layer title(QStringLiteral("Title"), LayerContent::text(words),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    title.transform.position = AnimatedProperty::fromPoint(960, 860);
    Layer clip(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()),
               QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    clip.transform.position = AnimatedProperty::fromPoint(960, 540);
    Layer adjustment(QStringLiteral("Blur"), LayerContent::adjustment(QMSize(1920, 1080)),
                     QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    adjustment.transform.position = AnimatedProperty::fromPoint(960, 540);
    adjustment.effects = {blur};
    Layer blurredClip = clip;
    blurredClip.effects = {blur};

    // Both roads list the same pair of checksums. The test thus holds each road to its recorded
    // pixels and at the same time requires the two roads to agree with each other.
    const struct {
        const char* road;
        std::vector<Layer> layers;
        const char* fused;
        const char* unfused;
    } cases[] = {
        {"the clip's own effect", {title, blurredClip}, "b782af9f92be3812", "017492dd92b8289d"},
        {"an adjustment layer", {title, adjustment, clip}, "b782af9f92be3812", "017492dd92b8289d"},
    };
    for (const auto& c : cases) {
        // One plan serves the three frames; what changes between them is the time and the picture
        // passed for track 1.
        RenderPlan plan(compositionOf(QMSize(1920, 1080), c.layers, QMColor(0.1, 0.2, 0.3, 1)));
        plan.videoTrackIDs = {{clip.id, 1}};
        std::vector<std::string> checksums;
        for (int frame = 0; frame < 3; ++frame) {
            const imaging::Image drawn = FrameCompositor::composeFrame(plan, QMTime(frame, 30), {{1, footage(frame)}});
            // Brings the whole canvas into memory first, so the checksum covers the full 1920 ×
            // 1080 pixels whatever extent the drawn image reports.
            checksums.push_back(picturechecksum::of(drawn.materialized(QRect(0, 0, 1920, 1080))));
        }
        EXPECT_EQ(picturechecksum::ofAll(checksums), picturechecksum::expected(c.fused, c.unfused)) << c.road;
    }
}

TEST(LivePreviewRendererTest, FramesWithoutFootageAtThePlanSize)
{
    ensureCoreApplication();
    Layer solid = solidLayer(QMColor(1, 1, 1, 1), QMSize(100, 100), QPointF(960, 540));
    Layer clip(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()),
               QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    // The clip lies on top and has a track in the plan, but this renderer is given no footage. The
    // clip has to be left out without hiding the solid beneath it.
    RenderPlan plan(compositionOf(QMSize(1920, 1080), {clip, solid}));
    plan.videoTrackIDs = {{clip.id, 1}};
    plan.renderScale = 0.5;
    const QImage half = LivePreviewRenderer::shared().image(plan, QMTime::fromSeconds(1));
    EXPECT_EQ(half.size(), QSize(960, 540));
    // At half scale the solid covers x 455 to 505 and y 245 to 295, so the middle pixel is white.
    // The frame's centre is used because it is the same place whichever way the rows run.
    EXPECT_EQ(half.pixel(480, 270), qRgba(255, 255, 255, 255));
    EXPECT_EQ(half.pixel(10, 10), qRgba(0, 0, 0, 255));

    // A tenth of one pixel would round to an empty frame; the renderer must give at least 2 × 2.
    RenderPlan tiny(compositionOf(QMSize(1, 1), {}));
    tiny.renderScale = 0.1;
    EXPECT_EQ(LivePreviewRenderer::shared().image(tiny, QMTime::zero).size(), QSize(2, 2));

    // Two threads at once both get their own frame.
    auto other = QtConcurrent::run([&] { return LivePreviewRenderer::shared().image(plan, QMTime::fromSeconds(2)); });
    // Both threads read the same plan, which is not changed while they run, and result() waits for
    // the other one before the plan goes out of scope. The times differ, but nothing in the scene
    // moves, so the two pictures must be equal.
    const QImage mine = LivePreviewRenderer::shared().image(plan, QMTime::fromSeconds(1));
    EXPECT_EQ(other.result(), mine);
}

// A layer opaque over the whole frame hides those beneath it, which are
// then not drawn: the frame has the very pixels of one drawn from every
// layer, whether the top layers cover the frame or only nearly do.
TEST(FrameCompositorTest, LayersHiddenBeneathAnOpaqueFrameAreSkippedWithTheSamePixels)
{
    const QMSize frame(40, 30);
    const QMColor red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    const auto solid = [&](const QMColor& colour, QMSize size, QPointF centre, auto&& change) {
        Layer layer = solidLayer(colour, size, centre);
        change(layer);
        return layer;
    };
    const auto same = [](Layer&) {};
    // Beneath every case: a picture the covering layer must hide, or show.
    const std::vector<Layer> beneath = {
        solid(green, QMSize(20, 10), QPointF(10, 10), same),
        solid(QMColor(0.3, 0.6, 0.9, 0.5), QMSize(40, 30), QPointF(20, 15), same),
        solid(blue, QMSize(40, 30), QPointF(20, 15), same),
    };
    // Half transparent and above the cover, so it has to be blended over it even when what lies
    // beneath is skipped.
    const Layer above = solid(QMColor(1, 1, 1, 0.5), QMSize(10, 10), QPointF(30, 20), same);
    // The covers come in near pairs on both sides of the rule. Turned by 30°, a frame corner lies
    // about 24.8 and 23 from the centre along the solid's axes: inside an 80 × 80 solid with its
    // half sides of 40, but outside a 44 × 34 one with 22 and 17.
    const struct {
        const char* name;
        Layer cover;
    } cases[] = {
        {"covering exactly", solid(red, frame, QPointF(20, 15), same)},
        {"larger than the frame", solid(red, QMSize(100, 100), QPointF(20, 15), same)},
        {"a pixel short", solid(red, QMSize(39, 30), QPointF(20, 15), same)},
        {"half a pixel off", solid(red, frame, QPointF(20.5, 15), same)},
        {"turned and large", solid(red, QMSize(80, 80), QPointF(20, 15),
                                   [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(30); })},
        {"turned, corners showing", solid(red, QMSize(44, 34), QPointF(20, 15),
                                          [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(30); })},
        {"nearly opaque", solid(red, frame, QPointF(20, 15),
                                [](Layer& l) { l.transform.opacity = AnimatedProperty::fromDouble(99.95); })},
        {"half transparent",
         solid(red, frame, QPointF(20, 15), [](Layer& l) { l.transform.opacity = AnimatedProperty::fromDouble(50); })},
        {"a see-through colour", solid(QMColor(1, 0, 0, 0.9), frame, QPointF(20, 15), same)},
        {"multiplied", solid(red, frame, QPointF(20, 15), [](Layer& l) { l.blendMode = QMBlendMode::multiply; })},
        {"switched off", solid(red, frame, QPointF(20, 15), [](Layer& l) { l.isEnabled = false; })},
        {"scaled down", solid(red, frame, QPointF(20, 15),
                              [](Layer& l) { l.transform.scale = AnimatedProperty::fromPoint(90, 90); })},
    };
    for (const auto& c : cases) {
        for (const double scale : {1.0, 0.5}) {
            std::vector<Layer> layers = {above, c.cover};
            layers.insert(layers.end(), beneath.begin(), beneath.end());
            RenderPlan plan(compositionOf(frame, layers));
            plan.renderScale = scale;
            const FrameCompositor::FrameDrawing drawing = FrameCompositor::FrameDrawing::root(plan, 0);
            const QMTime t = QMTime::fromSeconds(1);
            // The two drawings share plan, time and scale and differ only in whether hidden layers
            // are skipped. The one that draws everything is the reference, so no expected colours
            // have to be written down for the cases.
            const imaging::Image skipping =
                FrameCompositor::composeSingle(drawing, t, {}, FrameCompositor::HiddenLayers::skipped);
            const imaging::Image full =
                FrameCompositor::composeSingle(drawing, t, {}, FrameCompositor::HiddenLayers::drawn);
            EXPECT_EQ(skipping.extent(), full.extent()) << c.name << " at " << scale;
            EXPECT_EQ(skipping.toQImage(), full.toQImage()) << c.name << " at " << scale;
        }
    }
    // A parent that moves its covering child off the frame shows what is beneath.
    Layer parent = solidLayer(QMColor(0, 0, 0, 0), QMSize(2, 2), QPointF(0, 0), QStringLiteral("Parent"));
    // Moves the child's centre from (20, 15) to (30, 15). It then covers x 10 to 50 and leaves the
    // first ten columns open, which its own position, seen without the parent, would not reveal.
    parent.transform.position = AnimatedProperty::fromPoint(10, 0);
    Layer child = solidLayer(red, frame, QPointF(20, 15), QStringLiteral("Child"));
    child.parentLayerID = parent.id;
    std::vector<Layer> family = {child, parent};
    family.insert(family.end(), beneath.begin(), beneath.end());
    const RenderPlan plan(compositionOf(frame, family));
    const FrameCompositor::FrameDrawing drawing = FrameCompositor::FrameDrawing::root(plan, 0);
    const imaging::Image skipping = FrameCompositor::composeSingle(drawing, QMTime::fromSeconds(1), {});
    EXPECT_EQ(skipping.toQImage(),
              FrameCompositor::composeSingle(drawing, QMTime::fromSeconds(1), {}, FrameCompositor::HiddenLayers::drawn)
                  .toQImage());
    // Equal pictures alone would not prove that anything shows there. At (2, 25) the
    // half-transparent layer lies over blue, so red is about 38 of 255, whereas the child would
    // give 255.
    EXPECT_NE(colourAt(skipping, 2, 25)[0], 255) << "what is beneath shows left of the moved child";
}

// Solids placed upright or turned are filled in, only where no opaque one
// above hides them: every stack draws the very pixels (and extent) of
// placing each layer's picture, at full size and reduced, without any
// shortcut.
TEST(FrameCompositorTest, FilledSolidsDrawThePixelsOfTheirPlacedPictures)
{
    const QMSize frame(48, 30);
    const QMColor red(1, 0, 0, 1), green(0.1, 0.8, 0.3, 1), blue(0.2, 0.3, 0.9, 1);
    const auto solid = [](const QMColor& colour, QMSize size, QPointF centre, const auto& change) {
        Layer layer = solidLayer(colour, size, centre);
        change(layer);
        return layer;
    };
    const auto same = [](Layer&) {};
    // The returned lambda holds the percentage by value, since it is called after faded has
    // returned.
    const auto faded = [](double percent) {
        return [percent](Layer& l) { l.transform.opacity = AnimatedProperty::fromDouble(percent); };
    };
    Layer blur(QStringLiteral("Blur"), LayerContent::adjustment(QMSize(20, 30)),
               QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    blur.transform.position = AnimatedProperty::fromPoint(24, 15);
    blur.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                   {{QStringLiteral("radius"), AnimatedProperty::fromDouble(3)}})};
    Layer parent = solidLayer(QMColor(0, 0, 0, 0), QMSize(2, 2), QPointF(0, 0), QStringLiteral("Parent"));
    // A fractional offset and unequal scales put the child on no whole pixel: its centre lands at
    // (24 · 0.8 + 3.5, 15 · 1.1 − 2.25) = (22.7, 14.25), and it measures 38.4 by 33.
    parent.transform.position = AnimatedProperty::fromPoint(3.5, -2.25);
    parent.transform.scale = AnimatedProperty::fromPoint(80, 110);
    Layer child = solid(green, frame, QPointF(24, 15), same);
    child.parentLayerID = parent.id;
    // The scales are percentages for width and height. A negative one mirrors the layer, as one of
    // the cases below uses it.
    const auto turned = [](double degrees, double across, double up) {
        return [=](Layer& l) {
            l.transform.rotation = AnimatedProperty::fromDouble(degrees);
            l.transform.scale = AnimatedProperty::fromPoint(across, up);
        };
    };
    Layer turnedParent = solidLayer(QMColor(0, 0, 0, 0), QMSize(2, 2), QPointF(0, 0), QStringLiteral("Turner"));
    turnedParent.transform.position = AnimatedProperty::fromPoint(24.5, 15.25);
    turnedParent.transform.rotation = AnimatedProperty::fromDouble(25);
    Layer turnedChild = solid(green, QMSize(40, 24), QPointF(0, 0), same);
    turnedChild.parentLayerID = turnedParent.id;
    // Solids stacked exactly on one another in cells, the opaque ones
    // hiding the rest; see-through and faded ones do not, nor across an
    // adjustment layer.
    std::vector<Layer> stacked;
    for (int i = 0; i < 40; ++i) {
        // There are five columns and three rows, so layers whose numbers differ by 15 share a cell
        // exactly: 0, 15 and 30 lie on one another. Cells are 9 apart and the solids 8 by 9, which
        // leaves gaps between columns while the rows touch.
        const QPointF cell(6 + (i % 5) * 9, 4.5 + (i / 5 % 3) * 9);
        // Two in three are red; of the rest, odd numbers are green and multiples of six are
        // see-through. Numbers 3, 10, 17 and so on are also faded to 60 %, so a cell can have a
        // cover that only looks as if it hid the others.
        const QMColor colour = i % 3 ? red : i % 2 ? green : QMColor(0.2, 0.3, 0.9, 0.6);
        stacked.push_back(solid(colour, QMSize(8, 9), cell, faded(i % 7 == 3 ? 60 : 100)));
        if (i == 20)
            stacked.push_back(blur);
    }
    std::vector<Layer> grid;
    // Ninety solids in rows of fifteen, 13 wide but only 3.1 apart, overlap many deep with
    // fractional edges. A pixel on such an edge is partly covered by several of them, where a
    // wrong order or a wrong rounding adds up.
    for (int i = 0; i < 90; ++i)
        grid.push_back(
            solid(i % 3 ? red : blue, QMSize(13, 8), QPointF(2.5 + (i % 15) * 3.1, 2 + (i / 15) * 4.7), same));

    const struct {
        const char* name;
        std::vector<Layer> layers; // top first
    } cases[] = {
        {"whole offsets, one over the other",
         {solid(red, frame, QPointF(26, 17), same), solid(green, frame, QPointF(25, 15), same),
          solid(blue, frame, QPointF(24, 16), same), solid(red, frame, QPointF(24, 15), same)}},
        {"fractional offsets",
         {solid(red, frame, QPointF(26.3, 17.6), same), solid(green, frame, QPointF(23.5, 14.25), same),
          solid(blue, QMSize(20, 11), QPointF(10.1, 9.9), same)}},
        {"opacity below one",
         {solid(red, frame, QPointF(27.5, 16), faded(60)), solid(green, frame, QPointF(24, 15), faded(99.95)),
          solid(blue, frame, QPointF(21, 13), faded(0))}},
        {"see-through colours",
         {solid(QMColor(1, 0, 0, 0.5), frame, QPointF(26, 17), same), solid(green, frame, QPointF(24.4, 15), same)}},
        {"scaled and flipped",
         {solid(red, QMSize(20, 10), QPointF(20.2, 10.7),
                [](Layer& l) { l.transform.scale = AnimatedProperty::fromPoint(150, 70); }),
          solid(green, QMSize(30, 20), QPointF(24, 15),
                [](Layer& l) {
                    // A negative width mirrors the solid, and the anchor set next is off its
                    // centre, so the scaled rectangle also moves. Filling it from corners taken in
                    // the wrong order would give an empty or shifted area.
                    l.transform.scale = AnimatedProperty::fromPoint(-90, 120);
                    l.transform.anchorPoint = AnimatedProperty::fromPoint(0.3, 0.6);
                }),
          solid(blue, frame, QPointF(24, 15), [](Layer& l) { l.transform.flipVertically = true; })}},
        {"parented", {child, parent, solid(blue, frame, QPointF(24, 15), same)}},
        {"partly off the frame",
         {solid(red, frame, QPointF(-10.5, 35.25), same), solid(green, frame, QPointF(60, -3), same),
          solid(blue, frame, QPointF(24, 15), same)}},
        {"an adjustment between",
         {solid(red, frame, QPointF(30, 18), same), blur, solid(green, frame, QPointF(22, 12), same),
          solid(blue, frame, QPointF(24, 15), same)}},
        {"a turned and a multiplied layer between",
         {solid(red, frame, QPointF(30, 18), same),
          solid(green, QMSize(20, 20), QPointF(24, 15),
                [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(30); }),
          solid(blue, frame, QPointF(27, 12), [](Layer& l) { l.blendMode = QMBlendMode::multiply; }),
          solid(green, frame, QPointF(22, 14.5), same)}},
        {"cropped",
         {solid(red, frame, QPointF(26, 17),
                [](Layer& l) {
                    // The crop leaves the layer where it is and takes away its left 7 and top 3
                    // pixels, so red covers x from 9 and y up to 29. The green solid beneath fills
                    // the frame and must show in the strips laid bare.
                    l.crop.left = AnimatedProperty::fromDouble(7);
                    l.crop.top = AnimatedProperty::fromDouble(3);
                }),
          solid(green, frame, QPointF(24, 15), same)}},
        {"many small ones", grid},
        {"stacked exactly", stacked},
        {"turned and scaled",
         {solid(red, frame, QPointF(26.3, 17.6), turned(15, 50, 50)),
          solid(green, QMSize(30, 20), QPointF(23.5, 14.25), turned(45, 100, 100)),
          solid(blue, QMSize(20, 30), QPointF(24, 15), turned(90, 170, 170)),
          solid(red, frame, QPointF(24.5, 15.5), turned(170, 100, 60))}},
        {"turned, faded and see-through",
         {solid(QMColor(1, 0, 0, 0.5), frame, QPointF(20.7, 16.2), turned(30, 120, 90)),
          solid(green, frame, QPointF(27.1, 13.9),
                [](Layer& l) {
                    // Turning and fading together give edge pixels that are weakened twice, once
                    // by their partial cover and once by the 40 % opacity.
                    l.transform.rotation = AnimatedProperty::fromDouble(-60);
                    l.transform.opacity = AnimatedProperty::fromDouble(40);
                }),
          solid(blue, frame, QPointF(24, 15), same)}},
        {"turned and flipped",
         {solid(red, QMSize(25, 12), QPointF(20.2, 10.7), turned(15, -150, 70)),
          solid(green, QMSize(30, 20), QPointF(24, 15),
                [](Layer& l) {
                    // The flip is combined with a turn past a right angle, so the order in which
                    // the two are applied decides where the corners land.
                    l.transform.rotation = AnimatedProperty::fromDouble(100);
                    l.transform.flipVertically = true;
                }),
          solid(blue, frame, QPointF(24, 15), same)}},
        {"turned partly off the frame",
         {solid(red, frame, QPointF(-10.5, 35.25), turned(45, 100, 100)),
          solid(green, frame, QPointF(60, -3), turned(170, 170, 170)), solid(blue, frame, QPointF(24, 15), same)}},
        {"turned over the whole frame",
         {solid(red, QMSize(90, 90), QPointF(24.3, 15.1), turned(35, 100, 100)), grid[0]}},
        {"turned by a parent", {turnedChild, turnedParent, solid(blue, frame, QPointF(24, 15), same)}},
        {"turned and hidden in part",
         {solid(red, QMSize(30, 20), QPointF(30, 18), same),
          solid(green, frame, QPointF(22, 14), turned(20, 100, 100)), solid(blue, frame, QPointF(24, 15), same)}},
    };
    for (const auto& c : cases) {
        // On a transparent canvas the partial cover at the edges stays in the alpha channel, where
        // a difference shows that an opaque background could swallow.
        for (const bool transparent : {false, true}) {
            Composition composition = compositionOf(frame, c.layers, QMColor(0.5, 0.4, 0.3, 1));
            composition.isTransparent = transparent;
            // Reducing turns whole offsets into fractional ones: an edge at 2 falls on 1 at half
            // size but on 0.67 at a third, so the cases named for whole offsets also meet partly
            // covered pixels.
            for (const double scale : {1.0, 0.5, 1.0 / 3}) {
                RenderPlan plan(composition);
                plan.renderScale = scale;
                const FrameCompositor::FrameDrawing drawing = FrameCompositor::FrameDrawing::root(plan, 0);
                const QMTime t = QMTime::fromSeconds(1);
                const imaging::Image filled = FrameCompositor::composeSingle(drawing, t, {});
                // The reference switches both shortcuts off: hidden layers are drawn, and solids
                // are placed as pictures instead of filled in. The call above leaves these
                // arguments at their defaults, so it is the ordinary path that is held to the
                // reference.
                const imaging::Image placed = FrameCompositor::composeSingle(
                    drawing, t, {}, FrameCompositor::HiddenLayers::drawn, FrameCompositor::SolidLayers::placed);
                // The extent is checked besides the pixels, because a filled solid could have the
                // right colours and still report a larger or smaller area than its placed picture.
                EXPECT_EQ(filled.extent(), placed.extent()) << c.name << " at " << scale;
                EXPECT_EQ(filled.toQImage(), placed.toQImage()) << c.name << " at " << scale;
            }
        }
    }
}
