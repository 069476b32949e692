/*
 * Exercises the motion path overlay of a selected layer: which layers get a path, how the path is
 * sampled, which tangent handles show, and what drags, clicks and the menu write back. The fixture
 * builds a stage, selects its layer and refreshes before a test body runs, so the overlay already
 * has its path. Most tests then send mouse input in view points, where y runs downwards, and read
 * the stored keyframes, the selection and the undo name. Sampling, handle choice and tangent
 * arithmetic are also called directly, without a mouse.
 */
#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "stage/gestures/SpatialHandleDrag.h"
#include "stage/overlays/MotionPathOverlay.h"
#include "support/StderrCapture.h"

#include <QMenu>

#include <gtest/gtest.h>

using namespace stageoverlay;
using PathPart = MotionPathOverlay::Part;
using Side = SpatialHandleDrag::Side;

namespace {

using PathStage = OverlayStage<MotionPathOverlay>;

// Takes composition coordinates, not view points. Each call makes a fresh identifier, which is
// what lets the selection tests tell two keyframes at equal values apart.
Keyframe positionKey(double seconds, double x, double y, SpatialInterpolation spatial = SpatialInterpolation::linear,
                     SpatialHandles handles = SpatialHandles::zero)
{
    return Keyframe(QMTime::fromSeconds(seconds), PropertyValue::fromPoint(QMPoint(x, y)), InterpolationMode::linear,
                    std::nullopt, spatial, handles, QUuid::createUuid());
}

// A small solid moving from (100, 100) at 0 s to (300, 100) at 1 s; view
// points are (x, 300 − y).
Layer moving(std::vector<Keyframe> keys = {positionKey(0, 100, 100), positionKey(1, 300, 100)})
{
    Layer layer = solid(100, 100, 40, 40);
    // The property's base value matches the default first keyframe; a caller that passes its own
    // keys replaces the keyframes but not this base value.
    layer.transform.position = AnimatedProperty(PropertyValue::fromPoint(QMPoint(100, 100)), std::move(keys));
    return layer;
}

// Selection comes before the refresh, so that the overlay finds a selected layer when it gathers
// its paths. Tests that change the selection or the scale do so afterwards.
struct Paths : PathStage {
    explicit Paths(std::vector<Layer> layers) : PathStage(std::move(layers))
    {
        editor().selection().selectLayer(layer().id);
        refresh();
    }
    explicit Paths(Layer layer = moving()) : Paths(std::vector<Layer>{std::move(layer)}) {}
    // Looks the keyframe up at every call, so a check made after an edit or an undo sees what the
    // document holds then. The index is not checked: it must be below the keyframe count.
    const Keyframe& key(int i) const { return layer().transform.position.keyframes[size_t(i)]; }
    // Dereferences the point without a check, so it is meant for position keyframes, whose values
    // are points.
    QMPoint keyPoint(int i) const { return *key(i).value.pointValue(); }
};

// The tolerance leaves room for expected values written with four decimals: 10 / √2 is 7.07107,
// and the 7.0711 in a table is 0.00003 away from it.
void expectPathPointNear(const QMPoint& a, const QMPoint& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
}

} // namespace

TEST(MotionPathOverlayTest, WhichLayersGetAPath)
{
    struct Case {
        const char* name;
        std::function<void(Layer&)> change;
        bool selected;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"selected, two keyframes", [](Layer&) {}, true, true},
        {"unselected", [](Layer&) {}, false, false},
        {"one keyframe", [](Layer& l) { l.transform.position.keyframes.pop_back(); }, true, false},
        {"disabled", [](Layer& l) { l.isEnabled = false; }, true, false},
        {"locked keeps its path", [](Layer& l) { l.isLocked = true; }, true, true},
        {"only the scale animated",
         [](Layer& l) {
             // The two keyframes move to the scale and the position becomes constant, so the layer
             // is still animated. This shows that the position's own keyframes decide, not
             // animation in general.
             l.transform.scale = l.transform.position;
             l.transform.position = AnimatedProperty::fromPoint(100, 100);
         },
         true, false},
    };
    for (const Case& c : cases) {
        Layer layer = moving();
        // The change is made before the stage is built, so the overlay never sees the layer in its
        // unchanged state.
        c.change(layer);
        Paths s(layer);
        if (!c.selected)
            s.editor().clearLayerSelection();
        EXPECT_EQ(s.overlay->paths().size(), c.expected ? 1u : 0u) << c.name;
    }
}

TEST(MotionPathOverlayTest, SamplesFrameByFrameUpToTheCap)
{
    const FrameRate rate = FrameRate::fps30;
    // The x value equals the frame number at 30 frames a second, so a sample's x tells which frame
    // it was taken at.
    const auto span = [&](int frames) {
        return AnimatedProperty(PropertyValue::fromPoint(QMPoint::zero),
                                {positionKey(0, 0, 0), positionKey(frames / 30.0, double(frames), 0)});
    };
    struct Case {
        const char* name;
        AnimatedProperty property;
        int cap;
        // Points expected: the first frame, every stride-th frame after it, and the last. The
        // stride is the frame count divided by the cap, rounded up. For 200 frames and a cap of 96
        // it is 3: frames 0 to 198 give 67 points, and frame 200 makes 68.
        size_t points;
    };
    const std::vector<Case> cases = {
        {"one second", span(30), 96, 31},
        {"96 frames, stride 1", span(96), 96, 97},
        {"97 frames, stride 2", span(97), 96, 50},
        {"200 frames, stride 3", span(200), 96, 68},
        {"100 frames while interacting", span(100), 32, 26},
        {"a cap below 2 counts as 2", span(10), 0, 3},
        {"one frame holds both",
         AnimatedProperty(PropertyValue::fromPoint(QMPoint::zero), {positionKey(0, 0, 0), positionKey(0.01, 50, 0)}),
         96, 2},
        {"no keyframes", AnimatedProperty::fromPoint(1, 1), 96, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MotionPathOverlay::frameSamples(c.property, rate, c.cap).size(), c.points) << c.name;
    // Frames 0, 2, … 96 are 49 samples. 97 is no multiple of the stride, so the last frame is
    // added as the fiftieth; without it the drawn path would stop short of its keyframe.
    const auto samples = MotionPathOverlay::frameSamples(span(97), rate, 96);
    expectPathPointNear(samples[1], {2, 0}, "stride 2");
    expectPathPointNear(samples.back(), {97, 0}, "last frame");

    Paths s;
    EXPECT_EQ(s.overlay->sampleCap(), 96);
    // An open interaction lowers the cap from 96 to 32, so a path is sampled more coarsely while
    // something is being dragged. It is closed again below, so the stage is not torn down in the
    // middle of an interaction.
    s.document().beginInteraction();
    EXPECT_EQ(s.overlay->sampleCap(), 32);
    s.document().endInteraction(QStringLiteral("Edit"), s.undo());
}

TEST(MotionPathOverlayTest, SamplesStayCappedWhateverTheTimes)
{
    // The negative of the highest value still fits in 64 bits, while the negative of the lowest
    // does not. That is why the cases write -most but use least as it is.
    const qint64 most = std::numeric_limits<qint64>::max();
    const qint64 least = std::numeric_limits<qint64>::min();
    const auto keyAt = [](const QMTime& time, double x) {
        return Keyframe(time, PropertyValue::fromPoint(QMPoint(x, 0)));
    };
    struct Case {
        const char* name;
        QMTime first;
        QMTime last;
        FrameRate rate;
    };
    // The second case spans 2^64 − 1 ticks, more than a signed 64-bit difference can hold, so a
    // frame count taken by plain subtraction would overflow.
    const Case cases[] = {
        {"from the lowest tick at timescale 1", QMTime(-most, 1), QMTime::fromSeconds(2), FrameRate::fps30},
        {"across the whole range", QMTime(least, 1), QMTime(most, 1), FrameRate::fps60},
        {"at a fractional rate", QMTime(least, 600000), QMTime(most, 600000), FrameRate::fps29_97},
        {"up to the highest tick", QMTime::zero, QMTime(most, 1), FrameRate::fps24},
    };
    for (const Case& c : cases) {
        const AnimatedProperty property(PropertyValue::fromPoint(QMPoint::zero),
                                        {keyAt(c.first, 0), keyAt(c.last, 100)});
        for (const int cap : {32, 96}) {
            const std::vector<QMPoint> samples = MotionPathOverlay::frameSamples(property, c.rate, cap);
            // Both ends are there however long the span is, and the cap counts steps, not points:
            // 32 steps have at most 33 points.
            EXPECT_GE(samples.size(), 2u) << c.name;
            EXPECT_LE(samples.size(), size_t(cap) + 1) << c.name;
        }
    }

    // The overlay of a selected layer with such a path draws it.
    Paths s(moving({keyAt(QMTime(-most, 1), 100), keyAt(QMTime::fromSeconds(2), 300)}));
    // Grabbing paints the widget, so the drawing code runs on the extreme times too, not just the
    // sampling.
    EXPECT_FALSE(s.overlay->grab().isNull());
}

TEST(MotionPathOverlayTest, HandlesBySpatialModeAndNeighbours)
{
    // One pair has a zero in tangent and the other does not, which is the difference that decides
    // whether a first keyframe shows an in handle.
    const SpatialHandles out(QMPoint::zero, QMPoint(30, 0));
    const SpatialHandles both(QMPoint(-10, 0), QMPoint(30, 0));
    struct Case {
        const char* name;
        std::vector<Keyframe> keys;
        int index;
        // A linear keyframe shows no handle even when it stores tangents. A bezier one shows the
        // handle towards each neighbour it has, and on a side without a neighbour only if that
        // tangent is not zero.
        bool hasOut, hasIn;
    };
    const std::vector<Case> cases = {
        {"linear shows none",
         {positionKey(0, 0, 0, SpatialInterpolation::linear, both), positionKey(1, 9, 0)},
         0,
         false,
         false},
        {"first: out only",
         {positionKey(0, 0, 0, SpatialInterpolation::bezier, out), positionKey(1, 9, 0)},
         0,
         true,
         false},
        {"first with an in tangent: both",
         {positionKey(0, 0, 0, SpatialInterpolation::bezier, both), positionKey(1, 9, 0)},
         0,
         true,
         true},
        {"last: in only, even when zero",
         {positionKey(0, 0, 0), positionKey(1, 9, 0, SpatialInterpolation::bezier)},
         1,
         false,
         true},
    };
    for (const Case& c : cases) {
        // The model is made by hand with null identifiers, as the handles follow from the
        // keyframes alone and need no stage or selection.
        MotionPathOverlay::PathModel model{QUuid(),
                                           PropertyAddress::transform(QUuid(), LayerTransform::Channel::position),
                                           AnimatedProperty(PropertyValue::fromPoint(QMPoint::zero), c.keys)};
        const auto controls = MotionPathOverlay::controls(model);
        // There is one control per keyframe. The check has to stop the test on failure, because
        // the lines after it index into the list.
        ASSERT_EQ(controls.size(), 2u) << c.name;
        EXPECT_EQ(controls[size_t(c.index)].outHandle.has_value(), c.hasOut) << c.name;
        EXPECT_EQ(controls[size_t(c.index)].inHandle.has_value(), c.hasIn) << c.name;
    }
}

TEST(MotionPathOverlayTest, KeyframeDragsMoveByTheWholeTranslation)
{
    Paths s;
    s.setScale(0.5);
    // View points at 0.5: (x / 2, 150 − y / 2).
    const QPointF square(150, 100);
    EXPECT_EQ(s.overlay->targetAt(square)->part, PathPart::square);
    s.drag(square, square + QPointF(10, 20));
    // The view distance (10, 20) is divided by the scale 0.5 to give (20, 40), and y is flipped:
    // (300 + 20, 100 − 40) = (320, 60).
    expectPathPointNear(s.keyPoint(1), {320, 60}, "moved");
    // The drag also selects the keyframe it moves, though nothing was clicked before.
    EXPECT_EQ(s.editor().selection().selectedKeyframes(), QSet<QUuid>{s.key(1).id});
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Move Keyframe"));
    s.undo().undo();
    expectPathPointNear(s.keyPoint(1), {300, 100}, "undone");
    // One undo empties the stack, so the whole drag is a single step however many moves it was
    // made of.
    EXPECT_FALSE(s.undo().canUndo());
    // Less than two points is a click.
    s.drag(square, square + QPointF(1.5, 0), 1);
    EXPECT_FALSE(s.undo().canUndo());
}

TEST(MotionPathOverlayTest, HandleDragsKeepTheTangentsOpposite)
{
    const SpatialHandles start(QMPoint(-10, 0), QMPoint(30, 0));
    struct Case {
        const char* name;
        SpatialHandles start;
        Side side;
        QMPoint delta;
        bool alt;
        // Without Alt the other tangent keeps its length and turns to point the opposite way. In
        // the first case out becomes (30, 0) + (0, 30) = (30, 30), so in, 10 long, becomes (−10 /
        // √2, −10 / √2). A zero partner has no length to keep and stays zero, and a tangent
        // dragged to zero takes its partner to zero with it.
        SpatialHandles expected;
    };
    const std::vector<Case> cases = {
        {"out, in follows", start, Side::out, {0, 30}, false, SpatialHandles({-7.0711, -7.0711}, {30, 30})},
        {"out with Alt", start, Side::out, {0, 30}, true, SpatialHandles({-10, 0}, {30, 30})},
        {"in, out follows", start, Side::in, {-30, 0}, false, SpatialHandles({-40, 0}, {30, 0})},
        {"a zero partner stays",
         SpatialHandles({0, 0}, {30, 0}),
         Side::out,
         {0, 30},
         false,
         SpatialHandles({0, 0}, {30, 30})},
        {"dragged to zero", start, Side::out, {-30, 0}, false, SpatialHandles({0, 0}, {0, 0})},
    };
    for (const Case& c : cases) {
        const SpatialHandles h = SpatialHandleDrag::adjusted(c.start, c.side, c.delta, c.alt);
        expectPathPointNear(h.inTangent, c.expected.inTangent, c.name);
        expectPathPointNear(h.outTangent, c.expected.outTangent, c.name);
    }

    // Through the mouse.
    Paths s(moving({positionKey(0, 100, 100, SpatialInterpolation::bezier, start), positionKey(1, 300, 100)}));
    // The keyframe at (100, 100) plus its out tangent (30, 0) is (130, 100), which is (130, 200)
    // in the view.
    const QPointF handle(130, 200);
    ASSERT_EQ(s.overlay->targetAt(handle)->part, PathPart::outHandle);
    // Cleared so that the check after the drag can show that moving a handle, unlike moving a
    // keyframe, selects nothing.
    s.editor().selection().setSelectedKeyframes({});
    // Up in the view is a larger y in the composition, so −30 here adds (0, 30) to the tangent.
    s.drag(handle, handle + QPointF(0, -30));
    expectPathPointNear(s.key(0).spatialHandles.outTangent, {30, 30}, "mouse");
    EXPECT_EQ(s.key(0).spatialMode, SpatialInterpolation::bezier);
    EXPECT_TRUE(s.editor().selection().selectedKeyframes().isEmpty());
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Adjust Motion Path"));
    s.snapshot(QStringLiteral("motion-path-bezier"));
}

TEST(MotionPathOverlayTest, ClicksSelectAndCtrlClicksToggle)
{
    Paths s;
    const QPointF first(100, 200), second(300, 200);
    s.click(first);
    EXPECT_EQ(s.editor().selection().selectedKeyframes(), QSet<QUuid>{s.key(0).id});
    // The modifier stays held for all later input until it is reset, so both of the next two
    // clicks are Ctrl-clicks.
    s.modifiers = Qt::ControlModifier;
    s.click(second);
    EXPECT_EQ(s.editor().selection().selectedKeyframes(), (QSet<QUuid>{s.key(0).id, s.key(1).id}));
    // The first keyframe is already selected, so this click takes it out and leaves the second.
    s.click(first);
    EXPECT_EQ(s.editor().selection().selectedKeyframes(), QSet<QUuid>{s.key(1).id});
    s.modifiers = Qt::NoModifier;
    // A plain click replaces the selection: the second keyframe drops out and the first is chosen
    // alone.
    s.click(first);
    EXPECT_EQ(s.editor().selection().selectedKeyframes(), QSet<QUuid>{s.key(0).id});
    // Selecting is not an edit, so four clicks leave nothing to undo.
    EXPECT_FALSE(s.undo().canUndo());
}

TEST(MotionPathOverlayTest, SpatialMenuSetsModesAndDeletes)
{
    const SpatialHandles handles(QMPoint(-10, 0), QMPoint(30, 0));
    Paths s(moving({positionKey(0, 100, 100, SpatialInterpolation::autoBezier, handles), positionKey(1, 300, 100),
                    positionKey(2, 300, 200)}));
    const auto target = s.overlay->targetAt({100, 200});
    ASSERT_TRUE(target);
    // The caller owns the menu, hence the owning pointer.
    std::unique_ptr<QMenu> menu(s.overlay->spatialMenu(target->control));
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Linear"), QStringLiteral("Auto Bezier"), QStringLiteral("Bezier"),
                                  QStringLiteral("|"), QStringLiteral("Delete Keyframe")}));
    menu->actions()[0]->trigger();
    EXPECT_EQ(s.key(0).spatialMode, SpatialInterpolation::linear);
    // Choosing Linear clears the tangents as well as the mode, so nothing is left to grab where
    // the out handle was, at (130, 200).
    EXPECT_EQ(s.key(0).spatialHandles, SpatialHandles::zero);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Set Spatial Interpolation"));
    EXPECT_FALSE(s.overlay->targetAt({130, 200}));

    // The view point (300, 100) is the position (300, 200), so this is the third keyframe, not the
    // second.
    std::unique_ptr<QMenu> second(s.overlay->spatialMenu(s.overlay->targetAt({300, 100})->control));
    // The separator counts as an action, which puts Delete Keyframe at index 4.
    second->actions()[4]->trigger();
    EXPECT_EQ(s.layer().transform.position.keyframes.size(), 2u);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Delete Keyframe"));
}

TEST(MotionPathOverlayTest, FollowsTheValuesAStageDragHolds)
{
    Paths s;
    // Holds a value for the position at time zero, where the first keyframe sits, without writing
    // it to the document. The overlay has to draw the keyframe at the held point, or the path
    // would lag behind the layer during a drag.
    s.interaction.set(PropertyValue::fromPoint(QMPoint(150, 150)),
                      PropertyAddress::transform(s.layer().id, LayerTransform::Channel::position), QMTime::zero, true);
    const auto target = s.overlay->targetAt({150, 150});
    ASSERT_TRUE(target);
    expectPathPointNear(target->control.point, {150, 150}, "held");
    // Nothing was written.
    expectPathPointNear(s.keyPoint(0), {100, 100}, "stored");
}

TEST(MotionPathOverlayTest, ALostDragClosesOnceWithItsNoteAndRecordsKeyframes)
{
    Paths s;
    QStringList lines;
    {
        // The variable is set for this block alone; both the recorded keyframe and the note on the
        // error stream are looked for while it holds.
        const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
        s.overlay->show();
        // Painting is what records the keyframe's place, so the grab has to come before the check.
        s.overlay->grab();
        EXPECT_EQ(StageDiagnostics::recordedKeyframe(s.key(1).id), QPointF(300, 200));
        lines = stderrLinesOf([&] { s.dragAndLose({300, 200}, {320, 200}); });
    }
    // Counted rather than searched for, so that a drag closed twice fails here.
    EXPECT_EQ(lines.count(QStringLiteral("path drag cancelled; closing Move Keyframe")), 1);
    EXPECT_FALSE(s.document().isInteracting());
    // A lost drag keeps what it reached: 20 view points to the right take x from 300 to 320, under
    // the usual undo name.
    expectPathPointNear(s.keyPoint(1), {320, 100}, "kept");
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Move Keyframe"));
    // The late release must be ignored. Taken as part of the drag, it would put the keyframe at x
    // = 340.
    s.release({340, 200});
    expectPathPointNear(s.keyPoint(1), {320, 100}, "release after loss");
}
