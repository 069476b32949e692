#pragma once

// Everything a layer says about its sound: animatable volume and pan, mute,
// the normalisation gain and the echo, reverb and pitch settings, plus the
// derived values the audio road of the renderer works with.

#include "model/animation/AnimatedProperty.h"
#include "model/animation/EnumTraits.h"

#include <QJsonValue>
#include <QString>

enum class AudioPitchMode { keepDuration, linked };

template <>
struct EnumTraits<AudioPitchMode> {
    static constexpr EnumCase<AudioPitchMode> cases[] = {
        {AudioPitchMode::keepDuration, "keepDuration", "Pitch only"},
        {AudioPitchMode::linked, "linked", "Pitch + Speed"},
    };
};

// The explanation shown beside the mode in the pitch controls.
QString helpText(AudioPitchMode mode);

template <>
AudioPitchMode fromJson<AudioPitchMode>(const json::Value& json);

// The plain numbers an audio effect processor runs with: fractions rather
// than percent, and a frequency ratio rather than semitones. A copy, so an
// edit reaches a running processor only through a new snapshot.
struct AudioEffectSnapshot {
    double echoMix = 0;
    double echoDelayMs = 180;
    double echoFeedback = 0.35;
    double reverbMix = 0;
    double reverbDecay = 0.5;
    double pitchRatio = 1;
    AudioPitchMode pitchMode = AudioPitchMode::keepDuration;

    // The neutral snapshot a processor starts from when it is given none.
    static const AudioEffectSnapshot bypass;

    bool operator==(const AudioEffectSnapshot&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(echoMix);
        h.add(echoDelayMs);
        h.add(echoFeedback);
        h.add(reverbMix);
        h.add(reverbDecay);
        h.add(pitchRatio);
        h.add(int(pitchMode));
    }
};

inline constexpr AudioEffectSnapshot AudioEffectSnapshot::bypass{
    0, 180, 0.35, 0, 0.5, 1.0, AudioPitchMode::keepDuration};

// Percentages are stored as given (100 = unchanged) and divided by 100 only
// in the derived values, which also apply the only limits.
struct AudioProperties {
    AnimatedProperty volume = AnimatedProperty::fromDouble(100); // percent of the clip's own level
    AnimatedProperty pan = AnimatedProperty::fromDouble(0);      // -100 left … 100 right
    bool isMuted = false;
    double normalizeGain = 1; // linear factor found by peak normalisation
    double echoMix = 0;       // percent
    double echoDelayMs = 180;
    double echoFeedback = 35; // percent
    double reverbMix = 0;     // percent
    double reverbDecay = 50;  // percent
    double pitchSemitones = 0;
    double pitchCents = 0;
    AudioPitchMode pitchMode = AudioPitchMode::keepDuration;

    // The frequency ratio of semitones plus cents, even when it is inaudible.
    double pitchRatio() const;
    // Whether the pitch settings shift audibly.
    bool hasPitchShift() const;
    // Linear level at `t` (the time base of the volume keyframes), never below 0.
    float gainAt(const QMTime& t) const;
    // Whether echo, reverb or pitch processing is needed at all.
    bool needsProcessingTap() const;
    // Whether volume or pan has a keyframe; nothing else is animatable.
    bool isAnimated() const { return volume.isAnimated() || pan.isAnimated(); }
    AudioEffectSnapshot effectSnapshot() const;

    bool operator==(const AudioProperties&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(AudioEffectSnapshot)
QM_DECLARE_HASH(AudioProperties)

// All twelve keys are written; every key is optional when read.
QJsonValue toJson(const AudioProperties& audio);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const AudioProperties& audio);
template <>
AudioProperties fromJson<AudioProperties>(const json::Value& json);
