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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
    process.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                        QStringLiteral("error"), QStringLiteral("-y")}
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

// Writes a Matroska file holding one track of 16-bit mono PCM at
// `sampleRate`: `samples` in one block whose timestamp, in milliseconds, is
// `timestampMs`, with a stated length of `durationMs` when that is not 0
// (any values the format can carry, however absurd).
inline bool writePcmMatroska(const QString& path, quint64 timestampMs, int sampleRate,
                             const std::vector<int16_t>& samples, quint64 durationMs = 0)
{
    const auto bigEndian = [](quint64 v, int bytes) {
        QByteArray out;
        for (int i = bytes - 1; i >= 0; --i)
            out.append(char((v >> (8 * i)) & 0xff));
        return out;
    };
    // An element: its id, its size as an 8-byte number, its content.
    const auto element = [&](quint32 id, const QByteArray& content) {
        QByteArray out;
        const int idBytes = id > 0xffffff ? 4 : id > 0xffff ? 3 : id > 0xff ? 2 : 1;
        out += bigEndian(id, idBytes);
        out += char(0x01);
        out += bigEndian(quint64(content.size()), 7);
        return out + content;
    };
    const auto uint = [&](quint32 id, quint64 v) { return element(id, bigEndian(v, 8)); };
    const auto text = [&](quint32 id, const char* v) { return element(id, QByteArray(v)); };
    double rate = sampleRate;
    quint64 rateBits = 0;
    std::memcpy(&rateBits, &rate, sizeof rate);

    const QByteArray header = element(0x1A45DFA3, uint(0x4286, 1) + uint(0x42F7, 1) + uint(0x42F2, 4) + uint(0x42F3, 8)
                                                      + text(0x4282, "matroska") + uint(0x4287, 4) + uint(0x4285, 2));
    const QByteArray info = element(0x1549A966, uint(0x2AD7B1, 1000000) + text(0x4D80, "test") + text(0x5741, "test"));
    const QByteArray audio = element(0xE1, element(0xB5, bigEndian(rateBits, 8)) + uint(0x9F, 1) + uint(0x6264, 16));
    const QByteArray tracks = element(0x1654AE6B, element(0xAE, uint(0xD7, 1) + uint(0x73C5, 1) + uint(0x83, 2)
                                                                    + text(0x86, "A_PCM/INT/LIT") + audio));
    QByteArray block;
    block.append(char(0x81)); // track 1
    block.append(char(0));    // at the cluster's time
    block.append(char(0));
    block.append(char(0x80)); // a key frame
    for (int16_t s : samples) {
        block.append(char(uint16_t(s) & 0xff));
        block.append(char(uint16_t(s) >> 8));
    }
    // A simple block, or a block in a group when it states its length.
    const QByteArray blocks =
        durationMs == 0 ? element(0xA3, block) : element(0xA0, element(0xA1, block) + uint(0x9B, durationMs));
    const QByteArray cluster = element(0x1F43B675, uint(0xE7, timestampMs) + blocks);
    const QByteArray data = header + element(0x18538067, info + tracks + cluster);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Writes a fifth of a second of sound as a QuickTime movie whose headers
// then claim that it lasts about `seconds` (a damaged file, as any reader
// of its headers sees it). Needs the ffmpeg command.
inline bool writeSoundClaimingLength(const QString& path, quint32 seconds)
{
    if (!ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("sine=duration=0.2"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"),
                 // No edit list, whose span would hold the length to what was written.
                 QStringLiteral("-use_editlist"), QStringLiteral("0"), QStringLiteral("-f"), QStringLiteral("mov"),
                 path})
             .isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const auto read32 = [&](qsizetype at) {
        quint32 v = 0;
        for (int b = 0; b < 4; ++b)
            v = (v << 8) | quint8(bytes.at(at + b));
        return v;
    };
    const auto write32 = [&](qsizetype at, quint32 v) {
        for (int b = 0; b < 4; ++b)
            bytes[at + b] = char((v >> (8 * (3 - b))) & 0xff);
    };
    // The movie's and the track's headers (version 0: two dates, then a
    // timescale and a length, 32 bits each) count in whole seconds.
    const qsizetype movie = bytes.indexOf("mvhd");
    const qsizetype media = bytes.indexOf("mdhd");
    const qsizetype times = bytes.indexOf("stts");
    if (movie < 0 || media < 0 || times < 0 || bytes.at(movie + 4) != 0 || bytes.at(media + 4) != 0)
        return false;
    for (const qsizetype header : {movie, media}) {
        write32(header + 16, 1);
        write32(header + 20, seconds);
    }
    // Each sample then lasts its share of the claimed length.
    const quint32 entries = read32(times + 8);
    quint64 samples = 0;
    for (quint32 i = 0; i < entries; ++i)
        samples += read32(times + 12 + 8 * i);
    if (samples == 0)
        return false;
    for (quint32 i = 0; i < entries; ++i)
        write32(times + 16 + 8 * i, quint32(std::max<quint64>(1, seconds / samples)));
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// Cuts the file down to `fraction` of its length.
inline bool truncateFile(const QString& path, double fraction)
{
    QFile file(path);
    return file.resize(qint64(double(file.size()) * fraction));
}

} // namespace testmedia

// Skips the current test when the ffmpeg command is not installed.
#define QM_REQUIRE_FFMPEG()                                                                                           \
    do {                                                                                                              \
        if (!testmedia::haveFfmpeg())                                                                                 \
            GTEST_SKIP() << "the ffmpeg command is not installed";                                                    \
    } while (false)
