#pragma once

// A value worked out for each shared part of a CowVector (a span of times,
// a latest end), kept with the list it was worked out from: for a later
// version of the list, the value is worked out again only for the parts that
// version does not share with it, so that after an edit of a few elements
// the cost follows the parts the edit changed.

#include "platform/value/CowVector.h"

#include <algorithm>
#include <vector>

template <class T, class Value>
class PartValues {
public:
    // The values of the parts of `now`, in order; make(first, end) works out
    // the value of elements [first, end) of `now`.
    template <class Make>
    const std::vector<Value>& of(const CowVector<T>& now, Make make)
    {
        if (m_made && m_list.sharesStorage(now))
            return m_values;
        constexpr size_t part = CowVector<T>::partSize;
        std::vector<Value> values((now.size() + part - 1) / part);
        for (size_t p = 0; p < values.size(); ++p) {
            const size_t first = p * part;
            const size_t end = std::min(now.size(), first + part);
            if (m_made && p < m_values.size() && first + now.sharedRun(first, m_list) >= end)
                values[p] = m_values[p];
            else
                values[p] = make(first, end);
        }
        m_list = now;
        m_values = std::move(values);
        m_made = true;
        return m_values;
    }

    // Visits (with its index) each element of the parts whose value passes
    // `wanted`, from the last element to the first, as a stack is drawn
    // from the bottom up; `values` are what `of` gave for a list of `size`
    // elements. The parts whose value fails are skipped at once.
    template <class Wanted, class Visit>
    static void walkBackward(const std::vector<Value>& values, size_t size, Wanted wanted, Visit visit)
    {
        constexpr size_t part = CowVector<T>::partSize;
        for (size_t p = std::min(values.size(), (size + part - 1) / part); p-- > 0;) {
            if (!wanted(values[p]))
                continue;
            const size_t first = p * part;
            for (size_t i = std::min(size, first + part); i-- > first;)
                visit(i);
        }
    }

private:
    bool m_made = false;
    CowVector<T> m_list;
    std::vector<Value> m_values;
};
