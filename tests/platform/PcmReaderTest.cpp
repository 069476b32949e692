/*
 * Writes small media files into a temporary folder, reads them back through PcmReader and compares
 * the samples, chunk times, final status and error with what was written. Reading goes through
 * readAll, which drains a reader into a Decoded; readRange does the same for a stretch of time
 * given in seconds. Float WAV files let a test compare samples exactly, while AAC sound is judged
 * by frame count, peak and energy within a tolerance. Tests that encode with ffmpeg start with
 * QM_REQUIRE_FFMPEG.
 */
#include "platform/media/PcmReader.h"

#include "support/TestMedia.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

// What one reader gave from start to end. Samples are interleaved, so samples.size() is frames
// times the channel count; starts and counts run in parallel, one entry per chunk.
struct Decoded {
    std::vector<float> samples;
    qint64 frames = 0;
    std::vector<MediaTime> starts;
    std::vector<int> counts;
    PcmReader::Status status = PcmReader::Status::reading;
    std::optional<MediaError> error;

    // Largest absolute sample over all channels, and 0 when nothing was read.
    float peak() const
    {
        float p = 0;
        for (float s : samples)
            p = std::max(p, std::abs(s));
        return p;
    }
};

// Status and error are taken only after readNext has returned false, since they tell whether the
// reading completed or failed. A failed reading still returns the samples delivered before the
// failure.
Decoded readAll(PcmReader& reader)
{
    Decoded out;
    PcmBuffer buffer;
    while (reader.readNext(buffer)) {
        // A chunk of 100 stereo frames must hold 200 floats; a mismatch here would shift the
        // channels of whatever is appended after it.
        EXPECT_EQ(buffer.samples.size(), size_t(buffer.frameCount) * size_t(reader.channelCount()));
        out.samples.insert(out.samples.end(), buffer.samples.begin(), buffer.samples.end());
        out.starts.push_back(buffer.startTime);
        out.counts.push_back(buffer.frameCount);
        out.frames += buffer.frameCount;
    }
    out.status = reader.status();
    out.error = reader.error();
    return out;
}

// A zero rate or channel count leaves the file's own in place: the tests below pass 0 and get
// 48000 Hz or one 8000 Hz track back unconverted.
PcmReaderSettings format(int sampleRate, int channelCount, int audioTrack = 0)
{
    PcmReaderSettings settings;
    settings.sampleRate = sampleRate;
    settings.channelCount = channelCount;
    settings.audioTrack = audioTrack;
    return settings;
}

// Rounds to the nearest tick of 1/600000 s, so a decimal that binary cannot hold exactly still
// lands on the intended tick: 0.1 becomes 60000 and -0.5 becomes -300000.
MediaTime seconds(double s)
{
    return MediaTime::make(qint64(std::llround(s * 600000)), 600000);
}

// Rate and channel count stay at their defaults, so the frames and start times that come back are
// counted at the file's own rate.
Decoded readRange(const QString& path, double start, double duration)
{
    PcmReaderSettings settings;
    settings.timeRange = MediaTimeRange{seconds(start), seconds(duration)};
    PcmReader reader(path, settings);
    return readAll(reader);
}

// GoogleTest builds a new fixture for each test, so each has a folder of its own and file names
// may repeat between tests.
class PcmReaderTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running with no folder to write to.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Removes the folder and its files when the fixture is destroyed, after the readers local to
    // the test body are gone.
    QTemporaryDir dir;
};

TEST_F(PcmReaderTest, DeliversTheFileSamplesUnchangedInOrder)
{
    // Every sample distinct, so a lost, repeated or swapped one shows.
    std::vector<float> ramp(3000 * 2);
    // With 6000 values the ramp runs from -0.5 at index 0 through 0 at index 3000 to just under
    // 0.5. Float samples in the file need no conversion, which is why the whole vector can be
    // compared for equality later.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / float(ramp.size()) - 0.5f;
    const QString wav = path("ramp.wav");
    ASSERT_TRUE(testmedia::writeFloatWav(wav, 8000, 2, ramp));

    PcmReader reader(wav);
    EXPECT_EQ(reader.sampleRate(), 8000);
    EXPECT_EQ(reader.channelCount(), 2);
    const Decoded decoded = readAll(reader);
    EXPECT_EQ(decoded.status, PcmReader::Status::completed);
    EXPECT_FALSE(decoded.error);
    EXPECT_EQ(decoded.samples, ramp);

    // Each chunk starts where the previous one ended.
    qint64 position = 0;
    // Positions count frames, not floats: a chunk of 1000 stereo frames holds 2000 samples but
    // moves the next start by 1000.
    for (size_t i = 0; i < decoded.starts.size(); ++i) {
        EXPECT_EQ(decoded.starts[i].value, position);
        EXPECT_EQ(decoded.starts[i].timescale, 8000);
        position += decoded.counts[i];
    }

    // Once finished it stays finished.
    PcmBuffer after;
    // Reading past the end must return false again and leave the buffer with no frames, so a
    // caller that asks once too often gets no stale sound.
    EXPECT_FALSE(reader.readNext(after));
    EXPECT_EQ(after.frameCount, 0);
}

TEST_F(PcmReaderTest, ATimeRangeSelectsExactlyItsSamples)
{
    constexpr int rate = 48000;
    std::vector<float> ramp(rate);
    for (int i = 0; i < rate; ++i)
        ramp[size_t(i)] = float(i) / rate;
    const QString wav = path("second.wav");
    ASSERT_TRUE(testmedia::writeFloatWav(wav, rate, 1, ramp));

    // The span first to end is half open, in samples at 48000 Hz. A start of 0.25 s gives 12000
    // and the end at 0.35 s gives 16800, so 4800 frames are expected; -0.5 s plus 1.0 s ends at
    // 0.5 s, which is 24000.
    struct Case {
        double start;
        double duration;
        qint64 first;
        qint64 end;
    };
    const Case cases[] = {
        {0.25, 0.1, 12000, 16800}, {-0.5, 1.0, 0, 24000}, // before the start: from zero, the end stays put
        {0.9, 1.0, 43200, 48000},                         // past the end: up to the end
        {1.0, 1.0, 0, 0},                                 // at the end: nothing
        {1.5, 0.5, 0, 0},                                 // beyond it: nothing
        {0.5, 0.0, 0, 0},                                 // empty: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.duration);
        const Decoded decoded = readRange(wav, c.start, c.duration);
        EXPECT_EQ(decoded.status, PcmReader::Status::completed);
        // Fatal, because the comparisons below make sense only when the length is right.
        ASSERT_EQ(decoded.frames, c.end - c.first);
        // With nothing read there may be no chunk at all, and front() on an empty vector is
        // undefined.
        if (decoded.frames == 0)
            continue;
        EXPECT_EQ(decoded.samples, std::vector<float>(ramp.begin() + c.first, ramp.begin() + c.end));
        EXPECT_EQ(decoded.starts.front().value, c.first);
        EXPECT_EQ(decoded.starts.front().timescale, rate);
    }
}

TEST_F(PcmReaderTest, ConvertsRateAndChannels)
{
    const QString stereo = path("stereo.wav");
    // Half a second of sound: 22050 frames at 44100 Hz, which become 11025 at 22050 Hz. The 1000
    // Hz tone lies far below half of either rate, so resampling should leave its height alone.
    ASSERT_TRUE(testmedia::writeFloatWav(stereo, 44100, 2, testmedia::sine(22050, 2, 44100, 1000, 0.5)));
    const QString mono = path("mono.wav");
    const std::vector<float> monoSine = testmedia::sine(4800, 1, 48000, 1000, 0.5);
    ASSERT_TRUE(testmedia::writeFloatWav(mono, 48000, 1, monoSine));

    {
        SCOPED_TRACE("stereo 44.1 kHz to mono 22.05 kHz");
        PcmReader reader(stereo, format(22050, 1));
        EXPECT_EQ(reader.sampleRate(), 22050);
        EXPECT_EQ(reader.channelCount(), 1);
        const Decoded decoded = readAll(reader);
        EXPECT_EQ(decoded.status, PcmReader::Status::completed);
        // Leaves room for a resampler that gains or loses a frame or two at the ends.
        EXPECT_NEAR(double(decoded.frames), 11025.0, 2.0);
        // Two equal channels mix to the same signal.
        EXPECT_NEAR(decoded.peak(), 0.5, 0.02);
        // Start times are stated at the rate delivered, not at the file's rate.
        EXPECT_EQ(decoded.starts.back().timescale, 22050);
    }
    {
        SCOPED_TRACE("mono to stereo at the same rate");
        // The rate is unchanged here, so no resampling blurs the values and both output channels
        // can be compared with the source exactly.
        PcmReader reader(mono, format(0, 2));
        const Decoded decoded = readAll(reader);
        // The loop below reads up to index 2 * 4799 + 1 = 9599, so a short result has to stop the
        // test first.
        ASSERT_EQ(decoded.frames, 4800);
        for (size_t i = 0; i < monoSine.size(); ++i) {
            ASSERT_EQ(decoded.samples[2 * i], monoSine[i]) << i;
            ASSERT_EQ(decoded.samples[2 * i + 1], monoSine[i]) << i;
        }
    }
}

TEST_F(PcmReaderTest, ReadsARangeFromTheMiddleOfACompressedTrack)
{
    QM_REQUIRE_FFMPEG();
    const QString movie = path("tone.mp4");
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=2"), QStringLiteral("-c:a"),
                                 QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("128k"), movie}),
              QString());

    // From 1.0 s for 0.5 s at 44100 Hz: the first frame is 44100 and 22050 frames follow, although
    // AAC packets do not begin at that position.
    const Decoded decoded = readRange(movie, 1.0, 0.5);
    EXPECT_EQ(decoded.status, PcmReader::Status::completed);
    EXPECT_EQ(decoded.frames, 22050);
    ASSERT_FALSE(decoded.starts.empty());
    EXPECT_EQ(decoded.starts.front().value, 44100);
    EXPECT_EQ(decoded.starts.front().timescale, 44100);
    // The decoder has settled by the range: a clean sine, no start-up noise.
    EXPECT_NEAR(decoded.peak(), 0.5, 0.03);
    // The peak alone would miss a gap in the tone, as one full swing is enough to reach it. The
    // root mean square over 220 whole periods of a 0.5 sine is 0.5 / √2, about 0.354, and silence
    // anywhere in the range lowers it.
    double energy = 0;
    for (float s : decoded.samples)
        energy += double(s) * s;
    EXPECT_NEAR(std::sqrt(energy / double(decoded.samples.size())), 0.5 / std::sqrt(2.0), 0.01);
}

TEST_F(PcmReaderTest, ChoosesAmongAudioTracks)
{
    QM_REQUIRE_FFMPEG();
    const QString movie = path("two.mkv");
    // The two tracks hold the same tone at heights 0.5 and 0.25, so the peak tells which one was
    // read. Each is 0.2 s at 8000 Hz, which is 1600 frames, stored as float PCM and therefore
    // without coding loss.
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t):s=8000:d=0.2"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("aevalsrc=0.25*sin(2*PI*440*t):s=8000:d=0.2"), QStringLiteral("-map"),
                                 QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
                                 QStringLiteral("-c:a"), QStringLiteral("pcm_f32le"), movie}),
              QString());
    for (const auto& [track, peak] : {std::pair{0, 0.5f}, std::pair{1, 0.25f}}) {
        SCOPED_TRACE(track);
        PcmReader reader(movie, format(0, 0, track));
        const Decoded decoded = readAll(reader);
        EXPECT_EQ(decoded.status, PcmReader::Status::completed);
        EXPECT_EQ(decoded.frames, 1600);
        EXPECT_NEAR(decoded.peak(), peak, 0.001);
    }
    try {
        // Track numbers count from zero, so 2 is the first one missing. The constructor has to
        // throw; FAIL is reached only if it returns.
        PcmReader reader(movie, format(0, 0, 2));
        FAIL() << "opened a third audio track";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaError::Kind::noSuchTrack);
    }
}

TEST_F(PcmReaderTest, AFileWithoutSoundHasNoTrackToRead)
{
    QM_REQUIRE_FFMPEG();
    const QString movie = path("silent-film.mp4");
    // Three frames of picture and no sound stream.
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc=size=32x32:rate=10"), QStringLiteral("-frames:v"),
                                 QStringLiteral("3"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                 QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                                 QStringLiteral("yuv420p"), movie}),
              QString());
    try {
        PcmReader reader(movie);
        FAIL() << "read audio from a file without any";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaError::Kind::noSuchTrack);
    }
}

TEST_F(PcmReaderTest, RejectsFormatsItCannotDeliver)
{
    const QString wav = path("tone.wav");
    ASSERT_TRUE(testmedia::writeFloatWav(wav, 8000, 1, testmedia::sine(800, 1, 8000, 440, 0.5)));
    // A rate or channel count that cannot be delivered is the caller's mistake and comes as
    // std::invalid_argument, not as a MediaError about the file. Both are found while
    // constructing, before any read.
    EXPECT_THROW(PcmReader(wav, format(-1, 0)), std::invalid_argument);
    EXPECT_THROW(PcmReader(wav, format(0, 1000)), std::invalid_argument);
}

TEST_F(PcmReaderTest, AFileCutShortFailsPartWay)
{
    QM_REQUIRE_FFMPEG();
    const QString wav = path("cut.wav");
    ASSERT_TRUE(testmedia::writeFloatWav(wav, 48000, 2, testmedia::sine(48000, 2, 48000, 440, 0.5)));
    const QString movie = path("cut.mp4");
    // The index first, so that what remains still opens.
    ASSERT_EQ(
        testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=4"), QStringLiteral("-c:a"),
                           QStringLiteral("aac"), QStringLiteral("-movflags"), QStringLiteral("+faststart"), movie}),
        QString());
    // The index and no sound at all: cut where the media data begins.
    const QString stub = path("stub.mp4");
    ASSERT_TRUE(QFile::copy(movie, stub));
    QFile stubFile(stub);
    ASSERT_TRUE(stubFile.open(QIODevice::ReadWrite));
    // The search gives the position of the four letters that name the media data box, or -1 when
    // they are absent, which the next check stops. Keeping four bytes from there leaves the box's
    // header and none of its contents.
    const qsizetype mediaData = stubFile.readAll().indexOf("mdat");
    ASSERT_GT(mediaData, 0);
    ASSERT_TRUE(stubFile.resize(mediaData + 4));
    // Closed before the path is used again for truncating and reading.
    stubFile.close();

    // Here kept is the fraction of the file that stays. The stub is already cut, so 1.0 leaves it
    // as it is, and it is the one case that must fail without delivering a frame.
    const struct {
        QString file;
        double kept;
        bool someFrames;
    } cases[] = {
        {wav, 0.5, true},
        {movie, 0.5, true},
        {stub, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Cuts the file in place, so the WAV stays at half its length for the range read after
        // this loop.
        ASSERT_TRUE(testmedia::truncateFile(c.file, c.kept));
        // Opening must succeed on the cut files; the damage is expected to show in status and
        // error once reading reaches it.
        PcmReader reader(c.file);
        const Decoded decoded = readAll(reader);
        EXPECT_EQ(decoded.frames > 0, c.someFrames) << decoded.frames;
        EXPECT_EQ(decoded.status, PcmReader::Status::failed);
        EXPECT_TRUE(decoded.error && decoded.error->kind() == MediaError::Kind::damaged);
    }

    // A range that ends before the cut is read whole.
    const Decoded decoded = readRange(wav, 0, 0.2);
    EXPECT_EQ(decoded.status, PcmReader::Status::completed);
    // 0.2 s at 48000 Hz is 9600 frames, well inside the roughly 24000 that the halved file still
    // holds.
    EXPECT_EQ(decoded.frames, 9600);

    // Sound shorter than the picture is whole, also where the container
    // states only the file's length.
    for (const char* name : {"short-sound.mp4", "short-sound.mkv"}) {
        SCOPED_TRACE(name);
        const QString file = path(name);
        ASSERT_EQ(testmedia::ffmpeg(
                      {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("testsrc=size=32x32:rate=10:d=3"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                       QStringLiteral("-i"), QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t):s=48000:d=1"),
                       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                       QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"), file}),
                  QString());
        PcmReader reader(file);
        const Decoded whole = readAll(reader);
        EXPECT_EQ(whole.status, PcmReader::Status::completed) << (whole.error ? whole.error->what() : "");
        // AAC codes sound in blocks of 1024 samples, so the length may differ from one second by
        // padding; the tolerance is two blocks.
        EXPECT_NEAR(double(whole.frames), 48000.0, 2048.0);
    }
}

TEST_F(PcmReaderTest, TimestampsBeyondTheSampleRangeAreDamagedMedia)
{
    // 20 ms of sound whose timestamp, counted in samples, passes the end of
    // a 64-bit count within the clip or cannot be counted at all.
    constexpr int rate = 48000;
    // 960 samples at 48000 Hz are the 20 ms of the clip.
    std::vector<int16_t> tone(960);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(8000 * std::sin(0.1 * double(i)));
    // One millisecond is 48 samples. Five milliseconds below the limit the clip starts within 300
    // samples of LLONG_MAX, so its 960 samples run past it; 1000 ms above the limit even the start
    // no longer fits in 64 bits.
    const struct {
        const char* name;
        quint64 timestampMs;
        bool readable;
    } cases[] = {
        {"at zero", 0, true},
        {"ending past the last sample", quint64(LLONG_MAX / (rate / 1000) - 5), false},
        {"beyond every sample", quint64(LLONG_MAX / (rate / 1000) + 1000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("late.mkv");
        ASSERT_TRUE(testmedia::writePcmMatroska(file, c.timestampMs, rate, tone));
        // The constructor is expected to accept all three files, so the impossible time has to be
        // reported through status and error and not by an exception.
        PcmReader reader(file);
        const Decoded decoded = readAll(reader);
        if (c.readable) {
            EXPECT_EQ(decoded.status, PcmReader::Status::completed);
            EXPECT_EQ(decoded.frames, 960);
            continue;
        }
        EXPECT_EQ(decoded.status, PcmReader::Status::failed);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(decoded.error);
        EXPECT_EQ(decoded.error->kind(), MediaError::Kind::damaged);
    }
}

} // namespace
