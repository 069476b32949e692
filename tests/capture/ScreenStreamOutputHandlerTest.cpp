/*
 * Feeds made-up pictures and sound to the handler that writes a recording, then inspects the
 * resulting movie with a probe, a frame grabber or ffprobe. The order is the same throughout:
 * prepare a writer for a location, drop the audio if there will be none, deliver samples, and
 * finish or cancel. Delivered samples are written on the handler's queue, which is why the tests
 * drain it before they look at files or counts. Finishing yields the location, nothing, or an
 * error, and leaves the handler ready for the next prepare.
 */
#include "capture/ScreenStreamOutputHandler.h"

#include "BusyQueue.h"
#include "CaptureSamples.h"
#include "capture/CaptureError.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaProbe.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using capture::CaptureSample;
using capture::FrameStatus;
using capturetest::picture;
using capturetest::sound;

namespace {

class ScreenStreamOutputHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { ensureCoreApplication(); }

    QString path(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // Hands each sample over and lets the queue write it before the next.
    void feed(const std::vector<CaptureSample>& samples)
    {
        // Draining after each sample keeps at most one picture waiting, so tests that feed this
        // way never reach the queue's limit.
        for (const CaptureSample& sample : samples) {
            handler.deliver(sample);
            handler.drain();
        }
    }
    // Both ends are included, at 30 pictures a second: 0 to 2.0 gives k from 0 to 60, which is 61
    // pictures. Times come from a whole-number index, so no rounding error builds up along the
    // run.
    static std::vector<CaptureSample> pictures(double from, double to, QSize size = {64, 48})
    {
        std::vector<CaptureSample> samples;
        for (int k = int(std::lround(from * 30)); k <= int(std::lround(to * 30)); ++k)
            samples.push_back(picture(k / 30.0, size));
        return samples;
    }
    // The end is left out, unlike with the pictures. Blocks are 1024 samples apart at 48000 a
    // second, about 21.3 ms, so 0 to 0.5 gives 24 of them. The small margin stops a sum that lands
    // a hair below the end from adding one block more.
    static std::vector<CaptureSample> sounds(double from, double to)
    {
        std::vector<CaptureSample> samples;
        for (double t = from; t < to - 1e-9; t += 1024.0 / 48000)
            samples.push_back(sound(t));
        return samples;
    }

    // The finished movie's location; or the text of the failure.
    struct Outcome {
        std::optional<QString> location;
        QString failure;
        bool cancelled = false;
    };
    Outcome finish(bool cancel)
    {
        QFuture<std::optional<QString>> future = handler.finish(cancel);
        // EXPECT rather than ASSERT, as the fatal form can only be used in functions that return
        // void.
        EXPECT_TRUE(runEventLoopUntil([&] { return future.isFinished(); }));
        Outcome outcome;
        try {
            // Reading the result rethrows an exception stored in the future, which is how a failed
            // finish turns into text here.
            outcome.location = future.result();
        } catch (const std::exception& error) {
            outcome.failure = captureErrorDescription(error);
        }
        return outcome;
    }

    // Has ffprobe decode the first video stream and print only the number of frames read. If the
    // tool cannot be started or prints no number, the answer is 0, so a comparison with a real
    // count fails.
    static int frameCount(const QString& movie)
    {
        QProcess probe;
        probe.start(
            QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
             QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), movie});
        probe.waitForFinished(60000);
        return probe.readAllStandardOutput().trimmed().toInt();
    }

    QTemporaryDir folder;
    // Declared after the folder and therefore destroyed before it, while the files it may hold
    // still have a place.
    ScreenStreamOutputHandler handler;
};

TEST_F(ScreenStreamOutputHandlerTest, TheMovieStartsAtTheFirstAcceptedSample)
{
    struct Case {
        const char* name;
        std::vector<CaptureSample> samples;
        bool withSound;
        double length; // seconds
    };
    // Idle pictures run from 0 to 0.4 s and accepted ones from 1.0 to 2.0 s. The movie must last 1
    // s; counting from the first idle picture would make it 2 s.
    std::vector<CaptureSample> idleFirst;
    for (double t = 0; t < 0.5; t += 0.1)
        idleFirst.push_back(picture(t, {64, 48}, Qt::red, FrameStatus::idle));
    for (CaptureSample& sample : pictures(1.0, 2.0))
        idleFirst.push_back(sample);
    std::vector<CaptureSample> soundFirst = sounds(10.0, 12.0);
    const std::vector<CaptureSample> later = pictures(10.5, 12.0);
    // All the pictures go in as one run after the first 20 sound blocks, before the sound at about
    // 10.43 s. The movie still starts with the sound at 10.0 s, hence the 2 s expected, not the
    // 1.5 s the pictures cover.
    soundFirst.insert(soundFirst.begin() + 20, later.begin(), later.end());
    const Case cases[] = {
        {"idle pictures first", idleFirst, false, 1.0},
        {"sound first", soundFirst, true, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name) + QStringLiteral(".mov");
        handler.prepareWriter(url(name), 64, 48);
        if (!c.withSound)
            handler.dropAudio();
        feed(c.samples);
        const Outcome outcome = finish(false);
        // Fatal, since the probe below needs the finished file.
        ASSERT_EQ(outcome.location, path(name)) << outcome.failure.toStdString();

        const MediaProbe probe = MediaProbe::probe(path(name), MediaProbe::Accuracy::precise);
        ASSERT_EQ(probe.videoTracks.size(), 1u);
        EXPECT_EQ(probe.videoTracks[0].codecName, QStringLiteral("h264"));
        EXPECT_EQ(probe.videoTracks[0].naturalSize, QSize(64, 48));
        EXPECT_NEAR(probe.videoTracks[0].nominalFrameRate.value(), 30.0, 0.01);
        EXPECT_NEAR(probe.duration.seconds(), c.length, 0.1);
        ASSERT_EQ(probe.audioTracks.size(), c.withSound ? 1u : 0u);
        if (c.withSound) {
            EXPECT_EQ(probe.audioTracks[0].codecName, QStringLiteral("aac"));
            EXPECT_EQ(probe.audioTracks[0].sampleRate, 48000);
            EXPECT_EQ(probe.audioTracks[0].channelCount, 2);
        }
    }
}

TEST_F(ScreenStreamOutputHandlerTest, PicturesGoInAtTheirTimesHoweverFarAheadOfTheSoundTheyAre)
{
    handler.prepareWriter(url(QStringLiteral("lead.mov")), 64, 48);
    feed({sound(0)});
    // Pictures two seconds ahead of the sound still go in.
    feed(pictures(0, 2.0));
    // Starts at the second block, because the one at 0 has already been delivered.
    feed(sounds(1024.0 / 48000, 2.0));
    feed(pictures(2.0 + 1 / 30.0, 3.0));
    // Pictures of another kind, size or status never go in.
    feed({picture(3.1, {32, 24}), picture(3.2, {64, 48}, Qt::red, std::nullopt),
          picture(3.3, {64, 48}, Qt::red, FrameStatus::blank)});
    // These two keep the right size and differ from a good picture only in the missing image or
    // the cleared flag. Like the other refused pictures they come later than the last accepted one
    // at 3.0 s, so their times give no reason to turn them away.
    CaptureSample noImage = picture(3.4);
    noImage.image = QImage();
    CaptureSample broken = picture(3.5);
    broken.valid = false;
    feed({noImage, broken});

    const Outcome outcome = finish(false);
    ASSERT_TRUE(outcome.location) << outcome.failure.toStdString();
    // The first run holds k from 0 to 60, 61 pictures, and the second k from 61 to 90, 30 more. A
    // refused picture let in would show up as a further frame.
    EXPECT_EQ(frameCount(*outcome.location), 61 + 30);
    // Refused pictures are not counted as dropped; the count is for those lost to a full queue.
    EXPECT_EQ(handler.droppedPictures(), 0);
}

TEST_F(ScreenStreamOutputHandlerTest, ACaptureThatStallsKeepsTheRecordingsLengthAndItsStepWithTheSound)
{
    // The screen gives pictures for a second, stalls for three, gives one
    // more second of another colour and stalls again to the end, while the
    // sound runs on for 5.5 s: the video lasts as long, each picture shown
    // at its own time, the one before a stall held through it.
    handler.prepareWriter(url(QStringLiteral("stall.mov")), 64, 48);
    std::vector<CaptureSample> samples = sounds(0, 5.5);
    // Puts a whole run before the first sample at or after the given time. The place is searched
    // anew on each call, as inserting into the vector invalidates earlier iterators.
    const auto insertAt = [&](double time, const std::vector<CaptureSample>& more) {
        const auto place = std::find_if(samples.begin(), samples.end(), [&](const auto& s) { return s.time >= time; });
        samples.insert(place, more.begin(), more.end());
    };
    std::vector<CaptureSample> later;
    // From 4.0 to 5.0 s, so the second stall lasts from 5.0 s to the end of the sound at 5.5 s.
    for (int k = 120; k <= 150; ++k)
        later.push_back(picture(k / 30.0, {64, 48}, Qt::yellow));
    insertAt(4.0, later);
    insertAt(0.0, pictures(0, 1.0));
    feed(samples);
    const Outcome outcome = finish(false);
    ASSERT_TRUE(outcome.location) << outcome.failure.toStdString();

    const MediaProbe probe = MediaProbe::probe(*outcome.location, MediaProbe::Accuracy::precise);
    ASSERT_EQ(probe.videoTracks.size(), 1u);
    ASSERT_EQ(probe.audioTracks.size(), 1u);
    // The last picture comes at 5.0 s; a video track that ended with it would miss 5.5 by more
    // than the tolerance.
    EXPECT_NEAR(probe.videoTracks[0].duration.seconds(), 5.5, 0.1);
    EXPECT_NEAR(probe.audioTracks[0].duration.seconds(), 5.5, 0.1);
    FrameGrabber grabber(*outcome.location);
    const struct {
        // The times at 2.5 and 5.4 s fall inside the two stalls, where the last picture before
        // them must still show. Dark cyan is what the pictures made without a colour are expected
        // to have.
        double time;
        QColor colour;
    } shown[] = {{0.5, Qt::darkCyan}, {2.5, Qt::darkCyan}, {4.5, Qt::yellow}, {5.4, Qt::yellow}};
    for (const auto& at : shown) {
        SCOPED_TRACE(at.time);
        const QColor seen =
            grabber.imageAt(MediaTime::make(std::llround(at.time * 1000), 1000)).image.pixelColor(32, 24);
        // H.264 is lossy, so each channel may be off by up to 12.
        EXPECT_NEAR(seen.red(), at.colour.red(), 12);
        EXPECT_NEAR(seen.green(), at.colour.green(), 12);
        EXPECT_NEAR(seen.blue(), at.colour.blue(), 12);
    }
}

TEST_F(ScreenStreamOutputHandlerTest, ADiskFillingUpKeepsThePlayablePartAndSaysWhere)
{
    handler.prepareWriter(url(QStringLiteral("full.mov")), 64, 48);
    std::vector<CaptureSample> samples = sounds(0, 4.0);
    // Weaves the pictures in by time, each before the first sound at or after it, so that the cut
    // at 2.0 s leaves both kinds in each half.
    for (const CaptureSample& p : pictures(0, 4.0)) {
        const auto place =
            std::find_if(samples.begin(), samples.end(), [&](const auto& s) { return s.time >= p.time; });
        samples.insert(place, p);
    }
    const auto half = std::find_if(samples.begin(), samples.end(), [](const auto& s) { return s.time >= 2.0; });
    feed({samples.begin(), half});
    {
        // The disk has room for a few more bytes only.
        const FileSizeLimit limit(QFileInfo(path(QStringLiteral("full.mov"))).size() + 600);
        feed({half, samples.end()});
    }
    const Outcome outcome = finish(false);
    // A movie cut short counts as a failure, yet its file stays and the message has to name it.
    EXPECT_FALSE(outcome.location);
    EXPECT_TRUE(outcome.failure.contains(QStringLiteral("kept in %1").arg(path(QStringLiteral("full.mov")))))
        << outcome.failure.toStdString();
    // What reached the file before plays, to the last whole fragment.
    const MediaProbe probe = MediaProbe::probe(path(QStringLiteral("full.mov")), MediaProbe::Accuracy::precise);
    ASSERT_EQ(probe.videoTracks.size(), 1u);
    // Two seconds went in before the limit. The lower bound allows for the loss of a last fragment
    // that was not complete, the upper one for a little that still fitted.
    EXPECT_GE(probe.duration.seconds(), 0.9);
    EXPECT_LE(probe.duration.seconds(), 2.6);
    FrameGrabber grabber(path(QStringLiteral("full.mov")));
    // At 0.8 s, below the shortest length accepted above, so a picture must be there.
    EXPECT_FALSE(grabber.imageAt(MediaTime::make(800, 1000)).image.isNull());
}

TEST_F(ScreenStreamOutputHandlerTest, FinishCancelAndNothingAcceptedLeaveWhatTheySay)
{
    // Nothing prepared: no location, nothing changes.
    EXPECT_EQ(finish(false).location, std::nullopt);

    // Nothing accepted: no file; finishing fails, cancelling does not.
    handler.prepareWriter(url(QStringLiteral("idle.mov")), 64, 48);
    // An idle picture is not accepted, so the writer is prepared but never started.
    feed({picture(0, {64, 48}, Qt::red, FrameStatus::idle)});
    EXPECT_EQ(finish(false).failure, CaptureError(CaptureError::Kind::writerFailed).description());
    handler.prepareWriter(url(QStringLiteral("idle.mov")), 64, 48);
    EXPECT_EQ(finish(true).location, std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("idle.mov"))));

    // A second prepare replaces one that never started.
    handler.prepareWriter(url(QStringLiteral("first.mov")), 64, 48);
    handler.prepareWriter(url(QStringLiteral("second.mov")), 64, 48);
    handler.dropAudio();
    feed(pictures(0, 0.5));
    EXPECT_EQ(finish(false).location, path(QStringLiteral("second.mov")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("first.mov"))));
    // The writer is free again afterwards.
    EXPECT_EQ(finish(false).location, std::nullopt);

    // Cancelled after some writing: the file is gone.
    handler.prepareWriter(url(QStringLiteral("cancelled.mov")), 64, 48);
    feed(sounds(0, 0.5));
    feed(pictures(0, 0.5));
    // Shows that the file was there, or its absence after cancelling would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("cancelled.mov"))));
    EXPECT_EQ(finish(true).location, std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("cancelled.mov"))));
}

TEST_F(ScreenStreamOutputHandlerTest, AFailedWriterDropsEverythingAndItsFinishFails)
{
    QDir(folder.path()).mkdir(QStringLiteral("gone"));
    handler.prepareWriter(url(QStringLiteral("gone/movie.mov")), 64, 48);
    // The folder is there when the writer is prepared and gone when the first picture comes, so
    // the failure happens on the queue and surfaces only in finish.
    QDir(path(QStringLiteral("gone"))).removeRecursively();
    feed(pictures(0, 0.5));
    // With the folder back, a new try at the file could succeed. That none exists at the end shows
    // that the writer stays failed after its first error.
    QDir(folder.path()).mkdir(QStringLiteral("gone"));
    feed(pictures(0.6, 1.0));
    const Outcome outcome = finish(false);
    EXPECT_FALSE(outcome.location);
    EXPECT_TRUE(outcome.failure.contains(QStringLiteral("movie.mov"))) << outcome.failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("gone/movie.mov"))));

    // A folder that cannot take the file fails the prepare; odd sides are refused.
    EXPECT_THROW(handler.prepareWriter(url(QStringLiteral("missing/movie.mov")), 64, 48), CapturePlatformError);
    EXPECT_THROW(handler.prepareWriter(url(QStringLiteral("odd.mov")), 63, 48), CaptureError);
}

TEST_F(ScreenStreamOutputHandlerTest, ANameTakenSinceItWasHandedOutGivesWayToTheNextFree)
{
    const QString name = QStringLiteral("Screen-20260307-090504.mov");
    handler.prepareWriter(url(name), 64, 48);
    handler.dropAudio();
    // Created after the prepare, so the clash can only be noticed once the samples arrive.
    QFile taken(path(name));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone else's");
    taken.close();
    feed(pictures(0, 0.5));
    EXPECT_EQ(finish(false).location, path(QStringLiteral("Screen-20260307-090504-2.mov")));
    // The 14 bytes are the text written above, so the other file was not overwritten.
    EXPECT_EQ(QFileInfo(path(name)).size(), 14);
}

TEST_F(ScreenStreamOutputHandlerTest, TheQueueHoldsSixPicturesAndDropsWhenFull)
{
    handler.prepareWriter(url(QStringLiteral("queue.mov")), 64, 48);
    handler.dropAudio();
    // The queue is kept busy while twenty pictures and some sound arrive.
    {
        // While this object lives the queue writes nothing, so pictures pile up to the limit.
        // Deliver has to return without waiting for the queue, or the loop would never reach the
        // end of the block that releases it.
        const capturetest::BusyQueue held(handler.queue());
        for (const CaptureSample& sample : pictures(0, 19 / 30.0))
            handler.deliver(sample);
    }
    handler.drain();
    const Outcome outcome = finish(false);
    ASSERT_TRUE(outcome.location) << outcome.failure.toStdString();
    EXPECT_EQ(frameCount(*outcome.location), ScreenStreamOutputHandler::pendingPictures);
    // Twenty pictures arrive, k from 0 to 19, and each is either written or counted as dropped:
    // with a limit of 6, that makes 14 dropped.
    EXPECT_EQ(handler.droppedPictures(), 20 - ScreenStreamOutputHandler::pendingPictures);
    // The count starts again with the next recording.
    handler.prepareWriter(url(QStringLiteral("next.mov")), 64, 48);
    EXPECT_EQ(handler.droppedPictures(), 0);
}

} // namespace
