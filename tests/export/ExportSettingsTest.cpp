/*
 * Checks the rules that turn one export settings value into a container, pixel dimensions, encoder
 * parameters, a size estimate and a verdict on whether it can be used. Most tests are tables: each
 * row is laid over the same H.264-style baseline built by settingsOf, and the derived values are
 * compared with the row's expected ones. The derived values depend on each other's inputs, so
 * channels and codec are varied together: audio-only output overrides what the codec would choose,
 * and ProRes disregards the video bitrate. Settings are plain values with no shared state, so the
 * tests can run in any order.
 */
#include "export/ExportSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Fields not assigned here, such as the bitrates, sample rate and shutter angle, keep the defaults
// of ExportSettings. The validation table depends on that: its "valid" row passes only while those
// defaults are acceptable, and the other rows can then blame a refusal on the one thing they
// changed.
ExportSettings settingsOf(ExportCodec codec, ExportMediaChannels channels, QMSize size = {1920, 1080},
                          double seconds = 10)
{
    ExportSettings settings;
    settings.codec = codec;
    settings.channels = channels;
    settings.size = size;
    settings.frameRate = FrameRate::fps30;
    settings.range = QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds));
    return settings;
}

} // namespace

TEST(ExportSettingsTest, ContainerFollowsChannelsAndCodec)
{
    using C = ExportCodec;
    using M = ExportMediaChannels;
    // Channels are decided before codec. With video present, H.264 goes into MP4 and the two
    // alpha-capable codecs go into MOV; with audio only, the codec stops mattering, so even ProRes
    // 4444 yields an .m4a file. The muxer name and the file extension differ in that case, because
    // "ipod" is FFmpeg's name for its M4A muxer.
    const struct {
        C codec;
        M channels;
        const char* muxer;
        const char* extension;
        const char* mime;
    } cases[] = {
        {C::h264, M::videoAndAudio, "mp4", "mp4", "video/mp4"},
        {C::h264, M::videoOnly, "mp4", "mp4", "video/mp4"},
        {C::proRes4444, M::videoAndAudio, "mov", "mov", "video/quicktime"},
        {C::hevcWithAlpha, M::videoOnly, "mov", "mov", "video/quicktime"},
        {C::h264, M::audioOnly, "ipod", "m4a", "audio/mp4"},
        {C::proRes4444, M::audioOnly, "ipod", "m4a", "audio/mp4"},
        {C::hevcWithAlpha, M::audioOnly, "ipod", "m4a", "audio/mp4"},
    };
    for (const auto& c : cases) {
        const ExportSettings settings = settingsOf(c.codec, c.channels);
        // The expectations below print just the compared strings, so the trace is what tells which
        // codec and channel pair failed.
        SCOPED_TRACE((rawValue(c.codec) + QLatin1Char('/') + rawValue(c.channels)).toStdString());
        EXPECT_EQ(settings.fileType(), QLatin1String(c.muxer));
        EXPECT_EQ(settings.fileExtension(), QLatin1String(c.extension));
        EXPECT_EQ(settings.contentType(), QLatin1String(c.mime));
    }
}

TEST(ExportSettingsTest, PixelSidesAreEvenAndAtLeastTwo)
{
    // The expected values match halving the side, rounding with halves going up, and doubling
    // again. For 1081 that is 540.5, then 541, then 1082; for 1080.5 it is 540.25, then 540, then
    // 1080. Results below two become 2, and 1e300 ends at the largest even int instead of
    // overflowing the conversion.
    const struct {
        double requested;
        int written;
    } cases[] = {{1919, 1920},   {1921, 1922},   {1081, 1082},
                 {1080.4, 1080}, {1080.5, 1080}, {1, 2},
                 {0, 2},         {-40, 2},       {1e300, std::numeric_limits<int>::max() - 1}};
    for (const auto& c : cases) {
        // The tested value is tried once as width and once as height, with a harmless 100 on the
        // other axis, so both sides are held to the same rule.
        ExportSettings settings = settingsOf(ExportCodec::h264, ExportMediaChannels::videoOnly, {c.requested, 100});
        EXPECT_EQ(settings.pixelWidth(), c.written) << c.requested;
        settings.size = {100, c.requested};
        EXPECT_EQ(settings.pixelHeight(), c.written) << c.requested;
    }
}

TEST(ExportSettingsTest, SizeEstimateCountsOnlyTheMediaWritten)
{
    using C = ExportCodec;
    using M = ExportMediaChannels;
    // Bytes are bits per second times seconds, divided by 8. H.264 at 16 Mbps for 10 seconds gives
    // 20,000,000 bytes, and 192 kbps of audio adds 240,000. ProRes does not use the 60 Mbps, which
    // would give 75,000,000 bytes: its row leaves 412,128,000 bytes after 400,000 for audio, which
    // equals 5.3 bits per pixel at 1920 by 1080 and 30 frames per second.
    const struct {
        C codec;
        M channels;
        double videoMbps;
        double audioKbps;
        double seconds;
        qint64 bytes;
    } cases[] = {
        {C::proRes4444, M::videoAndAudio, 60, 320, 10, 412'528'000},
        {C::h264, M::videoAndAudio, 16, 192, 10, 20'240'000},
        {C::h264, M::videoOnly, 16, 192, 10, 20'000'000},
        {C::hevcWithAlpha, M::videoOnly, 16, 192, 10, 20'000'000},
        {C::h264, M::audioOnly, 16, 320, 10, 400'000},
        // Audio alone even when the codec is ProRes.
        {C::proRes4444, M::audioOnly, 60, 320, 10, 400'000},
        {C::h264, M::videoAndAudio, 16, 192, 0, 0},
    };
    for (const auto& c : cases) {
        // The size has to be fixed here because the ProRes estimate follows from the picture
        // dimensions; the other codecs' expected values follow from bitrate and duration.
        ExportSettings settings = settingsOf(c.codec, c.channels, {1920, 1080}, c.seconds);
        settings.videoBitrateMbps = c.videoMbps;
        settings.audioBitrateKbps = c.audioKbps;
        EXPECT_EQ(settings.estimatedByteCount(), c.bytes) << rawValue(c.codec).toStdString();
    }
}

TEST(ExportSettingsTest, KeyFrameIntervalIsTwoSecondsOfRoundedFrames)
{
    // Fractional rates are rounded to whole frames before doubling, so 29.97 gives 30 and then an
    // interval of 60, the same as a true 30. Doubling first would give 59.94 and leave a fraction
    // to deal with.
    const struct {
        FrameRate rate;
        qint64 rounded;
        qint64 interval;
    } cases[] = {{FrameRate::fps23_976, 24, 48}, {FrameRate::fps24, 24, 48}, {FrameRate::fps25, 25, 50},
                 {FrameRate::fps29_97, 30, 60},  {FrameRate::fps30, 30, 60}, {FrameRate::fps50, 50, 100},
                 {FrameRate::fps59_94, 60, 120}, {FrameRate::fps60, 60, 120}};
    for (const auto& c : cases) {
        ExportSettings settings = settingsOf(ExportCodec::h264, ExportMediaChannels::videoOnly);
        settings.frameRate = c.rate;
        EXPECT_EQ(roundedFPS(c.rate), c.rounded) << c.rate.fps();
        const media::VideoEncoding video = settings.videoOutputSettings();
        EXPECT_EQ(video.maxKeyFrameInterval, c.interval) << c.rate.fps();
        // The stream keeps the exact rate.
        EXPECT_EQ(video.frameRateNumerator, c.rate.numerator);
        EXPECT_EQ(video.frameRateDenominator, c.rate.denominator);
    }
}

TEST(ExportSettingsTest, EncoderSettingsPerCodec)
{
    // Both sides are odd on purpose: the encoder must receive the evened 1920 by 1082, not the
    // requested size.
    ExportSettings settings = settingsOf(ExportCodec::h264, ExportMediaChannels::videoAndAudio, {1919, 1081});
    settings.videoBitrateMbps = 12.3456789; // truncated, not rounded
    media::VideoEncoding video = settings.videoOutputSettings();
    EXPECT_EQ(video.encoder, QStringLiteral("libx264"));
    EXPECT_EQ(video.profile, QStringLiteral("high"));
    EXPECT_EQ(video.width, 1920);
    EXPECT_EQ(video.height, 1082);
    // 12.3456789 Mbps is 12,345,678.9 bits per second, and the last fraction is dropped.
    EXPECT_EQ(video.averageBitRate, 12'345'678);
    EXPECT_FALSE(video.keepsAlpha);

    settings.videoBitrateMbps = 0.5;
    // The conversion to bits has to come before truncation. Cutting 0.5 Mbps to a whole number
    // first would leave a bitrate of zero.
    EXPECT_EQ(settings.videoOutputSettings().averageBitRate, 500'000);

    // The same settings object is carried from codec to codec, so the 0.5 Mbps set above is still
    // in force here and shows that HEVC honours it the way H.264 does.
    settings.codec = ExportCodec::hevcWithAlpha;
    video = settings.videoOutputSettings();
    EXPECT_EQ(video.encoder, QStringLiteral("libx265"));
    EXPECT_EQ(video.codecTag, QStringLiteral("hvc1"));
    EXPECT_TRUE(video.keepsAlpha);
    EXPECT_EQ(video.averageBitRate, 500'000);

    // ProRes keeps its own data rate and key frames.
    settings.codec = ExportCodec::proRes4444;
    video = settings.videoOutputSettings();
    EXPECT_EQ(video.encoder, QStringLiteral("prores_ks"));
    EXPECT_EQ(video.profile, QStringLiteral("4444"));
    EXPECT_TRUE(video.keepsAlpha);
    // The settings still hold 0.5 Mbps at this point. An empty optional means the encoder is given
    // no target at all, which is different from a target of zero.
    EXPECT_EQ(video.averageBitRate, std::nullopt);
    EXPECT_EQ(video.maxKeyFrameInterval, std::nullopt);

    settings.audioBitrateKbps = 192.9;
    settings.audioSampleRate = 44100;
    settings.audioChannels = 1;
    const media::AudioEncoding audio = settings.audioOutputSettings();
    EXPECT_EQ(audio.encoder, QStringLiteral("aac"));
    // As with video, the fraction survives the change of unit: 192.9 kbps becomes 192,900 bits per
    // second, not 192,000.
    EXPECT_EQ(audio.bitRate, 192'900);
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.channels, 1);
}

TEST(ExportSettingsTest, EqualityAndHashCoverEveryField)
{
    const ExportSettings a = settingsOf(ExportCodec::h264, ExportMediaChannels::videoAndAudio);
    ExportSettings b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The inequality checks below need a value that differs from the default shutter angle; if the
    // default ever became 90, this assignment would change nothing and both would fail.
    b.motionBlurShutterAngle = 90;
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

TEST(ExportSettingsTest, UntrustedValuesAreRefusedByKind)
{
    using K = ExportSettingsError::Kind;
    // Each row spoils a fresh valid value and names the error kind expected, with an empty
    // optional meaning it must be accepted. The spoil functions are plain function pointers, so
    // the lambdas cannot capture anything. The size rows pin the upper limit from both sides:
    // 16384 passes and 16386 is refused.
    const struct {
        const char* name;
        void (*spoil)(ExportSettings&);
        std::optional<K> refused;
    } cases[] = {
        {"valid", [](ExportSettings&) {}, std::nullopt},
        {"nan width", [](ExportSettings& s) { s.size.width = std::nan(""); }, K::size},
        {"infinite height", [](ExportSettings& s) { s.size.height = std::numeric_limits<double>::infinity(); },
         K::size},
        {"zero width", [](ExportSettings& s) { s.size.width = 0; }, K::size},
        {"negative height", [](ExportSettings& s) { s.size.height = -2; }, K::size},
        {"largest side", [](ExportSettings& s) { s.size.width = 16384; }, std::nullopt},
        {"side beyond the largest", [](ExportSettings& s) { s.size.width = 16386; }, K::size},
        {"one pixel",
         [](ExportSettings& s) {
             // A side of one pixel is acceptable because it is raised to two when written, whereas
             // zero is refused here even though the pixel conversion would also turn it into two.
             s.size = {1, 1};
         },
         std::nullopt},
        {"zero frame rate", [](ExportSettings& s) { s.frameRate.numerator = 0; }, K::frameRate},
        {"negative rate denominator", [](ExportSettings& s) { s.frameRate.denominator = -1; }, K::frameRate},
        {"absurd frame rate", [](ExportSettings& s) { s.frameRate = FrameRate(1'000'000, 1); }, K::frameRate},
        {"zero video bitrate", [](ExportSettings& s) { s.videoBitrateMbps = 0; }, K::videoBitrate},
        {"nan video bitrate", [](ExportSettings& s) { s.videoBitrateMbps = std::nan(""); }, K::videoBitrate},
        {"huge video bitrate", [](ExportSettings& s) { s.videoBitrateMbps = 1e12; }, K::videoBitrate},
        {"negative audio bitrate", [](ExportSettings& s) { s.audioBitrateKbps = -192; }, K::audioBitrate},
        {"infinite audio bitrate",
         [](ExportSettings& s) { s.audioBitrateKbps = std::numeric_limits<double>::infinity(); }, K::audioBitrate},
        {"44.1 kHz", [](ExportSettings& s) { s.audioSampleRate = 44100; }, std::nullopt},
        {"odd sample rate", [](ExportSettings& s) { s.audioSampleRate = 47999; }, K::audioSampleRate},
        {"fractional sample rate", [](ExportSettings& s) { s.audioSampleRate = 48000.5; }, K::audioSampleRate},
        {"nan sample rate", [](ExportSettings& s) { s.audioSampleRate = std::nan(""); }, K::audioSampleRate},
        {"zero channels", [](ExportSettings& s) { s.audioChannels = 0; }, K::audioChannels},
        {"mono", [](ExportSettings& s) { s.audioChannels = 1; }, std::nullopt},
        {"too many channels", [](ExportSettings& s) { s.audioChannels = 1LL << 40; }, K::audioChannels},
        // Values the channels or codec do not use are not looked at.
        {"audio only ignores the size",
         [](ExportSettings& s) {
             s.channels = ExportMediaChannels::audioOnly;
             // Either side would be refused as a bad size if video were written; choosing audio
             // only is what makes them irrelevant.
             s.size = {std::nan(""), 0};
         },
         std::nullopt},
        {"video only ignores the sample rate",
         [](ExportSettings& s) {
             s.channels = ExportMediaChannels::videoOnly;
             s.audioSampleRate = 0;
         },
         std::nullopt},
        {"ProRes ignores the video bitrate",
         [](ExportSettings& s) {
             s.codec = ExportCodec::proRes4444;
             // The same NaN is refused under H.264 in an earlier row, so the codec must be
             // switched for this one to pass.
             s.videoBitrateMbps = std::nan("");
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        ExportSettings settings = settingsOf(ExportCodec::h264, ExportMediaChannels::videoAndAudio);
        c.spoil(settings);
        try {
            settings.validate();
            // Reached when validate returns normally, so a row that expected a refusal fails here
            // instead of passing silently.
            EXPECT_EQ(c.refused, std::nullopt) << c.name << " was accepted";
        } catch (const ExportSettingsError& error) {
            // Wrapping the kind in an optional lets it be compared with an empty expectation, so
            // an unexpected throw on an acceptable row is reported as a mismatch.
            EXPECT_EQ(std::optional<K>(error.kind()), c.refused) << c.name << ": " << error.what();
            EXPECT_FALSE(error.description().isEmpty());
        }
    }
}

TEST(ExportSettingsTest, EnumerationsKeepTheirStoredNames)
{
    // These strings are what saved data contains, so renaming one would make existing values
    // unreadable. An unknown string such as "HEVC" gives an empty optional rather than a fallback
    // codec, which leaves the decision to the caller.
    EXPECT_EQ(fromRawValue<ExportCodec>(QStringLiteral("hevcWithAlpha")), ExportCodec::hevcWithAlpha);
    EXPECT_EQ(fromRawValue<ExportCodec>(QStringLiteral("HEVC")), std::nullopt);
    EXPECT_EQ(fromRawValue<ExportMediaChannels>(QStringLiteral("audioOnly")), ExportMediaChannels::audioOnly);
    EXPECT_EQ(displayName(ExportCodec::proRes4444), QStringLiteral("ProRes 4444 \u00b7 MOV (alpha)"));
    EXPECT_TRUE(preservesAlpha(ExportCodec::hevcWithAlpha));
    EXPECT_FALSE(preservesAlpha(ExportCodec::h264));
    // This agrees with the encoder settings, where ProRes carries no average bitrate, and with
    // validation, which skips the bitrate for it.
    EXPECT_FALSE(usesBitrate(ExportCodec::proRes4444));
}
