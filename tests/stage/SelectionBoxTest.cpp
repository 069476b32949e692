/*
 * Checks the box drawn around a selected layer: its geometry in view points, which part a point
 * hits, what double-clicks start, and how boxes are painted. The overlay builds boxes from the
 * selection and the document, and a test gets them as copies, so it asks again after each change.
 * The painting tests compare images made in place with images made from kept pictures, which live
 * in a marks object passed from one paint to the next.
 */
#include "stage/overlays/SelectionBox.h"

#include "StageOverlayFixture.h"
#include "../ui/views/ImageDifference.h"
#include "model/layer/Layer.h"
#include "platform/log/StageDiagnostics.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace stageoverlay;
using Part = SelectionBox::Part;

namespace {

// A 200 × 200 square centred on the canvas: view corners (100, 250),
// (300, 250), (300, 50), (100, 50).
struct SquareStage : Stage {
    // Selects the layer at once, because only selected layers get a box.
    SquareStage() : Stage({solid(200, 150, 200, 200)}) { editor().selection().selectLayer(layer(0).id); }
};

} // namespace

TEST(SelectionBoxTest, BoxGeometryFollowsTheLayer)
{
    SquareStage s;
    std::vector<SelectionBox> boxes = s.overlay->boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::vector<QPointF> corners{{100, 250}, {300, 250}, {300, 50}, {100, 50}};
    EXPECT_EQ(boxes[0].corners(), corners);
    EXPECT_EQ(boxes[0].anchor(), QPointF(200, 150));
    // The rotation handle sits 26 points above the middle of the top edge, at y = 50.
    EXPECT_EQ(boxes[0].rotationPoint(), QPointF(200, 24));

    // The anchor follows the position, not the centre of the outline.
    s.document().setPropertyValue(PropertyValue::fromPoint(QMPoint(220, 150)),
                                  PropertyAddress::transform(s.layer(0).id, LayerTransform::Channel::anchorPoint),
                                  QMTime::zero, false, s.workspace.undo);
    boxes = s.overlay->boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].anchor(), QPointF(200, 150));
    // Moving the anchor point shifts the outline, while the mark stays on the layer's position, so
    // the two no longer share a centre.
    EXPECT_NE((boxes[0].corners()[0] + boxes[0].corners()[2]) / 2, boxes[0].anchor());
}

TEST(SelectionBoxTest, OnlyBoxableSelectedLayersGetBoxes)
{
    struct Case {
        const char* name;
        std::function<void(Layer&)> change;
    };
    const Case cases[] = {
        {"locked", [](Layer& l) { l.isLocked = true; }},
        {"hidden", [](Layer& l) { l.isEnabled = false; }},
        {"outside its time",
         [](Layer& l) { l.timeRange = QMTimeRange(QMTime::fromSeconds(2), QMTime::fromSeconds(1)); }},
    };
    for (const Case& c : cases) {
        Layer layer = solid(200, 150, 200, 200);
        c.change(layer);
        // The stage's copy keeps the identifier, so the local layer can still be used to select
        // it.
        Stage s({layer});
        s.editor().selection().selectLayer(layer.id);
        EXPECT_TRUE(s.overlay->boxes().empty()) << c.name;
    }
    SquareStage s;
    s.editor().beginCropping(s.layer(0).id);
    EXPECT_TRUE(s.overlay->boxes().empty()) << "cropping";
    s.editor().endCropping();
    // The selection outlives cropping: the box returns without selecting the layer again.
    EXPECT_EQ(s.overlay->boxes().size(), 1u);
}

TEST(SelectionBoxTest, HitAreasAndPointers)
{
    SquareStage s;
    const SelectionBox box = s.overlay->boxes().at(0);
    struct Case {
        QPointF point;
        Part part;
        // Index into the box's corners, or −1 for a part that is not a corner. Corner 0 is the
        // lower left on screen, and the order goes on to lower right, upper right and upper left.
        int corner;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {{105, 245}, Part::corner, 0, Qt::SizeBDiagCursor}, // 5 in from the corner
        {{290, 240}, Part::corner, 1, Qt::SizeFDiagCursor}, // 10 in: still the handle
        {{310, 40}, Part::corner, 2, Qt::SizeBDiagCursor},  // 10 out
        {{95, 55}, Part::corner, 3, Qt::SizeFDiagCursor},
        {{200, 24}, Part::rotation, -1, Qt::OpenHandCursor},
        {{125, 225}, Part::body, -1, Qt::OpenHandCursor}, // 25 in: the body
        {{200, 150}, Part::body, -1, Qt::OpenHandCursor},
        {{80, 150}, Part::reach, -1, Qt::ArrowCursor}, // outside, within reach
        {{200, 280}, Part::reach, -1, Qt::ArrowCursor},
        {{40, 150}, Part::none, -1, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        const SelectionBox::Hit hit = box.hit(c.point);
        EXPECT_EQ(hit.part, c.part) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.corner, c.corner) << c.point.x() << "," << c.point.y();
        // The same point goes through the overlay as a mouse move, so the cursor is checked
        // against the part the box itself reports.
        s.hover(c.point);
        EXPECT_EQ(s.overlay->cursor().shape(), c.cursor) << c.point.x() << "," << c.point.y();
    }

    // Handles switched off: only the outline, no input.
    s.editor().stageView().setShowsTransformHandles(false);
    // The box is fetched again, since the earlier copy still has its handles.
    const SelectionBox bare = s.overlay->boxes().at(0);
    EXPECT_FALSE(bare.showsHandles());
    // The middle would be the body if handles were shown. Without them neither the body nor a
    // corner takes input.
    EXPECT_EQ(bare.hit({200, 150}).part, Part::none);
    EXPECT_EQ(bare.hit({105, 245}).part, Part::none);
}

TEST(SelectionBoxTest, ASmallLayerHasNoBodyButItsHandlesWork)
{
    Stage s({solid(200, 150, 20, 20)});
    s.editor().selection().selectLayer(s.layer(0).id);
    const SelectionBox box = s.overlay->boxes().at(0);
    // The box spans 190 to 210 by 140 to 160, so even its middle is only 10 points from each
    // corner both ways. The corner handles leave no room for a body.
    EXPECT_FALSE(box.grabs(Part::body, {200, 150}));
    EXPECT_EQ(box.hit({190, 160}).part, Part::corner);
    // The undo name tells which part took the drag: a body drag would not scale.
    s.drag({190, 160}, {180, 170});
    EXPECT_EQ(s.workspace.undo.undoActionName(), QStringLiteral("Scale Layer"));
}

TEST(SelectionBoxTest, DoubleClickStartsTextEditingOrCropping)
{
    SquareStage s;
    // A solid has no text to edit, so the double-click starts cropping.
    s.doubleClick({200, 150});
    EXPECT_EQ(s.editor().stageView().croppingLayerID(), s.layer(0).id);
    EXPECT_FALSE(s.editor().stageView().editingTextLayerID().has_value());
    EXPECT_FALSE(s.workspace.undo.canUndo()) << "a double-click moves nothing";

    const std::optional<QUuid> text = s.document().addTextLayer(QMTime::zero, s.workspace.undo);
    ASSERT_TRUE(text);
    // A stage that is cropping shows no boxes, so cropping has to end before the text layer's box
    // can be found.
    s.editor().endCropping();
    s.editor().selection().selectLayer(*text);
    const std::vector<SelectionBox> boxes = s.overlay->boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Corners 0 and 2 are opposite, so their mean is the centre.
    const QPointF centre = (boxes[0].corners()[0] + boxes[0].corners()[2]) / 2;
    s.doubleClick(centre);
    EXPECT_EQ(s.editor().stageView().editingTextLayerID(), text);
    EXPECT_TRUE(s.overlay->boxes().empty()) << "the text editor takes over";
}

TEST(SelectionBoxTest, PaintedBoxesRecordThemselvesForTheSelfTest)
{
    SquareStage s;
    {
        // Diagnostics are on inside this block only; the last grab of the test runs with them off
        // again.
        const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
        (void)s.overlay->grab();
        const std::vector<QPointF> corners{{100, 250}, {300, 250}, {300, 50}, {100, 50}};
        EXPECT_EQ(StageDiagnostics::lastBoxCorners(), corners);
        EXPECT_EQ(StageDiagnostics::lastBoxCenter(), QPointF(200, 150));
    }
    s.document().setPropertyValue(PropertyValue::fromPoint(QMPoint(100, 150)),
                                  PropertyAddress::transform(s.layer(0).id, LayerTransform::Channel::position),
                                  QMTime::zero, false, s.workspace.undo);
    (void)s.overlay->grab();
    // The layer has moved to x = 100, so a paint that still recorded would have replaced the old
    // centre.
    EXPECT_EQ(StageDiagnostics::lastBoxCenter(), QPointF(200, 150)) << "not recorded with diagnostics off";
}

// A box's handles and anchor mark copied from the kept pictures are the
// ones painted in place, and a second box whose marks fall on the same
// quarters of a pixel copies them without drawing any.
TEST(SelectionBoxTest, KeptMarksPaintWhatIsPaintedInPlace)
{
    const auto box = [](const QPointF& at) {
        const std::vector<QPointF> corners{at + QPointF(-40.25, 30.5), at + QPointF(40.25, 30.5),
                                           at + QPointF(40.25, -30.5), at + QPointF(-40.25, -30.5)};
        return SelectionBox(QUuid::createUuid(), LayerKind::solid, corners, at, true);
    };
    // The boxes are 150 whole pixels apart, so their marks share the same fractions of a pixel and
    // one kept picture fits both.
    const std::vector<SelectionBox> boxes{box({80.25, 90.75}), box({230.25, 90.75})};
    // A null argument paints the marks directly, while a given object is filled at first use and
    // copied from after that.
    const auto picture = [&](SelectionBox::Marks* marks) {
        QImage image(320, 180, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(30, 40, 50));
        QPainter painter(&image);
        for (const SelectionBox& b : boxes)
            b.paint(painter, QRectF(image.rect()), marks);
        return image;
    };
    SelectionBox::Marks marks;
    const QImage inPlace = picture(nullptr);
    const QImage copied = picture(&marks);
    // A copied mark may differ slightly from one painted in place, so a difference of up to 3 is
    // allowed.
    EXPECT_LE(largestDifference(inPlace, copied), 3);
    const qint64 handles = marks.handles.spritesMade();
    const qint64 anchors = marks.anchors.spritesMade();
    EXPECT_GT(handles, 0);
    // Both centres have the fractions 0.25 and 0.75, so a single anchor picture serves the two
    // boxes.
    EXPECT_EQ(anchors, 1);
    // The second paint with the same marks must match the first to the pixel and make no new
    // pictures.
    EXPECT_EQ(largestDifference(picture(&marks), copied), 0);
    EXPECT_EQ(marks.handles.spritesMade(), handles) << "drawn once, copied after";
}

namespace {

// Corners come in the order the overlay's boxes use, lower left first, as y grows downwards. Every
// call makes a new identifier, so two calls never give equal identifiers.
SelectionBox boxAt(const QPointF& at, double halfWidth = 30.25, double halfHeight = 20.5)
{
    const std::vector<QPointF> corners{at + QPointF(-halfWidth, halfHeight), at + QPointF(halfWidth, halfHeight),
                                       at + QPointF(halfWidth, -halfHeight), at + QPointF(-halfWidth, -halfHeight)};
    return SelectionBox(QUuid::createUuid(), LayerKind::solid, corners, at, true);
}

// One size and one background for all pictures, so a difference between two of them comes from the
// painting alone.
QImage boxesPicture(const std::function<void(QPainter&)>& paint)
{
    QImage image(420, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 40, 50));
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace

// Boxes painted together look as each painted alone where they lie apart; a
// stack of boxes one over the other is one box; and a part of the view
// painted alone looks as in the whole paint.
TEST(SelectionBoxTest, ManyBoxesPaintedTogetherLookAsEachAlone)
{
    // The boxes are 60.5 × 41 points at steps of 103 and 120, so their outlines stay apart. Whole
    // steps also keep them on the same fraction of a pixel, which is why one outline picture is
    // enough for all eight.
    std::vector<SelectionBox> apart;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column)
            apart.push_back(boxAt(QPointF(55.25 + 103 * column, 70.5 + 120 * row)));
    }
    const QRectF all(0, 0, 420, 260);
    SelectionBox::Marks marks;
    const QImage together = boxesPicture([&](QPainter& p) { SelectionBox::paintAll(p, apart, all, marks); });
    const QImage alone = boxesPicture([&](QPainter& p) {
        for (const SelectionBox& box : apart)
            box.paint(p, all, &marks);
    });
    // Both ways copy from the same marks, so here no difference at all is allowed.
    EXPECT_EQ(largestDifference(together, alone), 0);
    EXPECT_EQ(marks.outlines.spritesMade(), 1) << "one shape at one quarter pixel: drawn once, copied after";
    const QImage inPlace = boxesPicture([&](QPainter& p) {
        for (const SelectionBox& box : apart)
            box.paint(p, all);
    });
    EXPECT_LE(largestDifference(together, inPlace), 3);

    // Forty copies of one box, identifier included. Painted one over the other, partly covered
    // edge pixels would build up, so equality with a single box shows that the stack is drawn
    // once.
    std::vector<SelectionBox> stack(40, boxAt(QPointF(200.5, 130.25), 150, 90));
    const std::vector<SelectionBox> one(stack.begin(), stack.begin() + 1);
    const QImage stacked = boxesPicture([&](QPainter& p) { SelectionBox::paintAll(p, stack, all, marks); });
    EXPECT_EQ(
        largestDifference(stacked, boxesPicture([&](QPainter& p) { SelectionBox::paintAll(p, one, all, marks); })), 0);
    EXPECT_EQ(largestDifference(stacked, boxesPicture([&](QPainter& p) { one.front().paint(p, all, &marks); })), 0);

    // The large stacked box crosses the small ones, so the partial paints below also meet
    // overlapping outlines.
    std::vector<SelectionBox> mixed = apart;
    mixed.insert(mixed.end(), stack.begin(), stack.begin() + 3);
    const QImage whole = boxesPicture([&](QPainter& p) { SelectionBox::paintAll(p, mixed, all, marks); });
    for (const QRect part : {QRect(40, 50, 70, 30), QRect(0, 0, 130, 260), QRect(340, 30, 12, 12)}) {
        const QImage partly = boxesPicture([&](QPainter& p) {
            p.setClipRect(part);
            // The painter is clipped to the part and the same rectangle is passed as the area to
            // paint. Leaving out a box that reaches into the part would show as a difference from
            // the whole picture.
            SelectionBox::paintAll(p, mixed, QRectF(part), marks);
        });
        // Only pixels inside the part are compared, as the rest was never painted. QRect's bottom
        // and right are the last pixels inside, hence the <=.
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x)
                ASSERT_EQ(partly.pixel(x, y), whole.pixel(x, y)) << x << ", " << y;
        }
    }
}

// The boxes the overlay builds when it is handed a view, and paints after,
// are those a fresh build gives; a change of the selection since builds
// them again.
TEST(SelectionBoxTest, BoxesBuiltForTheViewAreTheFreshOnes)
{
    std::vector<Layer> layers;
    for (int i = 0; i < 6; ++i)
        layers.push_back(solid(40 + 60 * i, 150, 30, 30));
    Stage s(layers);
    s.editor().selection().selectLayers({s.layer(0).id, s.layer(2).id, s.layer(5).id});
    (void)s.overlay->grab();
    // Moves one of the three selected layers after the first paint, so a box kept from that paint
    // would be out of date.
    s.edit(2, [](Layer& l) { l.transform.position = AnimatedProperty::fromPoint(150, 90); });

    // Copies the edited layers with their identifiers, so the same ones can be selected on a stage
    // that has no earlier paint.
    std::vector<Layer> edited(s.document().activeComposition()->layers.begin(),
                              s.document().activeComposition()->layers.end());
    Stage fresh(edited);
    fresh.editor().selection().selectLayers({s.layer(0).id, s.layer(2).id, s.layer(5).id});
    EXPECT_EQ(s.overlay->boxes(), fresh.overlay->boxes());
    // A box that changed since the last paint is drawn in place, and kept
    // as a picture again once a paint finds it unchanged: compare the two
    // overlays when both draw from pictures.
    (void)s.overlay->grab();
    EXPECT_EQ(largestDifference(s.overlay->grab().toImage(), fresh.overlay->grab().toImage()), 0);

    s.refresh();
    // The selection changes after the refresh with no new refresh, so the boxes built for the
    // three layers must not be given again.
    s.editor().selection().selectLayers({s.layer(1).id});
    ASSERT_EQ(s.overlay->boxes().size(), 1u);
    EXPECT_EQ(s.overlay->boxes().front().layerID(), s.layer(1).id);
}
