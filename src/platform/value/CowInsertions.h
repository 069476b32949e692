#pragma once

// Where the elements of an earlier copy of a list are once elements were
// inserted into it (duplicating layers, pasting): those who kept answers
// about the earlier list keep them for the elements it had and work out
// only the inserted ones.

#include "platform/value/CowVector.h"

#include <optional>
#include <vector>

// When `now` is `earlier` (a copy it was made from) with elements inserted
// and nothing else changed, every element of `earlier` still there, the
// very value, in its order: where each of them is now (places[i] for
// earlier[i]), increasing. Nothing otherwise. One comparison of addresses
// an element, the parts both lists share skipped.
template <class T>
std::optional<std::vector<size_t>> placesAfterInsertions(const CowVector<T>& now, const CowVector<T>& earlier)
{
    if (now.size() < earlier.size())
        return std::nullopt;
    std::vector<size_t> places;
    places.reserve(earlier.size());
    size_t j = 0;
    for (size_t i = 0; i < now.size() && j < earlier.size(); ++i) {
        // Before the first insertion both lists hold the same parts.
        if (i == j) {
            if (const size_t run = now.sharedRun(i, earlier)) {
                for (size_t k = 0; k < run; ++k)
                    places.push_back(i + k);
                i += run - 1;
                j += run;
                continue;
            }
        }
        if (now.sharesElement(i, earlier, j)) {
            places.push_back(i);
            ++j;
        }
    }
    if (j != earlier.size())
        return std::nullopt;
    return places;
}

// Calls `visit(i)` for each index of a list of `size` elements that `places`
// (as placesAfterInsertions gives them) does not name, in order: the
// inserted elements. Stops at the first visit that returns false, and
// returns whether none did.
template <class Visit>
bool visitInserted(const std::vector<size_t>& places, size_t size, Visit&& visit)
{
    size_t next = 0;
    for (size_t i = 0; i < size; ++i) {
        if (next < places.size() && places[next] == i) {
            ++next;
            continue;
        }
        if (!visit(i))
            return false;
    }
    return true;
}
