/*
 * Derives container names, even frame sizes, a file size estimate and encoder settings from one
 * set of export choices, and refuses choices that cannot be exported. The estimate, the video
 * encoder settings and the size check share one rounding rule, so they agree on the frame's
 * dimensions. The derivations don't throw on odd values but clamp or saturate them; validate() is
 * what rejects, partly by comparing a clamped result with the value that was asked for.
 */
#include "export/ExportSettings.h"

#include "model/animation/Rounding.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Rounds to an even side by rounding the half: 1081 gives 540.5, then 541, then 1082, while 1080
// stays 1080. Anything whose half rounds to 0 or less is raised to 2. The half is capped at
// INT_MAX / 2 before doubling, so the product is at most INT_MAX - 1 and the cast to int keeps its
// value.
int evenPixelSide(double requested)
{
    const qint64 half = roundToInt64(requested / 2);
    // Far beyond any valid size; kept in int range so no caller overflows.
    return int(std::clamp<qint64>(2 * std::clamp<qint64>(half, 0, INT_MAX / 2), 2, INT_MAX - 1));
}

// The settings' messages, translated in the context "ExportSettings".
struct SettingsText {
    Q_DECLARE_TR_FUNCTIONS(ExportSettings)
};

} // namespace

// m_what is built from m_description, not from the parameter, which has been moved from by then.
// This relies on the class declaring m_description before m_what. The stored std::string keeps the
// pointer returned by what() valid as long as the exception lives.
ExportSettingsError::ExportSettingsError(Kind kind, QString description)
    : m_kind(kind), m_description(std::move(description)), m_what(m_description.toStdString())
{
}

QString ExportSettings::fileType() const
{
    // The channels are tested before the codec because the codec field keeps a value even when no
    // video is exported. fileExtension() and contentType() branch in the same order, so the three
    // answers stay in step.
    if (!includeVideo())
        return QStringLiteral("ipod");
    return codec == ExportCodec::h264 ? QStringLiteral("mp4") : QStringLiteral("mov");
}

QString ExportSettings::fileExtension() const
{
    if (!includeVideo())
        return QStringLiteral("m4a");
    return codec == ExportCodec::h264 ? QStringLiteral("mp4") : QStringLiteral("mov");
}

QString ExportSettings::contentType() const
{
    if (!includeVideo())
        return QStringLiteral("audio/mp4");
    return codec == ExportCodec::h264 ? QStringLiteral("video/mp4") : QStringLiteral("video/quicktime");
}

int ExportSettings::pixelWidth() const
{
    return evenPixelSide(size.width);
}

int ExportSettings::pixelHeight() const
{
    return evenPixelSide(size.height);
}

// Sums the bits of both streams and divides by 8. At 16 Mbps and 192 kbps, 10 seconds give
// 160,000,000 + 1,920,000 bits, or 20,240,000 bytes. A stream that is left out counts as 0, and
// container overhead is not counted.
qint64 ExportSettings::estimatedByteCount() const
{
    const double seconds = range.duration.seconds();
    double videoBits = 0;
    if (includeVideo()) {
        // The sides are multiplied as qint64, since the product of two large int sides would
        // overflow. A 1920 × 1080 frame at 25 fps comes to 274,752,000 bits per second.
        if (codec == ExportCodec::proRes4444)
            videoBits = double(qint64(pixelWidth()) * qint64(pixelHeight())) * frameRate.fps() * 5.3 * seconds;
        else
            videoBits = videoBitrateMbps * 1'000'000 * seconds;
    }
    const double audioBits = includeAudio() ? audioBitrateKbps * 1000 * seconds : 0;
    return saturatingInt64((videoBits + audioBits) / 8);
}

// A fractional rate such as 30000/1001 gives 30.
qint64 roundedFPS(const FrameRate& rate)
{
    return roundToInt64(rate.fps());
}

media::VideoEncoding ExportSettings::videoOutputSettings() const
{
    media::VideoEncoding encoding;
    encoding.width = pixelWidth();
    encoding.height = pixelHeight();
    // The rate is passed on as a fraction, so 30000/1001 reaches the encoder settings without
    // rounding.
    encoding.frameRateNumerator = frameRate.numerator;
    encoding.frameRateDenominator = frameRate.denominator;
    encoding.keepsAlpha = preservesAlpha(codec);
    // For a codec without a bitrate, both fields keep the defaults of media::VideoEncoding. The
    // interval is counted in frames: 25 fps gives 50.
    if (usesBitrate(codec)) {
        encoding.averageBitRate = saturatingInt64(videoBitrateMbps * 1'000'000);
        // A key frame at least every two seconds.
        encoding.maxKeyFrameInterval = roundToInt64(2 * frameRate.fps());
    }
    switch (codec) {
    case ExportCodec::h264:
        encoding.encoder = QStringLiteral("libx264");
        encoding.profile = QStringLiteral("high");
        break;
    case ExportCodec::proRes4444:
        encoding.encoder = QStringLiteral("prores_ks");
        encoding.profile = QStringLiteral("4444");
        break;
    case ExportCodec::hevcWithAlpha:
        encoding.encoder = QStringLiteral("libx265");
        encoding.codecTag = QStringLiteral("hvc1");
        break;
    }
    return encoding;
}

// Narrows the rate and channel count to int by clamping, so a huge value cannot wrap round to a
// plausible one. The encoder's name is left at its default, which validate() reads from here.
media::AudioEncoding ExportSettings::audioOutputSettings() const
{
    media::AudioEncoding encoding;
    encoding.sampleRate = int(std::clamp<qint64>(roundToInt64(audioSampleRate), 0, INT_MAX));
    encoding.channels = int(std::clamp<qint64>(audioChannels, 0, INT_MAX));
    encoding.bitRate = saturatingInt64(audioBitrateKbps * 1000);
    return encoding;
}

// Throws at the first value that fails, so one error is reported at a time. The frame rate is
// checked whichever media are chosen; the video and audio values only when their stream is
// included.
void ExportSettings::validate() const
{
    using Kind = ExportSettingsError::Kind;
    // Both parts are tested first, so fps() is asked only of a fraction with a positive
    // denominator.
    if (frameRate.numerator <= 0 || frameRate.denominator <= 0 || frameRate.fps() > maximumFPS)
        throw ExportSettingsError(Kind::frameRate, SettingsText::tr("The frame rate %1/%2 cannot be exported.")
                                                       .arg(frameRate.numerator)
                                                       .arg(frameRate.denominator));
    if (includeVideo()) {
        // The lower limit applies to the requested side and the upper one to the side as written:
        // 16384.9 becomes 16384 and passes, 16385 becomes 16386 and is refused.
        const auto sideOK = [](double side) {
            return std::isfinite(side) && side >= 1 && evenPixelSide(side) <= maximumSide;
        };
        if (!sideOK(size.width) || !sideOK(size.height))
            throw ExportSettingsError(Kind::size,
                                      SettingsText::tr("The frame size %1 \u00d7 %2 cannot be exported: each side "
                                                       "must be from 2 to %3 pixels.")
                                          .arg(size.width)
                                          .arg(size.height)
                                          .arg(maximumSide));
        if (usesBitrate(codec)
            && !(std::isfinite(videoBitrateMbps) && videoBitrateMbps > 0
                 && videoBitrateMbps <= maximumVideoBitrateMbps))
            throw ExportSettingsError(
                Kind::videoBitrate,
                SettingsText::tr("The video bitrate %1 Mbps cannot be exported.").arg(videoBitrateMbps));
    }
    if (includeAudio()) {
        if (!(std::isfinite(audioBitrateKbps) && audioBitrateKbps > 0 && audioBitrateKbps <= maximumAudioBitrateKbps))
            throw ExportSettingsError(
                Kind::audioBitrate,
                SettingsText::tr("The audio bitrate %1 kbps cannot be exported.").arg(audioBitrateKbps));
        const media::AudioEncoding audio = audioOutputSettings();
        // A rate changed by rounding or clamping no longer equals the request, so 44100.4 Hz is
        // refused instead of being exported as 44100. The channel count below is compared the same
        // way.
        if (!std::isfinite(audioSampleRate) || audioSampleRate != double(audio.sampleRate)
            || !media::audioEncoderAcceptsSampleRate(audio.encoder, audio.sampleRate))
            throw ExportSettingsError(Kind::audioSampleRate,
                                      SettingsText::tr("AAC audio cannot be written at %1 Hz.").arg(audioSampleRate));
        if (audioChannels != audio.channels || !media::audioEncoderAcceptsChannelCount(audio.encoder, audio.channels))
            throw ExportSettingsError(
                Kind::audioChannels,
                SettingsText::tr("AAC audio cannot be written with %1 channels.").arg(audioChannels));
    }
}

// Adds every field the defaulted operator== compares, even those the export would ignore. Two
// ProRes 4444 settings that differ only in video bitrate are therefore unequal and are hashed from
// different input.
void ExportSettings::hashInto(Hasher& h) const
{
    h.add(int(codec));
    h.add(size);
    h.add(frameRate);
    h.add(videoBitrateMbps);
    h.add(int(channels));
    h.add(audioBitrateKbps);
    h.add(audioSampleRate);
    h.add(audioChannels);
    h.add(range);
    h.add(enableMotionBlur);
    h.add(motionBlurShutterAngle);
}
