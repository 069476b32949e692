/*
 * Writes small pictures into a temporary folder and checks what the two reads make of them: the
 * upright read applies the recorded orientation, the other returns the pixels as they lie. The
 * helpers build unusual inputs, such as a PNG with only a header or a HEIF with a rotation, and
 * judge results by a red and a blue area. File names often contradict the contents, so a reader
 * going by the extension would fail. The last test gathers refused inputs, for which both reads
 * must give a null image.
 */
#include "platform/image/StillImageReader.h"

#include "platform/image/Pixel.h"

#include "support/PngFiles.h"
#include "support/StillFixtures.h"
#include "support/TestFiles.h"

#include <QColorSpace>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <sys/stat.h>

// The HEVC encoder keeps one small allocation of its own until the process
// ends; in a sanitizer build that would fail the whole binary.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer compares this pattern with the names in a leak's stack, so leaks from
    // elsewhere are still reported.
    return "leak:libx265.so\n";
}

namespace {

using imaging::readStillImageAsStored;
using imaging::readStillImageUpright;

// The colour limits leave room for JPEG and HEVC losses. Alpha must be exactly 255, because an
// opaque source may not become translucent on the way.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80 && qAlpha(pixel) == 255;
}

bool isBlue(QRgb pixel)
{
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) > 180 && qAlpha(pixel) == 255;
}

// A PNG that declares width x height RGBA pixels and holds none.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // An IHDR body is 13 bytes: width, height, depth, colour type, then the compression, filter
    // and interlace methods, which stay zero. PNG stores its numbers big-endian.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngfiles::chunk("IHDR", header) + pngfiles::chunk("IEND", {});
}

// Checks both reads of a file holding stills::markedPicture of `stored` size
// with the orientation "turn 90 degrees clockwise".
void expectTurnedClockwise(const QString& file, QSize stored)
{
    // For a stored size of 40 x 20 the upright picture is 20 x 40, and stored pixel (x, y) lands
    // at (19 - y, x). Red from (4, 4) is therefore looked for at (15, 4), and the blue at (4, 4)
    // comes from stored (4, 15).
    const QImage upright = readStillImageUpright(file);
    ASSERT_EQ(upright.size(), stored.transposed());
    EXPECT_EQ(upright.format(), imaging::workingFormat);
    // Turned clockwise, the top-left corner goes to the top right.
    EXPECT_TRUE(isRed(upright.pixel(upright.width() - 5, 4)));
    EXPECT_TRUE(isBlue(upright.pixel(4, 4)));
    EXPECT_TRUE(isBlue(upright.pixel(upright.width() - 5, upright.height() - 5)));

    const QImage asStored = readStillImageAsStored(file);
    // ASSERT leaves this helper at once, so no pixel is probed outside a picture of the wrong
    // size.
    ASSERT_EQ(asStored.size(), stored);
    EXPECT_TRUE(isRed(asStored.pixel(4, 4)));
    EXPECT_TRUE(isBlue(asStored.pixel(stored.width() - 5, 4)));
}

// Writes `picture` to `file` as HEVC-coded HEIF marked to be shown turned 90
// degrees clockwise. Empty when written; "no encoder" when libheif has no
// HEVC encoder; else what failed.
std::string writeTurnedHeif(const QImage& picture, const QString& file)
{
    // Declared first so that it is released last, after the encoder and the image.
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code != heif_error_Ok)
        return "no encoder";
    const std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder, heif_encoder_release);
    heif_image* rawImage = nullptr;
    heif_error result = heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB,
                                          heif_chroma_interleaved_RGB, &rawImage);
    // Owned before the result is checked, so each return below releases it. After a failed
    // creation the pointer is null and the deleter is not called.
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, heif_image_release);
    if (result.code == heif_error_Ok)
        result = heif_image_add_plane(image.get(), heif_channel_interleaved, picture.width(), picture.height(), 8);
    if (result.code != heif_error_Ok)
        return result.message;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb rgb = picture.pixel(x, y);
            // Rows may be padded, so they lie stride bytes apart rather than 3 * width; pixel (2,
            // 1) starts at stride + 6.
            uint8_t* out = plane + y * stride + 3 * x;
            out[0] = uint8_t(qRed(rgb));
            out[1] = uint8_t(qGreen(rgb));
            out[2] = uint8_t(qBlue(rgb));
        }
    heif_encoder_set_lossy_quality(encoder.get(), 90);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The pixels are coded as they stand and the turn is only recorded, so the as-stored read must
    // give back the original size.
    options->image_orientation = heif_orientation_rotate_90_cw;
    result = heif_context_encode_image(context.get(), image.get(), encoder.get(), options, nullptr);
    // Freed before the result is looked at, so that success and failure release it alike.
    heif_encoding_options_free(options);
    if (result.code == heif_error_Ok)
        result = heif_context_write_to_file(context.get(), QFile::encodeName(file).constData());
    return result.code == heif_error_Ok ? std::string() : std::string(result.message);
}

class StillImageReaderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

TEST_F(StillImageReaderTest, JpegIsTurnedByItsExifOrientation)
{
    // Named .png: the reader goes by what the file holds.
    const QString file = path("turned.png");
    // Exif orientation 6 asks for a turn of 90 degrees clockwise.
    writeFile(file, stills::jpegWithOrientation(stills::markedPicture(40, 20), 6));
    expectTurnedClockwise(file, QSize(40, 20));
}

TEST_F(StillImageReaderTest, HeifIsDecodedWithItsRotation)
{
    // Named .jpg: the reader goes by the file's brand.
    const QString file = path("photo.jpg");
    const std::string error = writeTurnedHeif(stills::markedPicture(64, 32), file);
    if (error == "no encoder")
        GTEST_SKIP() << "no HEVC encoder for HEIF";
    ASSERT_EQ(error, "");
    expectTurnedClockwise(file, QSize(64, 32));
}

TEST_F(StillImageReaderTest, PixelsTaggedWithAnotherColourSpaceBecomeSrgb)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(40, 160, 60));
    // Tags the pixels without changing their numbers. A reader ignoring the tag would return red
    // 40 and green 160, and both limits below would fail.
    picture.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    writeFile(path("wide-gamut.png"), stills::encoded(picture, "png"));

    const QImage read = readStillImageUpright(path("wide-gamut.png"));
    ASSERT_EQ(read.size(), QSize(8, 8));
    EXPECT_EQ(read.colorSpace(), QColorSpace(QColorSpace::SRgb));
    // The same green is more saturated in sRGB numbers.
    const QRgb pixel = read.pixel(4, 4);
    EXPECT_LT(qRed(pixel), 30);
    EXPECT_GT(qGreen(pixel), 160);
}

TEST_F(StillImageReaderTest, PdfFirstPageAtOnePixelPerPointOnTransparency)
{
    const QString file = path("page.png");
    {
        QPdfWriter writer(file);
        // At 72 dots per inch one painter unit is one point, so the rectangles below are in
        // points.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 100, 100), QColor(255, 0, 0));
        // The second page is blue all over: reading it by mistake would fail both the red probe
        // and the transparent one.
        writer.newPage();
        painter.fillRect(QRect(0, 0, 200, 100), QColor(0, 0, 255));
    }
    for (const QImage& page : {readStillImageUpright(file), readStillImageAsStored(file)}) {
        ASSERT_EQ(page.size(), QSize(200, 100));
        EXPECT_EQ(page.format(), imaging::workingFormat);
        EXPECT_TRUE(isRed(page.pixel(50, 50)));
        EXPECT_EQ(qAlpha(page.pixel(150, 50)), 0);
    }
}

TEST_F(StillImageReaderTest, RefusesWhatIsNoReadablePictureOrTooLarge)
{
    writeFile(path("empty.jpg"), {});
    writeFile(path("noise.jpg"), QByteArray(300, 'x'));
    writeFile(path("broken.pdf"), "%PDF-1.7\nnothing more");
    // The length is given because the bytes contain zeros. It equals the box's own size field,
    // 0x18 = 24, and the literal is split so that the f of ftyp is not read as another hex digit.
    writeFile(path("broken.heic"), QByteArray("\0\0\0\x18"
                                              "ftypheic\0\0\0\0mif1heic",
                                              24));
    writeFile(path("vector.png"), R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)");
    // The declared size alone refuses these: nothing is allocated for them.
    writeFile(path("huge.png"), pngHeaderOnly(100000, 100000));
    writeFile(path("wide.png"), stills::encoded(stills::markedPicture(imaging::maximumBitmapSide + 1, 10), "png"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.png")).constData(), 0600), 0);

    for (const char* name : {"missing.png", "empty.jpg", "noise.jpg", "broken.pdf", "broken.heic", "vector.png",
                             "huge.png", "wide.png", "folder.png", "fifo.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readStillImageUpright(path(name)).isNull());
        EXPECT_TRUE(readStillImageAsStored(path(name)).isNull());
    }
    // The widest accepted picture still reads.
    writeFile(path("widest.png"), stills::encoded(stills::markedPicture(imaging::maximumBitmapSide, 10), "png"));
    EXPECT_EQ(readStillImageUpright(path("widest.png")).size(), QSize(imaging::maximumBitmapSide, 10));
}

} // namespace
