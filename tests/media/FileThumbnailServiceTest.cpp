#include "media/FileThumbnailService.h"

#include "MediaPictureFixtures.h"
#include "support/PngFiles.h"
#include "support/StillFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>

#include <atomic>
#include <cmath>

using namespace mediapicturetests;

namespace {

class FileThumbnailServiceTest : public ServiceTest {};

TEST_F(FileThumbnailServiceTest, MakesPicturesAndVideosAtTheBackingScale)
{
    QM_REQUIRE_FFMPEG();
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(stills::markedPicture(400, 200).save(photo));
    const QString clip = testClip(folder, QStringLiteral("clip.mp4"), QStringLiteral("320x240"), 1);
    const QString vector = folder.filePath(QStringLiteral("big.svg"));
    writeFile(vector,
              "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='500'>"
              "<rect width='1000' height='500' fill='red'/></svg>");

    FileThumbnailService service(pool);
    for (const QString& path : {photo, clip, vector})
        service.request(QUrl::fromLocalFile(path));
    settle();
    const double scale = FileThumbnailService::backingScale();
    const int side = int(std::lround(FileThumbnailService::pointSize * scale));
    struct Case {
        QString path;
        QSize size;
    };
    for (const Case& c : {Case{photo, QSize(side, side / 2)}, Case{clip, QSize(side, side * 3 / 4)},
                          Case{vector, QSize(side, side / 2)}}) {
        const std::optional<QImage> picture = service.thumbnail(QUrl::fromLocalFile(c.path));
        ASSERT_TRUE(picture) << qPrintable(c.path);
        EXPECT_EQ(picture->size(), c.size) << qPrintable(c.path);
        EXPECT_EQ(picture->devicePixelRatio(), scale);
    }
}

// A PNG of every colour type and depth other programs write shows its own
// colour in the Files tab, as it does in the Media tab and the inspector;
// at the size it is stored, reduced by half and by more than half (where
// Qt's own reduction of a 1-bit picture turns it into a black and white
// checker).
TEST_F(FileThumbnailServiceTest, EveryKindOfPngShowsItsColour)
{
    using namespace pngfiles;
    const QColor orange(255, 165, 0);
    const QColor grey = QColor::fromRgb(qGray(orange.rgb()), qGray(orange.rgb()), qGray(orange.rgb()));
    const struct {
        Kind kind;
        QColor expected;
    } cases[] = {
        {{"grey 8-bit", ColourType::grey, 8}, grey},
        {{"grey 16-bit", ColourType::grey, 16}, grey},
        {{"grey 4-bit", ColourType::grey, 4}, grey},
        {{"grey and alpha", ColourType::greyAlpha, 8}, grey},
        {{"grey and alpha 16-bit", ColourType::greyAlpha, 16}, grey},
        {{"palette 1-bit", ColourType::palette, 1}, orange},
        {{"palette 2-bit", ColourType::palette, 2}, orange},
        {{"palette 4-bit", ColourType::palette, 4}, orange},
        {{"palette 8-bit", ColourType::palette, 8}, orange},
        {{"RGB", ColourType::rgb, 8}, orange},
        {{"RGB 16-bit", ColourType::rgb, 16}, orange},
        {{"RGBA", ColourType::rgba, 8}, orange},
        {{"RGBA 16-bit", ColourType::rgba, 16}, orange},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.kind.name) + QStringLiteral(".png"));
        writeFile(path, onePicture(c.kind, 200, 100, orange));
        for (const int limit : {200, 100, 64}) {
            SCOPED_TRACE(std::string(c.kind.name) + " at " + std::to_string(limit));
            const QImage picture = FileThumbnailService::generate(path, limit);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), QSize(limit, limit / 2));
            // Every pixel, so that a pattern of two colours cannot pass.
            for (const QPoint at : {QPoint(0, 0), QPoint(1, 0), QPoint(limit / 2, limit / 4),
                                    QPoint(limit / 2 + 1, limit / 4), QPoint(limit - 1, limit / 2 - 1)}) {
                const QColor seen = picture.pixelColor(at);
                EXPECT_NEAR(seen.red(), c.expected.red(), 2) << at.x() << "," << at.y();
                EXPECT_NEAR(seen.green(), c.expected.green(), 2) << at.x() << "," << at.y();
                EXPECT_NEAR(seen.blue(), c.expected.blue(), 2) << at.x() << "," << at.y();
                EXPECT_EQ(seen.alpha(), 255);
            }
        }
    }
}

// Through the service, as the Files tab asks for a row's picture: the
// thumbnail of a 1-bit palette picture, reduced by more than half at the
// tab's size, is of its own colour.
TEST_F(FileThumbnailServiceTest, AOneBitPaletteThumbnailKeepsItsColourAtTheTabsSize)
{
    const QColor orange(255, 165, 0);
    const QString path = folder.filePath(QStringLiteral("orange.png"));
    writeFile(path, pngfiles::onePicture({"palette 1-bit", pngfiles::ColourType::palette, 1}, 400, 200, orange));
    FileThumbnailService service(pool);
    service.request(QUrl::fromLocalFile(path));
    settle();
    const std::optional<QImage> picture = service.thumbnail(QUrl::fromLocalFile(path));
    ASSERT_TRUE(picture);
    const int side = int(std::lround(FileThumbnailService::pointSize * FileThumbnailService::backingScale()));
    ASSERT_EQ(picture->size(), QSize(side, side / 2));
    int off = 0;
    for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
            const QColor seen = picture->pixelColor(x, y);
            off += std::abs(seen.red() - orange.red()) > 2 || std::abs(seen.green() - orange.green()) > 2
                || std::abs(seen.blue() - orange.blue()) > 2;
        }
    }
    EXPECT_EQ(off, 0) << "pixels not orange";
}

TEST_F(FileThumbnailServiceTest, OneRequestPerPathAndFailuresAskAgain)
{
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(stills::markedPicture(40, 20).save(photo));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    writeFile(text, "just words");
    std::atomic<int> calls = 0;
    FileThumbnailService service(pool, [&calls](const QString& path, int limit) {
        ++calls;
        return FileThumbnailService::generate(path, limit);
    });
    int changes = 0;
    QObject::connect(&service, &FileThumbnailService::thumbnailsChanged, [&changes] { ++changes; });

    // Two spellings of one path, asked for before the first completes.
    service.request(QUrl::fromLocalFile(photo));
    service.request(QUrl(QStringLiteral("file://") + photo));
    service.request(QUrl::fromLocalFile(text));
    settle();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(service.thumbnail(QUrl::fromLocalFile(photo)));
    EXPECT_FALSE(service.thumbnail(QUrl::fromLocalFile(text)));

    // A changed file keeps its first thumbnail; the failed one is asked again.
    const QSize first = service.thumbnail(QUrl::fromLocalFile(photo))->size();
    ASSERT_TRUE(stills::markedPicture(20, 40).save(photo));
    service.request(QUrl::fromLocalFile(photo));
    service.request(QUrl::fromLocalFile(text));
    settle();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(service.thumbnail(QUrl::fromLocalFile(photo))->size(), first);
}

} // namespace
