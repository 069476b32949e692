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
    EXPECT_EQ(names, (std::vector<QString>{"y", "a", "b", "x", "z", "c", "w", "v"}));
    // The elements already there are not cloned: they stay shared.
    EXPECT_EQ(&a[1], &before[0]);
    EXPECT_EQ(&a[2], &before[1]);
    EXPECT_EQ(&a[5], &before[2]);
}

} // namespace
