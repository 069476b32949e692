#pragma once

// The footage the playback benchmarks play: 30 fps H.264 clips of ffmpeg's
// test source, as long as the scene (SevenLayerScene.h), made once into the
// temporary folder and kept there for later runs; and the assets that show
// them.

#include "SevenLayerScene.h"
#include "model/project/MediaAsset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdio>

#include <unistd.h>

namespace benchsupport {

// Runs ffmpeg quietly with `arguments`; what it said when it failed, else
// nothing.
inline QString ffmpegFailure(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin")} + arguments);
    if (!ffmpeg.waitForFinished(1800000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QString::fromLocal8Bit(ffmpeg.readAllStandardError()) + QStringLiteral(" (ffmpeg failed)");
    return {};
}

// The clip of `size` (under a temporary name first, so an interrupted run
// leaves no half clip); empty when it cannot be made.
inline QString testClip(QSize size)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("quillmoor-bench-%1").arg(getuid()));
    if (!QDir().mkpath(folder))
        return {};
    const QString file =
        folder + QStringLiteral("/playback-%1x%2-30-%3s.mp4").arg(size.width()).arg(size.height()).arg(seconds);
    if (QFileInfo(file).isFile() && QFileInfo(file).size() > 0)
        return file;
    const QString partial = file + QStringLiteral(".part.mp4");
    std::fprintf(stderr, "making %s (once)...\n", qPrintable(file));
    const QString failed = ffmpegFailure(
        {QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=%1x%2:rate=30:duration=%3").arg(size.width()).arg(size.height()).arg(seconds),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
         QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), partial});
    if (!failed.isEmpty() || !QFile::rename(partial, file)) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        QFile::remove(partial);
        return {};
    }
    return file;
}

// A footage asset of the clip at `path`.
inline MediaAsset clipAsset(const QString& path)
{
    MediaAsset clip;
    clip.name = QStringLiteral("Footage");
    clip.kind = MediaKind::video;
    clip.path = path;
    clip.hasVideoTrack = true;
    return clip;
}

// A still asset of the picture at `path`, as the seven-layer scene shows it.
inline MediaAsset stillAsset(const QString& path)
{
    MediaAsset still;
    still.name = QStringLiteral("Logo");
    still.kind = MediaKind::image;
    still.path = path;
    return still;
}

} // namespace benchsupport
