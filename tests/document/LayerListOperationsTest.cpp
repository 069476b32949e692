/*
 * Exercises adding, nesting, duplicating, deleting, renaming and reordering layers through a
 * ProjectDocument, and checks both the resulting stack and the undo step left behind. A test
 * builds a project value, hands it to a document, runs operations with an UndoManager and reads
 * the active composition back, where index 0 is the top layer. Refusals are proved by absence: the
 * project is equal to its snapshot, the revision is still 0 and there is nothing to undo.
 * Snapshots taken before an edit keep the old state alive, so later checks can compare values, or
 * layer addresses to see what was shared rather than copied.
 */
#include "document/ProjectDocument.h"

#include "InvariantWatch.h"
#include "platform/thread/BackgroundWork.h"
#include "platform/undo/UndoManager.h"
#include "support/Seconds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Adjustment content takes just a size, so a test can build a stack without any media asset or
// second composition. The default 5 s length fits inside the 10 s starter composition.
Layer namedLayer(const QString& name, double start = 0, double duration = 5)
{
    return Layer(name, LayerContent::adjustment({1920, 1080}), QMTimeRange(seconds(start), seconds(duration)));
}

// The starter project (one 1920 × 1080, 30 fps, 10 s composition) holding
// `layers` top first.
QMProject projectWith(const std::vector<Layer>& layers, EditingMode mode = EditingMode::layers)
{
    QMProject project = QMProject::starter(CompositionPreset::defaultPreset(), mode);
    // Layers are appended in order, so the first element of the vector ends up at index 0, the top
    // of the stack. The document is built from the finished project, which is why this setup
    // leaves no revision or undo step.
    project.updateActiveComposition([&](Composition& c) {
        for (const Layer& layer : layers)
            c.layers.push_back(layer);
    });
    return project;
}

// The fixed name matters to the callers: action names such as "Add Clip" and copy names such as
// "Clip 2" are derived from it.
MediaAsset clipAsset(MediaKind kind, double durationSeconds)
{
    return MediaAsset{.name = QStringLiteral("Clip"),
                      .kind = kind,
                      .duration = seconds(durationSeconds),
                      .naturalSize = QMSize(1920, 1080)};
}

// Requires a document with an active composition, since the result is dereferenced without a
// check. The test on an empty project therefore compares whole projects instead of calling this.
const Composition& active(const ProjectDocument& document)
{
    return *document.activeComposition();
}

QStringList layerNamesOf(const ProjectDocument& document)
{
    QStringList names;
    for (const Layer& layer : active(document).layers)
        names.append(layer.name);
    return names;
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* name : list)
        result.append(QString::fromUtf8(name));
    return result;
}

// A refused operation leaves no trace at all.
void expectUntouched(const ProjectDocument& document, const UndoManager& undo, const QMProject& before)
{
    EXPECT_EQ(document.project(), before);
    EXPECT_EQ(document.revision(), 0);
    EXPECT_FALSE(undo.canUndo());
}

// Whether the two lists hold the very same layer values, not copies of them.
bool sharesLayer(const Composition& a, size_t indexA, const Composition& b, size_t indexB)
{
    // Equal addresses prove that both lists hold one shared object. Comparing the layers with ==
    // would also pass for a copy and so would not show that copying was avoided.
    return &a.layers[indexA] == &b.layers[indexB];
}

// The composition is 10 s long and the asset 12 s. A clip that starts with room left is cut to it,
// while one that starts at or past the last frame keeps its full length, and the composition grows
// only if it held no layers.
TEST(LayerListOperationsTest, AddLayerLengthensOnlyAnEmptyCompositionItCouldNotFitInto)
{
    struct Case {
        const char* what;
        MediaKind kind;
        double start;
        bool compositionHasLayers;
        double expectedLayerSeconds;
        double expectedCompositionSeconds;
    };
    // With a start of 0 the clip is cut to 10 s. With a start of 10 - 1/60 just half a frame
    // remains at 30 fps, so the case counts as no room: the layer keeps 12 s and the composition
    // becomes 12 s. A still ignores the asset's 12 s and gets 5 s, which does not lengthen the
    // composition.
    const Case cases[] = {
        {"cut at the end", MediaKind::video, 0, false, 10, 10},
        {"no room left", MediaKind::video, 10, false, 12, 12},
        {"in the last frame", MediaKind::video, 10 - 1.0 / 60, false, 12, 12},
        {"before zero", MediaKind::audio, -3, false, 12, 12},
        {"not the first layer", MediaKind::video, 10, true, 12, 10},
        {"a still", MediaKind::image, 10, false, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectDocument document{projectWith(c.compositionHasLayers ? std::vector{namedLayer(QStringLiteral("Old"))}
                                                                    : std::vector<Layer>{})};
        InvariantWatch documentInvariants{document};
        UndoManager undo;
        const auto id = document.addLayer(clipAsset(c.kind, 12), seconds(c.start), QMTime::zero, std::nullopt,
                                          std::nullopt, std::nullopt, undo);
        ASSERT_TRUE(id.has_value());
        const Layer& added = active(document).layers[0];
        EXPECT_EQ(added.id, *id);
        EXPECT_EQ(added.timeRange.start, seconds(c.start));
        // Lengths are compared with a tolerance because they are converted to floating-point
        // seconds, whereas the start must match exactly, even when it is negative.
        EXPECT_NEAR(added.timeRange.duration.seconds(), c.expectedLayerSeconds, 1e-9);
        EXPECT_NEAR(active(document).duration.seconds(), c.expectedCompositionSeconds, 1e-9);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Clip"));
        EXPECT_EQ(document.revision(), 1);
    }
}

TEST(LayerListOperationsTest, AddLayerIndexIsClampedToTheStack)
{
    // With three layers present the valid insert positions are 0 to 3. So 7 becomes 3 (the
    // bottom), -2 becomes 0, 1 is kept, and no index at all means the top.
    const std::pair<std::optional<qint64>, size_t> cases[] = {{7, 3}, {std::nullopt, 0}, {-2, 0}, {1, 1}};
    for (const auto& [index, expected] : cases) {
        // -100 only labels the case without an index in failure output; it differs from the real
        // negative index -2, so the two cannot be confused.
        SCOPED_TRACE(index.value_or(-100));
        ProjectDocument document{projectWith(
            {namedLayer(QStringLiteral("A")), namedLayer(QStringLiteral("B")), namedLayer(QStringLiteral("C"))})};
        InvariantWatch documentInvariants{document};
        UndoManager undo;
        const auto id = document.addLayer(clipAsset(MediaKind::video, 2), QMTime::zero, QMTime::zero, std::nullopt,
                                          index, std::nullopt, undo);
        EXPECT_EQ(active(document).indexOf(*id), expected);
        EXPECT_EQ(active(document).layers.size(), 4u);
    }
}

// Checks the three ways a track is chosen: an explicit track wins, a video without one goes to V1,
// and a sound without one goes to A1.
TEST(LayerListOperationsTest, AddLayerInSequenceModePlacesTheClipOnATrack)
{
    ProjectDocument document{projectWith({}, EditingMode::sequence)};
    InvariantWatch documentInvariants{document};
    const Composition& c = active(document);
    // The identifiers are copied out before the first edit, so the later checks do not depend on
    // the reference to the composition staying current. Tracks are listed top first, which puts V2
    // at index 1 above V1 at index 2, with the first audio track after them.
    const QUuid v1 = c.tracks[2].id;
    const QUuid v2 = c.tracks[1].id;
    const QUuid a1 = c.tracks[3].id;
    ASSERT_EQ(c.tracks[1].name, QStringLiteral("V2"));

    UndoManager undo;
    // The start is deliberately off the frame grid: 0.51 s at 30 fps is frame 15.3, which is
    // brought back to frame 15, that is 0.5 s.
    const auto onV2 =
        document.addLayer(clipAsset(MediaKind::video, 2), seconds(0.51), QMTime::zero, std::nullopt, 0, v2, undo);
    const auto onDefault = document.addLayer(clipAsset(MediaKind::video, 2), QMTime::zero, QMTime::zero, std::nullopt,
                                             std::nullopt, std::nullopt, undo);
    const auto sound = document.addLayer(clipAsset(MediaKind::audio, 2), QMTime::zero, QMTime::zero, std::nullopt,
                                         std::nullopt, std::nullopt, undo);

    const Layer* placed = active(document).layer(*onV2);
    EXPECT_EQ(placed->trackID, v2);
    EXPECT_EQ(placed->timeRange.start, seconds(0.5)); // on a frame start
    EXPECT_EQ(active(document).layer(*onDefault)->trackID, v1);
    EXPECT_EQ(active(document).layer(*sound)->trackID, a1);
}

TEST(LayerListOperationsTest, GeneratedLayersGoOnTopUnderTheirActionNames)
{
    ProjectDocument document{projectWith({namedLayer(QStringLiteral("Bottom"))})};
    InvariantWatch documentInvariants{document};
    UndoManager undo;
    // Holding the call as a function lets one loop check operations with different parameters. The
    // lambdas capture the document and the undo manager by reference, so all cases edit the same
    // document in turn.
    struct Case {
        std::function<std::optional<QUuid>()> add;
        const char* actionName;
        LayerKind kind;
    };
    const Case cases[] = {
        {[&] { return document.addTextLayer(seconds(1), undo); }, "Add Text Layer", LayerKind::text},
        {[&] { return document.addShapeLayer(ShapeContent::ShapeType::ellipse, seconds(1), undo); }, "Add Ellipse",
         LayerKind::shape},
        {[&] { return document.addSolidLayer(QMColor(1, 0, 0, 1), seconds(1), undo); }, "Add Solid Layer",
         LayerKind::solid},
        {[&] { return document.addAdjustmentLayer(seconds(1), undo); }, "Add Adjustment Layer", LayerKind::adjustment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionName);
        const auto id = c.add();
        ASSERT_TRUE(id.has_value());
        // Since the document is shared between passes, each new layer has to land above the ones
        // from earlier passes and not just above "Bottom".
        const Layer& top = active(document).layers[0];
        EXPECT_EQ(top.id, *id);
        EXPECT_EQ(top.kind(), c.kind);
        // Starting at 1 s in a 10 s composition, a generated layer runs to the end and so lasts 9
        // s.
        EXPECT_EQ(top.timeRange, QMTimeRange(seconds(1), seconds(9)));
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.actionName));
    }
    EXPECT_EQ(active(document).layers.back().name, QStringLiteral("Bottom"));
}

TEST(LayerListOperationsTest, TextLayersAddedInTurnAreNumberedAndStacked)
{
    ProjectDocument document{projectWith({})};
    InvariantWatch documentInvariants{document};
    UndoManager undo;
    document.addTextLayer(QMTime::zero, undo);
    document.addTextLayer(QMTime::zero, undo);
    // The first layer takes the plain name. The second finds "Text" in use, becomes "Text 2" and
    // goes on top, so the list reads newest first.
    EXPECT_EQ(layerNamesOf(document), names({"Text 2", "Text"}));
}

TEST(LayerListOperationsTest, SolidWithANonFiniteColourIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The bad value sits in a different channel each time, red, green and alpha, and covers NaN
    // and both infinities, so a check of a single channel or of NaN alone would not pass.
    for (const QMColor& colour : {QMColor(nan, 0, 0, 1), QMColor(0, inf, 0, 1), QMColor(0, 0, 0, -inf)}) {
        ProjectDocument document{projectWith({})};
        InvariantWatch documentInvariants{document};
        UndoManager undo;
        const QMProject before = document.project();
        EXPECT_FALSE(document.addSolidLayer(colour, QMTime::zero, undo).has_value());
        expectUntouched(document, undo, before);
    }
}

TEST(LayerListOperationsTest, EveryOperationIsRefusedWithoutAComposition)
{
    // A default-constructed project has no compositions, so there is no active one to edit.
    ProjectDocument document{QMProject{}};
    InvariantWatch documentInvariants{document};
    UndoManager undo;
    const QMProject before = document.project();
    const QUuid someID = QUuid::createUuid();
    EXPECT_FALSE(document.addLayer(clipAsset(MediaKind::video, 2), QMTime::zero, QMTime::zero, std::nullopt,
                                   std::nullopt, std::nullopt, undo));
    EXPECT_FALSE(document.addTextLayer(QMTime::zero, undo));
    EXPECT_FALSE(document.addShapeLayer(ShapeContent::ShapeType::star, QMTime::zero, undo));
    EXPECT_FALSE(document.addSolidLayer(QMColor::white, QMTime::zero, undo));
    EXPECT_FALSE(document.addAdjustmentLayer(QMTime::zero, undo));
    EXPECT_FALSE(document.addPrecompositionLayer(someID, QMTime::zero, std::nullopt, std::nullopt, undo));
    // These operations return nothing, so their refusal shows only in the check at the end. One
    // check is enough for all the calls, because any one that went through would raise the
    // revision.
    document.duplicateLayers({someID}, undo);
    document.deleteLayers({someID}, undo);
    document.renameLayer(someID, QStringLiteral("Name"), undo);
    document.moveLayer(someID, 0, undo);
    document.moveLayers({someID}, 0, undo);
    expectUntouched(document, undo, before);
}

// Sets up three compositions: the main one that is edited, one that can be nested in it, and a
// wrapper that already contains the main one. Nesting the wrapper would close a loop, main to
// wrapper to main.
class NestCompositionLayerTest : public testing::Test {
protected:
    NestCompositionLayerTest()
    {
        QMProject project = projectWith({namedLayer(QStringLiteral("Existing"))});
        mainID = project.compositions[0].id;
        Composition other = Composition::make({.name = QStringLiteral("Other"), .duration = seconds(4)});
        otherID = other.id;
        // A composition that already holds the main one.
        Composition wrapper = Composition::make({.name = QStringLiteral("Wrapper")});
        wrapper.layers.push_back(Layer(QStringLiteral("Main"), LayerContent::precomposition(mainID),
                                       QMTimeRange(QMTime::zero, seconds(10))));
        wrapperID = wrapper.id;
        // Both are added without becoming the active composition; the tests rely on the main one
        // staying active as the host of the new layer.
        project.addComposition(other, false);
        project.addComposition(wrapper, false);
        document = std::make_unique<ProjectDocument>(project);
        watchInvariants(*document);
    }

    QUuid mainID, otherID, wrapperID;
    std::unique_ptr<ProjectDocument> document;
    UndoManager undo;
};

TEST_F(NestCompositionLayerTest, NestsAnotherCompositionAtTheGivenIndex)
{
    // The host holds one layer, so the requested index 5 is clamped to 1. The new layer takes its
    // name and its 4 s length from the nested composition, and runs from 1 s to 5 s.
    const auto id = document->addPrecompositionLayer(otherID, seconds(1), 5, std::nullopt, undo);
    ASSERT_TRUE(id.has_value());
    const Composition& host = active(*document);
    EXPECT_EQ(host.indexOf(*id), 1u); // clamped to the bottom
    const Layer* layer = host.layer(*id);
    EXPECT_EQ(layer->content, LayerContent::precomposition(otherID));
    EXPECT_EQ(layer->name, QStringLiteral("Other"));
    EXPECT_EQ(layer->timeRange, QMTimeRange(seconds(1), seconds(4)));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Other"));
}

TEST_F(NestCompositionLayerTest, RefusesMissingAndCyclicCompositions)
{
    const QMProject before = document->project();
    // The three identifiers are the composition itself, one that contains it, and one that does
    // not exist. All must be refused without a trace, so a single check after the loop covers
    // them.
    for (const QUuid& id : {mainID, wrapperID, QUuid::createUuid()})
        EXPECT_FALSE(document->addPrecompositionLayer(id, QMTime::zero, std::nullopt, std::nullopt, undo));
    expectUntouched(*document, undo, before);
}

TEST(LayerListOperationsTest, DuplicatesLandAboveTheirSourcesWithFreeNamesAndNoSolo)
{
    Layer a = namedLayer(QStringLiteral("A"));
    // Solo is set on the source to show that the copy drops it while the source keeps it. The
    // marker shows the opposite: it is carried over unchanged.
    a.isSolo = true;
    a.markers.push_back(Marker(seconds(1)));
    ProjectDocument document{projectWith({a, namedLayer(QStringLiteral("B")), namedLayer(QStringLiteral("C"))})};
    InvariantWatch documentInvariants{document};
    UndoManager undo;
    // This snapshot supplies the identifiers and also keeps the original layer list alive, which
    // the address comparison further down needs.
    const QMProject before = document.project();
    const Composition& original = before.compositions[0];

    // Each copy goes directly above its own source instead of the copies being gathered in a
    // block: A and C out of A, B, C give A 2, A, B, C 2, C.
    document.duplicateLayers({original.layers[0].id, original.layers[2].id}, undo);
    EXPECT_EQ(layerNamesOf(document), names({"A 2", "A", "B", "C 2", "C"}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Duplicate Layers"));
    const Layer& copy = active(document).layers[0];
    EXPECT_NE(copy.id, a.id);
    EXPECT_FALSE(copy.isSolo);
    EXPECT_TRUE(active(document).layers[1].isSolo);
    EXPECT_EQ(copy.markers, a.markers); // marker identifiers included
    EXPECT_EQ(copy.timeRange, a.timeRange);
    // Layers the step did not touch are not copied.
    EXPECT_TRUE(sharesLayer(active(document), 2, original, 1));

    // "A 2" is taken, so the next free name is "A 3". It is placed directly above A, and therefore
    // below the earlier copy.
    document.duplicateLayers({a.id}, undo);
    EXPECT_EQ(layerNamesOf(document), names({"A 2", "A 3", "A", "B", "C 2", "C"}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Duplicate Layer"));
}

// The copies an undone duplicate alone held are freed once a new edit
// drops the step (on the background pool), and undo and redo before that
// give back each state as it was.
TEST(LayerListOperationsTest, ADroppedDuplicateIsFreedAndUndoneStepsRestoreEachState)
{
    ProjectDocument document{projectWith({namedLayer(QStringLiteral("A")), namedLayer(QStringLiteral("B"))})};
    UndoManager undo;
    const QMProject before = document.project();
    document.duplicateLayers({before.compositions[0].layers[0].id, before.compositions[0].layers[1].id}, undo);
    // A weak pointer observes the copied layer without keeping it alive, so it expires exactly
    // when the last owner is gone.
    const std::weak_ptr<const Layer> copy = active(document).layers.sharedAt(0);
    {
        // This snapshot also owns the copied layer. The inner scope ends its life before the
        // expiry checks; otherwise the layer would stay alive whatever the undo history does.
        const QMProject duplicated = document.project();
        undo.undo();
        EXPECT_EQ(document.project(), before);
        undo.redo();
        EXPECT_EQ(document.project(), duplicated);
        undo.undo();
    }
    EXPECT_FALSE(copy.expired()); // the redo step holds it
    document.renameLayer(before.compositions[0].layers[0].id, QStringLiteral("Renamed"), undo);
    EXPECT_FALSE(undo.canRedo());
    // The dropped step is released on the background pool, so checking for expiry without waiting
    // would depend on thread timing.
    BackgroundWork::pool().waitForDone();
    EXPECT_TRUE(copy.expired());
    undo.undo();
    EXPECT_EQ(document.project(), before);
}

// When a child and its parent are duplicated together, the child's copy still follows the original
// parent, not the parent's copy. The links are copied as they are and not remapped within the
// selection.
TEST(LayerListOperationsTest, DuplicatedChildrenKeepTheirFirstParent)
{
    const Layer parent = namedLayer(QStringLiteral("Parent"));
    Layer child = namedLayer(QStringLiteral("Child"));
    child.parentLayerID = parent.id;
    ProjectDocument document{projectWith({child, parent})};
    InvariantWatch documentInvariants{document};
    UndoManager undo;
    document.duplicateLayers({child.id, parent.id}, undo);

    ASSERT_EQ(layerNamesOf(document), names({"Child 2", "Child", "Parent 2", "Parent"}));
    // The order is Child 2, Child, Parent 2, Parent, so index 2 is the parent's copy. No layer may
    // point to it.
    const QUuid parentCopyID = active(document).layers[2].id;
    EXPECT_EQ(active(document).layers[0].parentLayerID, parent.id);
    for (const Layer& layer : active(document).layers)
        EXPECT_NE(layer.parentLayerID, parentCopyID);
}

TEST(LayerListOperationsTest, DuplicateInSequenceModeFitsTheCopyOnTheSourceTrack)
{
    ProjectDocument document{projectWith({}, EditingMode::sequence)};
    InvariantWatch documentInvariants{document};
    const QUuid v2 = active(document).tracks[1].id;
    UndoManager undo;
    const auto source = document.addLayer(clipAsset(MediaKind::video, 2), QMTime::zero, QMTime::zero, std::nullopt,
                                          std::nullopt, v2, undo);
    document.duplicateLayers({*source}, undo);

    const std::vector<Layer> onTrack = active(document).layersOnTrack(v2);
    ASSERT_EQ(onTrack.size(), 2u);
    EXPECT_EQ(onTrack[0].id, *source);
    EXPECT_EQ(onTrack[1].name, QStringLiteral("Clip 2"));
    // The source occupies 0 to 2 s, so the copy cannot keep the same time on that track. It is
    // placed straight after it, from 2 to 4 s.
    EXPECT_EQ(onTrack[1].timeRange, QMTimeRange(seconds(2), seconds(2)));
}

// Covers empty lists, unknown identifiers and moves to the place a layer already holds. None of
// them may register a step, or undo would appear to do nothing.
TEST(LayerListOperationsTest, ListOperationsWithNothingToActOnLeaveNoTrace)
{
    const Layer a = namedLayer(QStringLiteral("A"));
    ProjectDocument document{projectWith({a, namedLayer(QStringLiteral("B"))})};
    InvariantWatch documentInvariants{document};
    UndoManager undo;
    const QMProject before = document.project();
    const QUuid unknown = QUuid::createUuid();

    document.duplicateLayers({}, undo);
    document.duplicateLayers({unknown}, undo);
    document.deleteLayers({}, undo);
    document.deleteLayers({unknown, QUuid::createUuid()}, undo);
    document.moveLayer(unknown, 0, undo);
    document.moveLayer(a.id, 0, undo); // already there
    document.moveLayers({}, 1, undo);
    document.moveLayers({unknown}, 1, undo);
    // -1 is clamped to 0, where the layer already is, so the clamped target decides whether there
    // is anything to do.
    document.moveLayers({a.id}, -1, undo); // already there
    expectUntouched(document, undo, before);
}

TEST(LayerListOperationsTest, DeletingAParentFreesItsChildren)
{
    const Layer parent = namedLayer(QStringLiteral("Parent"));
    Layer child = namedLayer(QStringLiteral("Child"));
    child.parentLayerID = parent.id;
    // A position other than the default makes it visible if deleting the parent changed the
    // child's transform. The values have to stay exactly as stored.
    child.transform.position = AnimatedProperty::fromPoint(10, 20);
    const Layer other = namedLayer(QStringLiteral("Other"));
    ProjectDocument document{projectWith({child, parent, other})};
    InvariantWatch documentInvariants{document};
    UndoManager undo;

    document.deleteLayers({parent.id}, undo);
    EXPECT_EQ(layerNamesOf(document), names({"Child", "Other"}));
    EXPECT_FALSE(active(document).layers[0].parentLayerID.has_value());
    EXPECT_EQ(active(document).layers[0].transform, child.transform);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Layer"));

    // An unknown identifier among known ones is skipped and does not make the whole call fail.
    document.deleteLayers({other.id, QUuid::createUuid(), child.id}, undo);
    EXPECT_TRUE(active(document).layers.empty());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Layers"));

    // Two steps were registered, so two undos are needed. They must restore the cleared parent
    // link as well as the layers and their order.
    undo.undo();
    undo.undo();
    EXPECT_EQ(layerNamesOf(document), names({"Child", "Parent", "Other"}));
    EXPECT_EQ(active(document).layers[0].parentLayerID, parent.id);
}

// What deleting does, layer by layer: each listed identifier in turn takes
// every layer with it away and clears every parent link to it.
Composition removedOneByOne(Composition c, const std::vector<QUuid>& ids)
{
    for (const QUuid& id : ids) {
        std::vector<Layer> kept;
        for (const Layer& layer : c.layers) {
            if (layer.id != id)
                kept.push_back(layer);
        }
        for (Layer& layer : kept) {
            // A layer without a parent holds an empty optional, which never equals an identifier,
            // so it is left alone.
            if (layer.parentLayerID == id)
                layer.parentLayerID.reset();
        }
        c.layers = CowVector<Layer>(std::move(kept));
    }
    return c;
}

TEST(LayerListOperationsTest, DeletingManyLayersEqualsDeletingThemOneByOne)
{
    // Layers mode: a parent chain, a nested composition and a link to no
    // layer.
    Composition nested = Composition::make({.name = QStringLiteral("Intro")});
    nested.layers.push_back(namedLayer(QStringLiteral("Inside")));
    std::vector<Layer> stack;
    for (int i = 0; i < 12; ++i)
        stack.push_back(namedLayer(QStringLiteral("L%1").arg(i), i * 0.5, 2));
    // Layer 0 is the parent of 1, and 1 is the parent of 2. Layer 3 points to an identifier that
    // no layer has, so deleting that identifier removes nothing but still has a link to clear.
    stack[1].parentLayerID = stack[0].id;
    stack[2].parentLayerID = stack[1].id;
    stack[3].parentLayerID = QUuid::createUuid();
    stack[4].content = LayerContent::precomposition(nested.id);
    QMProject layered = projectWith(stack);
    layered.addComposition(nested, false);

    // Sequence mode: two tracks of clips end to end, crossfaded.
    QMProject sequenced = QMProject::starter(CompositionPreset::defaultPreset(), EditingMode::sequence);
    sequenced.updateActiveComposition([&](Composition& c) {
        // The first two tracks are copied before the loop, because inserting clips changes the
        // composition being read.
        for (const SequenceTrack& track : std::vector<SequenceTrack>(c.tracks.begin(), c.tracks.begin() + 2)) {
            for (int i = 0; i < 5; ++i) {
                // Clips start 1.5 s apart and last 2 s, so neighbours overlap by 0.5 s: the first
                // ends at 2 s and the second starts at 1.5 s. Five on each of two tracks give
                // indices 0 to 9.
                Layer clip = namedLayer(QStringLiteral("Clip"), i * 1.5, 2);
                clip.trackID = track.id;
                c.insert(clip);
            }
        }
    });
    const Composition& clips = *sequenced.activeComposition();
    const auto idsAt = [](const Composition& c, std::initializer_list<size_t> indices) {
        std::vector<QUuid> ids;
        for (const size_t i : indices)
            ids.push_back(c.layers[i].id);
        return ids;
    };
    const Composition& layers = *layered.activeComposition();
    std::vector<QUuid> everyOther;
    for (size_t i = 0; i < layers.layers.size(); i += 2)
        everyOther.push_back(layers.layers[i].id);
    std::vector<QUuid> selection = idsAt(layers, {9, 0, 9, 4, 2});
    // The final list is layers 9 and 0, the unknown identifier, then 9 again, 4 and 2: six entries
    // that name four layers.
    selection.insert(selection.begin() + 2, QUuid::createUuid());

    // Cases point at the two projects instead of copying them. Each pass builds its own document
    // from the pointed-to project, so those must stay unchanged throughout the loop.
    struct Case {
        const char* what;
        const QMProject* project;
        std::vector<QUuid> ids;
    };
    const Case cases[] = {
        {"a parent and its grandchild", &layered, idsAt(layers, {0, 2})},
        {"the nested composition's layer", &layered, idsAt(layers, {4})},
        {"a link to no layer", &layered, {*layers.layers[3].parentLayerID}},
        {"a selection out of order, repeated and with a stranger", &layered, selection},
        {"every other layer", &layered, everyOther},
        {"clips of both tracks", &sequenced, idsAt(clips, {1, 2, 6, 9})},
        {"every clip", &sequenced, idsAt(clips, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectDocument document{*c.project};
        InvariantWatch documentInvariants{document};
        UndoManager undo;
        document.deleteLayers(c.ids, undo);
        QMProject expected = *c.project;
        // Inside this lambda, "active" is the parameter and hides the helper function of the same
        // name.
        expected.updateActiveComposition([&](Composition& active) { active = removedOneByOne(active, c.ids); });
        EXPECT_EQ(active(document), *expected.activeComposition());
        // The other compositions, the nested one among them, stay as they were.
        EXPECT_EQ(document.project().compositions.size(), c.project->compositions.size());
        // Index 0 is the edited composition, so the comparison starts at 1. For the sequence
        // project there is no other one and the loop does not run.
        for (size_t i = 1; i < c.project->compositions.size(); ++i)
            EXPECT_EQ(document.project().compositions[i], c.project->compositions[i]);
        // The action name depends on how many identifiers were passed, not on how many layers went
        // away: the link to no layer gives the singular although no layer is removed.
        EXPECT_EQ(undo.undoActionName(),
                  c.ids.size() == 1 ? QStringLiteral("Delete Layer") : QStringLiteral("Delete Layers"));
        undo.undo();
        EXPECT_EQ(active(document), *c.project->activeComposition());
    }
}

TEST(LayerListOperationsTest, RenameStoresTheTrimmedName)
{
    const Layer title = namedLayer(QStringLiteral("Title"));
    struct Case {
        const char* what;
        QUuid id;
        QString name;
        QString expected;
        bool registersStep;
    };
    // Trimming comes before the comparisons, so "Title " counts as unchanged and a name of blanks
    // only counts as empty; neither registers a step. "Other" is accepted although another layer
    // has it, unlike the names given to copies.
    const Case cases[] = {
        {"trimmed", title.id, QStringLiteral("  \tOpening\n "), QStringLiteral("Opening"), true},
        {"not made unique", title.id, QStringLiteral("Other"), QStringLiteral("Other"), true},
        {"blank", title.id, QStringLiteral(" \n\t "), QStringLiteral("Title"), false},
        {"unchanged", title.id, QStringLiteral("Title "), QStringLiteral("Title"), false},
        {"unknown layer", QUuid::createUuid(), QStringLiteral("X"), QStringLiteral("Title"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectDocument document{projectWith({title, namedLayer(QStringLiteral("Other"))})};
        InvariantWatch documentInvariants{document};
        UndoManager undo;
        document.renameLayer(c.id, c.name, undo);
        // In the unknown-layer case this looks at the untouched title, which must keep its name.
        EXPECT_EQ(active(document).layers[0].name, c.expected);
        EXPECT_EQ(undo.canUndo(), c.registersStep);
        EXPECT_EQ(document.revision(), c.registersStep ? 1 : 0);
        if (c.registersStep) {
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Layer"));
        }
    }
}

// Renaming a layer that shows a composition renames that composition. Layers that carry its old
// name, plain or with a number, follow in all compositions, while a custom name stays, even on the
// very layer the rename was called on.
TEST(LayerListOperationsTest, RenamingANestedCompositionLayerRenamesTheComposition)
{
    Composition intro = Composition::make({.name = QStringLiteral("Intro")});
    const auto nesting = [&](const char* name) {
        return Layer(QString::fromUtf8(name), LayerContent::precomposition(intro.id),
                     QMTimeRange(QMTime::zero, seconds(10)));
    };
    // "Intro" and "Intro 2" count as derived from the composition's name and "Custom" does not.
    // "Intro 3" sits in another composition to show that the change reaches beyond the active one.
    const Layer first = nesting("Intro");
    const Layer numbered = nesting("Intro 2");
    const Layer custom = nesting("Custom");
    QMProject project = projectWith({first, numbered, custom});
    Composition elsewhere = Composition::make({.name = QStringLiteral("Elsewhere")});
    elsewhere.layers.push_back(nesting("Intro 3"));
    project.addComposition(intro, false);
    project.addComposition(elsewhere, false);
    ProjectDocument document{project};
    InvariantWatch documentInvariants{document};
    UndoManager undo;

    document.renameLayer(custom.id, QStringLiteral(" Opening "), undo);
    EXPECT_EQ(document.project().composition(intro.id)->name, QStringLiteral("Opening"));
    EXPECT_EQ(layerNamesOf(document), names({"Opening", "Opening", "Custom"}));
    EXPECT_EQ(document.project().composition(elsewhere.id)->layers[0].name, QStringLiteral("Opening"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Composition"));

    // The composition already has the name: nothing happens.
    document.renameLayer(first.id, QStringLiteral("Opening"), undo);
    EXPECT_EQ(document.revision(), 1);

    // One undo restores the composition and the layers that followed it, with their numbers, so
    // the whole rename is a single step.
    undo.undo();
    EXPECT_EQ(document.project().composition(intro.id)->name, QStringLiteral("Intro"));
    EXPECT_EQ(layerNamesOf(document), names({"Intro", "Intro 2", "Custom"}));
}

// With no composition to rename, the operation falls back to the layer's own name and uses the
// ordinary action name.
TEST(LayerListOperationsTest, NestedLayerWhoseCompositionIsMissingIsRenamedItself)
{
    const Layer orphan(QStringLiteral("Lost"), LayerContent::precomposition(QUuid::createUuid()),
                       QMTimeRange(QMTime::zero, seconds(1)));
    ProjectDocument document{projectWith({orphan})};
    InvariantWatch documentInvariants{document};
    UndoManager undo;
    document.renameLayer(orphan.id, QStringLiteral("Found"), undo);
    EXPECT_EQ(active(document).layers[0].name, QStringLiteral("Found"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Layer"));
}

TEST(LayerListOperationsTest, MoveLayerClampsTheTargetIndex)
{
    const Layer a = namedLayer(QStringLiteral("A"));
    ProjectDocument document{projectWith({a, namedLayer(QStringLiteral("B")), namedLayer(QStringLiteral("C"))})};
    InvariantWatch documentInvariants{document};
    UndoManager undo;
    // 99 is clamped to the last position and, further down, -4 to the first, so out-of-range
    // targets move the layer to an end instead of being refused.
    document.moveLayer(a.id, 99, undo);
    EXPECT_EQ(layerNamesOf(document), names({"B", "C", "A"}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reorder Layers"));
    document.moveLayer(a.id, -4, undo);
    EXPECT_EQ(layerNamesOf(document), names({"A", "B", "C"}));
}

// The index counts positions among the layers that stay. Moving A and C to 1 leaves B and D, and
// the block goes between them: B, A, C, D.
TEST(LayerListOperationsTest, MoveLayersMovesABlockToAPositionAmongTheOthers)
{
    struct Case {
        std::vector<const char*> moved;
        qint64 index;
        QStringList expected;
    };
    // The block keeps its stack order whatever the order of the list, so {C, A} still gives A
    // above C. A repeated entry such as the second B counts once, and -5 and 99 are clamped to the
    // two ends.
    const Case cases[] = {
        {{"B"}, 3, names({"A", "C", "D", "B"})},       {{"A", "C"}, 1, names({"B", "A", "C", "D"})},
        {{"C", "A"}, -5, names({"A", "C", "B", "D"})}, {{"D", "B", "B"}, 99, names({"A", "C", "B", "D"})},
        {{"D", "A"}, 1, names({"B", "A", "D", "C"})},
    };
    const std::vector<Layer> layers = {namedLayer(QStringLiteral("A")), namedLayer(QStringLiteral("B")),
                                       namedLayer(QStringLiteral("C")), namedLayer(QStringLiteral("D"))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.join(QLatin1Char(',')).toStdString());
        ProjectDocument document{projectWith(layers)};
        InvariantWatch documentInvariants{document};
        UndoManager undo;
        const QMProject before = document.project();
        std::vector<QUuid> ids;
        for (const char* name : c.moved) {
            // Names are unique in this stack, so each listed name yields one identifier, and a
            // name listed twice yields the same identifier twice.
            for (const Layer& layer : layers) {
                if (layer.name == QLatin1String(name))
                    ids.push_back(layer.id);
            }
        }
        document.moveLayers(ids, c.index, undo);
        EXPECT_EQ(layerNamesOf(document), c.expected);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reorder Layers"));
        // Reordering moves the layers without copying any of them.
        for (size_t i = 0; i < layers.size(); ++i) {
            // Looks up where the layer stood before the move. The result can be dereferenced
            // because reordering neither adds nor removes layers.
            const size_t from = *before.compositions[0].indexOf(active(document).layers[i].id);
            EXPECT_TRUE(sharesLayer(active(document), i, before.compositions[0], from));
        }
    }
}

} // namespace
