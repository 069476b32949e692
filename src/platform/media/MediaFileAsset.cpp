#include "platform/media/MediaFileAsset.h"

MediaFileAsset::MediaFileAsset(QString path, MediaProbe::Accuracy accuracy)
    : m_path(std::move(path)), m_accuracy(accuracy)
{
}

MediaProbe MediaFileAsset::load() const
{
    {
        const std::lock_guard guard(m_lock);
        if (m_probe)
            return *m_probe;
    }
    // Probing reads the file; other askers are not held up by the lock
    // meanwhile. Two that miss together both probe, and the first result
    // stored is the one everyone sees from then on.
    auto probed = std::make_shared<const MediaProbe>(MediaProbe::probe(m_path, m_accuracy));
    const std::lock_guard guard(m_lock);
    if (!m_probe)
        m_probe = std::move(probed);
    return *m_probe;
}

bool MediaFileAsset::isLoaded() const
{
    const std::lock_guard guard(m_lock);
    return m_probe != nullptr;
}
