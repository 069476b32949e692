/*
 * Stores waveforms by asset identifier and starts a background task for those not yet there. A
 * request is dropped for silent assets, clears what belongs to another file, and is answered by
 * the store if it can be. Otherwise the runner calls the generator on a worker and the result is
 * stored on the GUI thread, followed by a signal naming the asset.
 */
#include "media/WaveformService.h"

WaveformService& WaveformService::shared()
{
    // Never destroyed: workers may still hand results back at exit.
    static WaveformService* const service = new WaveformService(MediaAccessManager::shared(), mediapictures::pool());
    return *service;
}

WaveformService::WaveformService(MediaAccessManager& access, QThreadPool& pool, Generator generator, QObject* parent)
    : QObject(parent), m_generator(std::move(generator)), m_requests(this, access, pool)
{
}

std::optional<Waveform> WaveformService::waveform(const MediaAsset& asset) const
{
    const auto it = m_waveforms.constFind(asset.id);
    return it != m_waveforms.cend() ? std::optional<Waveform>(*it) : std::nullopt;
}

void WaveformService::requestWaveform(const MediaAsset& asset)
{
    // A video needs the track flag to pass; an asset of the audio kind passes even without it.
    if (!asset.hasAudioTrack && asset.kind != MediaKind::audio)
        return;
    if (m_requests.isOfAnotherFile(asset.id, asset))
        remove(asset.id);
    if (m_waveforms.contains(asset.id))
        return;
    // The worker gets its own copy of the generator and no pointer to the service, so it can
    // finish after the service has gone.
    m_requests.request(
        asset.id, asset, [generator = m_generator](const QString& path) { return generator(path, bucketCount); },
        [this](const QUuid& id, std::optional<Waveform> made) {
            if (!made) {
                m_requests.forget(id);
                return;
            }
            m_waveforms.insert(id, std::move(*made));
            Q_EMIT waveformsChanged(id);
        });
}

void WaveformService::remove(const QUuid& id)
{
    m_waveforms.remove(id);
    Q_EMIT waveformsChanged(id);
    m_requests.forget(id);
}

void WaveformService::clear()
{
    m_waveforms.clear();
    // Listeners that compare the identifier with their own asset must treat the null one as
    // meaning them too.
    Q_EMIT waveformsChanged(QUuid());
}
