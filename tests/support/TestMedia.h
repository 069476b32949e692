#pragma once

// Test support: small media files made by the tests themselves, either
// written directly (float WAV with exactly the samples given) or made with
// the ffmpeg command from its built-in test sources.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace testmedia {

inline bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

// Runs ffmpeg quietly with `arguments` (output overwritten). Returns an
// empty text on success, else what ffmpeg said.
inline QString ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                              QStringLiteral("-y")}
                      + arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("ffmpeg did not finish");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromUtf8(process.readAll()).trimmed();
        return said.isEmpty() ? QStringLiteral("ffmpeg failed") : said;
    }
    return {};
}

// Writes a 32-bit float WAV holding `samples` (interleaved) as they are.
inline bool writeFloatWav(const QString& path, int sampleRate, int channels, const std::vector<float>& samples)
{
    QByteArray data;
    const auto u32 = [&data](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.append(char((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&data](uint16_t v) {
        data.append(char(v & 0xff));
        data.append(char(v >> 8));
    };
    const uint32_t payload = uint32_t(samples.size() * sizeof(float));
    data.append("RIFF");
    u32(4 + 8 + 16 + 8 + 4 + 8 + payload);
    data.append("WAVE");
    data.append("fmt ");
    u32(16);
    u16(3); // IEEE float
    u16(uint16_t(channels));
    u32(uint32_t(sampleRate));
    u32(uint32_t(sampleRate * channels * 4));
    u16(uint16_t(channels * 4));
    u16(32);
    // The frame count, which float WAV files carry beside the data.
    data.append("fact");
    u32(4);
    u32(uint32_t(samples.size() / size_t(channels)));
    data.append("data");
    u32(payload);
    data.append(reinterpret_cast<const char*>(samples.data()), qsizetype(payload));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// `frames` frames of a sine of `frequency` Hz and `peak` amplitude, the same
// on every channel.
inline std::vector<float> sine(int frames, int channels, int sampleRate, double frequency, double peak)
{
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        const float v = float(peak * std::sin(2.0 * M_PI * frequency * i / sampleRate));
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] = v;
    }
    return samples;
}

// Cuts the file down to `fraction` of its length.
inline bool truncateFile(const QString& path, double fraction)
{
    QFile file(path);
    return file.resize(qint64(double(file.size()) * fraction));
}

} // namespace testmedia

// Skips the current test when the ffmpeg command is not installed.
#define QM_REQUIRE_FFMPEG()                                                                                            \
    do {                                                                                                               \
        if (!testmedia::haveFfmpeg())                                                                                  \
            GTEST_SKIP() << "the ffmpeg command is not installed";                                                     \
    } while (false)
