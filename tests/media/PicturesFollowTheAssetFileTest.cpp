// The media-picture services keyed by asset keep a picture for the file the
// asset named when it was asked for: asked for again while the asset names
// another file (a relink undone, an older project opened again in the same
// run), the old picture goes at once and one of the file named now is made.

#include "media/ClipFrameService.h"
#include "media/ThumbnailService.h"
#include "media/WaveformService.h"
#include "MediaPictureFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace mediapicturetests;

namespace {

class PicturesFollowTheAssetFileTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        for (const QString* path : {&first, &second}) {
            QFile file(*path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Which file a picture was made from: its width.
    int widthFor(const QString& path) const { return path == first ? 10 : 20; }
    QImage pictureOf(const QString& path) const
    {
        return QImage(widthFor(path), 1, QImage::Format_ARGB32_Premultiplied);
    }
    // The asset pointed at the other file.
    static MediaAsset relinked(MediaAsset asset, const QString& path)
    {
        asset.path = path;
        return asset;
    }

    const QString first = folder.filePath(QStringLiteral("first.mp4"));
    const QString second = folder.filePath(QStringLiteral("second.mp4"));
};

} // namespace

TEST_F(PicturesFollowTheAssetFileTest, ThumbnailsAndWaveformsAreOfTheFileTheAssetNames)
{
    ThumbnailService thumbnails(access, pool, [this](MediaKind, const QString& path, int) { return pictureOf(path); });
    WaveformService waveforms(access, pool, [this](const QString& path, int) {
        Waveform made;
        made.peaks.assign(size_t(widthFor(path)), 0.5f);
        return std::optional<Waveform>(made);
    });
    const MediaAsset atFirst = assetAt(first, MediaKind::video, true);
    const MediaAsset atSecond = relinked(atFirst, second);
    const auto thumbnailWidth = [&] {
        const std::optional<QImage> made = thumbnails.thumbnail(atFirst.id);
        return made ? made->width() : 0;
    };
    const auto waveformWidth = [&](const MediaAsset& asset) {
        const std::optional<Waveform> made = waveforms.waveform(asset);
        return made ? int(made->peaks.size()) : 0;
    };

    thumbnails.requestThumbnail(atFirst);
    waveforms.requestWaveform(atFirst);
    settle();
    ASSERT_EQ(thumbnailWidth(), 10);
    ASSERT_EQ(waveformWidth(atFirst), 10);
    for (const MediaAsset* asset : {&atSecond, &atFirst}) {
        thumbnails.requestThumbnail(*asset);
        waveforms.requestWaveform(*asset);
        // What was kept of the other file goes at once.
        EXPECT_EQ(thumbnailWidth(), 0);
        EXPECT_EQ(waveformWidth(*asset), 0);
        settle();
        EXPECT_EQ(thumbnailWidth(), widthFor(asset->path)) << asset->path.toStdString();
        EXPECT_EQ(waveformWidth(*asset), widthFor(asset->path)) << asset->path.toStdString();
    }

    // Asked for the same file again, nothing is made again.
    std::atomic<int> calls = 0;
    ThumbnailService counted(access, pool, [&](MediaKind, const QString& path, int) {
        ++calls;
        return pictureOf(path);
    });
    counted.requestThumbnail(atFirst);
    settle();
    counted.requestThumbnail(atFirst);
    settle();
    EXPECT_EQ(calls, 1);
}

TEST_F(PicturesFollowTheAssetFileTest, ClipFramesAreMadeAgainFromTheFileTheAssetNames)
{
    ClipFrameService frames(access, pool, [this](const QString& path, double, int) { return pictureOf(path); });
    const MediaAsset atFirst = assetAt(first, MediaKind::video);
    const MediaAsset atSecond = relinked(atFirst, second);
    const auto widthAt = [&](double seconds) {
        const std::optional<QImage> made = frames.frame(atFirst.id, seconds);
        return made ? made->width() : 0;
    };
    frames.request(atFirst, 0);
    frames.request(atFirst, 1);
    settle();
    ASSERT_EQ(widthAt(0), 10);
    ASSERT_EQ(widthAt(1), 10);

    // A request of one time while the asset names the other file.
    frames.request(atSecond, 1);
    EXPECT_EQ(widthAt(1), 0);
    settle();
    EXPECT_EQ(widthAt(1), 20);
    EXPECT_EQ(widthAt(0), 10);

    // Renewed: every frame of the asset, from the file it names now.
    frames.renew(atFirst);
    settle();
    EXPECT_EQ(widthAt(0), 10);
    EXPECT_EQ(widthAt(1), 10);
    EXPECT_EQ(frames.frames().size(), 2);
    EXPECT_EQ(frames.order().size(), 2u);
    frames.renew(atSecond);
    settle();
    EXPECT_EQ(widthAt(0), 20);
    EXPECT_EQ(widthAt(1), 20);
    EXPECT_EQ(frames.order().size(), 2u);
}
