#pragma once

// The loudness overview of a media file with sound: peaks spread evenly over
// its duration, the loudest scaled to 1, as the timeline draws them in clip
// bars; and how one is made from the file.

#include "model/animation/QMTime.h"

#include <QString>

#include <optional>
#include <vector>

struct Waveform {
    // One value per bucket of consecutive samples of the mono mix, in time
    // order: the bucket's largest absolute sample over the largest of all
    // buckets (so the loudest is exactly 1), or left undivided when that
    // largest is 0.0001 or less (silence stays silent, not amplified noise).
    std::vector<float> peaks;
    // The file's duration, as loaded when the waveform was made.
    QMTime duration;

    // The sample rate the audio is read at.
    static constexpr int sampleRate = 22050;

    // The peak `fraction` of the way through: 0 without peaks; fractions are
    // held to [0, 1] (not-a-number counts as 0) and the index truncated.
    float peakAtFraction(double fraction) const;

    // Reads the first audio track of the file as mono at `sampleRate` and
    // folds it into about `bucketCount` peaks; absent when the file has no
    // audio track, its duration cannot be loaded, or reading fails.
    static std::optional<Waveform> generate(const QString& path, int bucketCount);

    bool operator==(const Waveform&) const = default;
};

// Folds a stream of samples into peaks, one pass with a running maximum:
// the bucket size is set up front from the number of samples the duration
// leads one to expect, so a file delivering more or fewer gives more or
// fewer peaks rather than buckets of another size.
class PeakFolder {
public:
    // `expectedSamples` below 1 counts as 1; so does a bucket size below 1.
    PeakFolder(qint64 expectedSamples, int bucketCount);

    qint64 samplesPerBucket() const { return m_perBucket; }
    void add(const float* samples, qint64 count);
    // The peaks, the last partial bucket included, normalised.
    std::vector<float> finish();

private:
    qint64 m_perBucket = 1;
    std::vector<float> m_peaks;
    float m_running = 0;
    qint64 m_count = 0;
};
