/*
 * Exercises the mask overlay in two ways: its path functions are called with plain values, and a
 * live overlay is sent mouse events on a stage of masked layers. A layer pixel is turned into a
 * view point, the overlay picks a target among its editable masks, and the outcome is read back
 * from the document, the editor state or the undo stack. These share one workspace, so what one
 * step selects decides which handles the next can hit.
 */
#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"
#include "stage/overlays/MaskOverlay.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

using namespace stageoverlay;
using Kind = MaskDrag::Kind;
using Target = MaskOverlay::Target;

namespace {

using MaskStage = OverlayStage<MaskOverlay>;

// Layer pixels (x, y) of the 200 × 100 solid centred on the stage are view
// points (x + 100, 200 − y).
QPointF view(double x, double y)
{
    // The layer spans 100 to 300 across and 100 to 200 down in the view, and its own y runs up
    // from the bottom edge: layer pixel (20, 20) is at view (120, 180).
    return {x + 100, 200 - y};
}

// Vertices start at the lower left and go round by the right: 0 at (20, 20), 1 at (180, 20), 2 at
// (180, 80), 3 at (20, 80). Tests name them by index; none has tangents, so all are sharp.
MaskPath squareMask(bool closed = true)
{
    return MaskPath(closed,
                    {MaskVertex({20, 20}), MaskVertex({180, 20}), MaskVertex({180, 80}), MaskVertex({20, 80})});
}

Layer masked(std::vector<LayerMask> masks)
{
    Layer layer = solid(200, 150, 200, 100);
    layer.masks = std::move(masks);
    return layer;
}

// Selects the first layer and then refreshes, as the overlay shows masks of selected layers only.
// path() reads the document rather than the overlay, at the stage's current `time`, so an animated
// mask gives its value there.
struct Masking : MaskStage {
    explicit Masking(std::vector<Layer> layers) : MaskStage(std::move(layers))
    {
        editor().selection().selectLayer(layer().id);
        refresh();
    }
    explicit Masking(MaskPath path = squareMask()) : Masking(std::vector<Layer>{masked({LayerMask(path)})}) {}
    MaskPath path(int mask = 0) const { return layer().masks[size_t(mask)].pathValueAt(time); }
};

void expectNear(const QMPoint& a, const QMPoint& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
}

} // namespace

TEST(MaskOverlayTest, EachSelectedLayerShowsOneMask)
{
    LayerMask first(squareMask(), QStringLiteral("A"), false);
    LayerMask second(squareMask(), QStringLiteral("B"));
    LayerMask third(squareMask(), QStringLiteral("C"));
    struct Case {
        const char* name;
        std::function<void(Masking&)> set;
        std::optional<QString> shown;
    };
    // The expected order of choice is the selected mask if the layer has it, else the first
    // enabled one, else the first. A is disabled, so B is shown until C is selected, and A only
    // once none is enabled.
    const std::vector<Case> cases = {
        {"first enabled", [](Masking&) {}, QStringLiteral("B")},
        {"selected one", [&](Masking& s) { s.editor().stageView().setSelectedMaskID(third.id); }, QStringLiteral("C")},
        {"another layer's mask selected",
         [](Masking& s) { s.editor().stageView().setSelectedMaskID(QUuid::createUuid()); }, QStringLiteral("B")},
        {"none enabled",
         [](Masking& s) {
             s.edit(0, [](Layer& l) {
                 for (LayerMask& m : l.masks)
                     m.isEnabled = false;
             });
             // Construction has already selected the mask then shown, B. An id that no mask has
             // replaces that choice, so the fallback decides.
             s.editor().stageView().setSelectedMaskID(QUuid::createUuid());
         },
         QStringLiteral("A")},
        {"masks hidden", [](Masking& s) { s.editor().stageView().setShowsMasks(false); }, std::nullopt},
        {"cropping", [](Masking& s) { s.editor().beginCropping(s.layer().id); }, std::nullopt},
        {"not selected", [](Masking& s) { s.editor().clearLayerSelection(); }, std::nullopt},
        {"locked", [](Masking& s) { s.edit(0, [](Layer& l) { l.isLocked = true; }); }, std::nullopt},
        {"disabled", [](Masking& s) { s.edit(0, [](Layer& l) { l.isEnabled = false; }); }, std::nullopt},
    };
    for (const Case& c : cases) {
        Masking s({masked({first, second, third})});
        c.set(s);
        const auto items = s.overlay->editableMasks();
        if (!c.shown) {
            EXPECT_TRUE(items.empty()) << c.name;
            EXPECT_FALSE(s.overlay->targetAt(view(20, 20), items)) << c.name;
            continue;
        }
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_EQ(items.front().mask.name, *c.shown) << c.name;
    }

    // The first mask shown while none is selected becomes the selected one,
    // leaving the vertex selection alone.
    Masking s;
    EXPECT_EQ(s.editor().stageView().selectedMaskID(), s.layer().masks.front().id);
    EXPECT_EQ(s.editor().stageView().selectedMaskVertexIndex(), std::nullopt);
}

TEST(MaskOverlayTest, OutlinesOfOpenAndClosedPaths)
{
    const ViewerGeometry geometry(QSizeF(400, 300), QSizeF(400, 300), 1.0);
    const QTransform placement = QTransform::fromTranslate(100, 100);
    struct Case {
        const char* name;
        MaskPath path;
        int elements;
    };
    // Straight edges are cubics too, and a lone vertex gets no closing curve even in a closed
    // path.
    const std::vector<Case> cases = {
        {"empty", MaskPath(true), 0},
        {"one vertex", MaskPath(true, {MaskVertex({1, 1})}), 1},
        // A move, then three elements per cubic.
        {"open square", squareMask(false), 1 + 3 * 3},
        {"closed square", squareMask(true), 1 + 4 * 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskOverlay::viewSpacePath(c.path, placement, geometry).elementCount(), c.elements) << c.name;
    const QPainterPath open = MaskOverlay::viewSpacePath(squareMask(false), placement, geometry);
    EXPECT_EQ(open.currentPosition(), view(20, 80));
}

TEST(MaskOverlayTest, DiscsTakeThePointerOnTheirHitSquares)
{
    MaskPath path = squareMask();
    // Tangents are offsets from their vertex, so the out handle is at (180, 50) and the in handle
    // at (180, 10).
    path.vertices[1].outTangent = QMPoint(0, 30);
    path.vertices[1].inTangent = QMPoint(0, -10);
    Masking s(path);
    const auto target = [&](const QPointF& p) { return s.overlay->targetAt(p, s.overlay->editableMasks()); };
    // A 22-point square on an unselected vertex.
    EXPECT_EQ(target(view(20, 20) + QPointF(11, 11)), (Target{0, Kind::vertex, 0}));
    // 11 is half of 22 and still inside. The corner hit above shows that the area is square, as a
    // disc of radius 11 would miss it.
    EXPECT_EQ(target(view(20, 20) + QPointF(12, 0)), std::nullopt);
    // A handle disc takes no click before its vertex is selected.
    EXPECT_EQ(target(view(180, 50)), std::nullopt);

    s.click(view(180, 20));
    EXPECT_EQ(s.editor().stageView().selectedMaskVertexIndex(), 1);
    // Selected: 24 points, and handles of 20 at the tangents.
    EXPECT_EQ(target(view(180, 20) + QPointF(12, 0)), (Target{0, Kind::vertex, 1}));
    EXPECT_EQ(target(view(180, 50) + QPointF(10, 0)), (Target{0, Kind::outHandle, 1}));
    // This handle's centre is 10 below the vertex, so their squares overlap. The point tested is
    // 20 below, out of the vertex's reach of 12, and can only be the handle.
    EXPECT_EQ(target(view(180, 10) + QPointF(0, 10)), (Target{0, Kind::inHandle, 1}));
    EXPECT_EQ(target(view(180, 50) + QPointF(11, 0)), std::nullopt);

    // A sharp vertex shows its handles 24 layer pixels either side.
    s.click(view(20, 20));
    EXPECT_EQ(target(view(44, 20)), (Target{0, Kind::outHandle, 0}));
    EXPECT_EQ(target(view(-4, 20)), (Target{0, Kind::inHandle, 0}));
    s.snapshot(QStringLiteral("mask-selected-vertex"));

    // One tangent is enough to be smooth, but not a tiny one: 0.3 and 0.4 together still count as
    // sharp, while 0.6 beside a zero one is smooth.
    EXPECT_FALSE(MaskOverlay::isSmooth(MaskVertex({0, 0}, {0.3, 0}, {0, 0.4})));
    EXPECT_TRUE(MaskOverlay::isSmooth(MaskVertex({0, 0}, {0, 0}, {0, 0.6})));
}

TEST(MaskOverlayTest, VertexAndHandleDrags)
{
    MaskVertex smooth({100, 50}, {-10, 0}, {30, 0});
    // Vertex 1 has handles of unequal length, 10 and 30, so a partner that keeps its length can be
    // told from one that mirrors the dragged handle.
    const MaskPath origin(true, {MaskVertex({0, 0}), smooth, MaskVertex({0, 100})});
    struct Case {
        const char* name;
        Kind kind;
        QPointF delta;
        bool breakHandles;
        MaskVertex expected;
    };
    // Dragging the out handle by (0, 30) takes it to (30, 30). Its partner turns to the opposite
    // direction at its old length of 10, which is (−7.0711, −7.0711); with broken handles it stays
    // at (−10, 0). A vertex drag leaves the tangents alone, as they are relative to the vertex.
    const std::vector<Case> cases = {
        {"vertex", Kind::vertex, {5, -5}, false, MaskVertex({105, 45}, {-10, 0}, {30, 0})},
        {"out, partner keeps its length",
         Kind::outHandle,
         {0, 30},
         false,
         MaskVertex({100, 50}, {-7.0711, -7.0711}, {30, 30})},
        {"out, broken", Kind::outHandle, {0, 30}, true, MaskVertex({100, 50}, {-10, 0}, {30, 30})},
        {"in, partner keeps its length", Kind::inHandle, {-30, 0}, false, MaskVertex({100, 50}, {-40, 0}, {30, 0})},
    };
    for (const Case& c : cases) {
        const auto path = MaskDrag::dragged(origin, c.kind, 1, c.delta, c.breakHandles);
        ASSERT_TRUE(path) << c.name;
        const MaskVertex& v = path->vertices[1];
        expectNear(v.point, c.expected.point, c.name);
        expectNear(v.inTangent, c.expected.inTangent, c.name);
        expectNear(v.outTangent, c.expected.outTangent, c.name);
    }
    // A sharp vertex's handle starts where it is drawn; its zero partner
    // takes the dragged length.
    const auto sharp = MaskDrag::dragged(origin, Kind::outHandle, 0, {0, 0}, false);
    expectNear(sharp->vertices[0].outTangent, {24, 0}, "sharp out");
    expectNear(sharp->vertices[0].inTangent, {-24, 0}, "sharp in");
    EXPECT_FALSE(MaskDrag::dragged(origin, Kind::vertex, 3, {1, 1}, false));

    // Through the mouse: Alt held at the first change breaks the handles
    // for the whole drag, even once released.
    MaskPath path = squareMask();
    path.vertices[1] = MaskVertex({180, 20}, {-10, 0}, {30, 0});
    Masking s(path);
    s.click(view(180, 20));
    // The handle takes the press only because the click has selected its vertex; 180 + 30 = 210.
    const QPointF out = view(210, 20);
    s.modifiers = Qt::AltModifier;
    s.press(out);
    s.moveTo(out + QPointF(0, -10));
    s.modifiers = Qt::NoModifier;
    // Moves are measured from the press: 10 up and then 30 up ends at 30, not 40. View y runs
    // down, so −30 adds 30 to the layer's y.
    s.moveTo(out + QPointF(0, -30));
    s.release(out + QPointF(0, -30));
    expectNear(s.path().vertices[1].outTangent, {30, 30}, "broken by Alt");
    expectNear(s.path().vertices[1].inTangent, {-10, 0}, "broken by Alt");
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Edit Mask"));
    s.undo().undo();
    EXPECT_EQ(s.path(), path);
    // The whole drag was one undo entry, and the click that selected the vertex added none.
    EXPECT_FALSE(s.undo().canUndo());

    // A rotated layer: the drag acts in its own pixels.
    s.edit(0, [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(90); });
    const QPointF at = s.overlay->discPoint(s.overlay->editableMasks().front(), Kind::vertex, 0);
    s.drag(at, at + QPointF(0, -10));
    // After the turn the layer's x axis points up the stage, so 10 up adds 10 to x: (20, 20)
    // becomes (30, 20).
    expectNear(s.path().vertices[0].point, {30, 20}, "rotated");
}

TEST(MaskOverlayTest, DoubleClickSwitchesSharpAndSmooth)
{
    struct Case {
        const char* name;
        MaskPath path;
        int index;
        QMPoint out;
    };
    // The smooth out tangent is a quarter of the step from the previous vertex to the next, and
    // the in tangent its opposite. For vertex 0 that is ((180, 20) − (20, 80)) / 4 = (40, −15).
    // With two vertices both neighbours are the same point, so the difference is zero and the
    // vertex stays sharp.
    const std::vector<Case> cases = {
        {"closed, wrapping", squareMask(true), 0, QMPoint(40, -15)},
        {"open, first uses the last", squareMask(false), 0, QMPoint(40, -15)},
        {"two vertices stay sharp", MaskPath(true, {MaskVertex({0, 0}), MaskVertex({10, 0})}), 0, QMPoint(0, 0)},
        {"one vertex stays sharp", MaskPath(true, {MaskVertex({0, 0})}), 0, QMPoint(0, 0)},
        {"middle", squareMask(true), 1, QMPoint(40, 15)},
    };
    for (const Case& c : cases) {
        const auto toggled = MaskOverlay::toggledSharpSmooth(c.path, c.index);
        ASSERT_TRUE(toggled) << c.name;
        expectNear(toggled->vertices[size_t(c.index)].outTangent, c.out, c.name);
        expectNear(toggled->vertices[size_t(c.index)].inTangent, c.out * -1, c.name);
    }

    Masking s;
    s.doubleClick(view(20, 20));
    expectNear(s.path().vertices[0].outTangent, {40, -15}, "smooth");
    EXPECT_EQ(s.editor().stageView().selectedMaskVertexIndex(), 0);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Set Mask Path"));
    s.doubleClick(view(20, 20));
    expectNear(s.path().vertices[0].outTangent, {0, 0}, "sharp again");
}

TEST(MaskOverlayTest, SelectionByClickAndByDrag)
{
    Layer a = masked({LayerMask(squareMask())});
    Layer b = masked({LayerMask(MaskPath(true, {MaskVertex({60, 50}), MaskVertex({100, 50})}))});
    Masking s({a, b});
    s.editor().selection().selectLayers({a.id, b.id});
    s.refresh();
    EXPECT_EQ(s.overlay->editableMasks().size(), 2u);
    // A drag on the other layer's vertex selects its mask and vertex.
    s.drag(view(100, 50), view(100, 50) + QPointF(4, 0));
    EXPECT_EQ(s.editor().stageView().selectedMaskID(), b.masks.front().id);
    EXPECT_EQ(s.editor().stageView().selectedMaskVertexIndex(), 1);
    // A click back on the first.
    s.click(view(180, 80));
    EXPECT_EQ(s.editor().stageView().selectedMaskID(), a.masks.front().id);
    EXPECT_EQ(s.editor().stageView().selectedMaskVertexIndex(), 2);
    // A click on a handle changes nothing.
    s.click(view(204, 80));
    // Vertex 2 is selected and sharp, so its out handle is drawn at 180 + 24 = 204. A press and
    // release there without a move must not write that drawn offset into the path.
    EXPECT_EQ(s.path(), squareMask());
}

TEST(MaskOverlayTest, KeyframesOnAnAnimatedPath)
{
    MaskPath moved = squareMask();
    moved.vertices[0].point = QMPoint(40, 20);
    Layer layer = masked({LayerMask(squareMask())});
    layer.masks.front().path =
        AnimatedProperty(PropertyValue::fromMaskPath(squareMask()),
                         {Keyframe(QMTime::zero, PropertyValue::fromMaskPath(squareMask())),
                          Keyframe(QMTime::fromSeconds(2), PropertyValue::fromMaskPath(moved))});
    Masking s({layer});
    s.time = QMTime::fromSeconds(1);
    s.refresh();
    // Between the keyframes the vertex is at x 30.
    s.drag(view(30, 20), view(30, 20) + QPointF(0, -10));
    // The drag at 1 s adds a keyframe of its own beside the two at 0 s and 2 s.
    EXPECT_EQ(s.layer().masks.front().path.keyframes.size(), 3u);
    expectNear(s.path().vertices[0].point, {30, 30}, "keyed");

    // Unanimated, animation mode off: the base path changes.
    Masking plain;
    plain.drag(view(20, 20), view(20, 20) + QPointF(0, -10));
    EXPECT_FALSE(plain.layer().masks.front().path.isAnimated());
}

TEST(MaskOverlayTest, ALostDragClosesOnceWithItsNote)
{
    Masking s;
    QStringList lines;
    {
        const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
        lines = stderrLinesOf([&] { s.dragAndLose(view(20, 20), view(20, 20) + QPointF(10, 0)); });
    }
    EXPECT_EQ(lines.count(QStringLiteral("mask drag cancelled; closing Edit Mask")), 1);
    EXPECT_FALSE(s.document().isInteracting());
    // Losing the mouse keeps the change made so far, as a finished undo step, instead of taking it
    // back.
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Edit Mask"));
    expectNear(s.path().vertices[0].point, {30, 20}, "kept");
    // A late release 20 points from the start would put the vertex at x 40 if the drag were still
    // live.
    s.release(view(40, 20));
    expectNear(s.path().vertices[0].point, {30, 20}, "release after loss");
}

TEST(MaskOverlayTest, OffItsDiscsThePointerAndTipAreTheMemberBeneaths)
{
    Masking s;
    MemberBeneath& beneath = s.overMember();
    beneath.setToolTip(QStringLiteral("Stage beneath"));
    beneath.setCursor(Qt::OpenHandCursor);
    // This is layer pixel (100, 50), the middle of the mask: being inside the outline still counts
    // as off the discs.
    s.hover({200, 150});
    EXPECT_EQ(s.overlay->toolTip(), QStringLiteral("Stage beneath"));
    EXPECT_EQ(s.overlay->cursor().shape(), Qt::OpenHandCursor);
    s.hover(view(20, 20));
    EXPECT_NE(s.overlay->toolTip(), QStringLiteral("Stage beneath"));
}

// The masks shown after each change are those a new overlay shows for the
// same view: the places of the masked layers are kept only while the
// layers, the selection and the time are those they were found for.
TEST(MaskOverlayTest, MasksShownAfterEachChangeAreThoseOfAFreshOverlay)
{
    Layer plain = solid(100, 100, 80, 80, QStringLiteral("Plain"));
    plain.timeRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(10));
    Layer late = masked({LayerMask(squareMask(), QStringLiteral("Late"))});
    late.timeRange = QMTimeRange(QMTime::fromSeconds(2), QMTime::fromSeconds(1));
    Masking s({masked({LayerMask(squareMask(), QStringLiteral("Top"))}), plain, late});
    const auto shown = [](const std::vector<MaskOverlay::Item>& items) {
        std::vector<QString> names;
        for (const MaskOverlay::Item& item : items)
            names.push_back(item.mask.name);
        return names;
    };
    // Builds an overlay with nothing kept from earlier steps, on the same workspace and view. It
    // captures by reference, so each call uses the time and composition then current.
    const auto fresh = [&] {
        MaskOverlay other(s.workspace.context);
        StageView view;
        view.interaction = &s.interaction;
        view.composition = &s.composition;
        view.time = s.time;
        view.geometry = ViewerGeometry(compositionSize, compositionSize, 1);
        other.setView(view);
        return shown(other.editableMasks());
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other, so their order matters: layer 1 has no mask until the third
    // step, and the fifth leaves it selected together with layer 2.
    const std::vector<Step> steps = {
        {"as made", [] {}},
        {"all selected",
         [&] {
             s.editor().selection().selectLayers({s.layer(0).id, s.layer(1).id, s.layer(2).id});
         }},
        {"a mask added",
         [&] { s.edit(1, [](Layer& l) { l.masks.push_back(LayerMask(squareMask(), QStringLiteral("Added"))); }); }},
        {"later",
         [&] {
             s.time = QMTime::fromSeconds(2.5);
             s.refresh();
         }},
        {"one deselected",
         [&] {
             s.editor().selection().selectLayers({s.layer(1).id, s.layer(2).id});
         }},
        {"masks removed", [&] { s.edit(2, [](Layer& l) { l.masks.clear(); }); }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(shown(s.overlay->editableMasks()), fresh()) << step.name;
    }
    // Comparing with a fresh overlay alone would also pass if both were wrong alike. By now Top is
    // deselected and Late has lost its mask, so just the added one remains.
    EXPECT_EQ(shown(s.overlay->editableMasks()), std::vector<QString>{QStringLiteral("Added")});
}
