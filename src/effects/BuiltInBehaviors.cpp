/*
 * Builds the built-in behaviours, one function per category, and each call returns a freshly built
 * vector. Small helpers in the unnamed namespace wrap values, keys and tracks so that an entry
 * reads like a table row: identifier and labels, then layer kinds and timing, then channel tracks
 * and, for some, effect keys. Keys sit at progress 0 to 1 within the timing window, in rising
 * order. Positions are keyed as offsets from the layer's own place, while the hand-built scale,
 * rotation, opacity and skew tracks are absolute. In the position tracks positive x is right and
 * positive y is up.
 */
#include "effects/BehaviorCatalogLists.h"

// The built-in behaviours, category by category. The identifiers are stable
// keys (drag payloads and the assistant name behaviours by them); the values
// are the exact keyframe values, progress points and easing that stamping
// writes.

using namespace Qt::StringLiterals;
using namespace BehaviorBuilders;

namespace {

using Channel = LayerTransform::Channel;
using Edge = LayerCrop::Edge;
using Mode = InterpolationMode;

// Short names for the handle presets, so the tables below stay readable. Arriving layers lean on
// decelerate and leaving ones on accelerate. Overshoot and anticipate are put on the first key of
// a track, where the move should run past its target or pull back before it starts.
constexpr BezierHandles smooth = BezierHandles::smooth;
constexpr BezierHandles decelerate = BezierHandles::decelerate;
constexpr BezierHandles glide = BezierHandles::glide;
constexpr BezierHandles accelerate = BezierHandles::accelerate;
constexpr BezierHandles overshoot = BezierHandles::overshoot;
// Not the same as Mode::linear, which is a mode without handles. This one goes where a curve is
// required, as in scaleCurve and positionOffset, and gives constant speed.
constexpr BezierHandles linearCurve = BezierHandles::linear;
constexpr BezierHandles anticipate = BezierHandles::anticipate;

// For values that are one number: opacity, rotation, skew, crop inset, volume, pan, text reveal
// and effect parameters. The value type has to fit the channel, so a position key needs pt()
// instead.
PropertyValue num(double value)
{
    return PropertyValue::fromDouble(value);
}

// For position and scale keys, which carry x and y. Position takes distances such as (0, 320);
// scale takes percentages, so (118, 82) is 18% wider and 18% flatter than full size.
PropertyValue pt(double x, double y)
{
    return PropertyValue::fromPoint({x, y});
}

// A key of a plain interpolation mode, without handles.
BehaviorKey key(double progress, PropertyValue value, InterpolationMode mode)
{
    return BehaviorKey(progress, std::move(value), mode);
}

// A Bézier key eased by one of the handle presets.
BehaviorKey bez(double progress, PropertyValue value, BezierHandles curve)
{
    // Handles are only given together with Mode::bezier. In tracks such as the slide-outs the
    // curve goes on the key that starts the move, and the key that ends it is plain linear.
    return BehaviorKey(progress, std::move(value), Mode::bezier, curve);
}

// The keys are the channel's own values, not changes to it: an opacity key of 100 means fully
// opaque whatever the layer was set to. Choose it when a behaviour has to reach a known state.
BehaviorTrack absolute(BehaviorChannel channel, std::vector<BehaviorKey> keys)
{
    return BehaviorTrack(channel, BehaviorValueMode::absolute, std::move(keys));
}

// The keys are differences from the layer's own value, and 0 means unchanged. A layer at x = 200
// with a key of -60 stands at 140, so one behaviour fits layers placed anywhere in the frame.
BehaviorTrack offset(BehaviorChannel channel, std::vector<BehaviorKey> keys)
{
    return BehaviorTrack(channel, BehaviorValueMode::offset, std::move(keys));
}

BehaviorChannel transform(Channel channel)
{
    return BehaviorChannel::transform(channel);
}

BehaviorChannel cropEdge(Edge edge)
{
    return BehaviorChannel::crop(edge);
}

// One effect of the effect catalog with one keyed parameter.
BehaviorEffect effect(const QString& effectID, const QString& parameter, std::vector<BehaviorKey> keys)
{
    // The inner braces pair the parameter's ID with its keys, and the outer ones make a list of
    // that single pair. Both IDs are plain strings which the compiler can't check, so they must be
    // spelled as in the catalog, like "color.exposure" with "ev".
    return BehaviorEffect(effectID, {{parameter, std::move(keys)}});
}

// Puts the keys in the first seconds of the layer: with leading(0.5), progress 0.5 falls 0.25 s
// after the start.
BehaviorTiming leading(double seconds)
{
    return BehaviorTiming::leading(seconds);
}

// Counts back from the layer's end: with trailing(0.6), progress 0 falls 0.6 s before the end and
// progress 1 on the end itself.
BehaviorTiming trailing(double seconds)
{
    return BehaviorTiming::trailing(seconds);
}

// Spreads progress 0 to 1 over the whole layer, so the pace depends on its length: 0.5 is at 5 s
// in a 10 s layer. The lists read this namespace-scope object, so they should not be called from
// another file's static initialiser, which may run before this one.
const BehaviorTiming fullLayer = BehaviorTiming::fullLayer();

// Shows the category's own symbol.
constexpr std::nullopt_t categorySymbol = std::nullopt;

// Opacity shoots up early and then holds, so the eye catches the motion that
// carries on after it.
BehaviorTrack opacityRiseThenHold(double riseEnd)
{
    // riseEnd must lie strictly between 0 and 1, or the keys fall out of order or share a progress
    // point. Slide In Left passes 0.35 in a 0.7 s window, so the layer is opaque after about 0.25
    // s and the remaining 0.45 s of travel is fully visible.
    return absolute(transform(Channel::opacity), {bez(0, num(0), decelerate), key(riseEnd, num(100), Mode::linear),
                                                  key(1, num(100), Mode::linear)});
}

// Opacity holds, then drops away in the last stretch.
BehaviorTrack opacityHoldThenFall(double fallStart)
{
    // The first two keys are equal, which makes the hold. fallStart must lie strictly between 0
    // and 1 here too: 0.65 in a 0.6 s window keeps the layer opaque for 0.39 s and fades it in the
    // last 0.21 s.
    return absolute(transform(Channel::opacity), {key(0, num(100), Mode::linear), bez(fallStart, num(100), accelerate),
                                                  key(1, num(0), Mode::linear)});
}

// A crop edge that opens from `inset` layer pixels to nothing.
BehaviorTrack cropOpen(Edge edge, double inset)
{
    // Absolute, so the edge ends at a crop of 0 even if the layer was cropped there before. Text's
    // line reveal uses an offset track for the opposite result.
    return absolute(cropEdge(edge), {key(0, num(inset), Mode::easeOut), key(1, num(0), Mode::easeIn)});
}

} // namespace

namespace BehaviorCatalogLists {

// Each entry ends on the resting look: opacity 100, position offset 0, and where keyed scale 100,
// rotation 0 and blur 0. A new entry must do the same, or the layer is left displaced or distorted
// once the window is over. The windows all lead the layer and last 0.45 to 0.7 s.
std::vector<Behavior> entrance()
{
    const auto category = BehaviorCategory::entrance;
    // The same set of layer kinds goes to every entry of this list. Audio and text behaviours
    // build their own sets instead.
    const auto kinds = Behavior::visualKinds();
    // Fade Up starts at y = -140, below its place, and Fade Down at +140, above it. In Drop In the
    // position and scale tracks share progress 0.62, about 0.43 s into 0.7 s: there the fall
    // reaches offset 0 and the scale is at its flattest, 118 by 82. Move one of these keys and the
    // other has to follow, or the squash no longer meets the landing. Its scale needs hand-built
    // points because scaleCurve takes one number per key and can't make width and height differ.
    return {
        Behavior(u"entrance.fade-in"_s, u"Fade In"_s, u"Opacity 0 → 100, quick to read then settling"_s, category,
                 u"circle.lefthalf.filled"_s, kinds, leading(0.5), {opacityTrack(0, 100, decelerate)}, {}, 0.0),
        Behavior(u"entrance.fade-up"_s, u"Fade Up"_s, u"Rises into place and settles"_s, category, u"arrow.up"_s,
                 kinds, leading(0.65),
                 {opacityTrack(0, 100, decelerate), positionOffset({0, -140}, {0, 0}, decelerate)}),
        Behavior(u"entrance.fade-down"_s, u"Fade Down"_s, u"Settles down from above"_s, category, u"arrow.down"_s,
                 kinds, leading(0.65),
                 {opacityTrack(0, 100, decelerate), positionOffset({0, 140}, {0, 0}, decelerate)}),
        Behavior(u"entrance.slide-left"_s, u"Slide In Left"_s, u"Flies in from the right and eases to a stop"_s,
                 category, u"arrow.left"_s, kinds, leading(0.7),
                 {opacityRiseThenHold(0.35), positionOffset({420, 0}, {0, 0}, glide)}),
        Behavior(u"entrance.slide-right"_s, u"Slide In Right"_s, u"Flies in from the left and eases to a stop"_s,
                 category, u"arrow.right"_s, kinds, leading(0.7),
                 {opacityRiseThenHold(0.35), positionOffset({-420, 0}, {0, 0}, glide)}),
        Behavior(u"entrance.zoom-in"_s, u"Zoom In"_s, u"Scales up past 100% and settles back"_s, category,
                 u"plus.magnifyingglass"_s, kinds, leading(0.6),
                 {opacityTrack(0, 100, decelerate), scaleCurve({{0, 62, overshoot}, {1, 100, decelerate}})}),
        Behavior(u"entrance.pop-in"_s, u"Pop In"_s, u"Snaps up from nothing with a bounce"_s, category,
                 u"circle.fill"_s, kinds, leading(0.45),
                 {opacityRiseThenHold(0.25),
                  scaleCurve(
                      {{0, 20, decelerate}, {0.55, 116, decelerate}, {0.78, 96, decelerate}, {1, 100, decelerate}})}),
        Behavior(
            u"entrance.drop-in"_s, u"Drop In"_s, u"Falls in, squashes on landing, springs back"_s, category,
            u"arrow.down.to.line"_s, kinds, leading(0.7),
            {opacityRiseThenHold(0.3),
             offset(transform(Channel::position),
                    {bez(0, pt(0, 320), accelerate), bez(0.62, pt(0, 0), decelerate), key(1, pt(0, 0), Mode::linear)}),
             absolute(transform(Channel::scale),
                      {key(0, pt(100, 100), Mode::linear), bez(0.62, pt(118, 82), decelerate),
                       bez(0.82, pt(94, 106), decelerate), bez(1, pt(100, 100), decelerate)})}),
        Behavior(u"entrance.spin-in"_s, u"Spin In"_s, u"Whips around into place"_s, category, u"rotate.right"_s, kinds,
                 leading(0.7),
                 {opacityTrack(0, 100, decelerate), rotationAbsolute(-180, 0, glide),
                  scaleCurve({{0, 55, overshoot}, {1, 100, decelerate}})}),
        Behavior(u"entrance.blur-in"_s, u"Blur In"_s, u"Rushes into focus from a soft, over-scaled blur"_s, category,
                 u"drop.fill"_s, kinds, leading(0.6),
                 {opacityTrack(0, 100, decelerate), scaleCurve({{0, 112, decelerate}, {1, 100, decelerate}})},
                 {blur(48, 0, decelerate)}),
    };
}

// The entrances turned round: each track starts on the resting look and opacity ends at 0.
// Starting anywhere else would make a layer at rest jump when the trailing window opens. The
// windows last 0.35 to 0.65 s and finish with the layer.
std::vector<Behavior> exit()
{
    const auto category = BehaviorCategory::exit;
    const auto kinds = Behavior::visualKinds();
    // The slide-outs put anticipate on the first key, so the layer backs off before it travels 520
    // to the side. They hold opacity until 0.65 because a fade from the start would hide that
    // backward move. Pop Out is timed the same way: its scale peaks at 124 at progress 0.45, and
    // opacity starts to fall only at 0.5, so the biggest size is seen at full opacity.
    return {
        Behavior(u"exit.fade-out"_s, u"Fade Out"_s, u"Opacity 100 → 0 at the end of the clip"_s, category,
                 u"circle.righthalf.filled"_s, kinds, trailing(0.5), {opacityTrack(100, 0, accelerate)}),
        Behavior(u"exit.fade-up"_s, u"Fade Out Up"_s, u"Lifts away, gathering speed"_s, category, categorySymbol,
                 kinds, trailing(0.6),
                 {opacityTrack(100, 0, accelerate), positionOffset({0, 0}, {0, 160}, accelerate)}),
        Behavior(u"exit.fade-down"_s, u"Fade Out Down"_s, u"Drops away, gathering speed"_s, category, categorySymbol,
                 kinds, trailing(0.6),
                 {opacityTrack(100, 0, accelerate), positionOffset({0, 0}, {0, -160}, accelerate)}),
        Behavior(
            u"exit.slide-left"_s, u"Slide Out Left"_s, u"Pulls back, then shoots off to the left"_s, category,
            categorySymbol, kinds, trailing(0.6),
            {opacityHoldThenFall(0.65),
             offset(transform(Channel::position), {bez(0, pt(0, 0), anticipate), key(1, pt(-520, 0), Mode::linear)})}),
        Behavior(
            u"exit.slide-right"_s, u"Slide Out Right"_s, u"Pulls back, then shoots off to the right"_s, category,
            categorySymbol, kinds, trailing(0.6),
            {opacityHoldThenFall(0.65),
             offset(transform(Channel::position), {bez(0, pt(0, 0), anticipate), key(1, pt(520, 0), Mode::linear)})}),
        Behavior(u"exit.zoom-out"_s, u"Zoom Out"_s, u"Swells slightly, then collapses away"_s, category,
                 categorySymbol, kinds, trailing(0.55),
                 {opacityTrack(100, 0, accelerate),
                  scaleCurve({{0, 100, decelerate}, {0.3, 108, accelerate}, {1, 40, accelerate}})}),
        Behavior(u"exit.pop-out"_s, u"Pop Out"_s, u"Snaps big, then vanishes"_s, category, categorySymbol, kinds,
                 trailing(0.35),
                 {opacityHoldThenFall(0.5),
                  scaleCurve({{0, 100, decelerate}, {0.45, 124, accelerate}, {1, 10, accelerate}})}),
        Behavior(u"exit.spin-out"_s, u"Spin Out"_s, u"Spins off, shrinking as it goes"_s, category, categorySymbol,
                 kinds, trailing(0.65),
                 {opacityTrack(100, 0, accelerate), rotationAbsolute(0, 160, accelerate),
                  scaleCurve({{0, 100, accelerate}, {1, 45, accelerate}})}),
        Behavior(u"exit.blur-out"_s, u"Blur Out"_s, u"Pushes past the lens and smears out of focus"_s, category,
                 categorySymbol, kinds, trailing(0.6),
                 {opacityTrack(100, 0, accelerate), scaleCurve({{0, 100, accelerate}, {1, 116, accelerate}})},
                 {blur(0, 44, accelerate)}),
    };
}

// Every track here begins and ends on the same value, scale 100, rotation 0, opacity 100 or offset
// 0, so the layer looks the same before and after. Pulse spans the whole layer; the others play
// once at its start, in 0.4 to 1 s.
std::vector<Behavior> emphasis()
{
    const auto category = BehaviorCategory::emphasis;
    const auto kinds = Behavior::visualKinds();
    // Flash relies on Mode::hold, which keeps a value until the next key, so opacity switches
    // instead of fading: in its 0.5 s the layer is gone from 0.09 to 0.15 s and from 0.26 to 0.31
    // s. Wiggle changes sign at each swing while the angle shrinks: -14, 12, -8, 5, -2.5, 0.
    // Bounce rises to 110, 38 and 12, each about a third of the one before, with decelerate on the
    // ground keys for the way up and accelerate on the peaks for the way down.
    return {
        Behavior(u"emphasis.pulse"_s, u"Pulse"_s, u"Breathes in and out across the clip"_s, category, categorySymbol,
                 kinds, fullLayer, {scaleCurve({{0, 100, smooth}, {0.5, 114, smooth}, {1, 100, smooth}})}),
        Behavior(u"emphasis.heartbeat"_s, u"Heartbeat"_s, u"Two quick scale beats"_s, category, categorySymbol, kinds,
                 leading(1),
                 {scaleCurve({{0, 100, linearCurve},
                              {0.14, 122, decelerate},
                              {0.28, 100, accelerate},
                              {0.42, 132, decelerate},
                              {0.62, 98, accelerate},
                              {0.72, 100, decelerate},
                              {1, 100, linearCurve}})}),
        Behavior(u"emphasis.wiggle"_s, u"Wiggle"_s, u"Small rotation shake"_s, category, categorySymbol, kinds,
                 leading(0.8),
                 {absolute(transform(Channel::rotation),
                           {bez(0, num(0), decelerate), bez(0.12, num(-14), smooth), bez(0.28, num(12), smooth),
                            bez(0.44, num(-8), smooth), bez(0.6, num(5), smooth), bez(0.78, num(-2.5), smooth),
                            bez(1, num(0), decelerate)})}),
        Behavior(u"emphasis.flash"_s, u"Flash"_s, u"Quick opacity blink"_s, category, categorySymbol, kinds,
                 leading(0.5),
                 {absolute(transform(Channel::opacity),
                           {key(0, num(100), Mode::hold), key(0.18, num(0), Mode::hold),
                            key(0.3, num(100), Mode::hold), key(0.52, num(0), Mode::hold),
                            bez(0.62, num(100), decelerate), key(1, num(100), Mode::linear)})}),
        Behavior(
            u"emphasis.bounce"_s, u"Bounce"_s, u"Vertical bounce settle"_s, category, categorySymbol, kinds,
            leading(0.9),
            {offset(transform(Channel::position),
                    {bez(0, pt(0, 0), decelerate), bez(0.3, pt(0, 110), accelerate), bez(0.52, pt(0, 0), decelerate),
                     bez(0.7, pt(0, 38), accelerate), bez(0.84, pt(0, 0), decelerate),
                     bez(0.93, pt(0, 12), accelerate), key(1, pt(0, 0), Mode::linear)})}),
        Behavior(u"emphasis.pop"_s, u"Pop"_s, u"Single punchy scale hit"_s, category, categorySymbol, kinds,
                 leading(0.4),
                 {scaleCurve(
                     {{0, 100, decelerate}, {0.32, 134, decelerate}, {0.7, 96, decelerate}, {1, 100, decelerate}})}),
    };
}

// Slow moves that use the whole layer, so a longer layer moves more gently. Drift Right covers 120
// in all, from -60 to 60: over 10 s that is 12 per second, and the layer passes its own place at
// the midpoint. The drifts are linear, since easing would show as a change of pace.
std::vector<Behavior> motion()
{
    const auto category = BehaviorCategory::motion;
    const auto kinds = Behavior::visualKinds();
    // Both Ken Burns moves stay between 100 and 118, never below full size, so a layer that fills
    // the frame doesn't pull in its edges. Float starts and ends at offset 0. Orbit is a single
    // arc, not a closed loop: x runs from -40 to 40 while y goes 0, 36, 0, and the tilt turns from
    // -8 to 8 over the same time.
    return {
        Behavior(u"motion.drift-right"_s, u"Drift Right"_s, u"Slow pan across the full clip"_s, category,
                 categorySymbol, kinds, fullLayer, {positionOffset({-60, 0}, {60, 0}, linearCurve)}),
        Behavior(u"motion.drift-left"_s, u"Drift Left"_s, u"Slow pan the other way"_s, category, categorySymbol, kinds,
                 fullLayer, {positionOffset({60, 0}, {-60, 0}, linearCurve)}),
        Behavior(u"motion.ken-burns-in"_s, u"Ken Burns In"_s, u"Subtle zoom toward the subject"_s, category,
                 categorySymbol, kinds, fullLayer, {scaleCurve({{0, 100, linearCurve}, {1, 118, linearCurve}})}),
        Behavior(u"motion.ken-burns-out"_s, u"Ken Burns Out"_s, u"Subtle zoom away"_s, category, categorySymbol, kinds,
                 fullLayer, {scaleCurve({{0, 118, linearCurve}, {1, 100, linearCurve}})}),
        Behavior(u"motion.float"_s, u"Float"_s, u"Soft vertical float loop feel"_s, category, categorySymbol, kinds,
                 fullLayer,
                 {offset(transform(Channel::position),
                         {key(0, pt(0, 0), Mode::easeInOut), key(0.5, pt(0, 24), Mode::easeInOut),
                          key(1, pt(0, 0), Mode::easeInOut)})}),
        Behavior(u"motion.orbit"_s, u"Orbit"_s, u"Arc around while rotating slightly"_s, category, categorySymbol,
                 kinds, fullLayer,
                 {offset(transform(Channel::position),
                         {key(0, pt(-40, 0), Mode::easeInOut), key(0.5, pt(0, 36), Mode::easeInOut),
                          key(1, pt(40, 0), Mode::easeInOut)}),
                  absolute(transform(Channel::rotation),
                           {key(0, num(-8), Mode::easeInOut), key(1, num(8), Mode::easeInOut)})}),
    };
}

// Opacity alone is keyed here, so whatever lies beneath the layer shows through as it fades. Ghost
// is the only entry that doesn't span the whole layer.
std::vector<Behavior> opacity()
{
    const auto category = BehaviorCategory::opacity;
    const auto kinds = Behavior::visualKinds();
    // The dip needs two keys at 0 to stay dark for a moment: in a 10 s layer, opacity reaches 0 at
    // 4.5 s and starts back at 5.5 s. Ghost goes from 100 to 40 in 0.4 s and has no key that
    // brings it back, because the faint look is meant to last.
    return {
        Behavior(u"opacity.fade-in-full"_s, u"Fade In (Full Clip)"_s, u"Opacity rises across the whole duration"_s,
                 category, categorySymbol, kinds, fullLayer, {opacityTrack(0, 100, linearCurve)}),
        Behavior(u"opacity.fade-out-full"_s, u"Fade Out (Full Clip)"_s, u"Opacity falls across the whole duration"_s,
                 category, categorySymbol, kinds, fullLayer, {opacityTrack(100, 0, linearCurve)}),
        Behavior(u"opacity.dip-to-black"_s, u"Dip Through Black"_s, u"Fade out then back in mid-clip"_s, category,
                 categorySymbol, kinds, fullLayer,
                 {absolute(transform(Channel::opacity),
                           {key(0, num(100), Mode::easeIn), key(0.45, num(0), Mode::easeInOut),
                            key(0.55, num(0), Mode::easeInOut), key(1, num(100), Mode::easeOut)})}),
        Behavior(u"opacity.ghost"_s, u"Ghost"_s, u"Hold at 40% opacity for a translucent look"_s, category,
                 categorySymbol, kinds, leading(0.4), {opacityTrack(100, 40, accelerate)}),
    };
}

// Grow and the two stretches are entrances and lead the layer; Shrink Away trails it and ends at
// scale 0 and opacity 0.
std::vector<Behavior> scale()
{
    const auto category = BehaviorCategory::scale;
    const auto kinds = Behavior::visualKinds();
    // Squashed, then overshooting the other way, then settling at full size.
    const auto squashAndStretch = [](QMPoint squash, QMPoint rebound) {
        // Both points are width and height in percent, and the last key is always 100 by 100.
        // Stretch X goes from 140 by 60 to 90 by 110 at progress 0.55, about 0.3 s into its 0.55
        // s, and then to full size. The rebound should cross 100 on both axes, or there is no
        // swing to the other side.
        return absolute(transform(Channel::scale), {key(0, PropertyValue::fromPoint(squash), Mode::easeOut),
                                                    key(0.55, PropertyValue::fromPoint(rebound), Mode::easeInOut),
                                                    key(1, pt(100, 100), Mode::easeIn)});
    };
    // Stretch Y passes the same numbers with the axes swapped, so a change to the feel of one has
    // to be mirrored in the other. Each pairs its scale track with a fade, which softens the
    // distorted first frames.
    return {
        Behavior(u"scale.grow"_s, u"Grow"_s, u"Scale from 0% to 100%"_s, category, categorySymbol, kinds, leading(0.6),
                 {opacityTrack(0, 100, decelerate), scaleCurve({{0, 0, overshoot}, {1, 100, decelerate}})}),
        Behavior(u"scale.shrink"_s, u"Shrink Away"_s, u"Scale to nothing at the end"_s, category, categorySymbol,
                 kinds, trailing(0.6),
                 {opacityTrack(100, 0, accelerate), scaleCurve({{0, 100, accelerate}, {1, 0, accelerate}})}),
        Behavior(u"scale.stretch-x"_s, u"Stretch X"_s, u"Horizontal squash-and-stretch entrance"_s, category,
                 categorySymbol, kinds, leading(0.55),
                 {squashAndStretch({140, 60}, {90, 110}), opacityTrack(0, 100, decelerate)}),
        Behavior(u"scale.stretch-y"_s, u"Stretch Y"_s, u"Vertical squash-and-stretch entrance"_s, category,
                 categorySymbol, kinds, leading(0.55),
                 {squashAndStretch({60, 140}, {110, 90}), opacityTrack(0, 100, decelerate)}),
    };
}

// Angles are in degrees and absolute, so a layer that was already tilted turns from the first
// key's angle and not from its own.
std::vector<Behavior> rotation()
{
    const auto category = BehaviorCategory::rotation;
    const auto kinds = Behavior::visualKinds();
    // Full Spin ends at 360, which looks the same as 0, and turns at constant speed: 36 degrees
    // per second over 10 s. Half Spin ends at 180 and leaves the layer upside down. Swing crosses
    // the upright at each step with less tilt, -18, 12, -6, and comes to rest at 0 after 1 s.
    return {
        Behavior(u"rotation.tilt-in"_s, u"Tilt In"_s, u"Rotate from −20° to 0°"_s, category, categorySymbol, kinds,
                 leading(0.7), {rotationAbsolute(-20, 0, decelerate), opacityTrack(0, 100, decelerate)}),
        Behavior(u"rotation.full-spin"_s, u"Full Spin"_s, u"One full turn over the clip"_s, category, categorySymbol,
                 kinds, fullLayer, {rotationAbsolute(0, 360, linearCurve)}),
        Behavior(u"rotation.half-spin"_s, u"Half Spin"_s, u"180° turn across the clip"_s, category, categorySymbol,
                 kinds, fullLayer, {rotationAbsolute(0, 180, smooth)}),
        Behavior(u"rotation.swing"_s, u"Swing"_s, u"Pendulum rotation settle"_s, category, categorySymbol, kinds,
                 leading(1),
                 {absolute(transform(Channel::rotation),
                           {key(0, num(-18), Mode::easeOut), key(0.35, num(12), Mode::easeInOut),
                            key(0.65, num(-6), Mode::easeInOut), key(1, num(0), Mode::easeIn)})}),
    };
}

// Reveals made of crop edges alone, without a fade. The insets are fixed pixel counts and not
// fractions of the layer, so how much is hidden at the start depends on its size: 900 is half of a
// layer 1800 pixels wide.
std::vector<Behavior> crop()
{
    const auto category = BehaviorCategory::crop;
    const auto kinds = Behavior::visualKinds();
    // Iris Open needs one track per edge, since a track drives a single channel. The four move
    // together because cropOpen gives them the same progress points and easing. Opposite insets
    // add up: 400 + 400 and 300 + 300 close a layer of 800 by 600 completely at the start.
    return {
        Behavior(u"crop.wipe-left"_s, u"Wipe In Left"_s, u"Reveal by opening the left crop edge"_s, category,
                 categorySymbol, kinds, leading(0.8), {cropOpen(Edge::left, 900)}),
        Behavior(u"crop.wipe-right"_s, u"Wipe In Right"_s, u"Reveal by opening the right crop edge"_s, category,
                 categorySymbol, kinds, leading(0.8), {cropOpen(Edge::right, 900)}),
        Behavior(u"crop.wipe-up"_s, u"Wipe In Up"_s, u"Reveal from the bottom crop"_s, category, categorySymbol, kinds,
                 leading(0.8), {cropOpen(Edge::bottom, 700)}),
        Behavior(u"crop.iris"_s, u"Iris Open"_s, u"All four crop edges open together"_s, category, categorySymbol,
                 kinds, leading(0.75),
                 {cropOpen(Edge::left, 400), cropOpen(Edge::right, 400), cropOpen(Edge::top, 300),
                  cropOpen(Edge::bottom, 300)}),
    };
}

// These entries animate effect parameters and leave the layer's own channels alone, hence the
// empty track list before the effect list. The arguments are positional, so dropping the empty
// braces would put the effects where tracks belong.
std::vector<Behavior> effects()
{
    const auto category = BehaviorCategory::effects;
    const auto kinds = Behavior::visualKinds();
    // The values use each effect's own scale. Saturation runs from 0, grey, to 1, which is
    // neutral, and not to 100. Exposure Flash peaks at 1.4 EV, about 2.6 times the light, 0.175 s
    // into its 0.5 s, then returns to 0. Darken Mood and Sharpen Pop end on -0.2 and 0.7, so their
    // look stays instead of returning to neutral.
    return {
        Behavior(u"effects.focus-pull"_s, u"Focus Pull"_s, u"Blur racks from soft to sharp"_s, category,
                 categorySymbol, kinds, leading(1), {},
                 {effect(u"blur.gaussian"_s, u"radius"_s,
                         {key(0, num(18), Mode::easeInOut), key(1, num(0), Mode::easeInOut)})}),
        Behavior(u"effects.desaturate-in"_s, u"Color Rise"_s, u"Saturation climbs from B&W to full colour"_s, category,
                 categorySymbol, kinds, leading(1.2), {},
                 {effect(u"color.saturation"_s, u"amount"_s,
                         {key(0, num(0), Mode::easeOut), key(1, num(1), Mode::easeIn)})}),
        Behavior(u"effects.exposure-flash"_s, u"Exposure Flash"_s, u"Brief exposure spike"_s, category, categorySymbol,
                 kinds, leading(0.5), {},
                 {effect(u"color.exposure"_s, u"ev"_s,
                         {key(0, num(0), Mode::linear), key(0.35, num(1.4), Mode::easeOut),
                          key(1, num(0), Mode::easeIn)})}),
        Behavior(u"effects.darken-mood"_s, u"Darken Mood"_s, u"Brightness dips for a moodier look"_s, category,
                 categorySymbol, kinds, leading(0.8), {},
                 {effect(u"color.brightness"_s, u"amount"_s,
                         {key(0, num(0), Mode::easeIn), key(1, num(-0.2), Mode::easeOut)})}),
        Behavior(u"effects.sharpen-pop"_s, u"Sharpen Pop"_s, u"Sharpen eases in for punch"_s, category, categorySymbol,
                 kinds, leading(0.6), {},
                 {effect(u"sharpen"_s, u"amount"_s, {key(0, num(0), Mode::easeOut), key(1, num(0.7), Mode::easeIn)})}),
    };
}

std::vector<Behavior> audio()
{
    const auto category = BehaviorCategory::audio;
    // Video layers carry sound too.
    const std::set<LayerKind> kinds{LayerKind::audio, LayerKind::video};
    // Shared by the two fades and Duck; the pan entry asks for its own channel.
    const auto volume = BehaviorChannel::audioVolume();
    // Volume runs from 0 to 100 and pan from -100, left, to 100, right. Duck repeats 35 at 0.4 and
    // 0.7 to keep the level flat between them: in a 10 s layer the sound stays low from 4 to 7 s.
    // Without the second key it would start to recover at once.
    return {
        Behavior(u"audio.fade-in"_s, u"Audio Fade In"_s, u"Volume rises from silence"_s, category, categorySymbol,
                 kinds, leading(1),
                 {absolute(volume, {key(0, num(0), Mode::easeOut), key(1, num(100), Mode::easeIn)})}),
        Behavior(u"audio.fade-out"_s, u"Audio Fade Out"_s, u"Volume falls to silence"_s, category, categorySymbol,
                 kinds, trailing(1),
                 {absolute(volume, {key(0, num(100), Mode::easeIn), key(1, num(0), Mode::easeOut)})}),
        Behavior(u"audio.pan-left-right"_s, u"Pan L → R"_s, u"Stereo pan across the clip"_s, category, categorySymbol,
                 kinds, fullLayer,
                 {absolute(BehaviorChannel::audioPan(),
                           {key(0, num(-100), Mode::linear), key(1, num(100), Mode::linear)})}),
        Behavior(u"audio.duck"_s, u"Duck"_s, u"Dip volume mid-clip then recover"_s, category, categorySymbol, kinds,
                 fullLayer,
                 {absolute(volume, {key(0, num(100), Mode::easeIn), key(0.4, num(35), Mode::easeInOut),
                                    key(0.7, num(35), Mode::easeInOut), key(1, num(100), Mode::easeOut)})}),
    };
}

// The first four entries move or fade the whole line; most of the others reveal it bit by bit.
// Type Off is the only one that trails the layer, all the rest lead it.
std::vector<Behavior> text()
{
    const auto category = BehaviorCategory::text;
    // Text layers only, since the typing entries reveal characters, which other layers don't have.
    const std::set<LayerKind> kinds{LayerKind::text};
    // Typewriter and Fast Type have the same track and differ only in their window, so typing
    // speed follows from the text's length: 28 characters take 1.4 s at 20 per second, or 0.6 s at
    // about 47. Headline Slam drops from 190 to 92 in 0.3 s and recovers to 100. Type Off keys the
    // reveal itself, from 100 down to 0, so that no character is left at the layer's end.
    return {
        Behavior(u"text.type-on"_s, u"Type On Feel"_s, u"Slide up + fade — classic lower-third energy"_s, category,
                 categorySymbol, kinds, leading(0.55),
                 {opacityTrack(0, 100, decelerate), positionOffset({0, -36}, {0, 0}, decelerate)}),
        Behavior(u"text.headline-slam"_s, u"Headline Slam"_s, u"Heavy scale overshoot for titles"_s, category,
                 categorySymbol, kinds, leading(0.5),
                 {opacityTrack(0, 100, decelerate),
                  scaleCurve({{0, 190, decelerate}, {0.6, 92, decelerate}, {1, 100, decelerate}})}),
        Behavior(u"text.whisper"_s, u"Whisper In"_s, u"Slow soft fade for captions"_s, category, categorySymbol, kinds,
                 leading(1.2), {opacityTrack(0, 100, linearCurve)}),
        Behavior(u"text.skew-in"_s, u"Skew In"_s, u"Shear resolves as the title lands"_s, category, categorySymbol,
                 kinds, leading(0.6),
                 {opacityTrack(0, 100, decelerate),
                  absolute(transform(Channel::skew), {bez(0, num(28), decelerate), bez(1, num(0), decelerate)}),
                  positionOffset({-40, 0}, {0, 0}, decelerate)}),
        Behavior(u"text.typewriter"_s, u"Typewriter"_s, u"Characters appear one at a time at a steady pace"_s,
                 category, u"keyboard"_s, kinds, leading(1.4), {typeOn(linearCurve)}),
        Behavior(u"text.typewriter-fast"_s, u"Fast Type"_s, u"Snappy type-on for short titles and lower thirds"_s,
                 category, u"keyboard"_s, kinds, leading(0.6), {typeOn(linearCurve)}),
        Behavior(
            u"text.type-and-settle"_s, u"Type & Settle"_s, u"Types on quickly, then the line eases up into place"_s,
            category, u"keyboard.badge.ellipsis"_s, kinds, leading(1),
            {typeOn(linearCurve), positionOffset({0, -22}, {0, 0}, decelerate), opacityTrack(0, 100, decelerate)}),
        Behavior(
            u"text.type-on-reverse"_s, u"Type Off"_s, u"Characters disappear one at a time at the end of the clip"_s,
            category, u"delete.left"_s, kinds, trailing(0.8),
            {absolute(BehaviorChannel::textReveal(), {bez(0, num(100), linearCurve), key(1, num(0), Mode::linear)})}),
        // An offset, so the wipe ends on whatever crop the layer already had;
        // 4000 pixels hides any line at the start.
        Behavior(u"text.line-reveal"_s, u"Reveal Behind Wipe"_s, u"A crop wipe uncovers the line from the left"_s,
                 category, u"rectangle.righthalf.inset.filled"_s, kinds, leading(0.7),
                 {offset(cropEdge(Edge::right), {bez(0, num(4000), decelerate), key(1, num(0), Mode::linear)})}),
    };
}

} // namespace BehaviorCatalogLists
