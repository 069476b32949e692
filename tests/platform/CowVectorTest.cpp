#include "platform/value/CowVector.h"
#include "platform/value/CowInsertions.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace {
struct Negative;
struct One;
struct NeverAsked;
} // namespace

template <>
struct CowQuestions<int> : CowQuestionList<Negative, One> {
};

namespace {

// Only the questions listed for an element type can be asked of its lists.
template <class Question>
concept Askable = requires
{
    CowQuestions<int>::slotOf<Question>();
};
static_assert(Askable<Negative> && Askable<One> && !Askable<NeverAsked>);
static_assert(CowQuestions<int>::slotOf<Negative>() != CowQuestions<int>::slotOf<One>());

struct Counted {
    static inline int copies = 0;
    QString name;
    explicit Counted(QString n) : name(std::move(n)) {}
    Counted(const Counted& other) : name(other.name) { ++copies; }
    Counted(Counted&&) = default;
    Counted& operator=(const Counted&) = default;
    bool operator==(const Counted& other) const { return name == other.name; }
};

TEST(CowVector, CopiesShareUntilOneSideChanges)
{
    CowVector<Counted> a;
    for (const char* n : {"a", "b", "c"})
        a.push_back(Counted(QString::fromLatin1(n)));
    Counted::copies = 0;
    CowVector<Counted> b = a;
    EXPECT_EQ(Counted::copies, 0);
    EXPECT_EQ(a, b);

    b.mutableAt(1).name = QStringLiteral("B");
    EXPECT_EQ(Counted::copies, 1); // only the changed element was cloned
    EXPECT_EQ(a[1].name, QStringLiteral("b"));
    EXPECT_EQ(b[1].name, QStringLiteral("B"));
    EXPECT_NE(a, b);

    b.mutableAt(1).name = QStringLiteral("b");
    EXPECT_EQ(Counted::copies, 1); // no longer shared: changed in place
    EXPECT_EQ(a, b);               // equal by value once more
}

// Replacing puts the new element in place without cloning the old one; a
// copy sharing the list keeps the old element, and the others stay shared.
TEST(CowVector, ReplacingClonesNothing)
{
    CowVector<Counted> a;
    for (const char* n : {"a", "b", "c"})
        a.push_back(Counted(QString::fromLatin1(n)));
    const CowVector<Counted> before = a;
    Counted::copies = 0;
    a.replace(1, Counted(QStringLiteral("B")));
    EXPECT_EQ(Counted::copies, 0);
    EXPECT_EQ(a[1].name, QStringLiteral("B"));
    EXPECT_EQ(before[1].name, QStringLiteral("b"));
    EXPECT_TRUE(a.sharesElement(0, before, 0));
    EXPECT_FALSE(a.sharesElement(1, before, 1));
    EXPECT_TRUE(a.sharesElement(2, before, 2));
}

TEST(CowVector, EditingOperationsKeepOrder)
{
    CowVector<int> v{1, 2, 3, 4};
    v.move(0, 3);
    EXPECT_EQ(v.toVector(), (std::vector{2, 3, 4, 1}));
    v.insert(1, 9);
    v.erase(0);
    EXPECT_EQ(v.toVector(), (std::vector{9, 3, 4, 1}));
    EXPECT_EQ(v.removeIf([](int x) { return x > 3; }), 2u);
    EXPECT_EQ(v.toVector(), (std::vector{3, 1}));
    EXPECT_EQ(std::find(v.begin(), v.end(), 1) - v.begin(), 1);
    const CowVector<int> copy = v;
    v.mutableAt(0) = 7;
    EXPECT_EQ(copy[0], 3);
}

// What the panels rely on to tell cheaply what changed: copies share their
// storage until either changes, and unchanged elements stay the same
// element through any edit of the list around them.
TEST(CowVector, CopiesTellWhetherAndWhereTheyChanged)
{
    CowVector<Counted> a;
    for (const char* n : {"a", "b", "c"})
        a.push_back(Counted(QString::fromLatin1(n)));
    const CowVector<Counted> before = a;
    EXPECT_TRUE(a.sharesStorage(before));

    Counted::copies = 0;
    a.mutableAt(1).name = QStringLiteral("B");
    EXPECT_EQ(Counted::copies, 1);
    EXPECT_FALSE(a.sharesStorage(before));
    EXPECT_TRUE(a.sharesElement(0, before, 0));
    EXPECT_FALSE(a.sharesElement(1, before, 1));
    EXPECT_TRUE(a.sharesElement(2, before, 2));
    EXPECT_EQ(before[1].name, QStringLiteral("b"));

    // Structural edits move the shared elements without cloning them.
    CowVector<Counted> b = before;
    b.insert(0, Counted(QStringLiteral("z")));
    Counted::copies = 0;
    b.move(3, 1);
    b.erase(0);
    EXPECT_EQ(Counted::copies, 0);
    EXPECT_EQ(before.size(), 3u);
    EXPECT_TRUE(b.sharesElement(0, before, 2));
    EXPECT_TRUE(b.sharesElement(1, before, 0));
    const std::shared_ptr<const Counted> held = before.sharedAt(1);
    EXPECT_EQ(held.get(), &before[1]);

    // A list edited back to equal values is equal without sharing.
    CowVector<Counted> c = before;
    c.mutableAt(0).name = QStringLiteral("a");
    EXPECT_FALSE(c.sharesStorage(before));
    EXPECT_EQ(c, before);
    EXPECT_EQ(c.removeIf([](const Counted& x) { return x.name == QStringLiteral("none"); }), 0u);
    EXPECT_EQ(c.removeIf([](const Counted& x) { return x.name == QStringLiteral("a"); }), 1u);
    EXPECT_EQ(before.size(), 3u);
    EXPECT_EQ(before[0].name, QStringLiteral("a"));
}

TEST(CowVector, InsertingManyAtOnceKeepsTheOthersShared)
{
    CowVector<Counted> a;
    for (const char* n : {"a", "b", "c"})
        a.push_back(Counted(QString::fromLatin1(n)));
    const CowVector<Counted> before = a;
    // Indices into the list as it was, in any order; one past the end, and
    // beyond, append; several at one index keep their order.
    std::vector<std::pair<size_t, Counted>> items;
    for (const auto& [index, name] :
         std::vector<std::pair<size_t, const char*>>{{2, "x"}, {0, "y"}, {2, "z"}, {3, "w"}, {9, "v"}})
        items.emplace_back(index, Counted(QString::fromLatin1(name)));
    a.insertAll(std::move(items));
    std::vector<QString> names;
    for (const Counted& c : a)
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("y"), QStringLiteral("a"), QStringLiteral("b"),
                                           QStringLiteral("x"), QStringLiteral("z"), QStringLiteral("c"),
                                           QStringLiteral("w"), QStringLiteral("v")}));
    // The elements already there are not cloned: they stay shared.
    EXPECT_EQ(&a[1], &before[0]);
    EXPECT_EQ(&a[2], &before[1]);
    EXPECT_EQ(&a[5], &before[2]);
}

// Copies of elements inserted in place give what inserting the same copies
// as values gives, each copied once and changed before anything moves; a
// copy changed later changes alone, whatever else was copied with it.
TEST(CowVector, InsertingCopiesInPlaceEqualsInsertingThemAsValues)
{
    const size_t part = CowVector<Counted>::partSize;
    // A copy of every element beside it, bottom first or top first, across
    // several parts.
    const auto everyElement = [&](bool bottomFirst) {
        std::vector<std::pair<size_t, size_t>> copies;
        for (size_t i = 0; i < 2 * part + 5; ++i)
            copies.emplace_back(i, i);
        if (bottomFirst)
            std::reverse(copies.begin(), copies.end());
        return copies;
    };
    struct Case {
        const char* what;
        size_t length;
        // (insert at, copy of)
        std::vector<std::pair<size_t, size_t>> copies;
    };
    const Case cases[] = {
        {"out of order, two at one index, one past the end", 4, {{3, 1}, {0, 3}, {3, 0}, {4, 2}, {9, 0}}},
        {"every element, bottom first", 2 * part + 5, everyElement(true)},
        {"every element, top first", 2 * part + 5, everyElement(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CowVector<Counted> a;
        for (size_t i = 0; i < c.length; ++i)
            a.push_back(Counted(QString::number(i)));
        CowVector<Counted> b = a;
        const CowVector<Counted> before = a;
        std::vector<std::pair<size_t, Counted>> values;
        for (size_t k = 0; k < c.copies.size(); ++k) {
            Counted copy = a[c.copies[k].second];
            copy.name += QLatin1Char('.') + QString::number(k);
            values.emplace_back(c.copies[k].first, std::move(copy));
        }
        b.insertAll(std::move(values));
        Counted::copies = 0;
        std::vector<size_t> changed;
        a.insertCopies(c.copies, [&](size_t k, Counted& copy) {
            changed.push_back(k);
            copy.name += QLatin1Char('.') + QString::number(k);
        });
        EXPECT_EQ(Counted::copies, int(c.copies.size()));
        std::vector<size_t> inOrder(c.copies.size());
        std::iota(inOrder.begin(), inOrder.end(), size_t(0));
        EXPECT_EQ(changed, inOrder);
        const auto sameNames = [](const CowVector<Counted>& x, const CowVector<Counted>& y) {
            ASSERT_EQ(x.size(), y.size());
            for (size_t i = 0; i < x.size(); ++i)
                EXPECT_EQ(x[i].name, y[i].name) << i;
        };
        sameNames(a, b);
        // The elements already there are not cloned.
        EXPECT_TRUE(placesAfterInsertions(a, before));
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i].name, QString::number(i));
        // Every copy changed in turn changes alone, and the lists that held
        // it keep it as it was.
        const CowVector<Counted> aCopied = a;
        const CowVector<Counted> bCopied = b;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!a[i].name.contains(QLatin1Char('.')))
                continue;
            a.mutableAt(i).name += QLatin1Char('!');
            b.mutableAt(i).name += QLatin1Char('!');
            sameNames(aCopied, bCopied);
        }
        sameNames(a, b);
    }
}

// A list long enough to span several shared parts: every edit gives what a
// plain vector gives, and the lists it was copied from keep their values.
TEST(CowVector, LongListsEditLikeAPlainVector)
{
    const size_t n = 5 * CowVector<int>::partSize + 7;
    std::vector<int> plain;
    CowVector<int> list;
    for (size_t i = 0; i < n; ++i) {
        plain.push_back(int(i));
        list.push_back(int(i));
    }
    std::vector<std::pair<CowVector<int>, std::vector<int>>> earlier;
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(list.size(), plain.size());
        EXPECT_EQ(list.toVector(), plain);
        EXPECT_TRUE(std::equal(list.begin(), list.end(), plain.begin(), plain.end()));
        for (const auto& [copy, values] : earlier)
            EXPECT_EQ(copy.toVector(), values);
        earlier.emplace_back(list, plain);
    };
    check("built");
    list.mutableAt(70) = -1;
    plain[70] = -1;
    check("changed one");
    list.replace(n - 1, -2);
    plain[n - 1] = -2;
    check("replaced the last");
    list.insert(3, 100);
    plain.insert(plain.begin() + 3, 100);
    check("inserted near the front");
    list.erase(200);
    plain.erase(plain.begin() + 200);
    check("erased in the middle");
    list.move(10, 300);
    std::rotate(plain.begin() + 10, plain.begin() + 11, plain.begin() + 301);
    check("moved down");
    list.move(250, 1);
    std::rotate(plain.begin() + 1, plain.begin() + 250, plain.begin() + 251);
    check("moved up");
    list.insertAll({{n + 50, 7}, {130, 8}, {64, 9}, {130, 10}});
    plain.insert(plain.begin() + 130, {8, 10});
    plain.insert(plain.begin() + 64, 9);
    plain.push_back(7);
    check("inserted several");
    EXPECT_EQ(list.removeIf([](int x) { return x % 3 == 0; }),
              size_t(std::erase_if(plain, [](int x) { return x % 3 == 0; })));
    check("removed some");
    list.stableSort([](int a, int b) { return a % 7 < b % 7; });
    std::stable_sort(plain.begin(), plain.end(), [](int a, int b) { return a % 7 < b % 7; });
    check("sorted");
    while (list.size() > 1) {
        list.erase(list.size() / 2);
        plain.erase(plain.begin() + std::ptrdiff_t(plain.size() / 2));
    }
    check("emptied to one");
    EXPECT_THROW(list.erase(1), std::out_of_range);
    EXPECT_THROW(list.sharedAt(1), std::out_of_range);
}

// Changing one element of a long copy clones that element and leaves every
// part it does not hold shared with the original: a walk over both lists
// skips all of them at once and stops only in the changed part.
TEST(CowVector, AChangeLeavesTheOtherPartsShared)
{
    const size_t part = CowVector<Counted>::partSize;
    CowVector<Counted> a;
    for (size_t i = 0; i < 4 * part + 3; ++i)
        a.push_back(Counted(QString::number(i)));
    CowVector<Counted> b = a;
    Counted::copies = 0;
    b.mutableAt(part + 5).name = QStringLiteral("changed");
    EXPECT_EQ(Counted::copies, 1);
    EXPECT_EQ(a[part + 5].name, QString::number(part + 5));

    std::vector<size_t> visited;
    for (size_t i = 0; i < b.size(); ++i) {
        if (const size_t run = b.sharedRun(i, a)) {
            i += run - 1;
            continue;
        }
        visited.push_back(i);
    }
    ASSERT_EQ(visited.size(), part); // the changed part, element by element
    EXPECT_EQ(visited.front(), part);
    for (const size_t i : visited)
        EXPECT_EQ(b.sharesElement(i, a, i), i != part + 5);
    EXPECT_EQ(b.sharedRun(4 * part + 1, a), 2u); // the short last part
    EXPECT_EQ(b.sharedRun(b.size(), a), 0u);

    // An element inserted at the front moves every element after it: none
    // of the parts stay aligned, but the elements stay shared.
    CowVector<Counted> c = a;
    c.insert(0, Counted(QStringLiteral("first")));
    EXPECT_EQ(Counted::copies, 1);
    EXPECT_EQ(c.sharedRun(1, a), 0u);
    EXPECT_TRUE(c.sharesElement(4 * part + 3, a, 4 * part + 2));
    // An edit at the end leaves the full parts before it alone.
    CowVector<Counted> d = a;
    d.push_back(Counted(QStringLiteral("last")));
    EXPECT_EQ(d.sharedRun(0, a), part);
    EXPECT_EQ(d.sharedRun(3 * part, a), part);
    EXPECT_NE(a, b);
    b.mutableAt(part + 5).name = QString::number(part + 5);
    EXPECT_EQ(a, b);
}

// A question asked of a shared list again after an edit tests the elements
// of the changed part alone, and answers as a plain search would through
// every kind of edit.
TEST(CowVector, AnswersAreKeptWithTheUnchangedParts)
{
    const size_t part = CowVector<int>::partSize;
    CowVector<int> list;
    for (size_t i = 0; i < 4 * part; ++i)
        list.push_back(int(i));
    size_t tested = 0;
    const auto negative = [&](int x) {
        ++tested;
        return x < 0;
    };
    const auto ask = [&](const CowVector<int>& l) {
        tested = 0;
        const bool answer = l.anyOf<Negative>(negative);
        EXPECT_EQ(answer, std::any_of(l.begin(), l.end(), [](int x) { return x < 0; }));
        return answer;
    };
    CowVector<int> shown = list; // as a document and a player hold it
    EXPECT_FALSE(ask(shown));
    EXPECT_EQ(tested, list.size());
    EXPECT_FALSE(ask(shown));
    EXPECT_EQ(tested, 0u);

    CowVector<int> edited = shown;
    edited.mutableAt(2 * part + 3) = -1;
    const CowVector<int> held = edited;
    EXPECT_TRUE(ask(held));
    EXPECT_EQ(tested, 4u); // up to the changed element of its part
    edited.mutableAt(2 * part + 3) = 5;
    EXPECT_FALSE(ask(edited));
    EXPECT_TRUE(ask(held));

    // Answers kept while another list shared the parts, which are then
    // changed in place once this list is their only holder.
    CowVector<int> own;
    for (size_t i = 0; i < 2 * part; ++i)
        own.push_back(1);
    const auto askShared = [&](const CowVector<int>& l) {
        const CowVector<int> sharing = l;
        return ask(l);
    };
    EXPECT_FALSE(askShared(own));
    own.mutableAt(3) = -3;
    EXPECT_TRUE(askShared(own));
    own.replace(3, 3);
    EXPECT_FALSE(askShared(own));
    own.erase(own.size() - 1);
    EXPECT_FALSE(askShared(own));
    own.push_back(-4);
    EXPECT_TRUE(askShared(own));
    own.erase(own.size() - 1);
    EXPECT_FALSE(askShared(own));
    own.insert(part, -5);
    EXPECT_TRUE(askShared(own));
    EXPECT_EQ(own.removeIf([](int x) { return x < 0; }), 1u);
    EXPECT_FALSE(askShared(own));
    // Another question keeps its own answers.
    EXPECT_TRUE(own.anyOf<One>([](int x) { return x == 1; }));
}

// What changesSince tells about each kind of edit, against a walk over every
// index: whether the lengths match, and which indices hold another element.
TEST(CowVector, ChangesSinceAnEarlierCopyAreThoseAPlainWalkFinds)
{
    struct Item {
        int id = 0;
        int value = 0;
        bool operator==(const Item&) const = default;
    };
    const size_t part = CowVector<Item>::partSize;
    CowVector<Item> original;
    for (int i = 0; i < int(5 * part + 7); ++i)
        original.push_back(Item{i, 0});
    const auto sameID = [](const Item& now, const Item& before) { return now.id == before.id; };
    const auto plainWalk = [&](const CowVector<Item>& now, const CowVector<Item>& before, bool byID) {
        CowChanges changes;
        if (now.size() != before.size()) {
            changes.kind = CowChanges::Kind::restacked;
            return changes;
        }
        for (size_t i = 0; i < now.size(); ++i) {
            if (now.sharesElement(i, before, i))
                continue;
            if (byID && now[i].id != before[i].id) {
                changes.indices.clear();
                changes.kind = CowChanges::Kind::restacked;
                return changes;
            }
            changes.indices.push_back(i);
        }
        changes.kind = changes.indices.empty() ? CowChanges::Kind::same : CowChanges::Kind::changed;
        return changes;
    };
    struct Edit {
        const char* name;
        std::function<void(CowVector<Item>&)> apply;
        CowChanges::Kind byID;
    };
    using Kind = CowChanges::Kind;
    const std::vector<Edit> edits{
        {"identical copy", [](CowVector<Item>&) {}, Kind::same},
        {"one element changed", [&](CowVector<Item>& l) { l.mutableAt(part + 5).value = 1; }, Kind::changed},
        {"changed back to an equal value",
         [&](CowVector<Item>& l) {
             l.mutableAt(3).value = 1;
             l.mutableAt(3).value = 0;
         },
         Kind::changed},
        {"several parts",
         [&](CowVector<Item>& l) {
             for (const size_t i : {size_t(0), part - 1, 3 * part, 3 * part + 9, l.size() - 1})
                 l.mutableAt(i).value = 2;
         },
         Kind::changed},
        {"one replaced by the same item",
         [&](CowVector<Item>& l) {
             l.replace(2 * part, Item{int(2 * part), 3});
         },
         Kind::changed},
        {"one replaced by another item",
         [&](CowVector<Item>& l) {
             l.replace(2 * part, Item{-1, 0});
         },
         Kind::restacked},
        {"inserted",
         [&](CowVector<Item>& l) {
             l.insert(4 * part + 1, Item{-1, 0});
         },
         Kind::restacked},
        {"appended",
         [&](CowVector<Item>& l) {
             l.push_back(Item{-1, 0});
         },
         Kind::restacked},
        {"removed", [&](CowVector<Item>& l) { l.erase(part); }, Kind::restacked},
        {"moved down", [&](CowVector<Item>& l) { l.move(part - 2, 2 * part + 1); }, Kind::restacked},
        {"moved to the top", [&](CowVector<Item>& l) { l.move(l.size() - 1, 0); }, Kind::restacked},
        {"appended and removed again",
         [&](CowVector<Item>& l) {
             l.push_back(Item{-1, 0});
             l.erase(l.size() - 1);
         },
         Kind::same},
        {"a copy of a copy, each changed",
         [&](CowVector<Item>& l) {
             l.mutableAt(7).value = 4;
             CowVector<Item> copy = l;
             copy.mutableAt(4 * part).value = 5;
             l = copy;
         },
         Kind::changed},
        {"emptied", [&](CowVector<Item>& l) { l.clear(); }, Kind::restacked},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        CowVector<Item> now = original;
        edit.apply(now);
        const CowChanges byID = now.changesSince(original, sameID);
        const CowChanges expected = plainWalk(now, original, true);
        EXPECT_EQ(byID.kind, edit.byID);
        EXPECT_EQ(byID.kind, expected.kind);
        EXPECT_EQ(byID.indices, expected.indices);
        // Without a test of identity, only a change of length restacks.
        const CowChanges byElement = now.changesSince(original);
        const CowChanges walked = plainWalk(now, original, false);
        EXPECT_EQ(byElement.kind, walked.kind);
        EXPECT_EQ(byElement.indices, walked.indices);
        // Backwards, the same indices differ.
        EXPECT_EQ(original.changesSince(now, sameID).indices, byID.indices);
    }
    EXPECT_TRUE(CowVector<Item>().changesSince(CowVector<Item>()).isSame());
    // Unrelated lists of equal values share no element.
    const CowVector<Item> rebuilt(original.toVector());
    EXPECT_EQ(rebuilt.changesSince(original, sameID).indices.size(), original.size());
}

// Where the elements of an earlier copy are after insertions: each the very
// element it was, in order; any other edit answers nothing.
TEST(CowVector, PlacesAfterInsertionsFollowEveryElementOfTheEarlierCopy)
{
    const size_t part = CowVector<int>::partSize;
    CowVector<int> original;
    for (int i = 0; i < int(4 * part + 3); ++i)
        original.push_back(i);
    struct Edit {
        const char* name;
        std::function<void(CowVector<int>&)> apply;
        bool insertedOnly;
    };
    const std::vector<Edit> edits{
        {"identical copy", [](CowVector<int>&) {}, true},
        {"one inserted at the top", [](CowVector<int>& l) { l.insert(0, -1); }, true},
        {"appended", [](CowVector<int>& l) { l.push_back(-1); }, true},
        {"one copy beside each, across parts",
         [](CowVector<int>& l) {
             std::vector<std::pair<size_t, size_t>> copies;
             for (size_t i = 0; i < l.size(); ++i)
                 copies.emplace_back(i, i);
             l.insertCopies(copies, [](size_t, int& copy) { copy = -copy - 1; });
         },
         true},
        {"several inserted inside one part and past a part's end",
         [&](CowVector<int>& l) {
             l.insertAll({{part + 3, -1}, {part + 3, -2}, {2 * part, -3}, {3 * part + 1, -4}});
         },
         true},
        {"one changed", [&](CowVector<int>& l) { l.mutableAt(part + 1) = 7; }, false},
        {"inserted and one changed",
         [&](CowVector<int>& l) {
             l.insert(2, -1);
             l.mutableAt(3 * part) = 7;
         },
         false},
        {"removed", [&](CowVector<int>& l) { l.erase(part); }, false},
        {"removed and inserted",
         [&](CowVector<int>& l) {
             l.erase(part);
             l.insert(0, -1);
         },
         false},
        {"moved", [&](CowVector<int>& l) { l.move(1, 2 * part); }, false},
        {"emptied", [](CowVector<int>& l) { l.clear(); }, false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        CowVector<int> now = original;
        edit.apply(now);
        const std::optional<std::vector<size_t>> places = placesAfterInsertions(now, original);
        ASSERT_EQ(places.has_value(), edit.insertedOnly);
        if (!places)
            continue;
        ASSERT_EQ(places->size(), original.size());
        for (size_t i = 0; i < original.size(); ++i) {
            EXPECT_TRUE(now.sharesElement((*places)[i], original, i)) << i;
            if (i > 0) {
                EXPECT_LT((*places)[i - 1], (*places)[i]);
            }
        }
    }
    // Unrelated lists of equal values share no element.
    EXPECT_FALSE(placesAfterInsertions(CowVector<int>(original.toVector()), original));
    EXPECT_EQ(placesAfterInsertions(CowVector<int>(), CowVector<int>()), std::vector<size_t>());
}

} // namespace
