/*
 * Exercises the crop overlay through a stage fixture: where its quads lie, what it paints, which
 * handle a point hits, how drags become edge values, and how undo, keyframes and unclaimed pointer
 * events behave. Apart from the hit test, each test puts a solid into crop mode, changes the layer
 * through edit or setEdge, sends input or renders, and reads the result from the document, the
 * layout or the image. Hit testing and parts of the drag arithmetic are called directly with
 * hand-made quads and crops. On an unrotated layer a quad runs bottom-left, bottom-right,
 * top-right, top-left, with view y growing downwards, and the expected points depend on that
 * order.
 */
#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"
#include "stage/overlays/CropOverlay.h"
#include "support/StderrCapture.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace stageoverlay;
using Edge = LayerCrop::Edge;
using Handle = CropOverlay::Handle;

namespace {

using CropStage = OverlayStage<CropOverlay>;

// A 200 × 100 solid centred on the composition, in crop mode.
struct Cropping : CropStage {
    explicit Cropping(Layer layer = solid(200, 150, 200, 100)) : CropStage({std::move(layer)})
    {
        // The parameter hides the member function of the same name and has already been moved
        // from, so this-> is needed to reach the staged layer. Crop mode must begin before
        // refresh, so that the refreshed overlay has a layout for cropQuad to read.
        editor().beginCropping(this->layer().id);
        refresh();
    }
    // Reads the edge at the fixture's current time, so an animated crop gives its value there and
    // changing time can change the answer.
    double edge(Edge e) const { return layer().crop[e].doubleValueAt(time); }
    // Replaces the whole property with a constant, so keyframes on that edge are lost. These edits
    // leave no undo step: later tests still find canUndo false after calling this.
    void setEdge(Edge e, double value)
    {
        edit(0, [&](Layer& l) { l.crop[e] = AnimatedProperty::fromDouble(value); });
    }
    // Dereferences the layout unchecked, so the overlay must be in crop mode. The quad is returned
    // by value and stays as it was when later drags move the crop.
    std::array<QPointF, 4> cropQuad() const { return overlay->layout()->cropQuad; }
    QPointF barMid(Handle bar) const
    {
        const auto q = cropQuad();
        // Needs the bar handles to be numbered 0 to 3 in the quad's order: bar i joins corners i
        // and i + 1. The modulo closes the ring, so the left bar, 3, lies between corners 3 and 0.
        const int i = int(bar);
        return (q[size_t(i)] + q[size_t((i + 1) % 4)]) * 0.5;
    }
};

// The tolerance absorbs rounding from rotated and scaled transforms, where exact comparison could
// fail. The label tells which table row missed.
void expectPointFNear(const QPointF& a, const QPointF& b, const char* what)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-6) << what;
    EXPECT_NEAR(a.y(), b.y(), 1e-6) << what;
}

} // namespace

TEST(CropOverlayTest, QuadsFollowThePlacement)
{
    struct Case {
        const char* name;
        std::function<void(Layer&)> place;
        // View points of crop corners 0 and 2 with 20 px cut from the left
        // and 10 from the top.
        QPointF corner0, corner2;
    };
    // The uncut layer spans x 100 to 300 and y 100 to 200 in the view. Cutting 20 from the left
    // puts corner 0 at (120, 200), which is (-80, 50) from the centre. Half scale makes that (-40,
    // 25), hence (160, 175); a quarter turn, anticlockwise on screen, makes it (50, 80), hence
    // (250, 230); the flip negates x, hence (280, 200).
    const std::vector<Case> cases = {
        {"plain", [](Layer&) {}, {120, 200}, {300, 110}},
        {"scaled", [](Layer& l) { l.transform.scale = AnimatedProperty::fromPoint(50, 50); }, {160, 175}, {250, 130}},
        {"quarter turn",
         [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(90); },
         {250, 230},
         {160, 50}},
        {"flipped",
         [](Layer& l) { l.transform.scale = AnimatedProperty::fromPoint(-100, 100); },
         {280, 200},
         {100, 110}},
    };
    for (const Case& c : cases) {
        Cropping s;
        // Corner 0 shifts only with the left cut and corner 2 only with the top cut, so unequal
        // amounts reveal swapped edges. No refresh follows, because edit already leaves the layout
        // current.
        s.edit(0, [&](Layer& l) {
            c.place(l);
            l.crop.left = AnimatedProperty::fromDouble(20);
            l.crop.top = AnimatedProperty::fromDouble(10);
        });
        const auto quad = s.cropQuad();
        expectPointFNear(quad[0], c.corner0, c.name);
        expectPointFNear(quad[2], c.corner2, c.name);
    }

    // A parent moves its child's quads with it.
    Layer parent = solid(100, 100, 50, 50);
    Layer child = solid(200, 150, 200, 100);
    child.parentLayerID = parent.id;
    // The child comes first, so index 0 is the layer being cropped and index 1, edited below, is
    // its parent. Moving the parent from x 100 to 130 must carry the child's quad 30 points right.
    CropStage s({child, parent});
    s.editor().beginCropping(child.id);
    s.refresh();
    const QPointF before = s.overlay->layout()->layerQuad[0];
    s.edit(1, [](Layer& l) { l.transform.position = AnimatedProperty::fromPoint(130, 100); });
    expectPointFNear(s.overlay->layout()->layerQuad[0], before + QPointF(30, 0), "parented");
}

TEST(CropOverlayTest, DarkensOnlyTheCutAwayRing)
{
    Cropping s;
    s.setEdge(Edge::left, 50);
    s.overlay->show();
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared first. Rendering with DrawChildren alone
    // leaves out the widget's window background, so the alpha sampled below comes from what the
    // overlay paints.
    image.fill(Qt::transparent);
    s.overlay->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    // With 50 cut from the left, the ring covers x 100 to 150. The expected alpha is 0.45 × 255 =
    // 114.75, and the tolerance of 3 leaves room for rounding to whole levels.
    EXPECT_NEAR(alpha(125, 150), 0.45 * 255, 3); // cut away
    EXPECT_EQ(qRed(image.pixel(125, 150)), 0);
    EXPECT_EQ(alpha(220, 150), 0); // inside the crop
    EXPECT_EQ(alpha(50, 150), 0);  // outside the layer
    // The left cut of 50 is still in force here, so the rotated picture has two unequal cuts.
    s.edit(0, [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(30); });
    s.setEdge(Edge::top, 20);
    s.snapshot(QStringLiteral("crop-rotated"));
}

// A bar stops 18 points short of each corner, so an edge of 200 leaves 164. An edge of 30 would
// leave less than nothing, so the bar keeps a minimum length of 8 around the middle, here y 111 to
// 119. That is why y 115 hits the left bar, while 121, nine points from corner 0, and 108, eight
// points from corner 3, hit the corners.
TEST(CropOverlayTest, HandlesStackAndReachAsTheirHitAreasSay)
{
    // Long edges: 200 and 100 points; bars 164 and 64 long.
    const std::array<QPointF, 4> longQuad = {QPointF(100, 200), QPointF(300, 200), QPointF(300, 100),
                                             QPointF(100, 100)};
    // A short edge of 30 points: its bar is only 8 long.
    const std::array<QPointF, 4> shortQuad = {QPointF(100, 130), QPointF(300, 130), QPointF(300, 100),
                                              QPointF(100, 100)};
    // The quad is held by reference, so both arrays above must outlive the table. An empty
    // expected value means that the point hits no handle.
    struct Case {
        const char* name;
        const std::array<QPointF, 4>& quad;
        QPointF point;
        std::optional<Handle> expected;
    };
    const std::vector<Case> cases = {
        {"bottom bar within 12", longQuad, {200, 211}, Handle::bottomBar},
        {"bottom bar beyond 12", longQuad, {200, 213}, std::nullopt},
        {"bottom bar end, 18 kept free", longQuad, {100 + 17, 200}, std::nullopt},
        {"corner 0 square", longQuad, {100 + 10, 200 + 10}, Handle::corner0},
        {"corner 2", longQuad, {300, 100}, Handle::corner2},
        {"inside, away from edges", longQuad, {200, 150}, std::nullopt},
        {"short edge middle", shortQuad, {100, 115}, Handle::leftBar},
        {"short edge near its end", shortQuad, {100, 121}, Handle::corner0},
        {"corner over the short bar", shortQuad, {100, 108}, Handle::corner3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CropOverlay::handleAt(c.point, c.quad), c.expected) << c.name;

    EXPECT_EQ(CropOverlay::cursor(Handle::leftBar), Qt::SizeHorCursor);
    EXPECT_EQ(CropOverlay::cursor(Handle::topBar), Qt::SizeVerCursor);
    // Corners 3 and 0 are top-left and bottom-left, so their resize diagonals run in opposite
    // directions.
    EXPECT_EQ(CropOverlay::cursor(Handle::corner3), Qt::SizeFDiagCursor);
    EXPECT_EQ(CropOverlay::cursor(Handle::corner0), Qt::SizeBDiagCursor);
    // The vector comparison is order-sensitive: the horizontal edge comes before the vertical one.
    EXPECT_EQ(CropOverlay::edges(Handle::corner1), (std::vector<Edge>{Edge::right, Edge::bottom}));
}

// A drag is given in view points and must come out in layer pixels, measured along the layer's own
// axes. At view scale 0.5 ten points are 20 pixels; at 200 % layer scale they are 5. Moving an
// edge outwards lowers its cut, so the bottom goes from 30 to 10, and from 0 it stays at 0. After
// the quarter turn the layer's left-to-right axis points up the screen, so 15 across changes
// nothing while 15 upwards cuts 15.
TEST(CropOverlayTest, DragsActAlongTheLayersOwnAxes)
{
    struct Case {
        const char* name;
        std::function<void(Layer&)> place;
        double viewScale;
        Handle handle;
        QPointF by;
        Edge edge;
        double start, expected;
    };
    const auto none = [](Layer&) {};
    const auto quarter = [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(90); };
    const auto flip = [](Layer& l) { l.transform.scale = AnimatedProperty::fromPoint(-100, 100); };
    const auto doubled = [](Layer& l) { l.transform.scale = AnimatedProperty::fromPoint(200, 200); };
    const std::vector<Case> cases = {
        {"left right at 0.5", none, 0.5, Handle::leftBar, {10, 0}, Edge::left, 0, 20},
        {"top down at 0.5", none, 0.5, Handle::topBar, {0, 10}, Edge::top, 0, 20},
        {"bottom down at 0.5", none, 0.5, Handle::bottomBar, {0, 10}, Edge::bottom, 30, 10},
        {"bottom down floors at 0", none, 0.5, Handle::bottomBar, {0, 10}, Edge::bottom, 0, 0},
        {"scaled 200 %", doubled, 1, Handle::leftBar, {10, 0}, Edge::left, 0, 5},
        {"quarter turn, across", quarter, 1, Handle::leftBar, {15, 0}, Edge::left, 0, 0},
        {"quarter turn, along", quarter, 1, Handle::leftBar, {0, -15}, Edge::left, 0, 15},
        {"flipped, further right", flip, 1, Handle::leftBar, {20, 0}, Edge::left, 50, 30},
        {"rounds halves up", none, 1, Handle::leftBar, {12.5, 0}, Edge::left, 0, 13},
        {"limited by the opposite edge", none, 1, Handle::leftBar, {500, 0}, Edge::left, 0, 199},
        // Each edge dragged across its opposite leaves one pixel of the layer.
        {"right across the left", none, 1, Handle::rightBar, {-500, 0}, Edge::right, 0, 199},
        {"top across the bottom", none, 1, Handle::topBar, {0, 500}, Edge::top, 0, 99},
        {"bottom across the top", none, 1, Handle::bottomBar, {0, -500}, Edge::bottom, 0, 99},
    };
    for (const Case& c : cases) {
        Cropping s;
        s.edit(0, c.place);
        s.setEdge(c.edge, c.start);
        s.setScale(c.viewScale);
        // Taken after the placement, the starting cut and the view scale are set, since each of
        // them can move the bar that the press has to hit.
        const QPointF from = s.barMid(c.handle);
        s.drag(from, from + c.by);
        EXPECT_DOUBLE_EQ(s.edge(c.edge), c.expected) << c.name;
    }

    // The limit keeps one pixel between opposite edges, as they were at the
    // start: 640 wide with right at 100 stops left at 539; 1 wide stays 0.
    LayerCrop crop;
    crop.right = AnimatedProperty::fromDouble(100);
    EXPECT_EQ(CropDrag::maxEdge(Edge::left, QSizeF(640, 10), crop, QMTime::zero), 539);
    EXPECT_EQ(CropDrag::maxEdge(Edge::left, QSizeF(1, 10), LayerCrop::zero(), QMTime::zero), 0);
    // A pull of 3.6 outwards from 0 would give a negative cut. The entry is still returned, held
    // at 0, so front() has something to read.
    EXPECT_EQ(CropDrag::values({-3.6, 0}, {Edge::left}, LayerCrop::zero(), QSizeF(640, 10), QTransform(),
                               ViewerGeometry(QSizeF(640, 10), QSizeF(640, 10), 1.0), QMTime::zero)
                  .front()
                  .second,
              0);
    // A placement without an inverse writes nothing.
    EXPECT_TRUE(CropDrag::values({10, 0}, {Edge::left}, LayerCrop::zero(), QSizeF(640, 10),
                                 QTransform(0, 0, 0, 0, 5, 5), ViewerGeometry(QSizeF(640, 10), QSizeF(640, 10), 1.0),
                                 QMTime::zero)
                    .empty());
}

TEST(CropOverlayTest, EachDragIsOneCropLayerStep)
{
    Cropping s;
    // This copy is reused for the small click at the end. It still marks the corner there because
    // the undo has put the crop back to zero.
    const auto quad = s.cropQuad();
    // Corner 1 (bottom-right) up and left: right and bottom move together.
    s.press(quad[1]);
    s.moveTo(quad[1] + QPointF(-5, -5));
    EXPECT_TRUE(s.overlay->isDraggingEdge(Edge::right));
    EXPECT_TRUE(s.overlay->isDraggingEdge(Edge::bottom));
    EXPECT_FALSE(s.overlay->isDraggingEdge(Edge::left));
    // Each move counts from the press, not from the previous move: after (-5, -5), moving to (-20,
    // -10) must give 20 and 10, not 25 and 15.
    s.moveTo(quad[1] + QPointF(-20, -10));
    s.release(quad[1] + QPointF(-20, -10));
    EXPECT_EQ(s.edge(Edge::right), 20);
    EXPECT_EQ(s.edge(Edge::bottom), 10);
    EXPECT_FALSE(s.document().isInteracting());
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Crop Layer"));
    s.undo().undo();
    EXPECT_EQ(s.edge(Edge::right), 0);
    EXPECT_EQ(s.edge(Edge::bottom), 0);
    // A single undo restored both edges, so the corner drag, with its several moves, made one
    // step.
    EXPECT_FALSE(s.undo().canUndo());

    // A click that moves less than a point opens nothing.
    s.drag(quad[1], quad[1] + QPointF(0.5, 0), 1);
    EXPECT_FALSE(s.undo().canUndo());
}

TEST(CropOverlayTest, KeysByAnimationModeOrExistingKeyframes)
{
    {
        Cropping s;
        // Off time zero, without animation mode or keyframes, the drag must still write a plain
        // value. The refresh is needed because setting time does not itself go through edit.
        s.time = QMTime::fromSeconds(1);
        s.refresh();
        s.drag(s.barMid(Handle::leftBar), s.barMid(Handle::leftBar) + QPointF(10, 0));
        EXPECT_FALSE(s.layer().crop.left.isAnimated());
        EXPECT_EQ(s.edge(Edge::left), 10);
    }
    {
        Cropping s;
        s.editor().setAnimationModeEnabled(true);
        s.drag(s.barMid(Handle::leftBar), s.barMid(Handle::leftBar) + QPointF(10, 0));
        // Animation mode alone is enough to turn a constant edge into a keyed one, with a single
        // keyframe for the whole drag.
        EXPECT_EQ(s.layer().crop.left.keyframes.size(), 1u);
    }
    {
        Cropping s;
        s.edit(0, [](Layer& l) {
            l.crop.left =
                AnimatedProperty(PropertyValue::fromDouble(0), {Keyframe(QMTime::zero, PropertyValue::fromDouble(4))});
        });
        s.time = QMTime::fromSeconds(1);
        s.refresh();
        s.drag(s.barMid(Handle::leftBar), s.barMid(Handle::leftBar) + QPointF(10, 0));
        EXPECT_EQ(s.layer().crop.left.keyframes.size(), 2u);
        // The lone keyframe's 4 also holds at one second, so the drag starts from 4, not from the
        // base value 0, and ends at 14. Animation mode is not switched on here; the existing
        // keyframe causes the second one.
        EXPECT_EQ(s.edge(Edge::left), 14);
    }
}

TEST(CropOverlayTest, EscOrADoubleClickInTheCropAreaEndsCropMode)
{
    {
        Cropping s;
        // sendEvent delivers at once and does not take ownership, so an event on the stack is fine
        // here.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(s.overlay.get(), &esc);
        EXPECT_FALSE(s.editor().stageView().isCropping());
    }
    {
        Cropping s;
        // The crop area now begins at x 160. The first double-click, at 130, is 30 points from
        // both the layer's edge and the crop's, beyond the bars' reach of 12, so it tests the ring
        // and not a handle.
        s.setEdge(Edge::left, 60);
        // The darkened part is not the overlay's.
        s.doubleClick({130, 150});
        EXPECT_TRUE(s.editor().stageView().isCropping());
        s.doubleClick({220, 150});
        EXPECT_FALSE(s.editor().stageView().isCropping());
        // Leaving crop mode is not an edit and must add no undo step.
        EXPECT_FALSE(s.undo().canUndo());
    }
}

TEST(CropOverlayTest, ALostDragClosesOnceWithItsNote)
{
    Cropping s;
    const QPointF from = s.barMid(Handle::leftBar);
    // Declared outside the block so that the captured lines outlast the environment setting.
    QStringList lines;
    {
        const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
        lines = stderrLinesOf([&] { s.dragAndLose(from, from + QPointF(30, 0)); });
    }
    EXPECT_EQ(lines.count(QStringLiteral("crop drag cancelled; closing Crop Layer")), 1);
    EXPECT_FALSE(s.document().isInteracting());
    // Losing the drag keeps the value reached so far instead of rolling it back, and closes it as
    // a normal undoable step. The late release at 40 below must neither move the edge on to 40 nor
    // open a second step.
    EXPECT_EQ(s.edge(Edge::left), 30);
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Crop Layer"));
    s.release(from + QPointF(40, 0));
    EXPECT_EQ(s.edge(Edge::left), 30);
    s.undo().undo();
    EXPECT_FALSE(s.undo().canUndo());
}

TEST(CropOverlayTest, PointerOffItsShapesReachesTheMemberBeneath)
{
    Cropping s;
    MemberBeneath& beneath = s.overMember();
    s.setEdge(Edge::left, 60);

    // On the darkened ring and outside the layer: handed on, with the moves
    // and the release of that press.
    s.press({130, 150});
    s.moveTo({140, 160});
    s.release({140, 160});
    s.doubleClick({20, 20});
    using T = QEvent::Type;
    // Order matters in this comparison. The last four entries are the double-click, which arrives
    // as press, release, double-click, release.
    const std::vector<std::pair<T, QPointF>> expected = {
        {T::MouseButtonPress, {130, 150}}, {T::MouseMove, {140, 160}},        {T::MouseButtonRelease, {140, 160}},
        {T::MouseButtonPress, {20, 20}},   {T::MouseButtonRelease, {20, 20}}, {T::MouseButtonDblClick, {20, 20}},
        {T::MouseButtonRelease, {20, 20}},
    };
    EXPECT_EQ(beneath.events, expected);

    // On a handle or in the crop area: kept.
    beneath.events.clear();
    // The crop now spans x 160 to 300, so this click lands at (230, 100) on the top bar and the
    // next one well inside the crop area.
    s.click(s.barMid(Handle::topBar));
    s.click({250, 150});
    EXPECT_TRUE(beneath.events.empty());
}
