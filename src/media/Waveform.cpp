/*
 * Reads a file's sound as mono samples and reduces them to a short row of peaks. The probed
 * duration gives the expected sample count, which fixes the bucket size before reading starts.
 * Each buffer is then fed to the folder, and finishing it closes the last bucket and scales the
 * row. The folder carries its running peak and count between calls, so buckets need not line up
 * with buffers.
 */
#include "media/Waveform.h"

#include "platform/media/MediaProbe.h"
#include "platform/media/PcmReader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

float Waveform::peakAtFraction(double fraction) const
{
    if (peaks.empty())
        return 0;
    const double held = fraction > 0 ? std::min(fraction, 1.0) : 0.0;
    // With five peaks, 0.5 gives index 2 and 0.99 gives 3.96, cut to 3; the last peak is reached
    // only at 1.
    const auto index = size_t(double(peaks.size() - 1) * held);
    return peaks[std::min(index, peaks.size() - 1)];
}

PeakFolder::PeakFolder(qint64 expectedSamples, int bucketCount)
{
    const qint64 total = std::max<qint64>(1, expectedSamples);
    // Ten seconds at 22050 Hz are 220500 samples; over 4000 buckets that is 55 each after integer
    // division, which yields 4009 full buckets and one of 5 samples, so somewhat more than asked
    // for.
    m_perBucket = std::max<qint64>(1, total / std::max(1, bucketCount));
    m_peaks.reserve(size_t(std::max(1, bucketCount)));
}

void PeakFolder::add(const float* samples, qint64 count)
{
    for (qint64 i = 0; i < count; ++i) {
        // A not-a-number sample loses this comparison and leaves the running peak unchanged.
        m_running = std::max(m_running, std::fabs(samples[i]));
        if (++m_count >= m_perBucket) {
            m_peaks.push_back(m_running);
            m_running = 0;
            m_count = 0;
        }
    }
}

std::vector<float> PeakFolder::finish()
{
    if (m_count > 0) {
        m_peaks.push_back(m_running);
        m_running = 0;
        m_count = 0;
    }
    const auto loudest = std::max_element(m_peaks.begin(), m_peaks.end());
    // The end test covers a stream without samples, where there is no loudest element to read.
    if (loudest != m_peaks.end() && *loudest > 0.0001f) {
        const float m = *loudest;
        for (float& p : m_peaks)
            p = std::min(1.0f, p / m);
    }
    // The peaks are moved out, so a folder is good for one stream.
    return std::move(m_peaks);
}

std::optional<Waveform> Waveform::generate(const QString& path, int bucketCount)
{
    try {
        const MediaProbe probe = MediaProbe::probe(path);
        if (!probe.hasAudio() || !probe.duration.isNumeric())
            return std::nullopt;
        const double seconds = probe.duration.seconds();
        // The probe refuses times a 64-bit count of microseconds cannot hold,
        // so the expected count fits; the check keeps it so if that changes.
        const double expected = std::floor(seconds * sampleRate);
        // The largest qint64 rounds up to 2^63 as a double, which no longer fits, hence "or equal"
        // in the test.
        if (!std::isfinite(expected) || expected >= double(std::numeric_limits<qint64>::max()))
            return std::nullopt;

        PcmReaderSettings settings;
        settings.sampleRate = sampleRate;
        settings.channelCount = 1;
        PcmReader reader(path, settings);
        PeakFolder folder(qint64(expected), bucketCount);
        PcmBuffer buffer;
        while (reader.readNext(buffer)) {
            const qint64 count = qint64(buffer.frameCount) * reader.channelCount();
            // The smaller of the two counts keeps the folder from reading past the end of the
            // buffer's samples.
            folder.add(buffer.samples.data(), std::min(count, qint64(buffer.samples.size())));
        }
        // The loop ends on failure as well as at the end of the sound; without this test a partly
        // read file would pass for a complete waveform.
        if (reader.status() == PcmReader::Status::failed)
            return std::nullopt;
        std::vector<float> peaks = folder.finish();
        if (peaks.empty())
            return std::nullopt;
        return Waveform{std::move(peaks), QMTime::fromMediaTime(probe.duration)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
