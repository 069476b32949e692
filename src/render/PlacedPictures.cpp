#include "render/PlacedPictures.h"

#include "platform/image/AffineTransform.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace PlacedPictures {

namespace {

// A picture and where it goes. Pixels are named by their storage and the
// place of the picture's first pixel in it (a view into a larger bitmap);
// storage that is written in place gets a new name first.
struct Placing {
    qint64 pixels = 0;
    const imaging::Pixel* first = nullptr;
    QRect extent;
    QRect clampRect;
    std::array<double, 6> placement{};
    QRect clip;
    bool operator==(const Placing&) const = default;
};

std::optional<Placing> placingOf(const imaging::Image& image, const QTransform& placement, const QRect& clip)
{
    // Only stored bitmaps cost a resampling; anything else is quick to place.
    if (image.kind() != imaging::Image::Kind::Bitmap || image.pixelsKey() == 0 || !placement.isAffine())
        return std::nullopt;
    const QRect extent = image.extent();
    return Placing{
        image.pixelsKey(),
        image.pixelsAt(extent.x(), extent.y()),
        extent,
        image.clampRect(),
        {placement.m11(), placement.m12(), placement.m21(), placement.m22(), placement.dx(), placement.dy()},
        clip};
}

class Remembered {
public:
    std::optional<imaging::Image> find(const Placing& placing)
    {
        const std::lock_guard lock(m_lock);
        const auto it =
            std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.placing == placing; });
        if (it == m_kept.end())
            return std::nullopt;
        std::rotate(m_kept.begin(), it, it + 1);
        return m_kept.front().result;
    }

    // Keeps the result when the same placing was seen before, else notes it.
    void offer(const Placing& placing, const imaging::Image& source, const imaging::Image& result)
    {
        const QRect size = result.extent();
        if (result.isEmpty() || qint64(size.width()) * size.height() > largestPixels)
            return;
        const std::lock_guard lock(m_lock);
        const auto seen = std::find(m_seen.begin(), m_seen.end(), placing);
        if (seen == m_seen.end()) {
            m_seen.insert(m_seen.begin(), placing);
            if (m_seen.size() > seenPlacings)
                m_seen.pop_back();
            return;
        }
        m_seen.erase(seen);
        // Holding the source keeps its pixels' name: whoever writes them
        // in place copies them first.
        m_kept.insert(m_kept.begin(), Kept{placing, source, result});
        const auto pixelsOf = [](const Kept& k) {
            return qint64(k.result.extent().width()) * k.result.extent().height();
        };
        qint64 total = 0;
        for (const Kept& k : m_kept)
            total += pixelsOf(k);
        while (m_kept.size() > keptPictures || (m_kept.size() > 1 && total > keptPixels)) {
            total -= pixelsOf(m_kept.back());
            m_kept.pop_back();
        }
    }

private:
    struct Kept {
        Placing placing;
        imaging::Image source;
        imaging::Image result;
    };
    static constexpr size_t keptPictures = 8;
    static constexpr size_t seenPlacings = 16;
    // About 32 MB of results at most, none above 16 MB.
    static constexpr qint64 largestPixels = qint64(2048) * 2048;
    static constexpr qint64 keptPixels = 2 * largestPixels;
    std::mutex m_lock;
    std::vector<Kept> m_kept;
    std::vector<Placing> m_seen;
};

Remembered& remembered()
{
    static Remembered instance;
    return instance;
}

} // namespace

imaging::Image placed(const imaging::Image& image, const QTransform& placement, const QRect& clip)
{
    const std::optional<Placing> placing = placingOf(image, placement, clip);
    if (!placing)
        return imaging::transformed(image, placement, clip);
    if (std::optional<imaging::Image> known = remembered().find(*placing))
        return *known;
    imaging::Image result = imaging::transformed(image, placement, clip);
    remembered().offer(*placing, image, result);
    return result;
}

} // namespace PlacedPictures
