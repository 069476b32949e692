#pragma once

// Measures the peak level of the stretch of a media file that a clip uses
// and gives the gain that brings that peak to a fixed target just below
// full scale. No state: every measurement decodes the stretch afresh.

#include "model/animation/QMTime.h"
#include "platform/media/MediaFileAsset.h"

#include <QFuture>
#include <QString>

#include <exception>
#include <memory>

namespace AudioNormalizer {

// About 1 dB below full scale.
inline constexpr float targetPeak = 0.891f;

// Why a clip could not be normalised. Failures of the file itself (refused,
// unreadable, damaged part-way) come as the media layer's `MediaError`.
class NormalizeError : public std::exception {
public:
    enum class Kind { noAudio, silent };

    explicit NormalizeError(Kind kind) : m_kind(kind) {}
    static NormalizeError noAudio() { return NormalizeError(Kind::noAudio); }
    static NormalizeError silent() { return NormalizeError(Kind::silent); }

    Kind kind() const { return m_kind; }
    QString description() const;
    const char* what() const noexcept override;

    bool operator==(const NormalizeError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

inline size_t qHash(const NormalizeError& error, size_t seed = 0) noexcept
{
    return ::qHash(int(error.kind()), seed);
}

// The gain `targetPeak / peak` for the first audio track of `asset` over
// [sourceStart, sourceStart + duration) in the file's own time, limited to
// the file. Decodes on the calling thread. Throws NormalizeError (no audio
// track, an empty stretch, a peak of 0.0001 or less) or MediaError (the file
// cannot be opened or decoded, or decoding fails part-way).
double measurePeakGain(const MediaFileAsset& asset, const QMTime& sourceStart, const QMTime& duration);

// `measurePeakGain` on the shared pool of task threads. The future holds
// the gain, or the exception thrown, which `result()` and a typed
// `onFailed` handler see as it was thrown.
QFuture<double> peakGain(std::shared_ptr<const MediaFileAsset> asset, const QMTime& sourceStart,
                         const QMTime& duration);

} // namespace AudioNormalizer
