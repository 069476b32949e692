#include "platform/value/CowVector.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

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

} // namespace
