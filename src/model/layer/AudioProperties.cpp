/*
 * Turns a layer's stored sound settings into the values used for playback, and reads, writes and
 * hashes those settings. Stored percentages, semitones and cents stay unlimited; the derived gain
 * and effect snapshot convert them to factors and apply the limits. Reading starts from the
 * default settings and replaces just the fields whose keys are present.
 */
#include "model/layer/AudioProperties.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

QString helpText(AudioPitchMode mode)
{
    switch (mode) {
    case AudioPitchMode::keepDuration:
        return QStringLiteral("Shifts pitch and keeps the clip length (like a pitch plugin).");
    case AudioPitchMode::linked:
        return QStringLiteral("Raises or lowers pitch with speed — same as speeding a tape up or down.");
    }
    // Reached only by a value outside the enumerators; leaving out a default case lets compilers
    // warn when a new mode is not handled.
    return QString();
}

template <>
AudioPitchMode fromJson<AudioPitchMode>(const json::Value& json)
{
    return enumFromJson<AudioPitchMode>(json);
}

double AudioProperties::pitchRatio() const
{
    // 100 cents make a semitone and 12 semitones double the frequency: 12 gives 2, -12 gives 0.5,
    // and 0 gives 1.
    return std::pow(2.0, (pitchSemitones + pitchCents / 100) / 12);
}

bool AudioProperties::hasPitchShift() const
{
    // The first threshold is in semitones, so 0.01 equals one cent; the second is in cents.
    // Magnitudes are compared so that downward shifts count too.
    return std::abs(pitchSemitones) > 0.01 || std::abs(pitchCents) > 0.5;
}

float AudioProperties::gainAt(const QMTime& t) const
{
    if (isMuted)
        return 0;
    const double v = volume.doubleValueAt(t, 100);
    // Each factor is limited before multiplying, otherwise two negative values would give a
    // positive gain. There is no upper limit: volume 150 with a normalising gain of 0.8 gives 1.2.
    // With 0.0 as the first argument, std::max also turns NaN into 0.
    return float(std::max(0.0, v / 100) * std::max(0.0, normalizeGain));
}

bool AudioProperties::needsProcessingTap() const
{
    // The mixes are percentages, so 0.5 means half a percent, not half the signal. Volume, pan and
    // the pitch mode alone do not call for processing.
    return echoMix > 0.5 || reverbMix > 0.5 || hasPitchShift();
}

// The values are matched by position and must follow the field order of AudioEffectSnapshot;
// swapped doubles would still compile. A stored feedback of 35 becomes 0.35, and 120 becomes 0.95.
AudioEffectSnapshot AudioProperties::effectSnapshot() const
{
    // Only the feedback is limited: above 0.95 the echo would build up without end.
    return AudioEffectSnapshot{
        echoMix / 100,   echoDelayMs,       std::min(0.95, std::max(0.0, echoFeedback / 100)),
        reverbMix / 100, reverbDecay / 100, pitchRatio(),
        pitchMode,
    };
}

void AudioProperties::hashInto(Hasher& h) const
{
    // Covers the same fields as the defaulted comparison; a new field belongs here and in all
    // three JSON functions too.
    h.add(volume);
    h.add(pan);
    h.add(isMuted);
    h.add(normalizeGain);
    h.add(echoMix);
    h.add(echoDelayMs);
    h.add(echoFeedback);
    h.add(reverbMix);
    h.add(reverbDecay);
    h.add(pitchSemitones);
    h.add(pitchCents);
    h.add(int(pitchMode));
}

QJsonValue toJson(const AudioProperties& audio)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("v"), toJson(audio.volume));
    obj.insert(QStringLiteral("p"), toJson(audio.pan));
    obj.insert(QStringLiteral("m"), audio.isMuted);
    obj.insert(QStringLiteral("ng"), audio.normalizeGain);
    obj.insert(QStringLiteral("em"), audio.echoMix);
    obj.insert(QStringLiteral("ed"), audio.echoDelayMs);
    obj.insert(QStringLiteral("ef"), audio.echoFeedback);
    obj.insert(QStringLiteral("rm"), audio.reverbMix);
    obj.insert(QStringLiteral("rd"), audio.reverbDecay);
    obj.insert(QStringLiteral("ps"), audio.pitchSemitones);
    obj.insert(QStringLiteral("pc"), audio.pitchCents);
    obj.insert(QStringLiteral("pm"), toJson(audio.pitchMode));
    return obj;
}

void writeJson(JsonStream& stream, const AudioProperties& audio)
{
    // Members go out in sorted key order, as QJsonObject orders them, so a new key must be slotted
    // in alphabetically to keep the text identical to toJson().
    ObjectWriter(stream)
        .member("ed", audio.echoDelayMs)
        .member("ef", audio.echoFeedback)
        .member("em", audio.echoMix)
        .member("m", audio.isMuted)
        .member("ng", audio.normalizeGain)
        .member("p", audio.pan)
        .member("pc", audio.pitchCents)
        .member("pm", audio.pitchMode)
        .member("ps", audio.pitchSemitones)
        .member("rd", audio.reverbDecay)
        .member("rm", audio.reverbMix)
        .member("v", audio.volume);
}

namespace {

// Leaves `field` untouched when no value is decoded, so whatever it held before the call serves as
// the default.
template <class T, class F>
void readOptional(const json::Object& obj, const char* key, T& field, F&& decode)
{
    if (auto value = json::optional(obj, QLatin1String(key), std::forward<F>(decode)))
        field = std::move(*value);
}

} // namespace

template <>
AudioProperties fromJson<AudioProperties>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    // The member initialisers supply the defaults: an empty object yields volume 100, pan 0 and no
    // effects. Decoded numbers are not range-checked here.
    AudioProperties audio;
    readOptional(obj, "v", audio.volume, fromJson<AnimatedProperty>);
    readOptional(obj, "p", audio.pan, fromJson<AnimatedProperty>);
    readOptional(obj, "m", audio.isMuted, json::boolean);
    readOptional(obj, "ng", audio.normalizeGain, json::number);
    readOptional(obj, "em", audio.echoMix, json::number);
    readOptional(obj, "ed", audio.echoDelayMs, json::number);
    readOptional(obj, "ef", audio.echoFeedback, json::number);
    readOptional(obj, "rm", audio.reverbMix, json::number);
    readOptional(obj, "rd", audio.reverbDecay, json::number);
    readOptional(obj, "ps", audio.pitchSemitones, json::number);
    readOptional(obj, "pc", audio.pitchCents, json::number);
    readOptional(obj, "pm", audio.pitchMode, fromJson<AudioPitchMode>);
    return audio;
}
