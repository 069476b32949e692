#pragma once

// The waveform of every media asset with sound that some view asks for (the
// timeline's clip bars), made in the background and published on the GUI
// thread. One instance serves the whole application, keyed by asset
// identifier; a request for an asset that names another file than when its
// waveform was asked for makes it anew. Nothing is written to disk, and a
// failed generation is neither stored nor reported, so the next request
// tries again. Every member is used on the GUI thread.

#include "media/MediaPictureWork.h"
#include "media/Waveform.h"
#include "model/project/MediaAsset.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class WaveformService : public QObject {
    Q_OBJECT

public:
    // The number of buckets aimed at.
    static constexpr int bucketCount = 4000;

    // Makes the waveform of a file; absent when it cannot. Called on a
    // worker thread.
    using Generator = std::function<std::optional<Waveform>(const QString& path, int bucketCount)>;

    // The application's one instance, made on first use.
    static WaveformService& shared();

    // A service of its own, for tests and tools; the application uses `shared`.
    WaveformService(MediaAccessManager& access, QThreadPool& pool, Generator generator = Waveform::generate,
                    QObject* parent = nullptr);

    // The waveforms made so far; no limit on their number.
    const QHash<QUuid, Waveform>& waveforms() const { return m_waveforms; }
    // The stored waveform of the asset; never starts work.
    std::optional<Waveform> waveform(const MediaAsset& asset) const;

    // Starts making the asset's waveform unless it has no sound (neither an
    // audio track nor the audio kind), is stored or in flight for the file
    // the asset names, or its file cannot be reached; returns at once. One
    // of another file is removed first.
    void requestWaveform(const MediaAsset& asset);
    // Forgets the asset's waveform (announced even when there was none) and
    // its in-flight mark; a task still running for it is left to finish but
    // its waveform is dropped, so that of a relinked or replaced file is
    // never overwritten by the old one.
    void remove(const QUuid& id);
    // Forgets every waveform; tasks in flight still store theirs.
    void clear();

Q_SIGNALS:
    // The waveform of the asset was stored or forgotten; a null identifier
    // when every waveform was forgotten at once.
    void waveformsChanged(const QUuid& assetID);

private:
    Generator m_generator;
    QHash<QUuid, Waveform> m_waveforms;
    mediapictures::RequestRunner<QUuid, std::optional<Waveform>> m_requests;
};
