#include "platform/image/ScratchMemory.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

namespace imaging {

namespace {

// Memory kept in reserve beyond this is given back.
constexpr qint64 maximumKeptBytes = qint64(512) << 20;
// Smaller requests are left to the allocator, which serves them well.
constexpr qint64 minimumKeptBytes = qint64(256) << 10;
// A cache line, and the widest vector the kernels use.
constexpr std::align_val_t alignment{64};

struct Block {
    void* data = nullptr;
    qint64 bytes = 0;
};

void* allocate(qint64 bytes)
{
    return ::operator new(size_t(bytes), alignment, std::nothrow);
}

void release(void* data)
{
    ::operator delete(data, alignment);
}

class Reserve {
public:
    // A kept block of at least `bytes` (and not wastefully more), the
    // smallest that fits; a null block when none does.
    Block take(qint64 bytes)
    {
        std::lock_guard lock(m_mutex);
        auto best = m_blocks.end();
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
            if (it->bytes >= bytes && it->bytes / 2 <= bytes && (best == m_blocks.end() || it->bytes < best->bytes))
                best = it;
        if (best == m_blocks.end())
            return {};
        const Block block = *best;
        m_blocks.erase(best);
        m_keptBytes -= block.bytes;
        return block;
    }

    void give(Block block)
    {
        std::vector<void*> released;
        {
            std::lock_guard lock(m_mutex);
            m_blocks.push_back(block);
            m_keptBytes += block.bytes;
            // Over the limit, the blocks kept longest go first.
            while (m_keptBytes > maximumKeptBytes && !m_blocks.empty()) {
                released.push_back(m_blocks.front().data);
                m_keptBytes -= m_blocks.front().bytes;
                m_blocks.erase(m_blocks.begin());
            }
        }
        for (void* data : released)
            release(data);
    }

private:
    std::mutex m_mutex;
    std::vector<Block> m_blocks;
    qint64 m_keptBytes = 0;
};

Reserve& reserve()
{
    // Never destroyed, so that kernels running at exit still find it.
    static Reserve* const instance = new Reserve;
    return *instance;
}

Block obtain(qint64 bytes)
{
    if (bytes <= 0)
        return {};
    if (bytes >= minimumKeptBytes)
        if (const Block kept = reserve().take(bytes); kept.data)
            return kept;
    void* data = allocate(bytes);
    return data ? Block{data, bytes} : Block{};
}

void giveBack(const Block& block)
{
    if (!block.data)
        return;
    if (block.bytes >= minimumKeptBytes)
        reserve().give(block);
    else
        release(block.data);
}

void giveBackBitmap(void* info)
{
    auto* block = static_cast<Block*>(info);
    giveBack(*block);
    delete block;
}

} // namespace

ScratchFloats::ScratchFloats(qint64 count)
{
    if (count <= 0 || count > std::numeric_limits<qint64>::max() / qint64(sizeof(float)))
        return;
    const Block block = obtain(count * qint64(sizeof(float)));
    m_data = block.data;
    m_bytes = block.bytes;
}

ScratchFloats::~ScratchFloats()
{
    giveBack({m_data, m_bytes});
}

QImage scratchBitmap(int width, int height, QImage::Format format)
{
    const int bits = QImage::toPixelFormat(format).bitsPerPixel();
    if (width <= 0 || height <= 0 || bits < 8 || bits % 8 != 0)
        return {};
    // Rows start on 32-bit boundaries, as the painting code expects.
    const qsizetype bytesPerLine = (qsizetype(width) * (bits / 8) + 3) / 4 * 4;
    if (qint64(height) > std::numeric_limits<qint64>::max() / bytesPerLine)
        return {};
    const Block block = obtain(qint64(bytesPerLine) * height);
    if (!block.data)
        return {};
    auto* info = new (std::nothrow) Block(block);
    if (!info) {
        giveBack(block);
        return {};
    }
    QImage bitmap(static_cast<uchar*>(block.data), width, height, bytesPerLine, format, giveBackBitmap, info);
    if (bitmap.isNull())
        giveBackBitmap(info);
    return bitmap;
}

} // namespace imaging
