#pragma once

// The order in which the library lists names, as a file manager does: by
// the user's locale, without regard to case, runs of digits by their value
// ("Clip 2" before "Clip 10"). Sorting is stable, so names the order finds
// equal keep the order they came in. Filters test containment without
// regard to case.

#include <QCollator>
#include <QString>

#include <algorithm>
#include <vector>

namespace NameOrder {

// Negative when `a` goes before `b`, positive after, 0 when the order finds
// them equal.
int compare(const QString& a, const QString& b, const QCollator& collator);
QCollator collator();

// Sorts `items` stably by `name(item)`.
template <typename T, typename Name>
void sort(std::vector<T>& items, Name name)
{
    const QCollator order = collator();
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return compare(name(a), name(b), order) < 0; });
}

bool contains(const QString& text, const QString& query);

} // namespace NameOrder
