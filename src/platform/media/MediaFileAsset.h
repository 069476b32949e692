#pragma once

// One media file as the program's readers see it: the path it was made for
// and, once asked, the file's probed facts, kept for later askers. Making
// one reads nothing; no file stays open between calls. Thread-safe.

#include "platform/media/MediaProbe.h"

#include <QString>

#include <memory>
#include <mutex>

class MediaFileAsset {
public:
    explicit MediaFileAsset(QString path, MediaProbe::Accuracy accuracy = MediaProbe::Accuracy::precise);
    MediaFileAsset(const MediaFileAsset&) = delete;
    MediaFileAsset& operator=(const MediaFileAsset&) = delete;

    const QString& path() const { return m_path; }
    MediaProbe::Accuracy accuracy() const { return m_accuracy; }

    // The file's facts, probed on the first successful call and then kept.
    // Throws MediaError when the file cannot be probed; a failure is not
    // kept, so a later call tries again.
    MediaProbe load() const;
    // Whether the facts are known already (no file access).
    bool isLoaded() const;

private:
    QString m_path;
    MediaProbe::Accuracy m_accuracy;
    mutable std::mutex m_lock;
    mutable std::shared_ptr<const MediaProbe> m_probe;
};
