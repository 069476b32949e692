#include "platform/value/PartValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace {

constexpr size_t part = CowVector<int>::partSize;

CowVector<int> numbers(size_t count)
{
    CowVector<int> list;
    for (size_t i = 0; i < count; ++i)
        list.push_back(int(i));
    return list;
}

// Values kept through each kind of edit equal those worked out afresh, and
// only the parts the edit did not leave shared are worked out again.
TEST(PartValues, KeptValuesAfterEachKindOfEditEqualFreshOnes)
{
    const CowVector<int> original = numbers(4 * part + 9);
    struct Edit {
        const char* name;
        std::function<void(CowVector<int>&)> apply;
        // How many elements are read again.
        size_t read;
    };
    const std::vector<Edit> edits{
        {"identical copy", [](CowVector<int>&) {}, 0},
        {"one element", [](CowVector<int>& l) { l.mutableAt(part + 3) = -7; }, part},
        {"several parts",
         [](CowVector<int>& l) {
             l.mutableAt(0) = 100;
             l.mutableAt(3 * part + 1) = 100;
         },
         2 * part},
        {"appended", [](CowVector<int>& l) { l.push_back(5); }, 10},
        {"the last removed", [](CowVector<int>& l) { l.erase(l.size() - 1); }, 8},
        {"inserted at the front", [](CowVector<int>& l) { l.insert(0, 5); }, 4 * part + 10},
        {"moved within the third part", [](CowVector<int>& l) { l.move(2 * part + 1, 2 * part + 5); }, 2 * part + 9},
        {"a copy of a copy, each changed",
         [](CowVector<int>& l) {
             l.mutableAt(5) = 1;
             CowVector<int> copy = l;
             copy.mutableAt(2 * part) = 2;
             l = copy;
         },
         2 * part},
        {"emptied", [](CowVector<int>& l) { l.clear(); }, 0},
    };
    const auto sumOf = [](const CowVector<int>& list, size_t& read) {
        return [&list, &read](size_t first, size_t end) {
            read += end - first;
            return std::accumulate(list.begin() + std::ptrdiff_t(first), list.begin() + std::ptrdiff_t(end), 0);
        };
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        PartValues<int, int> kept;
        size_t read = 0;
        kept.of(original, sumOf(original, read));
        CowVector<int> now = original;
        edit.apply(now);
        read = 0;
        const std::vector<int> values = kept.of(now, sumOf(now, read));
        EXPECT_EQ(read, edit.read);
        PartValues<int, int> fresh;
        size_t freshRead = 0;
        EXPECT_EQ(values, fresh.of(now, sumOf(now, freshRead)));
        // Asked again of the same list, nothing is read.
        read = 0;
        EXPECT_EQ(kept.of(now, sumOf(now, read)), values);
        EXPECT_EQ(read, 0u);
    }
}

// The walk visits, last first, the elements of the parts whose value it
// wants, as a walk over every element testing its part's value would.
TEST(PartValues, TheWalkVisitsTheWantedPartsFromTheLast)
{
    const CowVector<int> list = numbers(3 * part + 5);
    PartValues<int, bool> even;
    // Whether the part's first element is a multiple of two parts.
    const std::vector<bool>& values =
        even.of(list, [&](size_t first, size_t) { return list[first] % int(2 * part) == 0; });
    ASSERT_EQ(values, (std::vector<bool>{true, false, true, false}));
    for (const bool wantedValue : {true, false}) {
        SCOPED_TRACE(wantedValue);
        std::vector<size_t> walked;
        PartValues<int, bool>::walkBackward(
            values, list.size(), [&](bool value) { return value == wantedValue; },
            [&](size_t i) { walked.push_back(i); });
        std::vector<size_t> plain;
        for (size_t i = list.size(); i-- > 0;) {
            if (values[i / part] == wantedValue)
                plain.push_back(i);
        }
        EXPECT_EQ(walked, plain);
    }
    std::vector<size_t> none;
    PartValues<int, bool>::walkBackward(
        {}, 0, [](bool) { return true; }, [&](size_t i) { none.push_back(i); });
    EXPECT_TRUE(none.empty());
}

} // namespace
