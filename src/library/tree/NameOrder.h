#pragma once

// The order in which the library lists names, as a file manager does: by
// the user's locale, without regard to case, runs of digits by their value
// ("Clip 2" before "Clip 10"). Sorting is stable, so names the order finds
// equal keep the order they came in. Filters test containment without
// regard to case.

#include <QCollator>
#include <QString>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace NameOrder {

// Negative when `a` goes before `b`, positive after, 0 when the order finds
// them equal.
int compare(const QString& a, const QString& b, const QCollator& collator);
QCollator collator();

// A name cut once into the runs `compare` goes through, the runs of other
// characters than digits case-folded.
// Sorting compares keys, so no name is cut or folded again at each step.
class Key {
public:
    explicit Key(const QString& name);
    // As `compare` orders the names the keys were made from.
    static int compare(const Key& a, const Key& b, const QCollator& collator);

private:
    struct Run {
        qsizetype from = 0;
        qsizetype size = 0;
        bool digits = false;
    };
    QStringView run(const Run& r) const { return QStringView(m_text).mid(r.from, r.size); }

    // The runs one after another.
    QString m_text;
    std::vector<Run> m_runs;
};

// Sorts `items` stably by `name(item)`.
template <typename T, typename Name>
void sort(std::vector<T>& items, Name name)
{
    if (items.size() < 2)
        return;
    const QCollator order = collator();
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (const T& item : items)
        keys.emplace_back(name(item));
    // Indices are sorted, so that large items move once.
    std::vector<size_t> at(items.size());
    std::iota(at.begin(), at.end(), size_t(0));
    std::stable_sort(at.begin(), at.end(),
                     [&](size_t a, size_t b) { return Key::compare(keys[a], keys[b], order) < 0; });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const size_t i : at)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

bool contains(const QString& text, const QString& query);

} // namespace NameOrder
