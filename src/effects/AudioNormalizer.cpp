/*
 * Measures the loudest sample in a stretch of a file's first audio track and turns it into the
 * gain that brings that sample to the target peak. The stretch is first cut to the file's length,
 * then decoded and scanned buffer by buffer. Missing audio and silence have their own error type,
 * while reading failures travel as media errors. The asynchronous entry runs the same measurement
 * on the global thread pool and delivers its value or exception through the future.
 */
#include "effects/AudioNormalizer.h"

#include "platform/media/PcmReader.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <optional>

namespace AudioNormalizer {

namespace {

// Peaks at or below this are treated as silence rather than boosted.
constexpr float silenceThreshold = 0.0001f;

// How long the file is: its stated length, else its first audio track's;
// none when the file does not say.
std::optional<QMTime> durationOf(const MediaProbe& probe)
{
    if (probe.duration.isNumeric())
        return QMTime::fromMediaTime(probe.duration);
    // front() needs at least one track, so hasAudio() is checked before this is called.
    if (probe.audioTracks.front().duration.isNumeric())
        return QMTime::fromMediaTime(probe.audioTracks.front().duration);
    return std::nullopt;
}

float peakOf(const std::vector<float>& samples)
{
    float peak = 0;
    // std::max keeps its first argument when a comparison fails, so a NaN sample leaves the peak
    // unchanged.
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

} // namespace

QString NormalizeError::description() const
{
    // The untranslated text from what() is the lookup key, so the context here must match the one
    // in its QT_TRANSLATE_NOOP marks.
    return QCoreApplication::translate("NormalizeError", what());
}

const char* NormalizeError::what() const noexcept
{
    switch (m_kind) {
    case Kind::noAudio:
        return QT_TRANSLATE_NOOP("NormalizeError", "This layer has no audio to normalize.");
    case Kind::silent:
        return QT_TRANSLATE_NOOP("NormalizeError", "The audio is silent \u2014 nothing to normalize.");
    }
    return "";
}

double measurePeakGain(const MediaFileAsset& asset, const QMTime& sourceStart, const QMTime& duration)
{
    const MediaProbe probe = asset.load();
    if (!probe.hasAudio())
        throw NormalizeError::noAudio();

    QMTime start = std::max(sourceStart, QMTime::zero);
    QMTime length = duration;
    if (const std::optional<QMTime> fileDuration = durationOf(probe)) {
        // In a 10 s file, a start of 8 s with a duration of 5 s leaves 2 s to scan; a start of 12
        // s is pulled back to 10 s, leaves nothing and ends as noAudio.
        start = QMTime::clamp(sourceStart, QMTime::zero, *fileDuration);
        length = std::min(duration, *fileDuration - start);
    }
    if (!length.isPositive())
        throw NormalizeError::noAudio();

    PcmReaderSettings settings;
    settings.audioTrack = 0;
    settings.timeRange = MediaTimeRange{start.mediaTime(), length.mediaTime()};
    // Optional so that the reader can be built inside the try block and still be used after it.
    std::optional<PcmReader> reader;
    try {
        reader.emplace(asset.path(), settings);
    } catch (const MediaError& error) {
        if (error.kind() == MediaError::Kind::noSuchTrack)
            throw NormalizeError::noAudio();
        throw;
    }

    float peak = 0;
    PcmBuffer buffer;
    while (reader->readNext(buffer))
        peak = std::max(peak, peakOf(buffer.samples));
    // A scan that stopped part-way says nothing about the rest of the clip.
    if (reader->status() == PcmReader::Status::failed) {
        if (reader->error())
            throw *reader->error();
        throw MediaError(MediaError::Kind::unreadable, asset.path());
    }

    // This also keeps the division below away from zero. A peak of 0.5 gives a gain of twice
    // targetPeak.
    if (!(peak > silenceThreshold))
        throw NormalizeError::silent();
    return double(targetPeak / peak);
}

QFuture<double> peakGain(std::shared_ptr<const MediaFileAsset> asset, const QMTime& sourceStart,
                         const QMTime& duration)
{
    // The task can outlive this call, so it holds its own share of the asset and copies of both
    // times.
    return QtConcurrent::run(QThreadPool::globalInstance(),
                             [asset = std::move(asset), sourceStart, duration](QPromise<double>& promise) {
                                 try {
                                     promise.addResult(measurePeakGain(*asset, sourceStart, duration));
                                 } catch (...) {
                                     promise.setException(std::current_exception());
                                 }
                             });
}

} // namespace AudioNormalizer
