/*
 * Checks the audio settings of a layer and the playback figures worked out from them. The settings
 * are stored and read back as given, even when out of range; limits apply only where gain, pitch
 * ratio or the effect snapshot is computed. Volume and pan are animated properties, and the gain
 * takes a time for that reason, while the other settings are plain values. Missing JSON keys fall
 * back to the defaults, but a key that is present with a bad value is an error.
 */
#include "model/layer/AudioProperties.h"

#include "model/DecodeFailure.h"
#include "support/Seconds.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(AudioPitchMode, NamesAndHelpTexts)
{
    // The order of the cases is part of the expectation, not just their presence.
    EXPECT_EQ(allCases<AudioPitchMode>(), (std::vector{AudioPitchMode::keepDuration, AudioPitchMode::linked}));
    EXPECT_EQ(rawValue(AudioPitchMode::keepDuration), QStringLiteral("keepDuration"));
    EXPECT_EQ(rawValue(AudioPitchMode::linked), QStringLiteral("linked"));
    EXPECT_EQ(displayName(AudioPitchMode::keepDuration), QStringLiteral("Pitch only"));
    EXPECT_EQ(displayName(AudioPitchMode::linked), QStringLiteral("Pitch + Speed"));
    EXPECT_EQ(helpText(AudioPitchMode::keepDuration),
              QStringLiteral("Shifts pitch and keeps the clip length (like a pitch plugin)."));
    EXPECT_EQ(helpText(AudioPitchMode::linked),
              QString::fromUtf8("Raises or lowers pitch with speed \u2014 same as speeding a tape up or down."));
    EXPECT_EQ(fromRawValue<AudioPitchMode>(QStringLiteral("linked")), AudioPitchMode::linked);
    // Reading takes the exact stored name: neither another letter case nor the display text is
    // accepted, so display texts can change without touching saved data.
    EXPECT_EQ(fromRawValue<AudioPitchMode>(QStringLiteral("Linked")), std::nullopt);
    EXPECT_EQ(fromRawValue<AudioPitchMode>(QStringLiteral("Pitch only")), std::nullopt);
}

TEST(AudioProperties, EmptyObjectReadsDefaultsAndDefaultsWriteAllKeys)
{
    const AudioProperties defaults;
    EXPECT_EQ(fromJson<AudioProperties>(QJsonObject()), defaults);
    EXPECT_EQ(defaults.volume, AnimatedProperty::fromDouble(100));
    EXPECT_EQ(defaults.pan, AnimatedProperty::fromDouble(0));

    // All twelve keys are written even when they hold defaults, so a saved object does not depend
    // on what the defaults are later.
    const QJsonObject expected{
        {QStringLiteral("v"), toJson(AnimatedProperty::fromDouble(100))},
        {QStringLiteral("p"), toJson(AnimatedProperty::fromDouble(0))},
        {QStringLiteral("m"), false},
        {QStringLiteral("ng"), 1},
        {QStringLiteral("em"), 0},
        {QStringLiteral("ed"), 180},
        {QStringLiteral("ef"), 35},
        {QStringLiteral("rm"), 0},
        {QStringLiteral("rd"), 50},
        {QStringLiteral("ps"), 0},
        {QStringLiteral("pc"), 0},
        {QStringLiteral("pm"), QStringLiteral("keepDuration")},
    };
    EXPECT_EQ(toJson(defaults).toObject(), expected);

    // Null counts as missing, and unknown keys are ignored.
    QJsonObject nulls{{QStringLiteral("extra"), QStringLiteral("x")}};
    // Replaces each known key with null, so a default that ignores null for just one field would
    // be caught.
    for (const QString& key : expected.keys())
        nulls.insert(key, QJsonValue::Null);
    EXPECT_EQ(fromJson<AudioProperties>(nulls), defaults);
}

TEST(AudioProperties, RoundTripKeepsUnclampedValues)
{
    // Every field gets a value different from its default, many of them out of range, so a field
    // that is dropped or clamped on the way makes the comparison fail.
    AudioProperties audio;
    audio.volume = AnimatedProperty(
        PropertyValue::fromDouble(100),
        {Keyframe(seconds(0), PropertyValue::fromDouble(-20)), Keyframe(seconds(1), PropertyValue::fromDouble(250))});
    audio.pan = AnimatedProperty::fromDouble(-140);
    audio.isMuted = true;
    audio.normalizeGain = -1.5;
    audio.echoMix = 150;
    audio.echoDelayMs = -3;
    audio.echoFeedback = 120;
    audio.reverbMix = 0.25;
    audio.reverbDecay = 500;
    audio.pitchSemitones = -7;
    audio.pitchCents = 33.3;
    audio.pitchMode = AudioPitchMode::linked;
    const AudioProperties read = fromJson<AudioProperties>(toJson(audio));
    EXPECT_EQ(read, audio);
    EXPECT_EQ(hashOf(read), hashOf(audio));
    EXPECT_NE(read, AudioProperties());
}

TEST(AudioProperties, ReadingFailures)
{
    // The last column is the path to the fault, outer key first. For a missing key it ends in the
    // key that was not found: "p" has keyframes but no "b". An unknown mode name has the right
    // type but a bad value and counts as corrupted data, while a number in its place is a type
    // mismatch. A fault in the root itself has an empty path.
    expectDecodeFailures<AudioProperties>({
        {QStringLiteral(R"({"pm": "KeepDuration"})"), DecodeError::Kind::DataCorrupted, {QStringLiteral("pm")}},
        {QStringLiteral(R"({"pm": "Pitch only"})"), DecodeError::Kind::DataCorrupted, {QStringLiteral("pm")}},
        {QStringLiteral(R"({"pm": 0})"), DecodeError::Kind::TypeMismatch, {QStringLiteral("pm")}},
        {QStringLiteral(R"({"m": "no"})"), DecodeError::Kind::TypeMismatch, {QStringLiteral("m")}},
        {QStringLiteral(R"({"ng": "1"})"), DecodeError::Kind::TypeMismatch, {QStringLiteral("ng")}},
        {QStringLiteral(R"({"ef": true})"), DecodeError::Kind::TypeMismatch, {QStringLiteral("ef")}},
        {QStringLiteral(R"({"v": 100})"), DecodeError::Kind::TypeMismatch, {QStringLiteral("v")}},
        {QStringLiteral(R"({"p": {"k": []}})"),
         DecodeError::Kind::KeyNotFound,
         {QStringLiteral("p"), QStringLiteral("b")}},
        {QStringLiteral(R"([])"), DecodeError::Kind::TypeMismatch, {}},
    });
}

TEST(AudioProperties, PitchRatioAndAudibleShift)
{
    // The ratio is 2 to the power of (semitones + cents / 100) / 12, so 12 semitones double the
    // pitch and 100 cents equal one semitone, 1.0595.
    struct Case {
        double semitones;
        double cents;
        double ratio;
        bool shifts;
    };
    const Case cases[] = {
        {12, 0, 2.0, true}, {-12, 0, 0.5, true}, {0, 100, 1.0594630943592953, true}, {7, 0, 1.4983070768766815, true},
        {0, 0, 1.0, false},
    };
    for (const Case& c : cases) {
        AudioProperties audio;
        audio.pitchSemitones = c.semitones;
        audio.pitchCents = c.cents;
        EXPECT_DOUBLE_EQ(audio.pitchRatio(), c.ratio) << c.semitones << " st " << c.cents << " ct";
        EXPECT_EQ(audio.hasPitchShift(), c.shifts) << c.semitones << " st " << c.cents << " ct";
    }

    // The thresholds are strict.
    struct Threshold {
        double semitones;
        double cents;
        bool shifts;
    };
    // Semitones must exceed 0.01 and cents 0.5, in either direction. The two fields are tested
    // separately: 0.01 semitones is a whole cent and does not count, while −0.6 cents does.
    const Threshold thresholds[] = {
        {0.01, 0, false}, {-0.01, 0, false}, {0.011, 0, true}, {0, 0.5, false}, {0, -0.6, true}, {0, 0.4, false},
    };
    for (const Threshold& c : thresholds) {
        AudioProperties audio;
        audio.pitchSemitones = c.semitones;
        audio.pitchCents = c.cents;
        EXPECT_EQ(audio.hasPitchShift(), c.shifts) << c.semitones << " st " << c.cents << " ct";
    }
}

TEST(AudioProperties, ProcessingTapOnlyForAudibleProcessing)
{
    struct Case {
        double echoMix;
        double reverbMix;
        double cents;
        bool needed;
    };
    // Any one of the three is enough. Mixes are compared with 0.5 without taking the absolute
    // value, so −50 counts as off.
    const Case cases[] = {
        {0, 0, 0, false},  {0.5, 0, 0, false}, {0.6, 0, 0, true}, {0, 0.5, 0, false},
        {0, 0.6, 0, true}, {0, 0, 0.4, false}, {0, 0, 0.6, true}, {-50, -50, 0, false},
    };
    for (const Case& c : cases) {
        AudioProperties audio;
        audio.echoMix = c.echoMix;
        audio.reverbMix = c.reverbMix;
        audio.pitchCents = c.cents;
        EXPECT_EQ(audio.needsProcessingTap(), c.needed) << c.echoMix << " " << c.reverbMix << " " << c.cents;
    }
    // An inaudible shift still changes the ratio.
    AudioProperties audio;
    audio.pitchCents = 0.4;
    // 0.4 cents is a ratio of about 1.00023, so comparing the ratio with 1 does not replace
    // hasPitchShift().
    EXPECT_NE(audio.pitchRatio(), 1.0);
}

TEST(AudioProperties, GainIsNeverNegative)
{
    struct Case {
        bool muted;
        PropertyValue volume;
        double normalizeGain;
        float gain;
    };
    // The gain is volume / 100 × normalizeGain: 150 and 2 give 3.0, with no upper limit. A volume
    // of −20 with a factor of −1 would multiply to +0.2, so clamping the product alone is not
    // enough to reach the 0 expected here. Muting wins over any volume, and true counts as the
    // number 1, which is 0.01.
    const Case cases[] = {
        {false, PropertyValue::fromDouble(100), 1, 1.0f},
        {true, PropertyValue::fromDouble(300), 1, 0.0f},
        {false, PropertyValue::fromDouble(-20), 1, 0.0f},
        {false, PropertyValue::fromDouble(80), -1, 0.0f},
        {false, PropertyValue::fromDouble(150), 2, 3.0f},
        {false, PropertyValue::fromDouble(-20), -1, 0.0f},
        {false, PropertyValue::fromInteger(50), 1, 0.5f},
        {false, PropertyValue::fromBool(true), 1, 0.01f},
        // Anything that is no number reads as full volume.
        {false, PropertyValue::fromText(QStringLiteral("loud")), 0.5, 0.5f},
    };
    for (const Case& c : cases) {
        AudioProperties audio;
        audio.isMuted = c.muted;
        audio.volume = AnimatedProperty(c.volume);
        audio.normalizeGain = c.normalizeGain;
        EXPECT_FLOAT_EQ(audio.gainAt(seconds(0)), c.gain);
    }

    // The volume is evaluated at the given time.
    AudioProperties ramp;
    // The ramp is halfway at 1 s, so the volume is 50 and the gain 0.5. After the last keyframe
    // its value holds.
    ramp.volume = AnimatedProperty(
        PropertyValue::fromDouble(100),
        {Keyframe(seconds(0), PropertyValue::fromDouble(0)), Keyframe(seconds(2), PropertyValue::fromDouble(100))});
    EXPECT_FLOAT_EQ(ramp.gainAt(seconds(1)), 0.5f);
    EXPECT_FLOAT_EQ(ramp.gainAt(seconds(5)), 1.0f);
}

TEST(AudioProperties, SnapshotClampsOnlyTheFeedback)
{
    // Default settings must produce exactly the bypass snapshot, so a changed default for any
    // effect has to be matched there.
    EXPECT_EQ(AudioProperties().effectSnapshot(), AudioEffectSnapshot::bypass);
    EXPECT_EQ(hashOf(AudioProperties().effectSnapshot()), hashOf(AudioEffectSnapshot::bypass));

    struct Case {
        double feedback;
        double expected;
    };
    // Feedback turns from per cent into a fraction and is held to 0…0.95. Feedback of 1 or more
    // would keep an echo from dying away.
    for (const Case& c : {Case{120, 0.95}, Case{-10, 0}, Case{50, 0.5}, Case{95, 0.95}}) {
        AudioProperties audio;
        audio.echoFeedback = c.feedback;
        EXPECT_DOUBLE_EQ(audio.effectSnapshot().echoFeedback, c.expected) << c.feedback;
    }

    AudioProperties audio;
    audio.echoMix = 150;
    audio.echoDelayMs = 180;
    audio.reverbMix = -20;
    audio.reverbDecay = 300;
    audio.pitchSemitones = 12;
    audio.pitchMode = AudioPitchMode::linked;
    const AudioEffectSnapshot snapshot = audio.effectSnapshot();
    // The fields are given by position. Mixes and decay are divided by 100 and not clamped, the
    // delay stays in milliseconds, 0.35 comes from the untouched default feedback of 35, and 12
    // semitones arrive as the ratio 2.0.
    EXPECT_EQ(snapshot, (AudioEffectSnapshot{1.5, 180, 0.35, -0.2, 3.0, 2.0, AudioPitchMode::linked}));
}

TEST(AudioProperties, AnimatedOnlyThroughVolumeOrPan)
{
    AudioProperties audio;
    audio.isMuted = true;
    audio.echoMix = 80;
    audio.pitchSemitones = 3;
    // Static settings do not count, however far they are from their defaults.
    EXPECT_FALSE(audio.isAnimated());

    AudioProperties volume;
    // A single keyframe is enough to count as animated, even though nothing moves yet.
    volume.volume.addKeyframe(seconds(1));
    EXPECT_TRUE(volume.isAnimated());

    AudioProperties pan;
    pan.pan.addKeyframe(seconds(1));
    EXPECT_TRUE(pan.isAnimated());
}

TEST(AudioProperties, EqualityCoversEveryField)
{
    const AudioProperties base;
    // One variant per field, each differing from the defaults in that field alone. A new field
    // needs another entry and a larger count here, or leaving it out of equality or the hash goes
    // unnoticed.
    std::vector<AudioProperties> variants(12, base);
    variants[0].volume = AnimatedProperty::fromDouble(99);
    variants[1].pan = AnimatedProperty::fromDouble(1);
    variants[2].isMuted = true;
    variants[3].normalizeGain = 2;
    variants[4].echoMix = 1;
    variants[5].echoDelayMs = 1;
    variants[6].echoFeedback = 1;
    variants[7].reverbMix = 1;
    variants[8].reverbDecay = 1;
    variants[9].pitchSemitones = 1;
    variants[10].pitchCents = 1;
    variants[11].pitchMode = AudioPitchMode::linked;
    for (const AudioProperties& v : variants) {
        EXPECT_NE(v, base);
        // Unequal values may share a hash in general; for these fixed inputs a difference shows
        // that the changed field takes part in it.
        EXPECT_NE(hashOf(v), hashOf(base));
    }
}

} // namespace
