/*
 * Tests the pieces the footage groups are built from: writing one-colour clips, reading a frame's
 * centre back and naming its colour, and the arithmetic for drag points and edge times. The clip
 * tests write real H.264 movies into a temporary folder and decode them again, so writer, probe
 * and reader are checked against each other. The decoded colours are compared with a tolerance,
 * while frame counts, layouts and names have to be exact. The remaining tests work on images or
 * numbers in memory.
 */
#include "diagnostics/ClipFramesGroup.h"
#include "diagnostics/ColourClip.h"
#include "diagnostics/FadeGroup.h"
#include "diagnostics/FootageSequenceGroup.h"
#include "diagnostics/FrameColours.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MovieFileWriter.h"
#include "platform/media/VideoTrackReader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace StageDiagnostics;

namespace {

// The centre colour of the frame shown at `seconds`.
CentrePixel decodedCentre(const QString& path, double seconds)
{
    VideoTrackReader reader(path);
    // Time in 600ths, where a frame at 30 fps is 20 units long: 59 / 30 s becomes 1180 / 600
    // exactly.
    const VideoFrame frame = reader.frameAt(MediaTime::make(std::llround(seconds * 600), 600));
    // With no pixel to read, −1 stands in. The colours wanted in this file each have a channel of
    // 127 or more, so that channel fails the comparison.
    return centrePixel(frame.picture).value_or(CentrePixel{-1, -1, -1});
}

void expectNear(const CentrePixel& got, const CentrePixel& want, const char* where)
{
    // H.264 in 4:2:0 at the encoder's defaults moves a solid colour by a few steps.
    constexpr int tolerance = 6;
    EXPECT_NEAR(got.red, want.red, tolerance) << where;
    EXPECT_NEAR(got.green, want.green, tolerance) << where;
    EXPECT_NEAR(got.blue, want.blue, tolerance) << where;
}

QStringList entriesIn(const QString& folder)
{
    // Hidden entries are listed too, so a temporary file with a leading dot would be noticed. The
    // default order is by name, which the comparisons with a fixed list rely on.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(ColourClipFrame, BytesAreBlueGreenRedAlphaCutTowardZero)
{
    // Bytes are cut, not rounded: 0.5 * 255 = 127.5 gives 127, 0.999 * 255 = 254.745 gives 254 and
    // 0.25 * 255 = 63.75 gives 63.
    const struct {
        ClipColour rgb;
        std::array<int, 4> bytes;
    } cases[] = {
        {{1, 0, 0}, {0, 0, 255, 255}},
        {{0, 1, 0}, {0, 255, 0, 255}},
        {{0, 0, 1}, {255, 0, 0, 255}},
        {{0.5, 0.5, 0.5}, {127, 127, 127, 255}},
        {{0.999, 0.004, 0.25}, {63, 1, 254, 255}},
    };
    for (const auto& c : cases) {
        const QImage frame = colourClipFrame(c.rgb);
        ASSERT_EQ(frame.size(), QSize(320, 180));
        // The first pixel, the last one and the middle, so a frame filled only in part does not
        // pass.
        for (const QPoint at : {QPoint(0, 0), QPoint(319, 179), QPoint(160, 90)}) {
            const uchar* pixel = frame.constScanLine(at.y()) + at.x() * 4;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(pixel[i], c.bytes[i]) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2] << " byte " << i;
        }
    }
}

TEST(ColourClip, WritesH264At320By180And30FpsWithTheFramesItsLengthHolds)
{
    QTemporaryDir folder;
    // Only whole frames count: 0.05 s * 30 = 1.5 gives 1 frame, and a length one nanosecond short
    // of 7 frames gives 6.
    const struct {
        double seconds;
        int frames;
    } cases[] = {{2, 60}, {3, 90}, {0.05, 1}, {0.1, 3}, {1.0 / 30 * 7 - 1e-9, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(colourClipFrameCount(c.seconds), c.frames) << c.seconds;
        // The frame counts differ in every case, so no clip replaces another and the number of
        // files at the end holds.
        const QString path = folder.filePath(QStringLiteral("clip-%1.mov").arg(c.frames));
        ASSERT_TRUE(writeColourClipBlocking(path, {1, 0, 0}, c.seconds)) << c.seconds;
        const MediaProbe probe = MediaProbe::probe(path, MediaProbe::Accuracy::precise);
        ASSERT_EQ(probe.videoTracks.size(), 1u);
        EXPECT_FALSE(probe.hasAudio());
        const MediaVideoTrack& track = probe.videoTracks.front();
        EXPECT_EQ(track.codecName, QStringLiteral("h264"));
        EXPECT_EQ(track.naturalSize, QSize(320, 180));
        EXPECT_NEAR(track.nominalFrameRate.value(), 30, 1e-9);
        EXPECT_NEAR(track.duration.seconds(), c.frames / 30.0, 1e-6) << c.seconds;
        // The last frame starts at (frames − 1) / 30.
        VideoTrackReader reader(path);
        // Asks 100 units, or five frames, past the end: for 60 frames that is 1300 / 600 = 2.17 s.
        // The reader has to answer with the last frame.
        const VideoFrame last = reader.frameAt(MediaTime::make(c.frames * 20 + 100, 600));
        EXPECT_NEAR(last.time.seconds(), (c.frames - 1) / 30.0, 1e-6) << c.seconds;
    }
    // Nothing beside the movies.
    EXPECT_EQ(entriesIn(folder.path()).size(), std::size(cases));
    // 0.02 * 30 = 0.6 holds no whole frame. Zero, negative and NaN lengths give 0 as well.
    for (const double none : {0.02, 0.0, -1.0, std::nan("")})
        EXPECT_EQ(colourClipFrameCount(none), 0) << none;
}

TEST(ColourClip, FirstAndLastFramesDecodeToTheColourWritten)
{
    QTemporaryDir folder;
    const struct {
        ClipColour rgb;
        CentrePixel want;
    } cases[] = {
        {{1, 0, 0}, {255, 0, 0}},
        {{0, 1, 0}, {0, 255, 0}},
        {{0, 0, 1}, {0, 0, 255}},
        {{0.5, 0.5, 0.5}, {127, 127, 127}},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QStringLiteral("colour.mov"));
        ASSERT_TRUE(writeColourClipBlocking(path, c.rgb, 2));
        expectNear(decodedCentre(path, 0), c.want, "first");
        // Two seconds hold 60 frames, and the last of them starts at 59 / 30 s.
        expectNear(decodedCentre(path, 59 / 30.0), c.want, "last");
    }
}

TEST(ColourClip, ASecondWriteReplacesTheFirstAndAnUnwritableDestinationFailsCleanly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("st-red.mov"));
    ASSERT_TRUE(writeColourClipBlocking(path, {1, 0, 0}, 2));
    ASSERT_TRUE(writeColourClipBlocking(path, {0, 1, 0}, 1));
    // The first clip lasted 2 s, so the length tells the two apart even before the colour does.
    EXPECT_NEAR(MediaProbe::probe(path, MediaProbe::Accuracy::precise).duration.seconds(), 1.0, 1e-6);
    expectNear(decodedCentre(path, 0.5), {0, 255, 0}, "replaced");
    EXPECT_EQ(entriesIn(folder.path()), QStringList{QStringLiteral("st-red.mov")});

    // A folder in the movie's place stays, and nothing is left beside it.
    const QString taken = folder.filePath(QStringLiteral("taken.mov"));
    ASSERT_TRUE(QDir().mkdir(taken));
    EXPECT_FALSE(writeColourClipBlocking(taken, {1, 0, 0}, 1));
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_EQ(entriesIn(folder.path()), (QStringList{QStringLiteral("st-red.mov"), QStringLiteral("taken.mov")}));
    // A folder that does not exist.
    EXPECT_FALSE(writeColourClipBlocking(folder.filePath(QStringLiteral("missing/clip.mov")), {1, 0, 0}, 1));
}

TEST(FrameColourNames, FollowTheThresholds)
{
    // The limits are tried from both sides: 151 beside 79 is still red, while 150, or 80 beside
    // it, is not. Full blue does not keep a pixel from being green. Black needs every channel
    // below 40. Whatever has no name is written as its numbers.
    const struct {
        CentrePixel pixel;
        const char* name;
    } cases[] = {
        {{255, 0, 0}, "red"},
        {{151, 79, 0}, "red"},
        {{150, 0, 0}, "rgb(150,0,0)"},
        {{151, 80, 0}, "rgb(151,80,0)"},
        {{0, 255, 0}, "green"},
        {{79, 151, 255}, "green"},
        {{80, 151, 0}, "rgb(80,151,0)"},
        {{0, 0, 0}, "black"},
        {{39, 39, 39}, "black"},
        {{40, 0, 0}, "rgb(40,0,0)"},
        {{0, 0, 40}, "rgb(0,0,40)"},
        {{128, 127, 0}, "rgb(128,127,0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourName(c.pixel), QString::fromLatin1(c.name)) << c.name;
}

TEST(DescribeCentre, ReadsTheCentrePixelAndNeverOutsideTheData)
{
    QImage normal(160, 90, QImage::Format_ARGB32);
    normal.fill(qRgb(0, 0, 0));
    // Column 160 / 2 and row 90 / 2. The other pixels are black, so reading a neighbour would give
    // other text.
    normal.setPixel(80, 45, qRgb(10, 20, 30));
    EXPECT_EQ(describeCentre(normal), QStringLiteral("rgb(10,20,30)"));
    QImage odd(161, 91, QImage::Format_ARGB32);
    odd.fill(qRgb(0, 0, 0));
    // 161 / 2 and 91 / 2 round down to the same point, here the exact middle.
    odd.setPixel(80, 45, qRgb(1, 2, 3));
    EXPECT_EQ(describeCentre(odd), QStringLiteral("rgb(1,2,3)"));
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(qRgb(200, 100, 50));
    EXPECT_EQ(describeCentre(tiny), QStringLiteral("rgb(200,100,50)"));

    // Red first: the bytes as they stand, red and blue swapped.
    QImage redFirst(4, 4, QImage::Format_RGBA8888);
    // The bytes are 0, 0, 255, 255 and the third is taken as red. The answer stays in numbers,
    // though colourName() would call this pixel "red".
    redFirst.fill(QColor(0, 0, 255));
    EXPECT_EQ(describeCentre(redFirst), QStringLiteral("rgb(255,0,0)"));

    // One or two bytes a pixel cannot hold three channels, so these layouts give "?", as do images
    // without pixels.
    QImage twoBytes(4, 4, QImage::Format_RGB16);
    twoBytes.fill(Qt::white);
    QImage oneByte(4, 4, QImage::Format_Grayscale8);
    oneByte.fill(Qt::white);
    // Three bytes a pixel: the last pixel's three bytes end the row exactly.
    QImage threeBytes(1, 1, QImage::Format_RGB888);
    threeBytes.fill(QColor(1, 2, 3));
    for (const QImage& image : {QImage(), twoBytes, oneByte, QImage(0, 5, QImage::Format_ARGB32)})
        EXPECT_EQ(describeCentre(image), QStringLiteral("?")) << image.format();
    EXPECT_EQ(describeCentre(threeBytes), QStringLiteral("rgb(3,2,1)"));
}

TEST(ClipFrameSummary, ConvertsOtherLayoutsAndWritesNilForAMissingFrame)
{
    EXPECT_EQ(clipFrameSummary(std::nullopt), QStringLiteral("nil"));
    // The kind of image that describeCentre() reads with red and blue swapped. The summary
    // converts it first, so the true colour comes out.
    QImage blue(160, 90, QImage::Format_RGBA8888);
    blue.fill(QColor(0, 0, 255));
    EXPECT_EQ(clipFrameSummary(blue), QStringLiteral("160x90 rgb(0,0,255)"));
    // 33 pixels take 99 bytes, and QImage pads each row to 100.
    QImage packed(33, 20, QImage::Format_RGB888);
    packed.fill(QColor(9, 8, 7));
    EXPECT_EQ(clipFrameSummary(packed), QStringLiteral("33x20 rgb(9,8,7)"));
    // A null image is still a frame, with a size of 0x0 and no centre; only a missing optional
    // gives "nil".
    EXPECT_EQ(clipFrameSummary(QImage()), QStringLiteral("0x0 ?"));
}

// Frames 0…9 alternately red and green, at 30 fps.
QString alternatingMovie(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("alternating.mov"));
    media::MovieFileWriter writer(path, QStringLiteral("mov"));
    media::VideoEncoding encoding;
    encoding.encoder = QStringLiteral("libx264");
    encoding.width = 320;
    encoding.height = 180;
    // The ASSERT macros return without a value, so a function that returns a path has to use
    // EXPECT.
    EXPECT_TRUE(writer.addVideo(encoding));
    EXPECT_TRUE(writer.start());
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(writer.appendVideo(colourClipFrame(i % 2 == 0 ? ClipColour{1, 0, 0} : ClipColour{0, 1, 0})));
    EXPECT_TRUE(writer.finishVideo());
    EXPECT_TRUE(writer.finish());
    return path;
}

TEST(DominantColours, TakeTheFrameWhoseIntervalHoldsTheTime)
{
    QTemporaryDir folder;
    const QString path = alternatingMovie(folder);
    // Frame i is shown from i / 30 up to, but not including, (i + 1) / 30. So 0.065 s still shows
    // green frame 1, 2 / 30 s shows red frame 2, and 0.4 s lies past the end at 10 / 30 s.
    const std::vector<double> times{0.0, 1 / 30.0, 2 / 30.0 - 1 / 600.0, 2 / 30.0, 2.5 / 30, 9 / 30.0, 0.4};
    EXPECT_EQ(dominantColoursBlocking(path, times),
              (QStringList{QStringLiteral("0.0s=red"), QStringLiteral("0.03333333333333333s=green"),
                           QStringLiteral("0.065s=green"), QStringLiteral("0.06666666666666667s=red"),
                           QStringLiteral("0.08333333333333333s=red"), QStringLiteral("0.3s=green"),
                           QStringLiteral("0.4s=none")}));

    // Nothing to read: every time has its entry.
    EXPECT_EQ(dominantColoursBlocking(folder.filePath(QStringLiteral("missing.mp4")), {0.3, 0.8, 1.5, 3.0}),
              (QStringList{QStringLiteral("0.3s=none"), QStringLiteral("0.8s=none"), QStringLiteral("1.5s=none"),
                           QStringLiteral("3.0s=none")}));
}

TEST(TrimDragPoint, LiesFourPointsInsideTheBarsRightEndAtItsMiddle)
{
    // The trim press, y up in a window of that content height.
    const struct {
        QRectF frame;
        double height;
        QPointF start;
        QRectF integral;
    } trims[] = {
        {{700, 600, 200, 24}, 900, {896, 288}, {700, 600, 200, 24}},
        {{700.4, 600.5, 199.2, 24}, 900, {895.6, 287.5}, {700, 600, 200, 25}},
        {{10, 40, 30, 20}, 100, {36, 50}, {10, 40, 30, 20}},
    };
    // For the first bar x = 700 + 200 − 4 = 896 and y = 900 − (600 + 12) = 288. The integral frame
    // grows outward to whole numbers: 600.5 to 624.5 becomes 600 to 625, a height of 25.
    for (const auto& c : trims) {
        EXPECT_EQ(trimDragStart(c.frame, c.height), c.start);
        EXPECT_EQ(integralFrame(c.frame), c.integral);
    }
}

TEST(FadeDragPoints, FollowTheRecordedBarAndTheZoom)
{
    // The fade drags' presses, relative to the stage overlay's frame.
    const QRectF overlay(300, 50, 800, 450);
    const struct {
        QRectF frame;
        double pixelsPerSecond;
        QPointF handle;
        QPointF edge;
    } fades[] = {
        {{400, 700, 900, 24}, 90, {145, 658}, {103, 662}},
        {{400, 700, 900, 24}, 45, {122.5, 658}, {103, 662}},
        {{250.5, 640, 90, 17}, 180, {40.5, 598}, {-46.5, 598.5}},
    };
    // The handle lies half a second into the bar and 8 below its top: x = 400 − 300 + 0.5 * 90 =
    // 145, y = 700 − 50 + 8 = 658. The edge lies 3 inside the left end at half the height,
    // whatever the zoom: 103 and 650 + 12 = 662. A bar that starts left of the overlay gives a
    // negative x.
    for (const auto& c : fades) {
        EXPECT_EQ(fadeHandleDragStart(c.frame, c.pixelsPerSecond, overlay), c.handle);
        EXPECT_EQ(fadeTrimDragStart(c.frame, overlay), c.edge);
    }
}

TEST(ClipEdgeFrameTimes, TailIsFiftyMillisecondsBeforeTheEndAndNeverBeforeTheHead)
{
    const struct {
        double sourceStart;
        double duration;
        std::pair<double, double> times;
    } cases[] = {
        {0, 3, {0, 2.95}},
        {1, 2, {1, 2.95}},
        {0, 0.05, {0, 0}},
        {0.5, 0.02, {0.5, 0.5}},
    };
    // For a start of 1 and a length of 2 the tail is 1 + 2 − 0.05 = 2.95. With a length of 0.02 it
    // would be 0.47, before the head, so it is held at 0.5.
    for (const auto& c : cases) {
        const auto [head, tail] = edgeFrameTimes(c.sourceStart, c.duration);
        EXPECT_DOUBLE_EQ(head, c.times.first);
        EXPECT_DOUBLE_EQ(tail, c.times.second);
    }
}

} // namespace
