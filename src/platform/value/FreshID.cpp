#include "platform/value/FreshID.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace {

// xoshiro256**: 256 bits of state, a period of 2^256 - 1, a few
// instructions a number.
class FastRandom {
public:
    FastRandom()
    {
        // All-zero state is the one state it never leaves; the system's
        // generator gives it with no real chance, but it is ruled out.
        do
            QRandomGenerator::system()->fillRange(m_state.data(), m_state.size());
        while ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0);
    }

    quint64 next()
    {
        const quint64 result = rotate(m_state[1] * 5, 7) * 9;
        const quint64 t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotate(m_state[3], 45);
        return result;
    }

private:
    static quint64 rotate(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }

    std::array<quint64, 4> m_state{};
};

} // namespace

QUuid freshID()
{
    thread_local FastRandom random;
    const quint64 high = random.next();
    const quint64 low = random.next();
    // The version (4) in the top bits of the third field, the variant (10)
    // in the top bits of the eighth byte, as createUuid sets them.
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0fff) | 0x4000),
                 uchar(((low >> 56) & 0x3f) | 0x80), uchar(low >> 48), uchar(low >> 40), uchar(low >> 32),
                 uchar(low >> 24), uchar(low >> 16), uchar(low >> 8), uchar(low));
}
