/*
 * Folds a value's fields into a running 64-bit state that starts from a fixed constant. Each `add`
 * overload reduces its argument to 64-bit words for the mixing step, while optionals, vectors and
 * types with `hashInto` recurse into their parts. `hashOf` runs one value through a fresh
 * `Hasher`, and the macro at the end routes `std::hash` and `qHash` through it.
 */
#pragma once

// Feeds fields into one hash value, in order. Values hash by what they hold:
// doubles that compare equal (0 and -0) hash alike.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

class Hasher {
public:
    void add(quint64 bits)
    {
        // The multiplication wraps modulo 2^64 and carries changes only towards higher bits, so
        // the shift below brings them back down to the low bits that hash tables tend to use.
        m_state = (m_state ^ bits) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
        m_state ^= m_state >> 29;
    }
    void add(qint64 v) { add(quint64(v)); }
    // Sign-extended first, so an int of -1 hashes like a qint64 of -1.
    void add(int v) { add(quint64(qint64(v))); }
    void add(bool v) { add(quint64(v ? 1 : 0)); }
    void add(double d)
    {
        if (d == 0)
            d = 0.0; // -0 equals 0
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        add(bits);
    }
    void add(const QString& s) { add(quint64(qHash(s))); }
    void add(const QUuid& id) { add(quint64(qHash(id))); }
    void add(const QByteArray& bytes) { add(quint64(qHash(bytes))); }
    // The instant, as QDateTime compares: the same moment in two zones hashes alike.
    void add(const QDateTime& date) { add(qint64(date.toMSecsSinceEpoch())); }

    // The trailing return type drops this overload for types without a `hashInto` that accepts a
    // `Hasher`.
    template <class T>
    auto add(const T& value) -> decltype(value.hashInto(std::declval<Hasher&>()), void())
    {
        value.hashInto(*this);
    }

    template <class T>
    void add(const std::optional<T>& value)
    {
        // The flag goes in first, so an empty optional (0) feeds other words than one holding 0
        // (1, then 0).
        add(value.has_value());
        if (value)
            add(*value);
    }

    template <class T>
    void add(const std::vector<T>& values)
    {
        // The length marks where neighbouring vectors divide: {1}, {2, 3} feeds 1, 1, 2, 2, 3, but
        // {1, 2}, {3} feeds 2, 1, 2, 1, 3.
        add(quint64(values.size()));
        for (const T& v : values)
            add(v);
    }

    size_t value() const { return size_t(m_state); }

private:
    quint64 m_state = 0xcbf29ce484222325ULL;
};

template <class T>
size_t hashOf(const T& value)
{
    Hasher h;
    h.add(value);
    return h.value();
}

// std::hash and qHash for a type that has `void hashInto(Hasher&) const`.
#define QM_DECLARE_HASH(Type)                                                                                         \
    template <>                                                                                                       \
    struct std::hash<Type> {                                                                                          \
        size_t operator()(const Type& v) const noexcept { return hashOf(v); }                                         \
    };                                                                                                                \
    inline size_t qHash(const Type& v, size_t seed = 0) noexcept                                                      \
    {                                                                                                                 \
        return hashOf(v) ^ seed;                                                                                      \
    }
