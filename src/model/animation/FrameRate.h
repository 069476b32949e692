#pragma once

// A rational frame rate (never reduced: 30/1 and 60/2 differ), and
// non-drop-frame timecode for one rate.

#include "model/animation/QMTime.h"

#include <vector>

struct FrameRate {
    qint32 numerator = 30;
    qint32 denominator = 1;

    constexpr FrameRate() = default;
    // Throws std::invalid_argument("frame rate must be positive") unless both are > 0.
    FrameRate(qint32 numerator, qint32 denominator);

    // The standard rate within 0.005 of `fps`, else fps × 1000 over 1000
    // (a numerator that would be below 1 or beyond 32 bits is clamped there).
    static FrameRate fromFPS(double fps);

    static const FrameRate fps23_976;
    static const FrameRate fps24;
    static const FrameRate fps25;
    static const FrameRate fps29_97;
    static const FrameRate fps30;
    static const FrameRate fps50;
    static const FrameRate fps59_94;
    static const FrameRate fps60;
    static const std::vector<FrameRate>& standardRates();

    double fps() const { return double(numerator) / double(denominator); }
    QMTime frameDuration() const { return QMTime(denominator, numerator); }
    MediaTime mediaFrameDuration() const { return MediaTime::make(denominator, numerator); }
    qint32 preferredTimescale() const { return numerator; }
    // fps rounded, never below 1: the frames of one timecode second.
    qint64 nominalFPS() const;

    // The frame that holds `t` (a millionth of a frame early counts as the next).
    qint64 frameIndexAt(const QMTime& t) const;
    // The start of frame `frame`, at timescale `numerator`.
    QMTime timeForFrame(qint64 frame) const;
    // `t` moved back to the start of its frame.
    QMTime snapped(const QMTime& t) const { return timeForFrame(frameIndexAt(t)); }
    // The number of frames in `duration`, rounded.
    qint64 frameCountFor(const QMTime& duration) const;

    // "30 fps", "29.970 fps"
    QString displayName() const;

    bool operator==(const FrameRate&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(int(numerator));
        h.add(int(denominator));
    }

private:
    struct Unchecked {};
    constexpr FrameRate(qint32 n, qint32 d, Unchecked) : numerator(n), denominator(d) {}
};

inline constexpr FrameRate FrameRate::fps23_976{24000, 1001, Unchecked{}};
inline constexpr FrameRate FrameRate::fps24{24, 1, Unchecked{}};
inline constexpr FrameRate FrameRate::fps25{25, 1, Unchecked{}};
inline constexpr FrameRate FrameRate::fps29_97{30000, 1001, Unchecked{}};
inline constexpr FrameRate FrameRate::fps30{30, 1, Unchecked{}};
inline constexpr FrameRate FrameRate::fps50{50, 1, Unchecked{}};
inline constexpr FrameRate FrameRate::fps59_94{60000, 1001, Unchecked{}};
inline constexpr FrameRate FrameRate::fps60{60, 1, Unchecked{}};

QM_DECLARE_HASH(FrameRate)

QJsonValue toJson(const FrameRate& rate);
// A numerator or denominator of 0 or less is corrupt data.
template <>
FrameRate fromJson<FrameRate>(const json::Value& json);

struct Timecode {
    FrameRate frameRate;

    explicit Timecode(FrameRate frameRate) : frameRate(frameRate) {}

    // "HH:MM:SS:FF"; negative times show as zero.
    QString stringFor(const QMTime& t) const;
    // As stringFor without a leading "00:" hour field.
    QString shortStringFor(const QMTime& t) const;
    // Two to four colon-separated integers (seconds and frames at least);
    // no time when malformed, when frames reach the nominal rate, or when the
    // total does not fit 64 bits.
    std::optional<QMTime> timeFrom(const QString& text) const;
};
