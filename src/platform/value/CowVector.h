#pragma once

// A list with value semantics whose copies share their elements: copying the
// list copies one pointer, the first change to a copy gives it a list of its
// own (of pointers to the same elements), and an element is cloned only when
// a list that shares it changes it. Equality skips elements that both lists
// share, and two copies of one unchanged list compare at once. Lets the
// document copy and compare a whole project on every edit cheaply, and the
// panels tell in constant time whether a list changed at all, and by
// comparing pointers which of its elements did.

#include "platform/hash/Hasher.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace cowvector_detail {

// The pointers of a CowVector, shared between its copies: reading goes to
// the shared list, anything that may change it (a non-const accessor, an
// iterator to change through) first makes the list this copy's own.
template <class Slot>
class SharedSlots {
public:
    using Slots = std::vector<Slot>;
    using const_iterator = typename Slots::const_iterator;
    using iterator = typename Slots::iterator;

    SharedSlots() = default;
    SharedSlots& operator=(Slots slots)
    {
        m_data = slots.empty() ? nullptr : std::make_shared<Slots>(std::move(slots));
        return *this;
    }

    size_t size() const { return m_data ? m_data->size() : 0; }
    bool empty() const { return size() == 0; }
    const Slot& operator[](size_t i) const { return (*m_data)[i]; }
    const Slot& at(size_t i) const { return read().at(i); }
    const Slot& front() const { return read().front(); }
    const Slot& back() const { return read().back(); }
    const_iterator begin() const { return read().cbegin(); }
    const_iterator end() const { return read().cend(); }
    const_iterator cbegin() const { return read().cbegin(); }
    const_iterator cend() const { return read().cend(); }

    Slot& operator[](size_t i) { return own()[i]; }
    Slot& at(size_t i) { return own().at(i); }
    iterator begin() { return own().begin(); }
    iterator end() { return own().end(); }
    void reserve(size_t n) { own().reserve(n); }
    void push_back(Slot slot) { own().push_back(std::move(slot)); }
    iterator insert(const_iterator at, Slot slot) { return own().insert(ownPosition(at), std::move(slot)); }
    iterator erase(const_iterator at) { return own().erase(ownPosition(at)); }
    void clear() { m_data.reset(); }
    // The list to change in place, this copy's own.
    Slots& own()
    {
        if (!m_data) {
            m_data = std::make_shared<Slots>();
        } else if (m_data.use_count() > 1) {
            m_data = std::make_shared<Slots>(*m_data);
        } else {
            // The last other copy let go on another thread: what it read
            // happened before this change.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *m_data;
    }

    bool sharesWith(const SharedSlots& other) const { return m_data == other.m_data; }

private:
    const Slots& read() const
    {
        static const Slots none;
        return m_data ? *m_data : none;
    }
    // `at`, read before the list was made this copy's own, as a position in it.
    iterator ownPosition(const_iterator at)
    {
        const auto offset = at - read().cbegin();
        return own().begin() + offset;
    }

    std::shared_ptr<Slots> m_data;
};

} // namespace cowvector_detail

template <class T>
class CowVector {
    using Slot = std::shared_ptr<T>;
    using Slots = std::vector<Slot>;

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
        explicit const_iterator(typename Slots::const_iterator it) : m_it(it) {}

        reference operator*() const { return **m_it; }
        pointer operator->() const { return m_it->get(); }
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
        typename Slots::const_iterator m_it;
    };
    using iterator = const_iterator;

    CowVector() = default;
    CowVector(std::initializer_list<T> items)
    {
        for (const T& item : items)
            push_back(item);
    }
    explicit CowVector(std::vector<T> items)
    {
        Slots slots;
        slots.reserve(items.size());
        for (T& item : items)
            slots.push_back(std::make_shared<T>(std::move(item)));
        m_slots = std::move(slots);
    }

    size_t size() const { return m_slots.size(); }
    bool empty() const { return m_slots.empty(); }
    const T& operator[](size_t i) const { return *m_slots[i]; }
    const T& at(size_t i) const { return *m_slots.at(i); }
    const T& front() const { return *m_slots.front(); }
    const T& back() const { return *m_slots.back(); }
    const_iterator begin() const { return const_iterator(m_slots.cbegin()); }
    const_iterator end() const { return const_iterator(m_slots.cend()); }

    // Whether this list and `other` are copies of one list neither has
    // changed since: then they are equal, element for element the same.
    bool sharesStorage(const CowVector& other) const { return m_slots.sharesWith(other.m_slots); }
    // Whether element `i` here and element `j` of `other` are one shared
    // element (so equal), not merely equal ones.
    bool sharesElement(size_t i, const CowVector& other, size_t j) const
    {
        return std::as_const(m_slots)[i] == std::as_const(other.m_slots)[j];
    }
    // Element `i` itself, kept alive for as long as the caller holds it:
    // a later sharesElement-like test is then a comparison of pointers.
    std::shared_ptr<const T> sharedAt(size_t i) const { return std::as_const(m_slots).at(i); }

    // The element for changing in place; cloned first if another list shares it.
    T& mutableAt(size_t i)
    {
        Slot& slot = m_slots.at(i);
        if (slot.use_count() > 1)
            slot = std::make_shared<T>(std::as_const(*slot));
        return *slot;
    }

    // Puts `item` in the place of element `i`, which is not cloned first.
    void replace(size_t i, T item) { m_slots.at(i) = std::make_shared<T>(std::move(item)); }
    void push_back(T item) { m_slots.push_back(std::make_shared<T>(std::move(item))); }
    void insert(size_t index, T item)
    {
        m_slots.insert(m_slots.begin() + std::ptrdiff_t(index), std::make_shared<T>(std::move(item)));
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
            inserted.emplace_back(index, std::make_shared<T>(std::move(item)));
        std::stable_sort(inserted.begin(), inserted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        Slots merged;
        merged.reserve(m_slots.size() + inserted.size());
        auto next = inserted.begin();
        for (size_t i = 0; i < m_slots.size(); ++i) {
            for (; next != inserted.end() && next->first <= i; ++next)
                merged.push_back(std::move(next->second));
            merged.push_back(std::move(m_slots[i]));
        }
        for (; next != inserted.end(); ++next)
            merged.push_back(std::move(next->second));
        m_slots = std::move(merged);
    }
    void erase(size_t index) { m_slots.erase(m_slots.begin() + std::ptrdiff_t(index)); }
    template <class Predicate>
    size_t removeIf(Predicate predicate)
    {
        if (std::none_of(begin(), end(), predicate))
            return 0;
        return std::erase_if(m_slots.own(), [&](const Slot& slot) { return predicate(std::as_const(*slot)); });
    }
    // Moves the element at `from` so that it ends up at index `to`.
    void move(size_t from, size_t to)
    {
        Slots& slots = m_slots.own();
        Slot item = slots.at(from);
        slots.erase(slots.begin() + std::ptrdiff_t(from));
        slots.insert(slots.begin() + std::ptrdiff_t(to), std::move(item));
    }
    // Reorders the elements without copying them; equal elements keep their order.
    template <class Less>
    void stableSort(Less less)
    {
        Slots& slots = m_slots.own();
        std::stable_sort(slots.begin(), slots.end(),
                         [&](const Slot& a, const Slot& b) { return less(std::as_const(*a), std::as_const(*b)); });
    }
    void clear() { m_slots.clear(); }
    void reserve(size_t n) { m_slots.reserve(n); }

    std::vector<T> toVector() const
    {
        std::vector<T> result;
        result.reserve(m_slots.size());
        for (const Slot& slot : std::as_const(m_slots))
            result.push_back(*slot);
        return result;
    }

    bool operator==(const CowVector& other) const
    {
        if (m_slots.size() != other.m_slots.size())
            return false;
        if (sharesStorage(other))
            return true;
        const auto& mine = std::as_const(m_slots);
        const auto& theirs = std::as_const(other.m_slots);
        for (size_t i = 0; i < mine.size(); ++i) {
            if (mine[i] != theirs[i] && !(*mine[i] == *theirs[i]))
                return false;
        }
        return true;
    }

    void hashInto(Hasher& h) const
    {
        h.add(quint64(m_slots.size()));
        for (const Slot& slot : std::as_const(m_slots))
            h.add(*slot);
    }

private:
    cowvector_detail::SharedSlots<Slot> m_slots;
};
