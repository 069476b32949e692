#pragma once

// Test support for exports: tiny compositions built in code (solids, text
// and a generated clip with a tone), the ffprobe view of a written file, and
// the frames the compositor draws for a composition, to compare the decoded
// movie with.

#include "model/project/QMProject.h"
#include "platform/media/VideoReaderPool.h"
#include "render/CompositionAssembler.h"
#include "render/FrameCompositor.h"
#include "render/TimelineFrameSource.h"

#include "support/TestMedia.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace exportfixtures {

inline QMTime at(double seconds)
{
    return QMTime::fromSeconds(seconds);
}

// A 64 x 48 clip of the moving test pattern with a 440 Hz tone, made once.
inline QString clipPath()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    if (!QFileInfo::exists(path)) {
        const QString failed = testmedia::ffmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=64x48:rate=30:duration=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000:duration=1"),
             QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    return path;
}

inline Layer solid(const QMColor& colour, QMSize size, QMPoint centre, double length)
{
    Layer layer(QStringLiteral("Solid"), LayerContent::solid(SolidContent(colour, size)),
                QMTimeRange(QMTime::zero, at(length)));
    layer.transform.position = AnimatedProperty::fromPoint(centre.x, centre.y);
    return layer;
}

struct Scene {
    Composition composition;
    QMProject project;
};

// 64 x 36 at 30 fps over `length` seconds on a blue background: a white
// word, a red solid over the left half moving to the right half (so that no
// two frames look alike), and (with `withClip`) the test clip with its tone
// in the right half.
inline Scene scene(double length, bool withClip = true)
{
    Composition composition = Composition::make({.size = QMSize(64, 36)});
    composition.duration = at(length);
    composition.backgroundColor = QMColor(0, 0, 1, 1);
    std::vector<Layer> layers;
    TextContent word;
    word.string = QStringLiteral("Hi");
    word.fontName = QStringLiteral("DejaVuSans-Bold");
    word.fontSize = 14;
    word.shadowColor = QMColor::clear;
    Layer text(QStringLiteral("Text"), LayerContent::text(word), QMTimeRange(QMTime::zero, at(length)));
    text.transform.position = AnimatedProperty::fromPoint(16, 18);
    layers.push_back(text);
    Layer moving = solid(QMColor(1, 0, 0, 1), QMSize(32, 36), QMPoint(16, 18), length);
    moving.transform.position.setKeyframes({Keyframe(QMTime::zero, PropertyValue::fromPoint(QMPoint(16, 18))),
                                            Keyframe(at(length), PropertyValue::fromPoint(QMPoint(48, 18)))});
    layers.push_back(moving);
    QMProject project = QMProject::make({});
    if (withClip) {
        MediaAsset clip;
        clip.name = QStringLiteral("Clip");
        clip.path = clipPath();
        clip.hasVideoTrack = true;
        clip.hasAudioTrack = true;
        Layer footage(clip.name, LayerContent::video(clip.id), QMTimeRange(QMTime::zero, at(length)));
        footage.transform.position = AnimatedProperty::fromPoint(48, 18);
        footage.transform.scale = AnimatedProperty::fromPoint(50, 50);
        layers.push_back(footage);
        project.assets.push_back(clip);
    }
    composition.layers = CowVector<Layer>(std::move(layers));
    project.compositions = CowVector<Composition>(std::vector{composition});
    return {composition, project};
}

// The frames the compositor draws for `composition` (as the export sees it),
// top row first, premultiplied BGRA.
class ExpectedFrames {
public:
    ExpectedFrames(const Composition& composition, const QMProject& project)
        : m_assembled(CompositionAssembler().assemble(composition, project)), m_source(m_assembled.asset, m_pool)
    {
    }

    QImage at(const QMTime& t) const
    {
        const RenderPlan& plan = m_assembled.plan;
        FrameCompositor::SourceFrames frames;
        for (const std::int32_t track : plan.allVideoTrackIDs()) {
            if (std::optional<imaging::Image> frame = m_source.frame(track, t.mediaTime()))
                frames.emplace(track, std::move(*frame));
        }
        QImage buffer(plan.renderSize(), imaging::workingFormat);
        buffer.fill(Qt::transparent);
        const imaging::Image realised =
            FrameCompositor::composeFrame(plan, t, frames).materialized(QRect(QPoint(0, 0), buffer.size()));
        if (!realised.isEmpty())
            for (int row = 0; row < buffer.height(); ++row)
                std::memcpy(buffer.scanLine(row), realised.pixelsAt(0, buffer.height() - 1 - row),
                            size_t(buffer.width()) * sizeof(imaging::Pixel));
        return buffer;
    }

private:
    AssembledComposition m_assembled;
    VideoReaderPool m_pool;
    TimelineFrameSource m_source;
};

// What ffprobe finds in a file: its streams (frames counted) and format.
struct Probe {
    QJsonObject format;
    QJsonObject video; // empty without a video stream
    QJsonObject audio; // empty without an audio stream
    int streamCount = 0;
};

inline Probe probe(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                   QStringLiteral("-show_streams"), QStringLiteral("-show_format"), QStringLiteral("-of"),
                   QStringLiteral("json"), path});
    process.waitForFinished(60000);
    const QJsonObject all = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    Probe result;
    result.format = all.value(QStringLiteral("format")).toObject();
    const QJsonArray streams = all.value(QStringLiteral("streams")).toArray();
    result.streamCount = int(streams.size());
    for (const QJsonValue& stream : streams) {
        const QJsonObject object = stream.toObject();
        if (object.value(QStringLiteral("codec_type")).toString() == QLatin1String("video"))
            result.video = object;
        else if (object.value(QStringLiteral("codec_type")).toString() == QLatin1String("audio"))
            result.audio = object;
    }
    return result;
}

inline std::string text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return (value.isString() ? value.toString() : QString::number(value.toDouble())).toStdString();
}

inline double number(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

// Every frame of a movie as the ffmpeg command decodes it, straight BGRA.
inline std::vector<QImage> decodedFrames(const QString& path, int width, int height)
{
    QTemporaryDir scratch;
    const QString raw = scratch.filePath(QStringLiteral("frames.bgra"));
    const QString failed =
        testmedia::ffmpeg({QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("rawvideo"),
                           QStringLiteral("-pix_fmt"), QStringLiteral("bgra"), raw});
    EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    QFile file(raw);
    std::vector<QImage> frames;
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    const QByteArray all = file.readAll();
    const qsizetype bytes = qsizetype(width) * height * 4;
    for (qsizetype offset = 0; offset + bytes <= all.size(); offset += bytes) {
        QImage frame(width, height, QImage::Format_ARGB32);
        for (int row = 0; row < height; ++row)
            std::memcpy(frame.scanLine(row), all.constData() + offset + qsizetype(row) * width * 4, size_t(width) * 4);
        frames.push_back(frame);
    }
    return frames;
}

// The sound of a movie as the ffmpeg command decodes it: mono float samples
// at 48 kHz (empty without a sound track).
inline std::vector<float> decodedSound(const QString& path)
{
    QTemporaryDir scratch;
    const QString raw = scratch.filePath(QStringLiteral("sound.f32"));
    const QString failed = testmedia::ffmpeg({QStringLiteral("-i"), path, QStringLiteral("-vn"), QStringLiteral("-ac"),
                                              QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("48000"),
                                              QStringLiteral("-f"), QStringLiteral("f32le"), raw});
    QFile file(raw);
    std::vector<float> samples;
    if (!failed.isEmpty() || !file.open(QIODevice::ReadOnly))
        return samples;
    const QByteArray all = file.readAll();
    samples.resize(size_t(all.size()) / sizeof(float));
    std::memcpy(samples.data(), all.constData(), samples.size() * sizeof(float));
    return samples;
}

// The root mean square of the samples from `fromSeconds` to `toSeconds`
// (48 kHz); 0 for none.
inline double loudness(const std::vector<float>& samples, double fromSeconds, double toSeconds)
{
    const size_t from = std::min(samples.size(), size_t(fromSeconds * 48000));
    const size_t to = std::min(samples.size(), size_t(toSeconds * 48000));
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The mean absolute difference per colour channel of two pictures of the
// same size, both taken as opaque over black.
inline double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1e9;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const uchar*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const uchar*>(y.constScanLine(row));
        for (int i = 0; i < x.width() * 4; ++i) {
            if (i % 4 != 3)
                sum += std::abs(int(p[i]) - int(q[i]));
        }
    }
    return double(sum) / (double(x.width()) * x.height() * 3);
}

} // namespace exportfixtures
