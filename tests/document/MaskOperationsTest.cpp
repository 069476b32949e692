/*
 * Drives the mask edits of a ProjectDocument and checks both the layer they leave behind and the
 * undo step they record. SetUp opens a composition whose layers differ in the bounds they can give
 * a mask, and the tests edit it through the inherited document and undo. Results are read back
 * through mask() by layer and position. Edits that must not take effect run inside expectRefused.
 */
#include "support/MaskPoints.h"
#include "TimelineDocumentFixture.h"

#include <limits>

namespace {

class MaskOperationsTest : public TimelineDocumentTest {
protected:
    // A 25 fps composition of locked layers: a 1920 × 1080 image, a 200 × 100
    // shape, a 0.5 × 0.5 solid, an audio clip and a video clip whose asset
    // the project lacks.
    void SetUp() override
    {
        const MediaAsset picture{
            .name = QStringLiteral("Still"), .kind = MediaKind::image, .naturalSize = QMSize(1920, 1080)};
        ShapeContent shape;
        shape.size = QMSize(200, 100);
        Composition c = Composition::make({.frameRate = FrameRate::fps25});
        const std::vector<Layer> layers = {
            Layer(QStringLiteral("Still"), LayerContent::image(picture.id), QMTimeRange(sec(0), sec(5))),
            Layer(QStringLiteral("Shape"), LayerContent::shape(shape), QMTimeRange(sec(0), sec(5))),
            Layer(QStringLiteral("Dot"), LayerContent::solid(SolidContent(QMSize(0.5, 0.5))),
                  QMTimeRange(sec(0), sec(5))),
            clip(0, 5, LayerKind::audio),
            clip(0, 5, LayerKind::video),
        };
        // Each layer is copied out of the const list, locked, then moved into the composition. Its
        // id is read before the move, since the moved-from copy cannot be relied on. With the lock
        // on, edits that should succeed must do so on a locked layer.
        for (Layer l : layers) {
            l.isLocked = true;
            ids.push_back(l.id);
            c.layers.push_back(std::move(l));
        }
        // The picture is the only asset passed along, which gives the image layer its size and
        // leaves the video clip without one.
        open(std::move(c), {picture});
    }

    QUuid image() const { return ids[0]; }
    QUuid shape() const { return ids[1]; }
    QUuid dot() const { return ids[2]; }
    QUuid audio() const { return ids[3]; }
    QUuid missingFootage() const { return ids[4]; }
    // Uses at(), so a missing mask throws and fails the test instead of reading past the end.
    const LayerMask& mask(const QUuid& layerID, size_t index = 0) const { return layer(layerID).masks.at(index); }

    // In the order of the list in SetUp; the accessors above index it by position, so a layer
    // inserted there shifts them.
    std::vector<QUuid> ids;
};

} // namespace

TEST_F(MaskOperationsTest, ShapePresetsHaveTheirRawAndDisplayNames)
{
    EXPECT_EQ(allCases<ProjectDocument::MaskShapePreset>(),
              (std::vector{ProjectDocument::MaskShapePreset::rectangle, ProjectDocument::MaskShapePreset::ellipse}));
    EXPECT_EQ(rawValue(ProjectDocument::MaskShapePreset::ellipse), QStringLiteral("ellipse"));
    EXPECT_EQ(displayName(ProjectDocument::MaskShapePreset::rectangle), QStringLiteral("Rectangle"));
    EXPECT_EQ(fromRawValue<ProjectDocument::MaskShapePreset>(QStringLiteral("rectangle")),
              ProjectDocument::MaskShapePreset::rectangle);
    // Lookup is by the exact raw value: the capitalised display form finds nothing.
    EXPECT_FALSE(fromRawValue<ProjectDocument::MaskShapePreset>(QStringLiteral("Ellipse")));
}

TEST_F(MaskOperationsTest, ARectangleCoversTheLayerAndIsReturned)
{
    const std::optional<QUuid> id = document->addMask(ProjectDocument::MaskShapePreset::rectangle, image(), undo);
    ASSERT_TRUE(id);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Mask"));
    const LayerMask& added = mask(image());
    EXPECT_EQ(added.id, *id);
    EXPECT_EQ(added.name, QStringLiteral("Mask 1"));
    EXPECT_TRUE(added.isEnabled);
    EXPECT_FALSE(added.inverted);
    EXPECT_EQ(added.feather, AnimatedProperty::fromDouble(0));
    EXPECT_FALSE(added.path.isAnimated());
    const MaskPath path = *added.path.baseValue.maskPathValue();
    EXPECT_TRUE(path.closed);
    // The corners start at the origin and go along the width first, using the asset's natural
    // size.
    EXPECT_EQ(points(path), (std::vector<QMPoint>{{0, 0}, {1920, 0}, {1920, 1080}, {0, 1080}}));

    // Less than a pixel on a side still gives a pixel.
    document->addMask(ProjectDocument::MaskShapePreset::rectangle, dot(), undo);
    EXPECT_EQ(points(*mask(dot()).path.baseValue.maskPathValue()),
              (std::vector<QMPoint>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

TEST_F(MaskOperationsTest, AnEllipseTouchesTheMiddleOfEachSide)
{
    document->addMask(ProjectDocument::MaskShapePreset::ellipse, shape(), undo);
    const MaskPath path = *mask(shape()).path.baseValue.maskPathValue();
    // For 200 × 100 the centre is (100, 50), and the vertices start at the top middle and go on to
    // the right, bottom and left.
    EXPECT_EQ(points(path), (std::vector<QMPoint>{{100, 0}, {200, 50}, {100, 100}, {0, 50}}));
    // Handle lengths are half a side times 0.5522847498, the usual factor for a quarter ellipse
    // drawn as one cubic curve: 100 gives 55.22847498 and 50 gives 27.61423749. With a tolerance
    // of 1e-9, a factor carrying more digits would fail, being about 3e-9 off in x.
    const double kx = 55.22847498;
    const double ky = 27.61423749;
    // Tangents are offsets from their vertex, not positions. In and out are opposite at each
    // vertex, which keeps the outline smooth there.
    const std::vector<std::pair<QMPoint, QMPoint>> tangents = {
        {{-kx, 0}, {kx, 0}}, {{0, -ky}, {0, ky}}, {{kx, 0}, {-kx, 0}}, {{0, ky}, {0, -ky}}};
    ASSERT_EQ(path.vertices.size(), tangents.size());
    for (size_t i = 0; i < tangents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(path.vertices[i].inTangent.x, tangents[i].first.x, 1e-9);
        EXPECT_NEAR(path.vertices[i].inTangent.y, tangents[i].first.y, 1e-9);
        EXPECT_NEAR(path.vertices[i].outTangent.x, tangents[i].second.x, 1e-9);
        EXPECT_NEAR(path.vertices[i].outTangent.y, tangents[i].second.y, 1e-9);
    }
}

TEST_F(MaskOperationsTest, LayersWithoutFiniteBoundsGetNoMask)
{
    // A stroke as wide as the shape takes the bounds beyond any finite number.
    ShapeContent huge;
    // A double ends near 1.8e308: 1.5e308 still fits, but width plus stroke, 3e308, overflows to
    // infinity.
    huge.size = QMSize(1.5e308, 10);
    huge.strokeWidth = 1.5e308;
    huge.isStroked = true;
    Composition c = composition();
    const Layer overflowing(QStringLiteral("Huge"), LayerContent::shape(huge), QMTimeRange(sec(0), sec(5)));
    c.layers.push_back(overflowing);
    open(std::move(c));

    // Four reasons for having no bounds: sound has no picture, the footage's asset is unknown, the
    // size overflows, and the last id belongs to no layer.
    for (const QUuid& id : {audio(), missingFootage(), overflowing.id, QUuid::createUuid()}) {
        expectRefused([&] { EXPECT_FALSE(document->addMask(ProjectDocument::MaskShapePreset::rectangle, id, undo)); });
    }
}

TEST_F(MaskOperationsTest, NamesCountTheMasksTheLayerHolds)
{
    const QUuid first = *document->addMask(ProjectDocument::MaskShapePreset::rectangle, image(), undo);
    document->addMask(ProjectDocument::MaskShapePreset::ellipse, image(), undo);
    EXPECT_EQ(mask(image(), 1).name, QStringLiteral("Mask 2"));

    document->removeMask(first, image(), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Mask"));
    ASSERT_EQ(layer(image()).masks.size(), 1u);
    document->addMask(ProjectDocument::MaskShapePreset::rectangle, image(), undo);
    // One mask was left, so the new one is numbered 1 + 1 = 2 and repeats a name. Only the id
    // tells masks apart.
    EXPECT_EQ(mask(image(), 0).name, QStringLiteral("Mask 2"));
    EXPECT_EQ(mask(image(), 1).name, QStringLiteral("Mask 2"));

    expectRefused([&] { document->removeMask(first, image(), undo); });
    // The refused removal left no step, so these two take back the last add and then the deletion,
    // which puts the mask back at index 0.
    undo.undo();
    undo.undo();
    EXPECT_EQ(layer(image()).masks.size(), 2u);
    EXPECT_EQ(mask(image()).id, first);
}

TEST_F(MaskOperationsTest, SwitchesRecordAStepOnlyWhenTheyChange)
{
    const QUuid id = *document->addMask(ProjectDocument::MaskShapePreset::rectangle, image(), undo);
    // A new mask is enabled and not inverted, so the first two calls write the value already held.
    // The third would be a change, but names no mask.
    expectRefused([&] { document->setMaskEnabled(true, id, image(), undo); });
    expectRefused([&] { document->setMaskInverted(false, id, image(), undo); });
    expectRefused([&] { document->setMaskEnabled(false, QUuid::createUuid(), image(), undo); });

    document->setMaskEnabled(false, id, image(), undo);
    EXPECT_FALSE(mask(image()).isEnabled);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Toggle Mask"));
    document->setMaskEnabled(true, id, image(), undo);
    EXPECT_TRUE(mask(image()).isEnabled);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Toggle Mask"));

    document->setMaskInverted(true, id, image(), undo);
    EXPECT_TRUE(mask(image()).inverted);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Invert Mask"));
    undo.undo();
    EXPECT_FALSE(mask(image()).inverted);
}

TEST_F(MaskOperationsTest, PathWritesGoThroughThePropertyWritePath)
{
    const QUuid id = *document->addMask(ProjectDocument::MaskShapePreset::rectangle, image(), undo);
    const MaskPath square = MaskPath::rectangle({10, 10});
    const MaskPath wide = MaskPath::rectangle({40, 10});

    // With animation off the time plays no part: the base value is replaced and no keyframe
    // appears.
    document->setMaskPath(square, id, image(), sec(1), false, undo);
    EXPECT_EQ(mask(image()).path, AnimatedProperty(PropertyValue::fromMaskPath(square)));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Mask Path"));

    // With animation on, the keyframe lands at the start of the frame.
    document->setMaskPath(wide, id, image(), sec(1.05), true, undo);
    ASSERT_EQ(mask(image()).path.keyframes.size(), 1u);
    // 1.05 s × 25 fps = 26.25, which falls in frame 26, so the key is at 26/25 s.
    EXPECT_EQ(mask(image()).path.keyframes[0].time, QMTime(26, 25));
    EXPECT_EQ(mask(image()).path.keyframes[0].value, PropertyValue::fromMaskPath(wide));

    // A live write is part of the caller's gesture, which makes one step.
    const qint64 revision = document->revision();
    document->beginInteraction();
    document->setMaskPathInteractively(square, id, image(), sec(1.05), true);
    // The live write changes the document at once, but the newest undo step is still the earlier
    // one until endInteraction.
    EXPECT_EQ(document->revision(), revision + 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Mask Path"));
    document->setMaskPathInteractively(MaskPath::rectangle({10, 40}), id, image(), sec(1.05), true);
    document->endInteraction(QStringLiteral("Edit Mask"), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Mask"));
    // One undo takes back both live writes, uncovering the step before the gesture.
    undo.undo();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Mask Path"));

    MaskPath broken = square;
    // A single non-finite tangent coordinate is enough to have the whole path refused.
    broken.vertices[1].outTangent.x = std::numeric_limits<double>::quiet_NaN();
    expectRefused([&] { document->setMaskPath(broken, id, image(), sec(1), false, undo); });
    expectRefused([&] { document->setMaskPath(wide, QUuid::createUuid(), image(), sec(1), false, undo); });
}
