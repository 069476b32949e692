#pragma once

// The order in which the library lists names, as a file manager does: by
// the user's locale, without regard to case, runs of digits by their value
// ("Clip 2" before "Clip 10"). Sorting is stable, so names the order finds
// equal keep the order they came in. Filters test containment without
// regard to case.

#include <QCollator>
#include <QString>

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

// The order `sort` puts `names` in: the indices of the names, stably by
// `compare`.
std::vector<size_t> sortedOrder(const std::vector<QString>& names, const QCollator& collator);

// Sorts `items` stably by `name(item)`.
template <typename T, typename Name>
void sort(std::vector<T>& items, Name name)
{
    if (items.size() < 2)
        return;
    std::vector<QString> names;
    names.reserve(items.size());
    for (const T& item : items)
        names.push_back(name(item));
    // Indices are sorted, so that large items move once.
    const std::vector<size_t> at = sortedOrder(names, collator());
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const size_t i : at)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

bool contains(const QString& text, const QString& query);

} // namespace NameOrder
