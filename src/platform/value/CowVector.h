#pragma once

// A list with value semantics whose copies share their elements: copying the
// list copies one pointer, the first change to a copy gives it storage of its
// own, and an element is cloned only when a list that shares it changes it.
// The storage holds the elements in parts of a fixed size that copies share
// too, so that changing one element of a long list costs one part and the
// table of parts, not a step per element. Equality skips elements that both
// lists share, and two copies of one unchanged list compare at once. Lets the
// document copy and compare a whole project on every edit cheaply, and the
// panels tell in constant time whether a list changed at all, and, walking
// only the parts two copies do not share, which of its elements did.

#include "platform/hash/Hasher.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// How a list differs from an earlier copy of it (see CowVector::changesSince).
struct CowChanges {
    enum class Kind : std::uint8_t {
        // Every index holds the element it held.
        same,
        // The same length; the elements at `indices` (in order) are not the
        // ones those indices held, every other element is.
        changed,
        // Elements came or went, or one of those at `indices` is not the
        // same item as before: indices of the two lists no longer stand for
        // the same items, and the caller starts over or matches by identity.
        restacked,
    };
    Kind kind = Kind::same;
    // Filled for `changed` only.
    std::vector<size_t> indices;

    bool isSame() const { return kind == Kind::same; }
    bool isRestacked() const { return kind == Kind::restacked; }
};

// The test of identity most lists give changesSince: elements with the same
// `id` stand for the same item.
struct CowSameID {
    template <class T>
    bool operator()(const T& now, const T& before) const
    {
        return now.id == before.id;
    }
};

// The questions asked of lists of T through CowVector::anyOf, whose answers
// the lists keep part by part. Specialised once for an element type, beside
// it, as a CowQuestionList of one tag type per question: each question then
// has a slot of its own, and a list that does not fit fails to compile.
template <class T>
struct CowQuestions;

namespace cowvector_detail {
template <class Question, class... Questions>
inline constexpr size_t countOf = (size_t(std::is_same_v<Question, Questions>) + ... + 0);
} // namespace cowvector_detail

template <class... Questions>
struct CowQuestionList {
    // Two bits a question in a part's 32 bits of answers.
    static constexpr size_t slots = 16;
    static_assert(sizeof...(Questions) <= slots, "a list keeps the answers of 16 questions at most");
    static_assert(((cowvector_detail::countOf<Questions, Questions...> == 1) && ...), "each question is listed once");

    template <class Question>
        requires(std::is_same_v<Question, Questions> || ...)
    static constexpr unsigned slotOf()
    {
        constexpr bool listed[] = {std::is_same_v<Question, Questions>...};
        unsigned slot = 0;
        while (!listed[slot])
            ++slot;
        return slot;
    }
};

namespace cowvector_detail {

// Whether `owner` is the only holder of what it points to, so that it may be
// changed in place. When the last other holder let go on another thread,
// what that thread read happened before this change.
template <class P>
bool soleOwner(const std::shared_ptr<P>& owner)
{
    if (owner.use_count() > 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

// The storage of a CowVector. The elements are owned in parts of a fixed
// size, shared between storages, so that a copy changed in one element
// copies that element's part and the table of parts; beside them a plain
// array of the elements' addresses, copied without touching a reference
// count, lets reading go straight to an element as in a flat array.
template <class T>
struct Storage {
    using Slot = std::shared_ptr<T>;
    // A part's slots, with the answers to the questions asked of it (see
    // CowVector::anyOf) while its elements stay as they are: a copy, made
    // to be changed, knows none of them.
    struct Part : std::vector<Slot> {
        Part() = default;
        Part(const Part& other) : std::vector<Slot>(other) {}
        Part& operator=(const Part&) = delete;
        // Two bits a question: whether it was answered, and the answer.
        mutable std::atomic<std::uint32_t> answers{0};
        static_assert(2 * CowQuestionList<>::slots <= 8 * sizeof(std::uint32_t));
    };
    static constexpr size_t partSize = 64;

    // items[i] is (*parts[i / partSize])[i % partSize].get(); every part but
    // the last is full, and none is empty.
    std::vector<T*> items;
    std::vector<std::shared_ptr<Part>> parts;

    size_t size() const { return items.size(); }
    const Slot& slot(size_t i) const { return (*parts[i / partSize])[i % partSize]; }

    // The slot of element `i` for changing, in a part of this storage's own.
    Slot& ownSlot(size_t i)
    {
        std::shared_ptr<Part>& part = parts[i / partSize];
        if (!soleOwner(part))
            part = std::make_shared<Part>(*part);
        else
            part->answers.store(0, std::memory_order_relaxed);
        return (*part)[i % partSize];
    }

    void push_back(Slot slot)
    {
        items.push_back(slot.get());
        if (parts.empty() || parts.back()->size() == partSize) {
            parts.push_back(std::make_shared<Part>());
            parts.back()->reserve(partSize);
        } else if (!soleOwner(parts.back())) {
            auto part = std::make_shared<Part>();
            part->reserve(partSize);
            part->insert(part->end(), parts.back()->begin(), parts.back()->end());
            parts.back() = std::move(part);
        } else {
            parts.back()->answers.store(0, std::memory_order_relaxed);
        }
        parts.back()->push_back(std::move(slot));
    }

    // The index of the first element of the part holding element `first`:
    // a structural change at `first` rewrites the list from there.
    static size_t partStart(size_t first) { return first - first % partSize; }

    // Takes the slots from partStart(first) to the end out of the storage,
    // which keeps the parts before it as they are (still shared).
    std::vector<Slot> takeFrom(size_t first)
    {
        const size_t start = partStart(first);
        std::vector<Slot> tail;
        tail.reserve(items.size() - std::min(start, items.size()));
        for (size_t p = start / partSize; p < parts.size(); ++p) {
            Part& part = *parts[p];
            if (soleOwner(parts[p]))
                std::move(part.begin(), part.end(), std::back_inserter(tail));
            else
                tail.insert(tail.end(), part.begin(), part.end());
        }
        parts.resize(std::min(parts.size(), start / partSize));
        items.resize(std::min(items.size(), start));
        return tail;
    }
    // Appends `slots` after the last element (which ends a full part, as
    // takeFrom leaves it).
    void append(std::vector<Slot> slots)
    {
        items.reserve(items.size() + slots.size());
        parts.reserve(parts.size() + (slots.size() + partSize - 1) / partSize);
        for (Slot& slot : slots)
            push_back(std::move(slot));
    }
};

} // namespace cowvector_detail

template <class T>
class CowVector {
    using Storage = cowvector_detail::Storage<T>;
    using Slot = typename Storage::Slot;
    using Slots = std::vector<Slot>;
    using Items = std::vector<T*>;

public:
    using value_type = T;
    using size_type = size_t;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        explicit const_iterator(typename Items::const_iterator it) : m_it(it) {}

        reference operator*() const { return **m_it; }
        pointer operator->() const { return *m_it; }
        reference operator[](difference_type n) const { return *m_it[n]; }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto old = *this;
            ++m_it;
            return old;
        }
        const_iterator& operator--()
        {
            --m_it;
            return *this;
        }
        const_iterator operator--(int)
        {
            auto old = *this;
            --m_it;
            return old;
        }
        const_iterator& operator+=(difference_type n)
        {
            m_it += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n)
        {
            m_it -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_it - b.m_it; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_it == b.m_it; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_it <=> b.m_it; }

    private:
        typename Items::const_iterator m_it;
    };
    using iterator = const_iterator;

    // How many elements one shared part holds (see sharedRun).
    static constexpr size_t partSize = Storage::partSize;

    CowVector() = default;
    CowVector(std::initializer_list<T> items)
    {
        for (const T& item : items)
            push_back(item);
    }
    explicit CowVector(std::vector<T> items)
    {
        if (items.empty())
            return;
        Slots slots;
        slots.reserve(items.size());
        for (T& item : items)
            slots.push_back(std::make_shared<T>(std::move(item)));
        own().append(std::move(slots));
    }

    size_t size() const { return m_data ? m_data->items.size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_t i) const { return *m_data->items[i]; }
    const T& at(size_t i) const { return *items().at(i); }
    const T& front() const { return *items().front(); }
    const T& back() const { return *items().back(); }
    const_iterator begin() const { return const_iterator(items().cbegin()); }
    const_iterator end() const { return const_iterator(items().cend()); }

    // Whether this list and `other` are copies of one list neither has
    // changed since: then they are equal, element for element the same.
    bool sharesStorage(const CowVector& other) const { return m_data == other.m_data; }
    // Whether element `i` here and element `j` of `other` are one shared
    // element (so equal), not merely equal ones.
    bool sharesElement(size_t i, const CowVector& other, size_t j) const
    {
        return m_data->items[i] == other.m_data->items[j];
    }
    // How many elements from `i` on are shared, each with the element at the
    // same index of `other`, as one part both lists hold: a walk comparing
    // two lists may skip them. Zero when the part differs (its elements may
    // still be shared one by one) or `i` is past either list.
    size_t sharedRun(size_t i, const CowVector& other) const
    {
        if (i >= size() || i >= other.size())
            return 0;
        const size_t p = i / partSize;
        if (m_data->parts[p] != other.m_data->parts[p])
            return 0;
        return p * partSize + m_data->parts[p]->size() - i;
    }
    // What changed since `earlier`, a copy this list was made from (through
    // any number of copies and edits): walks only the parts the two lists
    // do not share, so that the cost follows what changed rather than the
    // length. `sameItem(now, before)` tells whether an element that differs
    // at one index stands for the item it replaced (the same layer, edited);
    // when it does not, the answer is `restacked`. Without it only a change
    // of length is one, and an element moved within the list shows as
    // changed at each index it passed.
    template <class SameItem>
    CowChanges changesSince(const CowVector& earlier, SameItem sameItem) const
    {
        CowChanges changes;
        if (size() != earlier.size()) {
            changes.kind = CowChanges::Kind::restacked;
            return changes;
        }
        if (sharesStorage(earlier) || empty())
            return changes;
        const Items& mine = m_data->items;
        const Items& theirs = earlier.m_data->items;
        for (size_t p = 0; p < m_data->parts.size(); ++p) {
            if (m_data->parts[p] == earlier.m_data->parts[p])
                continue;
            const size_t end = std::min(mine.size(), (p + 1) * partSize);
            for (size_t i = p * partSize; i < end; ++i) {
                if (mine[i] == theirs[i])
                    continue;
                if (!sameItem(std::as_const(*mine[i]), std::as_const(*theirs[i]))) {
                    changes.indices.clear();
                    changes.kind = CowChanges::Kind::restacked;
                    return changes;
                }
                changes.indices.push_back(i);
            }
        }
        if (!changes.indices.empty())
            changes.kind = CowChanges::Kind::changed;
        return changes;
    }
    CowChanges changesSince(const CowVector& earlier) const
    {
        return changesSince(earlier, [](const T&, const T&) { return true; });
    }
    // Whether any element passes `test`, the question `Question` (one of
    // CowQuestions<T>) names. The answer for each part of a list that is
    // shared is kept with the part while its elements stay the same, so
    // that asking again after an edit tests the elements of the parts the
    // edit changed.
    template <class Question, class Test>
    bool anyOf(Test test) const
    {
        constexpr unsigned question = CowQuestions<T>::template slotOf<Question>();
        if (empty())
            return false;
        const std::uint32_t answered = 1u << (2 * question);
        const std::uint32_t yes = answered << 1;
        // A part no other list shares may still be changed in place by this
        // list's owner: its answer is not kept.
        const bool sharedStorage = m_data.use_count() > 1;
        for (const std::shared_ptr<typename Storage::Part>& part : m_data->parts) {
            std::uint32_t answers = part->answers.load(std::memory_order_relaxed);
            if (!(answers & answered)) {
                const bool any = std::any_of(part->begin(), part->end(),
                                             [&](const Slot& slot) { return test(std::as_const(*slot)); });
                answers = answered | (any ? yes : 0);
                if (sharedStorage || part.use_count() > 1)
                    part->answers.fetch_or(answers, std::memory_order_relaxed);
            }
            if (answers & yes)
                return true;
        }
        return false;
    }

    // Element `i` itself, kept alive for as long as the caller holds it:
    // a later sharesElement-like test is then a comparison of pointers.
    std::shared_ptr<const T> sharedAt(size_t i) const
    {
        if (i >= size())
            throw std::out_of_range("CowVector::sharedAt");
        return m_data->slot(i);
    }

    // The element for changing in place; cloned first if another list shares it.
    T& mutableAt(size_t i)
    {
        Storage& storage = ownChecked(i);
        Slot& slot = storage.ownSlot(i);
        if (!cowvector_detail::soleOwner(slot)) {
            slot = std::make_shared<T>(std::as_const(*slot));
            storage.items[i] = slot.get();
        }
        return *slot;
    }

    // Puts `item` in the place of element `i`, which is not cloned first.
    void replace(size_t i, T item)
    {
        Storage& storage = ownChecked(i);
        Slot& slot = storage.ownSlot(i);
        slot = std::make_shared<T>(std::move(item));
        storage.items[i] = slot.get();
    }
    void push_back(T item) { own().push_back(std::make_shared<T>(std::move(item))); }
    void insert(size_t index, T item)
    {
        rewriteFrom(index, [&](Slots& tail, size_t start) {
            tail.insert(tail.begin() + std::ptrdiff_t(index - start), std::make_shared<T>(std::move(item)));
        });
    }
    // Inserts each item before the element that was at its index (at the
    // end for an index past it), those for one index in the order given:
    // every element moves once, however many items go in.
    void insertAll(std::vector<std::pair<size_t, T>> items)
    {
        // Sorted as slots: an element may be dear to move.
        std::vector<std::pair<size_t, Slot>> inserted;
        inserted.reserve(items.size());
        for (auto& [index, item] : items)
            inserted.emplace_back(std::min(index, size()), std::make_shared<T>(std::move(item)));
        insertSlots(std::move(inserted));
    }
    // As insertAll, for copies of elements already there: `copies` lists
    // (index to insert at, index of the element copied), and `change(k,
    // copy)` edits the copy made for copies[k], in the order listed, before
    // anything moves. Each copy is made in its own place and never moved.
    // The copies are made in blocks of at most partSize, one allocation a
    // block rather than one a copy; a block is let go with the last of its
    // copies, and a copy that a block shares is cloned before it changes.
    template <class Change>
    void insertCopies(const std::vector<std::pair<size_t, size_t>>& copies, Change change)
    {
        std::vector<std::pair<size_t, Slot>> inserted;
        inserted.reserve(copies.size());
        std::shared_ptr<std::vector<T>> block;
        for (size_t k = 0; k < copies.size(); ++k) {
            if (k % partSize == 0) {
                block = std::make_shared<std::vector<T>>();
                // Never grown past this, so that no copy moves.
                block->reserve(std::min(partSize, copies.size() - k));
            }
            T& copy = block->emplace_back(std::as_const(at(copies[k].second)));
            change(k, copy);
            inserted.emplace_back(std::min(copies[k].first, size()), Slot(block, &copy));
        }
        insertSlots(std::move(inserted));
    }
    void erase(size_t index)
    {
        if (index >= size())
            throw std::out_of_range("CowVector::erase");
        rewriteFrom(index,
                    [&](Slots& tail, size_t start) { tail.erase(tail.begin() + std::ptrdiff_t(index - start)); });
    }
    template <class Predicate>
    size_t removeIf(Predicate predicate)
    {
        const auto first = std::find_if(begin(), end(), predicate);
        if (first == end())
            return 0;
        size_t removed = 0;
        rewriteFrom(size_t(first - begin()), [&](Slots& tail, size_t) {
            removed = std::erase_if(tail, [&](const Slot& slot) { return predicate(std::as_const(*slot)); });
        });
        return removed;
    }
    // Moves the element at `from` so that it ends up at index `to`.
    void move(size_t from, size_t to)
    {
        if (from >= size() || to >= size())
            throw std::out_of_range("CowVector::move");
        rewriteFrom(std::min(from, to), [&](Slots& tail, size_t start) {
            Slot item = std::move(tail[from - start]);
            tail.erase(tail.begin() + std::ptrdiff_t(from - start));
            tail.insert(tail.begin() + std::ptrdiff_t(to - start), std::move(item));
        });
    }
    // Reorders the elements without copying them; equal elements keep their order.
    template <class Less>
    void stableSort(Less less)
    {
        if (empty())
            return;
        rewriteFrom(0, [&](Slots& slots, size_t) {
            std::stable_sort(slots.begin(), slots.end(),
                             [&](const Slot& a, const Slot& b) { return less(std::as_const(*a), std::as_const(*b)); });
        });
    }
    void clear() { m_data.reset(); }
    void reserve(size_t n)
    {
        Storage& storage = own();
        storage.items.reserve(n);
        storage.parts.reserve((n + partSize - 1) / partSize);
    }

    std::vector<T> toVector() const
    {
        std::vector<T> result;
        result.reserve(size());
        for (const T* item : items())
            result.push_back(*item);
        return result;
    }

    bool operator==(const CowVector& other) const
    {
        if (size() != other.size())
            return false;
        if (sharesStorage(other) || empty())
            return true;
        const Items& mine = m_data->items;
        const Items& theirs = other.m_data->items;
        for (size_t i = 0; i < mine.size(); ++i) {
            if (const size_t run = sharedRun(i, other)) {
                i += run - 1;
                continue;
            }
            if (mine[i] != theirs[i] && !(*mine[i] == *theirs[i]))
                return false;
        }
        return true;
    }

    void hashInto(Hasher& h) const
    {
        h.add(quint64(size()));
        for (const T* item : items())
            h.add(*item);
    }

private:
    // Puts each slot before the element at its index (at most size()),
    // those for one index in the order given; every element moves once.
    void insertSlots(std::vector<std::pair<size_t, Slot>> inserted)
    {
        if (inserted.empty())
            return;
        // Copies of many elements come bottom first (their indices falling)
        // or top first: neither needs sorting by moving every slot around.
        const auto byIndex = [](const auto& a, const auto& b) { return a.first < b.first; };
        const auto notFalling = [](const auto& a, const auto& b) { return a.first <= b.first; };
        if (std::adjacent_find(inserted.begin(), inserted.end(), notFalling) == inserted.end())
            std::reverse(inserted.begin(), inserted.end());
        else if (!std::is_sorted(inserted.begin(), inserted.end(), byIndex))
            std::stable_sort(inserted.begin(), inserted.end(), byIndex);
        rewriteFrom(inserted.front().first, [&](Slots& tail, size_t start) {
            Slots merged;
            merged.reserve(tail.size() + inserted.size());
            auto next = inserted.begin();
            for (size_t i = 0; i < tail.size(); ++i) {
                for (; next != inserted.end() && next->first <= start + i; ++next)
                    merged.push_back(std::move(next->second));
                merged.push_back(std::move(tail[i]));
            }
            for (; next != inserted.end(); ++next)
                merged.push_back(std::move(next->second));
            tail = std::move(merged);
        });
    }
    const Items& items() const
    {
        static const Items none;
        return m_data ? m_data->items : none;
    }
    // The storage to change in place, this list's own.
    Storage& own()
    {
        if (!m_data)
            m_data = std::make_shared<Storage>();
        else if (!cowvector_detail::soleOwner(m_data))
            m_data = std::make_shared<Storage>(*m_data);
        return *m_data;
    }
    Storage& ownChecked(size_t i)
    {
        if (i >= size())
            throw std::out_of_range("CowVector: index out of range");
        return own();
    }
    // Applies `change` to the slots from the start of the part holding
    // element `first` to the end (given with the index of the first of
    // them); the parts before stay shared.
    template <class Change>
    void rewriteFrom(size_t first, Change&& change)
    {
        if (first > size())
            throw std::out_of_range("CowVector: index out of range");
        Storage& storage = own();
        const size_t start = Storage::partStart(first);
        Slots tail = storage.takeFrom(first);
        change(tail, start);
        storage.append(std::move(tail));
    }

    std::shared_ptr<Storage> m_data;
};
