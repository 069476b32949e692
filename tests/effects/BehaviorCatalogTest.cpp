/*
 * Pins down the behavior catalog through its public calls: the full list, lookup by identifier,
 * text search, filtering by layer kind and grouping by category. The first test rebuilds the full
 * list from the per-category lists, and the later ones use that list's content and order as their
 * baseline. Expected results are written as identifier lists in catalog order, so adding, renaming
 * or moving an entry usually means updating counts and lists here as well.
 */
#include "effects/BehaviorCatalog.h"
#include "effects/BehaviorCatalogLists.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Order and duplicates are kept, so comparing two results also checks the order in which a search
// returns its matches.
QStringList ids(const std::vector<Behavior>& behaviors)
{
    QStringList result;
    for (const Behavior& behavior : behaviors)
        result << behavior.id;
    return result;
}

QStringList allIDs()
{
    return ids(BehaviorCatalog::all());
}

TEST(BehaviorCatalog, AllJoinsTheCategoryListsInOrder)
{
    // The rows stand in the order in which the lists must be joined. Their counts add up to the
    // total expected below: 10 + 9 + 6 + 6 + 4 + 4 + 4 + 4 + 5 + 4 + 9 = 65.
    const struct {
        BehaviorCategory category;
        std::vector<Behavior> (*list)();
        size_t count;
    } categories[] = {
        {BehaviorCategory::entrance, BehaviorCatalogLists::entrance, 10},
        {BehaviorCategory::exit, BehaviorCatalogLists::exit, 9},
        {BehaviorCategory::emphasis, BehaviorCatalogLists::emphasis, 6},
        {BehaviorCategory::motion, BehaviorCatalogLists::motion, 6},
        {BehaviorCategory::opacity, BehaviorCatalogLists::opacity, 4},
        {BehaviorCategory::scale, BehaviorCatalogLists::scale, 4},
        {BehaviorCategory::rotation, BehaviorCatalogLists::rotation, 4},
        {BehaviorCategory::crop, BehaviorCatalogLists::crop, 4},
        {BehaviorCategory::effects, BehaviorCatalogLists::effects, 5},
        {BehaviorCategory::audio, BehaviorCatalogLists::audio, 4},
        {BehaviorCategory::text, BehaviorCatalogLists::text, 9},
    };
    std::vector<Behavior> joined;
    for (const auto& c : categories) {
        const std::vector<Behavior> list = c.list();
        EXPECT_EQ(list.size(), c.count) << qPrintable(rawValue(c.category));
        for (const Behavior& behavior : list) {
            EXPECT_EQ(behavior.category, c.category) << qPrintable(behavior.id);
            // The dot belongs to the prefix, so the part before it has to be the whole category
            // name, as in "exit.spin-out" for exit.
            EXPECT_TRUE(behavior.id.startsWith(rawValue(c.category) + u'.')) << qPrintable(behavior.id);
            joined.push_back(behavior);
        }
    }
    const std::vector<Behavior>& all = BehaviorCatalog::all();
    EXPECT_EQ(all, joined);
    EXPECT_EQ(all.size(), 65u);
    // Two calls must yield the same object: the list is handed out by reference, not rebuilt per
    // call.
    EXPECT_EQ(&BehaviorCatalog::all(), &all);
    // Calling front() or back() on an empty vector is undefined, so the test stops here if there
    // is nothing to look at.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().id, QStringLiteral("entrance.fade-in"));
    EXPECT_EQ(all.back().id, QStringLiteral("text.line-reveal"));

    const QStringList everyID = allIDs();
    // A set drops duplicates, so equal sizes prove that the identifiers are unique. Without that,
    // the lookup below could return an earlier entry with the same identifier.
    EXPECT_EQ(std::set<QString>(everyID.begin(), everyID.end()).size(), all.size());
    for (const Behavior& behavior : all) {
        const Behavior* found = BehaviorCatalog::behavior(behavior.id);
        ASSERT_NE(found, nullptr) << qPrintable(behavior.id);
        EXPECT_EQ(*found, behavior);
    }
}

TEST(BehaviorCatalog, LookupUsesTheIdentifierExactly)
{
    const Behavior* spinOut = BehaviorCatalog::behavior(QStringLiteral("exit.spin-out"));
    ASSERT_NE(spinOut, nullptr);
    EXPECT_EQ(spinOut->name, QStringLiteral("Spin Out"));
    // Differences in case, surrounding spaces, an empty string and the display name must all miss.
    // A miss is reported as a null pointer.
    for (const char* other : {"Exit.Spin-Out", " exit.spin-out", "exit.spin-out ", "", "Spin Out"})
        EXPECT_EQ(BehaviorCatalog::behavior(QString::fromUtf8(other)), nullptr) << other;
}

TEST(BehaviorCatalog, SearchMatchesNameSummaryOrCategoryIgnoringCase)
{
    // An entry can match through its summary alone: "entrance" also finds the two scale.stretch
    // entries, which belong to another category. The tilt-in query uses the minus sign U+2212
    // followed by the digits 20, not an ASCII hyphen, because the summary is written that way.
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"spin",
         {QStringLiteral("entrance.spin-in"), QStringLiteral("exit.spin-out"), QStringLiteral("rotation.full-spin"),
          QStringLiteral("rotation.half-spin")}},
        {"FADE",
         {QStringLiteral("entrance.fade-in"), QStringLiteral("entrance.fade-up"), QStringLiteral("entrance.fade-down"),
          QStringLiteral("exit.fade-out"), QStringLiteral("exit.fade-up"), QStringLiteral("exit.fade-down"),
          QStringLiteral("opacity.fade-in-full"), QStringLiteral("opacity.fade-out-full"),
          QStringLiteral("opacity.dip-to-black"), QStringLiteral("audio.fade-in"), QStringLiteral("audio.fade-out"),
          QStringLiteral("text.type-on"), QStringLiteral("text.whisper")}},
        {"entrance",
         {QStringLiteral("entrance.fade-in"), QStringLiteral("entrance.fade-up"), QStringLiteral("entrance.fade-down"),
          QStringLiteral("entrance.slide-left"), QStringLiteral("entrance.slide-right"),
          QStringLiteral("entrance.zoom-in"), QStringLiteral("entrance.pop-in"), QStringLiteral("entrance.drop-in"),
          QStringLiteral("entrance.spin-in"), QStringLiteral("entrance.blur-in"), QStringLiteral("scale.stretch-x"),
          QStringLiteral("scale.stretch-y")}},
        // Identifiers are not searched.
        {"fade-in", {}},
        {"  blur ",
         {QStringLiteral("entrance.blur-in"), QStringLiteral("exit.blur-out"), QStringLiteral("effects.focus-pull")}},
        {"\n\tblur\n",
         {QStringLiteral("entrance.blur-in"), QStringLiteral("exit.blur-out"), QStringLiteral("effects.focus-pull")}},
        // Letter case is ignored, accents are not.
        {"COLOUR", {QStringLiteral("effects.desaturate-in")}},
        {"cólour", {}},
        {"\u221220\u00b0", {QStringLiteral("rotation.tilt-in")}},
    };
    // Blanks around the query are dropped before matching, which is why "  blur " and "\n\tblur\n"
    // expect the same three entries.
    for (const auto& c : cases)
        EXPECT_EQ(ids(BehaviorCatalog::behaviors(QString::fromUtf8(c.query))), c.expected) << c.query;

    // A query with nothing left after trimming means no text filter, so the whole catalog comes
    // back in order.
    for (const char* blank : {"", "   ", "\n \t"})
        EXPECT_EQ(ids(BehaviorCatalog::behaviors(QString::fromUtf8(blank))), allIDs()) << blank;
}

TEST(BehaviorCatalog, SearchFiltersByLayerKind)
{
    // The counts follow from the category sizes. Of 65 entries, 4 are audio and 9 are text, which
    // leaves 52 for shapes. Video adds the audio entries, 52 + 4 = 56, and text adds its own, 52 +
    // 9 = 61.
    const struct {
        LayerKind kind;
        size_t count;
    } cases[] = {
        {LayerKind::audio, 4},
        {LayerKind::text, 61},
        {LayerKind::video, 56},
        {LayerKind::shape, 52},
    };
    for (const auto& c : cases) {
        const std::vector<Behavior> found = BehaviorCatalog::behaviors(QString(), c.kind);
        EXPECT_EQ(found.size(), c.count) << qPrintable(rawValue(c.kind));
        for (const Behavior& behavior : found)
            EXPECT_TRUE(behavior.applies(c.kind)) << qPrintable(behavior.id);
    }
    for (const Behavior& behavior : BehaviorCatalog::behaviors(QString(), LayerKind::audio))
        EXPECT_EQ(behavior.category, BehaviorCategory::audio) << qPrintable(behavior.id);
}

TEST(BehaviorCatalog, GroupedKeepsCategoryOrderAndDropsEmptyGroups)
{
    const auto summary = [](const std::vector<BehaviorCatalog::Group>& groups) {
        std::vector<std::pair<BehaviorCategory, QStringList>> result;
        for (const auto& group : groups)
            result.emplace_back(group.category, ids(group.behaviors));
        return result;
    };

    using Expected = std::vector<std::pair<BehaviorCategory, QStringList>>;
    EXPECT_EQ(summary(BehaviorCatalog::grouped(QStringLiteral("spin"))),
              (Expected{{BehaviorCategory::entrance, {QStringLiteral("entrance.spin-in")}},
                        {BehaviorCategory::exit, {QStringLiteral("exit.spin-out")}},
                        {BehaviorCategory::rotation,
                         {QStringLiteral("rotation.full-spin"), QStringLiteral("rotation.half-spin")}}}));
    // Query and layer kind apply together. The text entry is found because its summary mentions a
    // crop wipe, and it forms a group of its own after the crop group.
    EXPECT_EQ(summary(BehaviorCatalog::grouped(QStringLiteral("crop"), LayerKind::text)),
              (Expected{{BehaviorCategory::crop,
                         {QStringLiteral("crop.wipe-left"), QStringLiteral("crop.wipe-right"),
                          QStringLiteral("crop.wipe-up"), QStringLiteral("crop.iris")}},
                        {BehaviorCategory::text, {QStringLiteral("text.line-reveal")}}}));
    // No match gives an empty vector, not a row of groups without behaviors.
    EXPECT_TRUE(BehaviorCatalog::grouped(QStringLiteral("fade-in")).empty());

    const std::vector<BehaviorCatalog::Group> everything = BehaviorCatalog::grouped(QStringLiteral(" "));
    // The loop below indexes allCases by position, so a different number of groups has to end the
    // test first.
    ASSERT_EQ(everything.size(), allCases<BehaviorCategory>().size());
    std::vector<Behavior> joined;
    for (size_t i = 0; i < everything.size(); ++i) {
        EXPECT_EQ(everything[i].category, allCases<BehaviorCategory>()[i]);
        joined.insert(joined.end(), everything[i].behaviors.begin(), everything[i].behaviors.end());
    }
    // Laying the groups end to end must give back the catalog, so grouping neither loses, repeats
    // nor reorders an entry.
    EXPECT_EQ(joined, BehaviorCatalog::all());
}

} // namespace
