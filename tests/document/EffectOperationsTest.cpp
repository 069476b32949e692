/*
 * Exercises the document's effect edits on layers of the active composition: adding, moving,
 * removing, toggling, resetting and copying. The fixture opens a project and each test calls an
 * edit on `document`, then reads the result back through `first()`, `layer()` and `effectIDs()`.
 * Edits take the `undo` manager as an argument, so a test can check the step's name and revert it.
 * A test that needs another starting state edits a copy of the composition and opens that before
 * its first edit.
 */
#include "TimelineDocumentFixture.h"

#include "effects/EffectCatalog.h"
#include "InvariantWatch.h"

namespace {

// Names the kind of effect, as instances carry it in `effectID`; their `id` is what tells two
// blurs apart.
const QString gaussian = QStringLiteral("blur.gaussian");

// Reduces a stack to its instance identifiers in stack order, so one vector comparison checks both
// which instances are there and how they are ordered. The identifiers are copies and stay usable
// after an edit changes the layer.
std::vector<QUuid> effectIDs(const Layer& layer)
{
    std::vector<QUuid> ids;
    for (const EffectInstance& e : layer.effects)
        ids.push_back(e.id);
    return ids;
}

// Three different effects on one layer are enough to tell a move to the front, the middle and the
// end apart, and the two layers without effects serve as targets for adding and copying.
class EffectOperationsTest : public TimelineDocumentTest {
protected:
    // Three text layers, the last one locked; the first carries a Gaussian
    // blur, a brightness and a sharpen instance in that order. A second
    // composition, not active, holds a layer of its own.
    void SetUp() override
    {
        // The callback locks the layer with index 2. Adding and copying list that layer as a
        // target and expect it to be edited like the others.
        Composition c = textLayers(3, ids, [](Layer& l, int i) { l.isLocked = i == 2; });
        for (const EffectDescriptor* d :
             {&EffectCatalog::gaussianBlur(), &EffectCatalog::brightness(), &EffectCatalog::sharpen()})
            c.layers.mutableAt(0).effects.push_back(d->makeInstance());
        open(std::move(c));

        Composition other;
        other.layers.push_back(clip(0, 5, LayerKind::text));
        // Taken before `other` is moved into the project below.
        otherLayerID = other.layers[0].id;
        // The second composition is put into a copy of the project and a new document is built
        // from it, so that it belongs to the starting state. Brought in by an edit, it would count
        // in the revision, which tests expect to be 1 after their first step.
        QMProject project = document->project();
        project.compositions.push_back(std::move(other));
        document = std::make_unique<ProjectDocument>(project);
        // Has to follow the replacement of `document`: the watch is connected to one
        // ProjectDocument object and does not carry over to the next.
        watchInvariants(*document);
    }

    const Layer& first() const { return layer(ids[0]); }
    // Reads the stack as it is at the time of the call, so after an edit the same index can give
    // another instance. Fetch an identifier before the edit if it must keep naming the same one.
    QUuid effectAt(size_t index) const { return first().effects[index].id; }

    std::vector<QUuid> ids;
    QUuid otherLayerID;
};

} // namespace

TEST_F(EffectOperationsTest, AddingGivesEachListedLayerItsOwnInstanceAtTheEndInOneStep)
{
    const EffectDescriptor& blur = EffectCatalog::gaussianBlur();
    const std::vector<QUuid> before = effectIDs(first());
    // Five targets, of which three count: the random identifier names no layer, and `otherLayerID`
    // lies in a composition that is not active. Both are passed over without stopping the rest.
    document->addEffect(blur, {ids[0], QUuid::createUuid(), ids[1], ids[2], otherLayerID}, undo);

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add ") + blur.name);
    EXPECT_EQ(document->revision(), 1);
    std::vector<QUuid> added;
    for (const QUuid& id : ids) {
        const EffectInstance& last = layer(id).effects.back();
        EXPECT_EQ(last.effectID, gaussian);
        EXPECT_TRUE(last.isEnabled);
        EXPECT_EQ(last.parameters, blur.makeDefaultParameters());
        added.push_back(last.id);
    }
    // Without its last entry the stack must equal the old one, which shows that the new blur went
    // behind the existing three and disturbed none of them.
    std::vector<QUuid> kept = effectIDs(first());
    kept.pop_back();
    EXPECT_EQ(kept, before);
    EXPECT_NE(added[0], added[1]);
    EXPECT_NE(added[1], added[2]);
    EXPECT_NE(added[0], added[2]);
    EXPECT_TRUE(document->project().compositions[1].layers[0].effects.empty());

    undo.undo();
    EXPECT_EQ(effectIDs(first()), before);
    EXPECT_TRUE(layer(ids[1]).effects.empty());
    EXPECT_TRUE(layer(ids[2]).effects.empty());
}

// The index is the instance's place in the finished stack. Moving 0 to 1 in [a, b, c] takes out a,
// leaves [b, c] and inserts at 1, giving [b, a, c]. Out-of-range indices are clamped: 5 becomes 2,
// and -2 becomes 0.
TEST_F(EffectOperationsTest, MovingPutsTheInstanceAtTheClampedIndex)
{
    struct Case {
        size_t from;
        qint64 toIndex;
        std::vector<size_t> order; // resulting stack, as indices of the original one
    };
    const Case cases[] = {
        {0, 1, {1, 0, 2}}, {2, 0, {2, 0, 1}}, {0, 5, {1, 2, 0}}, {1, -2, {1, 0, 2}}, {2, 1, {0, 2, 1}},
    };
    const std::vector<QUuid> original = effectIDs(first());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.toIndex);
        // Read again for each row, so the check does not depend on what the previous row's undo
        // did to the counter.
        const qint64 revision = document->revision();
        document->moveEffect(original[c.from], ids[0], c.toIndex, undo);
        std::vector<QUuid> expected;
        for (size_t i : c.order)
            expected.push_back(original[i]);
        EXPECT_EQ(effectIDs(first()), expected);
        EXPECT_EQ(document->revision(), revision + 1);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reorder Effects"));
        // Puts the original order back; the next row's `from` and `order` count from it.
        undo.undo();
        EXPECT_EQ(effectIDs(first()), original);
    }
}

// Every operation whose layer or instance does not resolve, or whose result
// equals what is there, leaves no trace.
TEST_F(EffectOperationsTest, EditsThatResolveNothingOrChangeNothingLeaveNoTrace)
{
    const QUuid missing = QUuid::createUuid();
    const EffectDescriptor& blur = EffectCatalog::gaussianBlur();
    // The lambdas capture by reference and run in the loop below, so `effectAt` is evaluated then.
    // All rows share one document, which holds as long as each is refused. Index 9 changes nothing
    // because it clamps to 2, where that instance already stands.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"add to no layer", [&] { document->addEffect(blur, {}, undo); }},
        {"add to a missing layer", [&] { document->addEffect(blur, {missing}, undo); }},
        {"move onto its own index", [&] { document->moveEffect(effectAt(1), ids[0], 1, undo); }},
        {"move the last beyond the end", [&] { document->moveEffect(effectAt(2), ids[0], 9, undo); }},
        {"move a missing instance", [&] { document->moveEffect(missing, ids[0], 0, undo); }},
        {"remove a missing instance", [&] { document->removeEffect(missing, ids[0], undo); }},
        {"remove from the wrong layer", [&] { document->removeEffect(effectAt(0), ids[1], undo); }},
        {"toggle in another composition", [&] { document->toggleEffect(effectAt(0), otherLayerID, undo); }},
        {"reset at the defaults", [&] { document->resetEffect(effectAt(0), ids[0], undo); }},
        {"copy from a layer without effects", [&] { document->copyEffects(ids[1], {ids[2]}, undo); }},
        {"copy from a missing layer", [&] { document->copyEffects(missing, {ids[2]}, undo); }},
        {"copy onto the source only", [&] { document->copyEffects(ids[0], {ids[0]}, undo); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        expectRefused(edit);
    }
}

TEST_F(EffectOperationsTest, TogglingTwiceRestoresTheStackInTwoSteps)
{
    // A copy, not a reference, since it is compared with the layer after the edits.
    const Layer before = first();
    document->toggleEffect(effectAt(1), ids[0], undo);
    EXPECT_FALSE(first().effects[1].isEnabled);
    EXPECT_TRUE(first().effects[0].isEnabled);
    document->toggleEffect(effectAt(1), ids[0], undo);
    EXPECT_EQ(first(), before);
    EXPECT_EQ(document->revision(), 2);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Toggle Effect"));
    undo.undo();
    EXPECT_FALSE(first().effects[1].isEnabled);
    undo.undo();
    EXPECT_EQ(first(), before);
    // Two undos empty the history, so each toggle made exactly one step.
    EXPECT_FALSE(undo.canUndo());
}

// Removal goes by identifier, not position, and does not stop at the first match: [a, b, c, a]
// becomes [b, c].
TEST_F(EffectOperationsTest, RemovingTakesEveryInstanceWithTheIdentifier)
{
    // A project read from a file may hold the same identifier twice.
    Composition c = composition();
    c.layers.mutableAt(0).effects.push_back(c.layers[0].effects[0]);
    open(std::move(c));
    const QUuid twice = effectAt(0);
    const QUuid kept1 = effectAt(1);
    const QUuid kept2 = effectAt(2);

    document->removeEffect(twice, ids[0], undo);
    EXPECT_EQ(effectIDs(first()), (std::vector<QUuid>{kept1, kept2}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Effect"));
}

TEST_F(EffectOperationsTest, ResettingGivesTheCatalogDefaultsAndKeepsTheSwitch)
{
    // A disabled blur with a keyframed radius and a parameter the effect
    // does not declare.
    Composition c = composition();
    EffectInstance& blur = c.layers.mutableAt(0).effects[0];
    blur.isEnabled = false;
    blur.parameters[QStringLiteral("radius")].upsertKeyframe(PropertyValue::fromDouble(40), sec(1), std::nullopt,
                                                             std::nullopt);
    blur.parameters[QStringLiteral("stray")] = AnimatedProperty::fromDouble(3);
    // This may reallocate the effects vector and leave the reference `blur` dangling, so finish
    // all changes through it before this line.
    c.layers.mutableAt(0).effects.push_back(
        EffectInstance(QStringLiteral("made.up"), true, {{QStringLiteral("x"), AnimatedProperty::fromDouble(1)}}));
    open(std::move(c));
    const EffectInstance stored = first().effects[0];

    document->resetEffect(stored.id, ids[0], undo);
    const EffectInstance& reset = first().effects[0];
    // Comparing the whole parameter set covers both oddities at once: the keyframe on the radius
    // and the undeclared "stray" must be gone.
    EXPECT_EQ(reset.parameters, EffectCatalog::gaussianBlur().makeDefaultParameters());
    EXPECT_FALSE(reset.isAnimated());
    EXPECT_FALSE(reset.isEnabled);
    EXPECT_EQ(reset.id, stored.id);
    EXPECT_EQ(reset.effectID, gaussian);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reset Effect"));

    // An effect the catalog does not know has no defaults to go back to.
    expectRefused([&] { document->resetEffect(first().effects.back().id, ids[0], undo); });
}

TEST_F(EffectOperationsTest, CopyingAppendsFreshCopiesOfTheWholeStackBehindEachTargetsOwn)
{
    // The source's blur is keyframed and its brightness switched off; the
    // second target has an effect of its own.
    Composition c = composition();
    c.layers.mutableAt(0).effects[0].parameters[QStringLiteral("radius")].upsertKeyframe(
        PropertyValue::fromDouble(40), sec(1), std::nullopt, std::nullopt);
    c.layers.mutableAt(0).effects[1].isEnabled = false;
    c.layers.mutableAt(2).effects.push_back(EffectCatalog::hue().makeInstance());
    open(std::move(c));
    const Layer source = first();
    const EffectInstance own = layer(ids[2]).effects[0];

    // The source is listed among its own targets and must be skipped, or its stack would double.
    // The random identifier is skipped as well.
    document->copyEffects(ids[0], {ids[0], ids[1], QUuid::createUuid(), ids[2]}, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Paste Effects"));
    EXPECT_EQ(document->revision(), 1);
    EXPECT_EQ(first(), source);
    EXPECT_EQ(layer(ids[2]).effects.front(), own);
    for (const QUuid& target : {ids[1], ids[2]}) {
        const std::vector<EffectInstance>& effects = layer(target).effects;
        // Has to be an ASSERT: with a shorter stack the unsigned subtraction below would wrap and
        // the loop would index out of bounds.
        ASSERT_GE(effects.size(), source.effects.size());
        // Where the copies begin: 3 - 3 = 0 on the layer that was empty, 4 - 3 = 1 on the one with
        // its own hue effect.
        const size_t offset = effects.size() - source.effects.size();
        for (size_t i = 0; i < source.effects.size(); ++i) {
            const EffectInstance& copy = effects[offset + i];
            EXPECT_EQ(copy.effectID, source.effects[i].effectID);
            EXPECT_EQ(copy.isEnabled, source.effects[i].isEnabled);
            EXPECT_EQ(copy.parameters, source.effects[i].parameters);
            EXPECT_NE(copy.id, source.effects[i].id);
        }
    }
    // Both are copies of the source's first blur; index 1 on the second target skips its own
    // effect. Each target needs its own fresh identifiers, not one set shared by all.
    EXPECT_NE(layer(ids[1]).effects[0].id, layer(ids[2]).effects[1].id);

    undo.undo();
    EXPECT_TRUE(layer(ids[1]).effects.empty());
    EXPECT_EQ(layer(ids[2]).effects, std::vector<EffectInstance>{own});
}
