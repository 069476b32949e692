#include "model/project/LayerLookup.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

Composition composition(int layers)
{
    Composition c = Composition::make({});
    for (int i = 0; i < layers; ++i)
        c.layers.push_back(Layer(QStringLiteral("Solid %1").arg(i + 1),
                                 LayerContent::solid(SolidContent(QMSize{8, 8})),
                                 QMTimeRange(QMTime::zero, QMTime::fromSeconds(1))));
    return c;
}

QSet<QUuid> idsAt(const Composition& c, std::initializer_list<size_t> indices)
{
    QSet<QUuid> ids;
    for (const size_t i : indices)
        ids.insert(c.layers[i].id);
    return ids;
}

// The answer worked out by a plain walk: the top layer with each identifier.
std::vector<size_t> walked(const Composition& c, const QSet<QUuid>& ids)
{
    std::vector<size_t> found;
    QSet<QUuid> seen;
    for (size_t i = 0; i < c.layers.size(); ++i) {
        if (ids.contains(c.layers[i].id) && !seen.contains(c.layers[i].id)) {
            seen.insert(c.layers[i].id);
            found.push_back(i);
        }
    }
    return found;
}

} // namespace

// The layers asked for come top first, once each, wherever they moved; a
// later look at the same places reads only them.
TEST(LayerLookupTest, FindsTheLayersAskedForAndThenReadsOnlyThem)
{
    Composition c = composition(2000);
    const QSet<QUuid> ids = idsAt(c, {1500, 3, 700});
    LayerLookup lookup;
    EXPECT_EQ(lookup.indicesOf(c, ids), (std::vector<size_t>{3, 700, 1500}));

    // A drag step: one layer's values change, every layer keeps its place.
    c.update(c.layers[700].id, [](Layer& layer) { layer.name = QStringLiteral("Moved"); });
    EXPECT_EQ(lookup.indicesOf(c, ids), (std::vector<size_t>{3, 700, 1500}));
    EXPECT_EQ(lookup.lastVisited(), 3u);

    // Restacked: found again in one pass, then read alone.
    const QUuid top = c.layers[1500].id;
    c.move(top, 0);
    EXPECT_EQ(lookup.indicesOf(c, ids), (std::vector<size_t>{0, 4, 701}));
    c.update(c.layers[4].id, [](Layer& layer) { layer.name = QStringLiteral("Moved again"); });
    EXPECT_EQ(lookup.indicesOf(c, ids), (std::vector<size_t>{0, 4, 701}));
    EXPECT_EQ(lookup.lastVisited(), 3u);
    // Asked again of the very same list: the answer is kept.
    EXPECT_EQ(lookup.indicesOf(c, ids), (std::vector<size_t>{0, 4, 701}));
    EXPECT_EQ(lookup.lastVisited(), 0u);

    // Removed: gone from the answer.
    c.remove(top);
    EXPECT_EQ(lookup.indicesOf(c, ids), (std::vector<size_t>{3, 700}));
    EXPECT_TRUE(lookup.indicesOf(c, {}).empty());
}

// An identifier of no layer here costs one pass over the list, and none
// while the list stays the same.
TEST(LayerLookupTest, AMissingLayerIsLookedForOncePerList)
{
    Composition c = composition(1000);
    QSet<QUuid> ids = idsAt(c, {10});
    const QUuid missing = QUuid::createUuid();
    ids.insert(missing);
    LayerLookup lookup;
    EXPECT_EQ(lookup.indicesOf(c, ids), (std::vector<size_t>{10}));
    EXPECT_TRUE(lookup.indicesOf(c, {missing}).empty());
    EXPECT_EQ(lookup.lastVisited(), 0u);

    const Composition copy = c;
    EXPECT_EQ(lookup.indicesOf(copy, ids), (std::vector<size_t>{10}));
    EXPECT_EQ(lookup.lastVisited(), 1u);
}

// One layer looked up step after step, as a drag's edits do: found once,
// then read alone while it keeps its place, found again when it moves.
TEST(LayerLookupTest, OneLayerIsReadAloneWhileItKeepsItsPlace)
{
    Composition c = composition(3000);
    const QUuid id = c.layers[2500].id;
    LayerLookup lookup;
    EXPECT_EQ(lookup.indexOf(c, id), 2500u);
    c.update(id, [](Layer& layer) { layer.name = QStringLiteral("Edited"); });
    EXPECT_EQ(lookup.indexOf(c, id), 2500u);
    EXPECT_EQ(lookup.lastVisited(), 1u);

    c.move(id, 10);
    EXPECT_EQ(lookup.indexOf(c, id), 10u);
    EXPECT_EQ(lookup.indexOf(c, id), 10u);
    EXPECT_EQ(lookup.lastVisited(), 1u);

    // Another layer now stands where it was remembered: found afresh.
    const QUuid other = c.layers[20].id;
    EXPECT_EQ(lookup.indexOf(c, other), 20u);
    c.move(other, 0);
    EXPECT_EQ(lookup.indexOf(c, other), 0u);
    EXPECT_EQ(lookup.indexOf(c, id), 11u);

    c.remove(id);
    EXPECT_EQ(lookup.indexOf(c, id), std::nullopt);
    EXPECT_EQ(lookup.indexOf(c, QUuid::createUuid()), std::nullopt);
}

// Whatever happened to the list since, a lookup gives what a fresh one does.
TEST(LayerLookupTest, KeptAnswersAreWhatAFreshLookupFinds)
{
    Composition c = composition(300);
    const QSet<QUuid> ids = idsAt(c, {299, 0, 150, 151});
    const QUuid gone = c.layers[150].id;
    struct Step {
        const char* what;
        std::function<void(Composition&)> change;
    };
    const Step steps[] = {
        {"first look", [](Composition&) {}},
        {"asked again", [](Composition&) {}},
        {"a value changed in place", [](Composition& c) { c.layers.mutableAt(0).name = QStringLiteral("Edited"); }},
        {"restacked", [](Composition& c) { c.move(c.layers[299].id, 0); }},
        {"a layer inserted above", [](Composition& c) { c.layers.insert(0, c.layers[5]); }},
        {"every layer duplicated",
         [](Composition& c) {
             std::vector<QUuid> all;
             for (const Layer& layer : c.layers)
                 all.push_back(layer.id);
             c.duplicateLayers(all);
         }},
        {"a copy of one asked for inserted above it",
         [&](Composition& c) { c.layers.insert(3, c.layers[*c.indexOf(*ids.begin())]); }},
        {"layers inserted and none asked for among them",
         [](Composition& c) {
             c.layers.insertAll({{0, c.layers[7]}, {40, c.layers[9]}, {c.layers.size(), c.layers[2]}});
         }},
        {"one asked for removed", [&](Composition& c) { c.remove(gone); }},
        {"every layer sorted anew",
         [](Composition& c) { c.layers.stableSort([](const Layer& a, const Layer& b) { return a.name < b.name; }); }},
        {"asked again", [](Composition&) {}},
    };
    LayerLookup lookup;
    LayerLookup another;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(c);
        EXPECT_EQ(lookup.indicesOf(c, ids), walked(c, ids));
        // The question another lookup answered last is answered without a read.
        EXPECT_EQ(another.indicesOf(c, ids), walked(c, ids));
        EXPECT_EQ(another.lastVisited(), 0u);
        EXPECT_EQ(LayerLookup().indicesOf(c, idsAt(c, {1, 2})), walked(c, idsAt(c, {1, 2})));
    }
}

// Layers inserted among those found (a duplicate of all of them) are read
// once each; those found before are not looked up again.
TEST(LayerLookupTest, AfterInsertionsOnlyTheInsertedLayersAreRead)
{
    Composition c = composition(500);
    QSet<QUuid> ids;
    std::vector<QUuid> all;
    for (const Layer& layer : c.layers) {
        ids.insert(layer.id);
        all.push_back(layer.id);
    }
    LayerLookup lookup;
    lookup.indicesOf(c, ids);
    c.duplicateLayers(all);
    EXPECT_EQ(lookup.indicesOf(c, ids), walked(c, ids));
    EXPECT_EQ(lookup.lastVisited(), all.size());
}
