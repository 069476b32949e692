#pragma once

// A list with value semantics whose copies share their elements: copying the
// list copies pointers, and an element is cloned only when a list that shares
// it changes it. Equality skips elements that both lists share. Lets the
// document copy and compare a whole project on every edit cheaply.

#include "platform/hash/Hasher.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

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
        m_slots.reserve(items.size());
        for (T& item : items)
            m_slots.push_back(std::make_shared<T>(std::move(item)));
    }

    size_t size() const { return m_slots.size(); }
    bool empty() const { return m_slots.empty(); }
    const T& operator[](size_t i) const { return *m_slots[i]; }
    const T& at(size_t i) const { return *m_slots.at(i); }
    const T& front() const { return *m_slots.front(); }
    const T& back() const { return *m_slots.back(); }
    const_iterator begin() const { return const_iterator(m_slots.cbegin()); }
    const_iterator end() const { return const_iterator(m_slots.cend()); }

    // The element for changing in place; cloned first if another list shares it.
    T& mutableAt(size_t i)
    {
        Slot& slot = m_slots.at(i);
        if (slot.use_count() > 1)
            slot = std::make_shared<T>(std::as_const(*slot));
        return *slot;
    }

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
        return std::erase_if(m_slots, [&](const Slot& slot) { return predicate(std::as_const(*slot)); });
    }
    // Moves the element at `from` so that it ends up at index `to`.
    void move(size_t from, size_t to)
    {
        Slot item = m_slots.at(from);
        m_slots.erase(m_slots.begin() + std::ptrdiff_t(from));
        m_slots.insert(m_slots.begin() + std::ptrdiff_t(to), std::move(item));
    }
    // Reorders the elements without copying them; equal elements keep their order.
    template <class Less>
    void stableSort(Less less)
    {
        std::stable_sort(m_slots.begin(), m_slots.end(),
                         [&](const Slot& a, const Slot& b) { return less(std::as_const(*a), std::as_const(*b)); });
    }
    void clear() { m_slots.clear(); }
    void reserve(size_t n) { m_slots.reserve(n); }

    std::vector<T> toVector() const
    {
        std::vector<T> result;
        result.reserve(m_slots.size());
        for (const Slot& slot : m_slots)
            result.push_back(*slot);
        return result;
    }

    bool operator==(const CowVector& other) const
    {
        if (m_slots.size() != other.m_slots.size())
            return false;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i] != other.m_slots[i] && !(*m_slots[i] == *other.m_slots[i]))
                return false;
        }
        return true;
    }

    void hashInto(Hasher& h) const
    {
        h.add(quint64(m_slots.size()));
        for (const Slot& slot : m_slots)
            h.add(*slot);
    }

private:
    Slots m_slots;
};
