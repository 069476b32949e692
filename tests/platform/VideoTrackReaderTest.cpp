/*
 * Encodes short clips with ffmpeg and checks that the reader returns the right frame, time, size
 * and colour for any requested moment. Most tests decode the same clip separately into reference
 * frames and compare pictures with those, while the reader's seek count shows whether it read on
 * or jumped. The pool test uses that count to recognise a reader that is lent again. The later
 * tests cover colour conversion and frames decoded at a reduced size, measured against computed
 * colours, Qt's scaling and ffmpeg's own area filter.
 */
#include "platform/media/VideoReaderPool.h"
#include "platform/media/VideoTrackReader.h"

#include "../support/TestMedia.h"
#include "../support/VideoFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

// n / d seconds, exactly.
MediaTime at(qint64 n, qint32 d)
{
    return MediaTime::make(n, d);
}

// Each test gets a fixture and folder of its own, so clips with the same name in different tests
// do not meet.
class VideoTrackReaderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QString clip(const QString& name, const QString& rate, double seconds, int gop, const QStringList& extra = {},
                 const QString& retime = {}) const
    {
        const QString out = path(name);
        // An empty string means success. ASSERT cannot be used in a function that returns a value,
        // so a failed encoding is recorded and the path is returned all the same.
        EXPECT_EQ(testmedia::numberedClip(out, rate, seconds, gop, extra, retime), QString());
        return out;
    }

    testmedia::ReferenceFrames reference(const QString& file, int width = 64, int height = 48) const
    {
        // The raw frames go beside the clip under its own name plus .raw, so references for
        // several clips can be made in one test.
        return testmedia::referenceFrames(file, width, height,
                                          path(QFileInfo(file).fileName() + QStringLiteral(".raw")));
    }

    QTemporaryDir dir;
};

// The frame read at `t` is reference frame `expected`, starting at `start`.
void expectFrame(VideoTrackReader& reader, const MediaTime& t, const testmedia::ReferenceFrames& reference,
                 int expected, double start, double readOnSeconds = 0)
{
    // The empty size asks for the stored size. With readOnSeconds at 0 the reader may seek as soon
    // as a keyframe lies between; a larger value lets it decode on over that span.
    const VideoFrame frame = reader.frameAt(t, {}, readOnSeconds);
    // Frames differ by 16 or more from each other, so one this close is the one.
    const double difference = testmedia::difference(frame.picture, reference, size_t(expected));
    EXPECT_LT(difference, 3.0) << "at " << t.seconds() << " s, the picture is frame "
                               << testmedia::closestFrame(frame.picture, reference).index;
    // The reported time is the start of the frame, not the time asked for.
    EXPECT_NEAR(frame.time.seconds(), start, 1e-6) << "at " << t.seconds() << " s";
    EXPECT_EQ(frame.picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qAlpha(frame.picture.pixel(0, 0)), 255);
}

TEST_F(VideoTrackReaderTest, ReadsTheFrameOnScreenAtAnyTimeInAnyOrder)
{
    QM_REQUIRE_FFMPEG();
    struct Case {
        qint32 num;
        qint32 den;
    };
    for (const Case c : {Case{24000, 1001}, Case{30000, 1001}, Case{25, 1}, Case{60, 1}}) {
        SCOPED_TRACE(c.num);
        const QString file =
            clip(QStringLiteral("rate%1.mp4").arg(c.num), QStringLiteral("%1/%2").arg(c.num).arg(c.den), 2, 12);
        const testmedia::ReferenceFrames reference = this->reference(file);
        const int count = int(reference.frames.size());
        ASSERT_GT(count, 40);
        // Kept as a fraction so that nothing is rounded: at 24000/1001, frame 10 starts at
        // 10010/24000 s and its middle is 21021/48000 s. A start rounded down would ask for the
        // frame before.
        const auto startOf = [&](int n) { return at(qint64(n) * c.den, c.num); };
        const auto middleOf = [&](int n) { return at(qint64(2 * n + 1) * c.den, 2 * c.num); };

        VideoTrackReader reader(file);
        EXPECT_EQ(reader.size(), QSize(64, 48));
        // Straight through, at each frame's start and middle: no seeking.
        for (int n = 0; n < count; ++n) {
            expectFrame(reader, startOf(n), reference, n, startOf(n).seconds());
            expectFrame(reader, middleOf(n), reference, n, startOf(n).seconds());
        }
        // Each frame was asked for twice, so the second request must be met by the frame already
        // held rather than by going back.
        EXPECT_EQ(reader.seekCount(), 0);
        const VideoFrame middle = reader.frameAt(startOf(count / 2));
        EXPECT_NEAR(middle.duration.seconds(), double(c.den) / c.num, 1e-6);

        // Back and forth across keyframes, in a fixed shuffled order.
        std::vector<int> order(static_cast<size_t>(count));
        for (int n = 0; n < count; ++n)
            order[size_t(n)] = n;
        // The fixed seed repeats the same order on each run, so a failure can be reproduced. The
        // count checked above leaves enough frames for the 30 that are kept.
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        order.resize(30);
        for (int n : order)
            expectFrame(reader, middleOf(n), reference, n, startOf(n).seconds());
        EXPECT_GT(reader.seekCount(), 0);

        // Before the first frame: the first; past the end: the last.
        expectFrame(reader, at(-5, 1), reference, 0, 0);
        expectFrame(reader, at(60, 1), reference, count - 1, startOf(count - 1).seconds());
        // Reaching the last frame may have run the decoder to its end; the reader must still be
        // able to go back afterwards.
        expectFrame(reader, startOf(1), reference, 1, startOf(1).seconds());
    }
}

TEST_F(VideoTrackReaderTest, SeeksOnlyWhenGoingBackOrPastTheNextKeyframe)
{
    QM_REQUIRE_FFMPEG();
    // 25 fps: a keyframe each 10 frames, and one with a single keyframe.
    const QString shortGop = clip(QStringLiteral("short.mp4"), QStringLiteral("25"), 4, 10);
    // Four seconds are 100 frames, fewer than the keyframe interval of 250, so only the first
    // frame is a keyframe.
    const QString longGop = clip(QStringLiteral("long.mp4"), QStringLiteral("25"), 4, 250);
    const testmedia::ReferenceFrames shortFrames = reference(shortGop);
    const testmedia::ReferenceFrames longFrames = reference(longGop);
    const auto frame = [](int n) { return at(n, 25); };

    {
        VideoTrackReader reader(shortGop);
        // With a keyframe every 10 frames, frames 3 and 8 share the group that starts at 0, while
        // 75 belongs to the one starting at 70. Decoding everything in between would be wasted
        // work, so one seek is expected there.
        expectFrame(reader, frame(3), shortFrames, 3, 0.12);
        expectFrame(reader, frame(8), shortFrames, 8, 0.32); // same group: reads on
        EXPECT_EQ(reader.seekCount(), 0);
        expectFrame(reader, frame(75), shortFrames, 75, 3.0); // jumps ahead
        EXPECT_EQ(reader.seekCount(), 1);
        expectFrame(reader, frame(12), shortFrames, 12, 0.48); // back
        EXPECT_EQ(reader.seekCount(), 2);
        // The frame right after the one just read needs no seek, even though the reader got there
        // by seeking.
        expectFrame(reader, frame(13), shortFrames, 13, 0.52);
        EXPECT_EQ(reader.seekCount(), 2);
    }
    {
        VideoTrackReader reader(longGop);
        expectFrame(reader, frame(3), longFrames, 3, 0.12);
        expectFrame(reader, frame(90), longFrames, 90, 3.6); // no keyframe to jump to
        EXPECT_EQ(reader.seekCount(), 0);
        expectFrame(reader, frame(40), longFrames, 40, 1.6);
        expectFrame(reader, frame(89), longFrames, 89, 3.56);
        expectFrame(reader, frame(0), longFrames, 0, 0);
        // The two seeks are the steps back to 40 and to 0. Going forward from 40 to 89 meets no
        // keyframe, so it reads on.
        EXPECT_EQ(reader.seekCount(), 2);
    }
    {
        // Playback skipping ahead decodes on past keyframes within its
        // span, and seeks beyond it or back.
        VideoTrackReader reader(shortGop);
        expectFrame(reader, frame(3), shortFrames, 3, 0.12, 1.0);
        // Frame 24 lies 21 frames or 0.84 s ahead, inside the span of 1 s, so the keyframes at 10
        // and 20 are passed without a seek.
        expectFrame(reader, frame(24), shortFrames, 24, 0.96, 1.0);
        EXPECT_EQ(reader.seekCount(), 0);
        // This is 51 frames or 2.04 s ahead, beyond the span.
        expectFrame(reader, frame(75), shortFrames, 75, 3.0, 1.0);
        EXPECT_EQ(reader.seekCount(), 1);
        // Only 0.6 s away, but backwards: the span applies to reading ahead alone.
        expectFrame(reader, frame(60), shortFrames, 60, 2.4, 1.0);
        EXPECT_EQ(reader.seekCount(), 2);
    }
}

TEST_F(VideoTrackReaderTest, VariableRateFramesKeepTheirOwnTimes)
{
    QM_REQUIRE_FFMPEG();
    // Frame n at 0.002 n² + 0.02 n seconds, on a millisecond clock.
    const QString file = clip(QStringLiteral("vfr.mkv"), QStringLiteral("25"), 1.2, 10,
                              {QStringLiteral("-fps_mode"), QStringLiteral("passthrough")},
                              QStringLiteral(",settb=1/1000,setpts='(N*N*0.002+N*0.02)/TB'"));
    const testmedia::ReferenceFrames reference = this->reference(file);
    const int count = int(reference.frames.size());
    ASSERT_EQ(count, 30);
    const auto expectedStart = [](int n) { return 0.002 * n * n + 0.02 * n; };

    VideoTrackReader reader(file);
    std::vector<MediaTime> starts;
    for (int n = 0; n < count; ++n) {
        // The starts are whole milliseconds, but the product in floating point may fall just below
        // one. Without the added half, the cast could ask for the millisecond before, which still
        // shows the previous frame.
        const VideoFrame frame = reader.frameAt(MediaTime::make(qint64(expectedStart(n) * 1000 + 0.5), 1000));
        EXPECT_EQ(testmedia::closestFrame(frame.picture, reference).index, n);
        // A little more than one tick of the millisecond clock.
        EXPECT_NEAR(frame.time.seconds(), expectedStart(n), 0.0011);
        starts.push_back(frame.time);
    }
    // Each frame lasts until the next, and the millisecond before the next
    // frame still shows it, read backwards too.
    for (int n = count - 2; n >= 0; --n) {
        // The loop begins at the last frame but one, because the last has no successor to measure
        // against. One tick before the next start is the latest moment at which frame n is still
        // shown.
        const MediaTime next = starts[size_t(n) + 1];
        const VideoFrame frame = reader.frameAt(MediaTime::make(next.value - 1, next.timescale));
        EXPECT_EQ(testmedia::closestFrame(frame.picture, reference).index, n);
        EXPECT_NEAR(frame.duration.seconds(), next.seconds() - starts[size_t(n)].seconds(), 1e-9);
    }
}

TEST_F(VideoTrackReaderTest, ReadsThePictureOfAFileWithSound)
{
    QM_REQUIRE_FFMPEG();
    // Sound interleaved with the picture, and listed first.
    const QString file = clip(QStringLiteral("sound-first.mp4"), QStringLiteral("30"), 2, 15,
                              {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"),
                               QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"),
                               QStringLiteral("0:v"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    const testmedia::ReferenceFrames reference = this->reference(file);
    ASSERT_EQ(reference.frames.size(), 60u);
    VideoTrackReader reader(file);
    EXPECT_EQ(reader.streamIndex(), 1);
    // The order mixes jumps both ways; 31 then 30 steps back by a single frame onto a keyframe,
    // and 59 is the last frame.
    for (int n : {45, 3, 31, 30, 59, 0})
        expectFrame(reader, at(n, 30), reference, n, n / 30.0);
}

TEST_F(VideoTrackReaderTest, RefusesWhatItCannotRead)
{
    QM_REQUIRE_FFMPEG();
    const QString sound = path(QStringLiteral("sound.m4a"));
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-c:a"),
                                 QStringLiteral("aac"), sound}),
              QString());
    const QString video = clip(QStringLiteral("video.mp4"), QStringLiteral("25"), 0.5, 10);

    const struct {
        QString path;
        // Counts picture tracks only, from 0: the sound file has a stream but no picture track 0,
        // and the video has no track 1.
        int track;
        MediaError::Kind kind;
    } cases[] = {
        {QStringLiteral("relative.mp4"), 0, MediaError::Kind::refusedPath},
        {path(QStringLiteral("missing.mp4")), 0, MediaError::Kind::refusedPath},
        {dir.path(), 0, MediaError::Kind::refusedPath},
        {sound, 0, MediaError::Kind::noSuchTrack},
        {video, 1, MediaError::Kind::noSuchTrack},
        {video, -1, MediaError::Kind::noSuchTrack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            // Opening happens in the constructor, so the refusal must come from there; reaching
            // the next line means the file was accepted.
            VideoTrackReader reader(c.path, c.track);
            ADD_FAILURE() << "opened";
        } catch (const MediaError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
    }
}

TEST_F(VideoTrackReaderTest, AFileCutShortGivesItsFramesThenAnError)
{
    QM_REQUIRE_FFMPEG();
    // The index first, so that what remains still opens.
    const QString mp4 = clip(QStringLiteral("cut.mp4"), QStringLiteral("25"), 3, 10,
                             {QStringLiteral("-movflags"), QStringLiteral("+faststart")});
    const QString mkv = clip(QStringLiteral("cut.mkv"), QStringLiteral("25"), 3, 10);
    for (const QString& file : {mp4, mkv}) {
        SCOPED_TRACE(file.toStdString());
        // Taken before the cut, so that the frames are known from the whole file.
        const testmedia::ReferenceFrames whole = reference(file);
        ASSERT_EQ(whole.frames.size(), 75u);
        ASSERT_TRUE(testmedia::truncateFile(file, 0.5));

        VideoTrackReader reader(file);
        expectFrame(reader, at(5, 25), whole, 5, 0.2);
        try {
            // Past the real end of a clip the last frame is returned, but here the file promises
            // more than it holds. The reader must throw rather than pass off an earlier frame as
            // number 72.
            reader.frameAt(at(72, 25));
            ADD_FAILURE() << "read past the cut";
        } catch (const MediaError& e) {
            EXPECT_EQ(e.kind(), MediaError::Kind::damaged) << e.what();
        }
        // What lies before the cut stays readable, back and forth.
        expectFrame(reader, at(10, 25), whole, 10, 0.4);
        // Going back after the error shows that the exception leaves the reader usable.
        expectFrame(reader, at(2, 25), whole, 2, 0.08);
    }
}

TEST_F(VideoTrackReaderTest, ThePoolKeepsAFewReadersAndLendsEachToOneHolder)
{
    QM_REQUIRE_FFMPEG();
    const QString a = clip(QStringLiteral("a.mp4"), QStringLiteral("25"), 2, 10);
    const QString b = clip(QStringLiteral("b.mp4"), QStringLiteral("25"), 2, 10);
    const QString c = clip(QStringLiteral("c.mp4"), QStringLiteral("25"), 2, 10);
    VideoReaderPool pool(2);

    { // A reader given back is lent again, with where it stood.
        auto lease = pool.acquire(b);
        // Frame 40 lies past several keyframes, so a new reader seeks once to reach it. That count
        // of 1 serves as a mark: a freshly opened reader would show 0.
        lease->frameAt(at(40, 25));
        EXPECT_EQ(lease->seekCount(), 1);
    }
    {
        auto lease = pool.acquire(a);
    }
    // Readers given back stay open while the pool is within its limit of two.
    EXPECT_EQ(pool.openCount(), 2);
    {
        auto lease = pool.acquire(b);
        EXPECT_EQ(lease->seekCount(), 1);
    }
    // a is now the least recently used: c takes its place.
    {
        auto lease = pool.acquire(c);
    }
    EXPECT_EQ(pool.openCount(), 2);
    {
        auto lease = pool.acquire(b);
        // Still the marked reader, so it was a and not b that made way for c.
        EXPECT_EQ(lease->seekCount(), 1);
    }

    { // All lent out: one more opens, and the surplus closes when returned.
        auto first = pool.acquire(a);
        auto second = pool.acquire(a);
        auto third = pool.acquire(a);
        EXPECT_NE(&*first, &*second);
        // The limit applies to readers kept, not to those in use: three holders get three readers,
        // and the idle ones for b and c have been closed to make room.
        EXPECT_EQ(pool.openCount(), 3);
    }
    EXPECT_EQ(pool.openCount(), 2);

    // Failures to open reach the caller and leave nothing lent.
    EXPECT_THROW(pool.acquire(path(QStringLiteral("missing.mp4"))), MediaError);
    // The failed open must not be counted as a reader.
    EXPECT_EQ(pool.openCount(), 2);

    { // An idle reader of a file replaced since is not lent again: the new
      // file's pictures come; a file removed since cannot be read.
        const QString other = clip(QStringLiteral("other.mp4"), QStringLiteral("10"), 2, 10);
        const testmedia::ReferenceFrames replaced = reference(other);
        {
            // Leaves an idle reader for b in the pool, the one that must not be reused once the
            // file has changed.
            auto lease = pool.acquire(b);
            lease->frameAt(at(5, 25));
        }
        ASSERT_TRUE(QFile::remove(b));
        // An open file may remain readable after its name is removed, so the idle reader could
        // still deliver pictures. The pool must look at the path again instead.
        EXPECT_THROW(pool.acquire(b), MediaError);
        ASSERT_TRUE(QFile::copy(other, b));
        auto lease = pool.acquire(b);
        // The new clip runs at 10 frames a second, so second 1 shows frame 10; the old one would
        // show frame 25.
        EXPECT_EQ(testmedia::closestFrame(lease->frameAt(at(1, 1)).picture, replaced).index, 10);
    }

    // Threads sharing the pool each read their own frames right.
    const testmedia::ReferenceFrames reference = this->reference(a);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run. Everything else is shared by reference, which holds because the threads are joined
        // before it goes out of scope.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 6; ++i) {
                // Spreads the requests over the 50 frames of a clip, forwards and back: thread 3
                // asks for 39, 46, 3, 10, 17 and 24.
                const int n = (t * 13 + i * 7) % 50;
                auto lease = pool.acquire((t + i) % 2 ? a : c);
                const VideoFrame frame = lease->frameAt(at(n, 25));
                // Odd sums read a, the only clip with a reference here. Even sums read c just to
                // make the threads compete for readers.
                if ((t + i) % 2 && testmedia::closestFrame(frame.picture, reference).index != n)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_LE(pool.openCount(), 4);
}

} // namespace

TEST_F(VideoTrackReaderTest, ConvertsWithTheTrackColourMatrixAndRange)
{
    QM_REQUIRE_FFMPEG();
    // One known colour: Y 120, Cb 90, Cr 180.
    const double y = 120, cb = 90 - 128, cr = 180 - 128;
    struct Coefficients {
        double kr, kb;
    };
    const Coefficients bt601{0.299, 0.114};
    const Coefficients bt709{0.2126, 0.0722};
    const struct {
        const char* name;
        QString size;
        QStringList tags;
        Coefficients matrix;
        bool fullRange;
    } cases[] = {
        {"SD unstated", QStringLiteral("64x48"), {}, bt601, false},
        {"HD unstated", QStringLiteral("1280x720"), {}, bt709, false},
        {"SD stated BT.709",
         QStringLiteral("64x48"),
         {QStringLiteral("-colorspace"), QStringLiteral("bt709")},
         bt709,
         false},
        {"SD full range",
         QStringLiteral("64x48"),
         {QStringLiteral("-colorspace"), QStringLiteral("bt470bg"), QStringLiteral("-color_range"),
          QStringLiteral("pc")},
         bt601,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(
            QStringLiteral("%1.mp4").arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'))));
        // The picture is one flat colour and a quantiser of 0 makes x264 lossless, so what remains
        // to differ is the conversion. The tags stand before the output file because ffmpeg
        // applies options to the file that follows them.
        ASSERT_EQ(
            testmedia::ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("nullsrc=size=%1:rate=10:duration=0.2,format=yuv420p,"
                                                         "geq=lum=120:cb=90:cr=180")
                                              .arg(c.size),
                                          QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                          QStringLiteral("ultrafast"), QStringLiteral("-qp"), QStringLiteral("0"),
                                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}
                              + c.tags + QStringList{file}),
            QString());
        // Y'CbCr to R'G'B' with the matrix's constants.
        const double kr = c.matrix.kr, kb = c.matrix.kb, kg = 1 - kr - kb;
        // Limited range puts black at 16 and white at 235, so Y 120 becomes (120 - 16) * 255 / 219
        // = 121.1. Red then comes to about 204 with BT.601 and 214 with BT.709, against 193 for
        // BT.601 in full range, far enough apart for the tolerance of 2.5.
        const double luma = c.fullRange ? y : (y - 16) * 255.0 / 219.0;
        const double chroma = c.fullRange ? 1.0 : 255.0 / 224.0;
        const double r = luma + 2 * (1 - kr) * cr * chroma;
        const double b = luma + 2 * (1 - kb) * cb * chroma;
        // Green follows from the other two, since luma is the sum of kr * R, kg * G and kb * B.
        const double g = luma - (2 * kb * (1 - kb) * cb + 2 * kr * (1 - kr) * cr) * chroma / kg;

        VideoTrackReader reader(file);
        const QImage picture = reader.frameAt(at(0, 1)).picture;
        const QRgb pixel = picture.pixel(picture.width() / 2, picture.height() / 2);
        EXPECT_NEAR(qRed(pixel), std::clamp(r, 0.0, 255.0), 2.5);
        EXPECT_NEAR(qGreen(pixel), std::clamp(g, 0.0, 255.0), 2.5);
        EXPECT_NEAR(qBlue(pixel), std::clamp(b, 0.0, 255.0), 2.5);
        EXPECT_EQ(qAlpha(pixel), 255);
    }
}

TEST_F(VideoTrackReaderTest, FramesDecodedSmallMatchTheFullFrameScaledDown)
{
    QM_REQUIRE_FFMPEG();
    // Detail and colour everywhere, so that a wrong filter, offset or size
    // shows; the sizes a preview asks for and one of its own.
    const QString file = path(QStringLiteral("detail.mp4"));
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=size=640x360:rate=30:duration=1"), QStringLiteral("-c:v"),
                                 QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                 QStringLiteral("-qp"), QStringLiteral("0"), QStringLiteral("-pix_fmt"),
                                 QStringLiteral("yuv420p"), file}),
              QString());
    VideoTrackReader reader(file);
    // The first two sizes shrink by whole factors, 2 and 4; 224 x 126 is 0.35 of the stored size.
    for (const QSize size : {QSize(320, 180), QSize(160, 90), QSize(224, 126)}) {
        SCOPED_TRACE(size.width());
        for (const qint64 frame : {3, 17, 4}) {
            const QImage full = reader.frameAt(at(frame, 30)).picture;
            // Asks for the same frame again at another size, so the full picture must not be
            // handed out a second time. The order 3, 17, 4 also makes the reader go back.
            const VideoFrame small = reader.frameAt(at(frame, 30), size);
            ASSERT_EQ(small.picture.size(), size);
            EXPECT_NEAR(small.time.seconds(), frame / 30.0, 1e-6);
            const QImage expected = full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Brightness, where the detail is: the colour of the file is
            // stored at half the size and filtered differently on each road.
            const auto luma = [](QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); };
            double sum = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    sum += std::abs(luma(small.picture.pixel(x, y)) - luma(expected.pixel(x, y)));
                    ASSERT_EQ(qAlpha(small.picture.pixel(x, y)), 255);
                }
            // Two filters shrinking the same picture differ a little at
            // edges (under a grey level here); a picture one pixel off
            // differs by three or more.
            EXPECT_LT(sum / (size.width() * size.height()), 1.5) << "frame " << frame;
        }
    }
    // A size at or beyond the stored one on a side gives the stored size.
    EXPECT_EQ(reader.frameAt(at(5, 30), QSize(640, 100)).picture.size(), QSize(640, 360));
    // An invalid size means no request for a smaller picture.
    EXPECT_EQ(reader.frameAt(at(5, 30), QSize()).picture.size(), QSize(640, 360));
}

TEST_F(VideoTrackReaderTest, FramesDecodedSmallAreTheAreaFilterOfTheFullFrame)
{
    QM_REQUIRE_FFMPEG();
    // Whole factors of 4:2:0 pictures average blocks of samples before the
    // conversion; other sizes go through the area filter itself. Both must
    // give the picture the area filter gives (the ffmpeg command's, here),
    // in either range, to within the converters' rounding: the average is
    // rounded to whole levels before the colour is converted, where the
    // filter carries its fractions through (each road is as far from the
    // exact colour as the other).
    const struct {
        // Both store colour at half the size each way; yuv420p is limited range and yuvj420p full
        // range.
        const char* format;
        QSize size;
    } cases[] = {
        {"yuv420p", {320, 180}}, {"yuv420p", {160, 90}},   {"yuv420p", {80, 45}},
        {"yuv420p", {224, 126}}, {"yuvj420p", {320, 180}}, {"yuvj420p", {160, 90}},
    };
    // One more than the highest frame index compared below, 17.
    constexpr int frames = 18;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.size.width()));
        const QString file = path(QStringLiteral("detail-%1.mp4").arg(QLatin1String(c.format)));
        // Cases with the same format share one clip, so it is encoded only the first time.
        if (!QFileInfo::exists(file)) {
            ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                         QStringLiteral("testsrc2=size=640x360:rate=30:duration=1"),
                                         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                         QStringLiteral("ultrafast"), QStringLiteral("-qp"), QStringLiteral("0"),
                                         QStringLiteral("-pix_fmt"), QLatin1String(c.format), file}),
                      QString());
        }
        const QString raw = path(QStringLiteral("area.raw"));
        ASSERT_EQ(
            testmedia::ffmpeg({QStringLiteral("-i"), file, QStringLiteral("-vf"),
                               QStringLiteral("scale=%1:%2:flags=area").arg(c.size.width()).arg(c.size.height()),
                               QStringLiteral("-frames:v"), QString::number(frames), QStringLiteral("-f"),
                               QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("bgra"), raw}),
            QString());
        QFile rawFile(raw);
        ASSERT_TRUE(rawFile.open(QIODevice::ReadOnly));
        const QByteArray all = rawFile.readAll();
        const qsizetype frameBytes = qsizetype(c.size.width()) * c.size.height() * 4;
        // Frames follow one another without headers or padding, at 320 x 180 x 4 = 230400 bytes
        // each for that size. An exact total guarantees that the offsets below stay inside the
        // data.
        ASSERT_EQ(all.size(), frameBytes * frames);
        VideoTrackReader reader(file);
        for (const int frame : {3, 17}) {
            const QImage picture = reader.frameAt(at(frame, 30), c.size).picture;
            ASSERT_EQ(picture.size(), c.size);
            const auto* expected = reinterpret_cast<const uchar*>(all.constData() + frame * frameBytes);
            int largest = 0;
            qint64 sum = 0;
            for (int y = 0; y < c.size.height(); ++y) {
                // The image's rows are fetched one by one because QImage may pad them, while the
                // reference rows are packed.
                const uchar* row = picture.constScanLine(y);
                const uchar* want = expected + qsizetype(y) * c.size.width() * 4;
                for (int x = 0; x < c.size.width() * 4; ++x) {
                    const int d = std::abs(int(row[x]) - int(want[x]));
                    largest = std::max(largest, d);
                    sum += d;
                }
            }
            // A block one sample off, or chroma taken from the wrong
            // place, differs by tens of levels at the pattern's edges.
            EXPECT_LE(largest, 3) << "frame " << frame;
            // The mean catches a slight error spread over the whole picture, which the limit on
            // the largest difference would let through.
            EXPECT_LT(double(sum) / double(frameBytes), 1.0) << "frame " << frame;
        }
    }
}

// The expected widths are the scaled ones rounded up to a multiple of 16, and the heights follow
// the stored shape: 1920 * 0.26 = 499.2 gives 512 x 288, and 1080 * 0.5 = 540 gives 544 x 968.
// Where that step reaches the stored width, as for 10 x 8 or a scale of 0.995, the stored size is
// kept, and a scale of 0 or above 1 gives it too.
TEST(VideoTrackReaderSizes, PictureSizesFollowTheScaleInSteps)
{
    const struct {
        QSize stored;
        double scale;
        QSize expected;
    } cases[] = {
        {{3840, 2160}, 0.5, {1920, 1080}}, {{3840, 2160}, 0.25, {960, 540}}, {{3840, 2160}, 1.0 / 3, {1280, 720}},
        {{1920, 1080}, 0.25, {480, 270}},  {{1920, 1080}, 0.26, {512, 288}}, {{1920, 1080}, 1, {1920, 1080}},
        {{1920, 1080}, 1.5, {1920, 1080}}, {{1920, 1080}, 0, {1920, 1080}},  {{1080, 1920}, 0.5, {544, 968}},
        {{64, 48}, 0.1, {16, 12}},         {{10, 8}, 0.1, {10, 8}},          {{1920, 1080}, 0.995, {1920, 1080}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VideoTrackReader::pictureSizeAt(c.stored, c.scale), c.expected)
            << c.stored.width() << "x" << c.stored.height() << " at " << c.scale;
}
