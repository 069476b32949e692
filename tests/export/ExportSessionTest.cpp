/*
 * Exports short scenes through ExportSession and reads the written files back with the ffmpeg
 * tools. Streams, frame counts and durations come from probe, and decoded pictures are compared
 * with ExpectedFrames, which draws the same composition directly. Exporting blocks until the movie
 * is in place or an exception leaves, so files can be examined right after the call. Failure tests
 * put an earlier file at the destination or list the folder, to show that an export that does not
 * complete leaves things as they were. Without ffmpeg the fixture's tests are skipped.
 */
#include "export/ExportSession.h"

#include "export/ExportPreset.h"
#include "ExportFixtures.h"

#include "render/CacheFolder.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/FilePermissions.h"
#include "support/PictureChecksum.h"
#include "support/TestMedia.h"

#include "platform/image/ParallelRows.h"
#include "platform/media/AudioMixEngine.h"
#include "platform/media/MovieEncoding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

#include <unistd.h>

using namespace exportfixtures;

namespace {

// The fractions a run reported, from whichever thread.
struct ProgressLog {
    std::mutex lock;
    std::vector<double> values;

    // The returned function points to this log, so the log has to outlive the export. The value is
    // stored before the extra callback runs, and that callback runs after the lock is released, so
    // it may call all() itself without a deadlock.
    ExportSession::Progress callback(std::function<void(double)> also = {})
    {
        return [this, also](double value) {
            {
                const std::lock_guard guard(lock);
                values.push_back(value);
            }
            if (also)
                also(value);
        };
    }
    std::vector<double> all()
    {
        const std::lock_guard guard(lock);
        return values;
    }
};

class ExportSessionTest : public ::testing::Test {
protected:
    // Skipping or a failed assertion here keeps the test's body from running, so the tests can
    // take ffmpeg and the folder for granted.
    void SetUp() override
    {
        if (!testmedia::haveFfmpeg())
            GTEST_SKIP() << "no ffmpeg";
        ensureCoreApplication();
        useTemporaryCacheFolder();
        ASSERT_TRUE(m_folder.isValid());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Starts from the preset that takes the composition's size and replaces codec and channels
    // before asking for settings. The preset still has its say: for a composition with nothing
    // audible, videoAndAudio comes back as videoOnly, while audioOnly is kept.
    static ExportSettings settingsFor(const Composition& composition, ExportCodec codec,
                                      ExportMediaChannels channels = ExportMediaChannels::videoAndAudio)
    {
        ExportPreset preset = ExportPreset::matchComposition();
        preset.codec = codec;
        preset.channels = channels;
        return preset.settingsFor(composition);
    }

    // Opening for writing truncates, so this also replaces a file. The assertion can just leave
    // this helper, not the test that called it; the failure is recorded all the same.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, so comparing with the expected bytes fails for
    // a lost file as well as for a changed one.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every name in the folder, hidden ones included.
    QStringList folderEntries() const
    {
        // Hidden entries are listed so that a leftover temporary file would be seen, and the
        // System filter adds links whose target is gone. Sorting by name gives the lists a fixed
        // order to compare with.
        return QDir(m_folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_folder;
};

// Runs an export expected to fail with an ExportError; its kind and message.
std::optional<ExportError> failureOf(const std::function<void()>& run)
{
    // Other exception types are not caught, so they end the test as a failure and are not mistaken
    // for the expected error. An empty result means that the export went through.
    try {
        run();
    } catch (const ExportError& error) {
        return error;
    }
    return std::nullopt;
}

bool isRed(QRgb pixel)
{
    // The margins allow for what lossy encoding and the conversion from YUV do to a pure colour,
    // while the alpha limit demands a practically opaque pixel.
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60 && qAlpha(pixel) > 240;
}

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60 && qAlpha(pixel) > 240;
}

// A 64 x 36 composition of `length` seconds filled by a 64 x 36, 30 fps
// clip the ffmpeg command makes at `path` from `arguments` (its inputs).
std::optional<Scene> footageScene(const QString& path, const QStringList& arguments, double length, bool hasSound)
{
    const QString failed =
        testmedia::ffmpeg(arguments + QStringList{QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    // An empty string means that ffmpeg succeeded. A function that returns a value cannot use
    // ASSERT, so the failure is recorded here and the caller stops on the empty result.
    EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    if (!failed.isEmpty())
        return std::nullopt;
    // The asset is described by hand, so length and hasSound have to agree with what the arguments
    // make.
    MediaAsset asset;
    asset.name = QFileInfo(path).completeBaseName();
    asset.path = path;
    asset.duration = at(length);
    asset.naturalSize = QMSize(64, 36);
    asset.frameRate = FrameRate::fps30;
    asset.hasVideoTrack = true;
    asset.hasAudioTrack = hasSound;
    Composition composition = Composition::make({.size = QMSize(64, 36)});
    composition.duration = at(length);
    Layer footage(asset.name, LayerContent::video(asset.id), QMTimeRange(QMTime::zero, at(length)));
    // The centre of the 64 x 36 frame.
    footage.transform.position = AnimatedProperty::fromPoint(32, 18);
    composition.layers = CowVector<Layer>(std::vector{footage});
    // The project receives a copy of the composition. A test that later changes the scene's
    // composition, its duration or work area for example, does not change the project's copy; the
    // export works from the composition it is handed.
    return Scene{composition, QMProject::make({.compositions = {composition}, .assets = {asset}})};
}

} // namespace

TEST_F(ExportSessionTest, EachCodecDecodesBackToTheDrawnFrames)
{
    // The tolerance is the mean difference allowed between a decoded frame and the drawn one, and
    // depends on how much each format loses.
    const struct {
        ExportCodec codec;
        const char* codecName;
        const char* profile;
        const char* pixelFormat;
        double tolerance;
    } cases[] = {
        // 4:2:0 chroma on a picture this small costs about 7 (as the ffmpeg
        // command's own round trip does); a frame three frames off is 30 away.
        {ExportCodec::h264, "h264", "High", "yuv420p", 12},
        // Written as 10-bit; the decoder reports the 12-bit format with alpha.
        {ExportCodec::proRes4444, "prores", "4444", "yuva444p12le", 1},
    };
    const Scene s = scene(0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codecName);
        const ExportSettings settings = settingsFor(s.composition, c.codec);
        const QString out = path(QStringLiteral("movie.") + settings.fileExtension());
        ProgressLog progress;
        // Returns once the movie is at its destination, so it can be probed at once.
        ExportSession().exportComposition(s.composition, s.project, settings, out, progress.callback());

        const Probe found = probe(out);
        EXPECT_EQ(text(found.video, "codec_name"), c.codecName);
        EXPECT_EQ(text(found.video, "profile"), c.profile);
        EXPECT_EQ(text(found.video, "pix_fmt"), c.pixelFormat);
        EXPECT_EQ(number(found.video, "width"), 64);
        EXPECT_EQ(number(found.video, "height"), 36);
        EXPECT_EQ(text(found.video, "r_frame_rate"), "30/1");
        // Half a second at 30 fps. The frames are counted by decoding, not taken from the header.
        EXPECT_EQ(number(found.video, "nb_read_frames"), 15);
        EXPECT_NEAR(number(found.format, "duration"), 0.5, 0.05);
        EXPECT_EQ(text(found.audio, "codec_name"), "aac");
        EXPECT_EQ(number(found.audio, "sample_rate"), 48000);
        EXPECT_EQ(number(found.audio, "channels"), 2);

        // The alpha codecs draw without the background and keep the transparency.
        Composition drawn = s.composition;
        // The reference has to be drawn the way the export draws it, or the area without a layer
        // would differ: background for H.264, nothing for ProRes 4444.
        drawn.isTransparent = preservesAlpha(c.codec);
        const ExpectedFrames expected(drawn, s.project);
        const std::vector<QImage> frames = decodedFrames(out, 64, 36);
        ASSERT_EQ(frames.size(), 15u);
        // Frames 0, 7 and 14: the first, the middle and the last. Frame i is compared with the
        // composition at i / 30 s, so a shift in time would show.
        for (size_t i = 0; i < frames.size(); i += 7)
            EXPECT_LT(meanDifference(frames[i], expected.at(QMTime(qint64(i), 30))), c.tolerance) << "frame " << i;
        // Above the clip on the right: the background, or nothing at all.
        const QRgb uncovered = frames[0].pixel(48, 1);
        if (preservesAlpha(c.codec))
            EXPECT_EQ(qAlpha(uncovered), 0);
        else
            EXPECT_TRUE(isBlue(uncovered)) << std::hex << uncovered;
        EXPECT_TRUE(isRed(frames[0].pixel(2, 2))) << std::hex << frames[0].pixel(2, 2);

        // One report per frame, in order, then exactly 1 once the file is done.
        const std::vector<double> values = progress.all();
        // Fifteen frames and the final report. The first value is 0, the fifteenth is still below
        // 1, and the sixteenth is 1.
        ASSERT_EQ(values.size(), 16u);
        EXPECT_EQ(values.front(), 0.0);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_LT(values[14], 1.0);
        EXPECT_EQ(values.back(), 1.0);
    }
}

TEST_F(ExportSessionTest, HevcWithAlphaIsRefusedUnlessTheEncoderCanKeepIt)
{
    const Scene s = scene(0.2, false);
    const ExportSettings settings = settingsFor(s.composition, ExportCodec::hevcWithAlpha);
    const QString out = path(QStringLiteral("movie.mov"));
    // What to expect depends on the x265 library of the machine: with alpha support the export has
    // to work, and the test ends there; without it the rest of the test checks the refusal.
    if (media::videoEncoderKeepsAlpha(QStringLiteral("libx265"))) {
        ExportSession().exportComposition(s.composition, s.project, settings, out, {});
        const Probe found = probe(out);
        EXPECT_EQ(text(found.video, "codec_name"), "hevc");
        // The tag that Apple's players expect for HEVC in a QuickTime or MP4 file.
        EXPECT_EQ(text(found.video, "codec_tag_string"), "hvc1");
        return;
    }
    // Something to lose: if the refusal came after the output had been replaced, these bytes would
    // be gone.
    writeFile(out, "earlier export");
    ProgressLog progress;
    const std::optional<ExportError> error = failureOf(
        [&] { ExportSession().exportComposition(s.composition, s.project, settings, out, progress.callback()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ExportError::Kind::writerFailed);
    EXPECT_EQ(error->message(), ExportSession::alphaUnavailableMessage());
    // The description names a codec that does keep transparency, so the user has somewhere to go.
    EXPECT_TRUE(error->description().contains(QStringLiteral("ProRes 4444")));
    // Refused at once: nothing was replaced and nothing reported.
    EXPECT_EQ(readFile(out), QByteArray("earlier export"));
    EXPECT_TRUE(progress.all().empty());
}

TEST_F(ExportSessionTest, AudioOnlyWritesAnM4aAtTheCompositionsRate)
{
    Scene s = scene(0.5);
    s.composition.audioSampleRate = 44100;
    // A video codec is asked for along with audioOnly; the channels win, and the file has a single
    // audio stream.
    ExportSettings settings = settingsFor(s.composition, ExportCodec::proRes4444, ExportMediaChannels::audioOnly);
    // Changed after the preset made the settings, as it gives two channels. One channel in the
    // file shows that the setting is followed and not the source.
    settings.audioChannels = 1;
    const QString out = path(QStringLiteral("sound.m4a"));
    ProgressLog progress;
    ExportSession().exportComposition(s.composition, s.project, settings, out, progress.callback());

    const Probe found = probe(out);
    EXPECT_EQ(found.streamCount, 1);
    EXPECT_TRUE(found.video.isEmpty());
    EXPECT_EQ(text(found.audio, "codec_name"), "aac");
    // The composition's rate, not the 48000 of the other tests.
    EXPECT_EQ(number(found.audio, "sample_rate"), 44100);
    EXPECT_EQ(number(found.audio, "channels"), 1);
    EXPECT_NEAR(number(found.format, "duration"), 0.5, 0.05);
    // Progress follows the sound.
    const std::vector<double> values = progress.all();
    // There are no picture frames to count here, so the test asks for a minimum: two reports on
    // the way and the final 1.
    ASSERT_GE(values.size(), 3u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.back(), 1.0);
}

TEST_F(ExportSessionTest, ACompositionWithoutSoundGetsNoAudioTrack)
{
    const Scene s = scene(0.2, false);
    const QString out = path(QStringLiteral("silent.mp4"));
    ProgressLog progress;
    // Picture and sound are requested, but the preset finds nothing audible and leaves the sound
    // out, hence the single stream below.
    ExportSession().exportComposition(s.composition, s.project, settingsFor(s.composition, ExportCodec::h264), out,
                                      progress.callback());
    const Probe found = probe(out);
    EXPECT_EQ(found.streamCount, 1);
    EXPECT_EQ(number(found.video, "nb_read_frames"), 6);
    // Six frames for 0.2 s at 30 fps, and the final 1.
    EXPECT_EQ(progress.all().size(), 7u);

    // Sound alone has nothing to write.
    const std::optional<ExportError> error = failureOf([&] {
        // audioOnly is kept by the preset even without sound, so it is the session that has to
        // refuse.
        ExportSession().exportComposition(
            s.composition, s.project, settingsFor(s.composition, ExportCodec::h264, ExportMediaChannels::audioOnly),
            path(QStringLiteral("silent.m4a")), {});
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ExportError::Kind::nothingToRender);
    EXPECT_EQ(error->description(), QStringLiteral("The composition has nothing to export."));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("silent.m4a"))));
}

TEST_F(ExportSessionTest, RefusalsBeforeRenderingLeaveTheDestinationAlone)
{
    Scene s = scene(0.2);
    const QString out = path(QStringLiteral("movie.mp4"));
    writeFile(out, "earlier export");

    // The start is kept and the duration set to zero: a range that holds no frame.
    ExportSettings empty = settingsFor(s.composition, ExportCodec::h264);
    empty.range.duration = QMTime::zero;
    const std::optional<ExportError> nothing =
        failureOf([&] { ExportSession().exportComposition(s.composition, s.project, empty, out, {}); });
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->kind(), ExportError::Kind::nothingToRender);

    ExportSettings untrusted = settingsFor(s.composition, ExportCodec::h264);
    // NaN compares false with any number, so a check written as "smaller than the least or larger
    // than the greatest" would let it through.
    untrusted.size.width = std::nan("");
    // The settings' own error type is expected, so failureOf, which catches ExportError alone,
    // would not do here.
    EXPECT_THROW(ExportSession().exportComposition(s.composition, s.project, untrusted, out, {}), ExportSettingsError);

    // Missing media: the assembler's own error, unwrapped.
    QMProject missing = s.project;
    // Changed in a copy of the project, so the scene keeps its readable clip.
    missing.assets[0].path = path(QStringLiteral("gone.mp4"));
    try {
        ExportSession().exportComposition(s.composition, missing, settingsFor(s.composition, ExportCodec::h264), out,
                                          {});
        // Reached when no exception was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "exported without its media";
    } catch (const CompositionAssemblyError& error) {
        EXPECT_EQ(error.missingNames(), QStringList{QStringLiteral("Clip")});
    }
    // One check covers the three refusals, as they shared this destination and none may have
    // written to it.
    EXPECT_EQ(readFile(out), QByteArray("earlier export"));
}

TEST_F(ExportSessionTest, CancellingRemovesThePartialFile)
{
    const Scene s = scene(1);
    const ExportSettings settings = settingsFor(s.composition, ExportCodec::h264);

    // While frames are being written.
    const QString during = path(QStringLiteral("during.mp4"));
    // Kept in a variable, unlike in most tests, because cancel() has to reach the session that is
    // exporting.
    ExportSession session;
    ProgressLog progress;
    const std::optional<ExportError> error = failureOf([&] {
        // Cancels from inside the progress callback, so at the first report, while the export is
        // still running.
        session.exportComposition(s.composition, s.project, settings, during,
                                  progress.callback([&](double) { session.cancel(); }));
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ExportError::Kind::cancelled);
    EXPECT_EQ(error->description(), QStringLiteral("The export was cancelled."));
    EXPECT_FALSE(QFileInfo::exists(during));
    // One second has 30 frames. Fewer reports show that the export stopped early, and the missing
    // final 1 that it did not count as done.
    EXPECT_LT(progress.all().size(), 30u);
    EXPECT_NE(progress.all().back(), 1.0);
    // Neither the movie nor a temporary file is left.
    EXPECT_EQ(folderEntries(), QStringList());

    // Before the pumps start (as while the composition is assembled): the
    // file made when writing began is removed too, and the one the export
    // would have replaced is kept.
    const QString before = path(QStringLiteral("before.mp4"));
    writeFile(before, "earlier export");
    ExportSession early;
    // A cancel that comes before the export is remembered: starting the export does not clear it.
    early.cancel();
    const std::optional<ExportError> cancelled =
        failureOf([&] { early.exportComposition(s.composition, s.project, settings, before, {}); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->kind(), ExportError::Kind::cancelled);
    EXPECT_EQ(readFile(before), QByteArray("earlier export"));
    // The earlier file and nothing beside it.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("before.mp4")});
}

TEST_F(ExportSessionTest, AnExistingFileIsReplacedOnlyOnceTheMovieIsComplete)
{
    const Scene s = scene(0.5);
    const ExportSettings settings = settingsFor(s.composition, ExportCodec::h264);
    const QString out = path(QStringLiteral("movie.mp4"));
    writeFile(out, "earlier export");

    // While frames are written (when a kill would leave things as they
    // are), the earlier file is whole and the movie grows without a name:
    // nothing else is in the folder.
    std::mutex lock;
    // Collected in the callback and compared once the export is over. The lock is needed because
    // reports may come from another thread.
    std::vector<QByteArray> seenAtDestination;
    QStringList seenBeside;
    ExportSession().exportComposition(s.composition, s.project, settings, out, [&](double fraction) {
        // The report of 1 comes when the movie is complete and in place, so by then the earlier
        // file is rightly gone.
        if (fraction >= 1)
            return;
        const std::lock_guard guard(lock);
        seenAtDestination.push_back(readFile(out));
        seenBeside += folderEntries();
    });
    // Without a single report the loop below would check nothing and pass.
    ASSERT_FALSE(seenAtDestination.empty());
    for (const QByteArray& seen : seenAtDestination)
        EXPECT_EQ(seen, QByteArray("earlier export"));
    // The destination itself was in each listing; whatever remains is a file the export made
    // visible too soon.
    seenBeside.removeAll(QStringLiteral("movie.mp4"));
    EXPECT_EQ(seenBeside, QStringList());
    EXPECT_EQ(number(probe(out).video, "nb_read_frames"), 15);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("movie.mp4")});
}

TEST_F(ExportSessionTest, TheCompositionIsFittedInsideTheWrittenFrame)
{
    // A red composition on a blue background: red is the picture, blue the bars.
    Composition composition = Composition::make({.size = QMSize(64, 36)});
    // Two frames at 30 fps, as few as needed to have a movie.
    composition.duration = at(1.0 / 15);
    composition.backgroundColor = QMColor(0, 0, 1, 1);
    composition.layers = CowVector<Layer>(
        std::vector{solid(QMColor(1, 0, 0, 1), QMSize(64, 36), QMPoint(32, 18), composition.duration.seconds())});
    const QMProject project = QMProject::make({.compositions = {composition}});
    // The picture keeps its 64:36 shape inside the size as written, after rounding to even
    // numbers. In 64 x 64 it is 36 rows high, which leaves bars of 14 rows above and below; in 64
    // x 72 the bars have 18 rows. A request of 64 x 35 is written as 64 x 36 and so needs no bars.
    // A width of 33 becomes 34, where the picture is about 19 of the 36 rows high.
    const struct {
        const char* name;
        QMSize requested;
        ExportCodec codec;
        QSize written;
        bool bars; // above and below the picture
    } cases[] = {
        {"same shape", {64, 36}, ExportCodec::h264, {64, 36}, false},
        {"odd height", {64, 35}, ExportCodec::h264, {64, 36}, false},
        {"square", {64, 64}, ExportCodec::h264, {64, 64}, true},
        {"only the height edited", {64, 72}, ExportCodec::h264, {64, 72}, true},
        {"odd width", {33, 36}, ExportCodec::h264, {34, 36}, true},
        {"transparent bars", {64, 64}, ExportCodec::proRes4444, {64, 64}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportSettings settings = settingsFor(composition, c.codec);
        // The preset gave the composition's own size; the requested one replaces it, as when a
        // user edits the fields.
        settings.size = c.requested;
        const QString out = path(QStringLiteral("%1.%2").arg(QLatin1String(c.name), settings.fileExtension()));
        ExportSession().exportComposition(composition, project, settings, out, {});
        const Probe found = probe(out);
        ASSERT_EQ(number(found.video, "width"), c.written.width());
        ASSERT_EQ(number(found.video, "height"), c.written.height());
        const std::vector<QImage> frames = decodedFrames(out, c.written.width(), c.written.height());
        ASSERT_EQ(frames.size(), 2u);
        const QImage& frame = frames[0];
        const QPoint centre(c.written.width() / 2, c.written.height() / 2);
        EXPECT_TRUE(isRed(frame.pixel(centre))) << std::hex << frame.pixel(centre);
        // The top and bottom pixel of the middle column: inside the bars where there are bars,
        // otherwise still on the red picture. With an alpha codec the bars hold nothing, so their
        // alpha is checked and not their colour.
        for (const QPoint edge : {QPoint(centre.x(), 0), QPoint(centre.x(), c.written.height() - 1)}) {
            const QRgb pixel = frame.pixel(edge);
            if (!c.bars)
                EXPECT_TRUE(isRed(pixel)) << std::hex << pixel;
            else if (preservesAlpha(c.codec))
                EXPECT_EQ(qAlpha(pixel), 0);
            else
                EXPECT_TRUE(isBlue(pixel)) << std::hex << pixel;
        }
    }
}

TEST_F(ExportSessionTest, AWriteTheDiskRefusesEndsTheExportAndRemovesThePartialFile)
{
    const Scene s = scene(1);
    ExportSettings settings = settingsFor(s.composition, ExportCodec::proRes4444);
    // A larger frame in a codec with a high data rate, so that the movie outgrows the limit below
    // long before its 30 frames are written.
    settings.size = QMSize(256, 144);
    const QString out = path(QStringLiteral("full.mov"));
    writeFile(out, "earlier export");
    ProgressLog progress;
    std::optional<ExportError> error;
    {
        // Made before the limit: the blank canvas and the clip.
        ExpectedFrames warm(s.composition, s.project);
        (void)warm;
        // Files may grow to 65,536 bytes while this object lives. The inner block ends the limit
        // before the checks, so reading and listing the folder run under normal conditions.
        const FileSizeLimit limit(64 * 1024);
        error = failureOf(
            [&] { ExportSession().exportComposition(s.composition, s.project, settings, out, progress.callback()); });
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ExportError::Kind::writerFailed);
    // The earlier file is kept and the partial movie removed.
    EXPECT_EQ(readFile(out), QByteArray("earlier export"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("full.mov")});
    // The pumps stopped when the write failed, not at the end of the range.
    const std::vector<double> values = progress.all();
    // How many frames were reported before the write failed is not fixed, and there may be none at
    // all. Reaching 0.9, or 27 of 30 frames, would mean that the pumps went on after the failure.
    EXPECT_TRUE(values.empty() || values.back() < 0.9);
}

TEST_F(ExportSessionTest, OnlyAFileOrALinkIsReplacedNeverAFolder)
{
    const Scene s = scene(0.1, false);
    const ExportSettings settings = settingsFor(s.composition, ExportCodec::h264);

    const QString folder = path(QStringLiteral("folder.mp4"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // A file inside shows that the folder was neither emptied nor moved aside.
    writeFile(folder + QStringLiteral("/inside"), "kept");
    const std::optional<ExportError> error =
        failureOf([&] { ExportSession().exportComposition(s.composition, s.project, settings, folder, {}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ExportError::Kind::writerFailed);
    EXPECT_EQ(readFile(folder + QStringLiteral("/inside")), QByteArray("kept"));

    // A link is replaced by the movie; what it pointed to is left alone.
    const QString target = path(QStringLiteral("target.txt"));
    writeFile(target, "kept");
    const QString link = path(QStringLiteral("link.mp4"));
    ASSERT_TRUE(QFile::link(target, link));
    ExportSession().exportComposition(s.composition, s.project, settings, link, {});
    // The name now holds a regular file: the movie took the link's place and was not written
    // through it.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // A tenth of a second at 30 fps.
    EXPECT_EQ(number(probe(link).video, "nb_read_frames"), 3);
    EXPECT_EQ(readFile(target), QByteArray("kept"));

    // A relative path is refused as well; where it led would depend on the working directory of
    // the process.
    const std::optional<ExportError> relative = failureOf(
        [&] { ExportSession().exportComposition(s.composition, s.project, settings, QStringLiteral("x.mp4"), {}); });
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->kind(), ExportError::Kind::writerFailed);
}

// The system's reason alone does not say where the movie was to go: the
// message names the folder.
TEST_F(ExportSessionTest, AMovieThatCannotBeMadeNamesItsFolder)
{
    const Scene s = scene(0.1, false);
    const ExportSettings settings = settingsFor(s.composition, ExportCodec::h264);
    const QString locked = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // Read and enter, but no write: the folder can be found and opened, yet no file can be made in
    // it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    // The expected reason is taken from strerror on the running system, so the test does not
    // depend on the wording of one C library.
    const struct {
        const char* name;
        QString folder;
        QString reason;
    } cases[] = {
        {"a folder that may not be written", locked, QString::fromLocal8Bit(std::strerror(EACCES))},
        {"a folder that is not there", path(QStringLiteral("gone")), QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ExportError> error;
        // Root is not held back by a folder's mode bits, so the export has to run where they do
        // apply. The outcome is carried out of the two nested functions in the variable declared
        // above.
        ASSERT_TRUE(runBoundByFilePermissions([&] {
            error = failureOf([&] {
                ExportSession().exportComposition(s.composition, s.project, settings,
                                                  c.folder + QStringLiteral("/movie.mp4"), {});
            });
        }));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ExportError::Kind::writerFailed);
        // Folder first, then the system's reason. The name of the movie is not part of the
        // message.
        EXPECT_EQ(error->message(),
                  QStringLiteral("A file cannot be made in ") + c.folder + QStringLiteral(": ") + c.reason);
    }
    // The folder that may not be written is still empty.
    EXPECT_TRUE(QDir(locked).isEmpty());
}

TEST_F(ExportSessionTest, AnOutputThatIsAMediaFileOfTheCompositionIsRefused)
{
    Scene s = scene(0.2);
    const QString clip = path(QStringLiteral("clip.mp4"));
    // The test works on a copy, so the clip shared with the other tests is not at risk should the
    // refusal fail.
    ASSERT_TRUE(QFile::copy(clipPath(), clip));
    s.project.assets[0].path = clip;
    const QByteArray original = readFile(clip);
    const QString link = path(QStringLiteral("link.mp4"));
    ASSERT_TRUE(QFile::link(clip, link));
    // Read only through a composition it nests.
    Composition outer = Composition::make({.size = QMSize(64, 36)});
    // The outer composition has no media of its own. It reaches the clip through the inner one,
    // which the project holds and the nested layer names by its identifier, so the check has to
    // follow nested compositions.
    outer.duration = s.composition.duration;
    outer.layers =
        CowVector<Layer>(std::vector{Layer(QStringLiteral("Nested"), LayerContent::precomposition(s.composition.id),
                                           QMTimeRange(QMTime::zero, s.composition.duration))});
    s.project.compositions.push_back(outer);

    // Two compositions and two names that lead to the same file. Comparing the output's path with
    // the asset's would catch the first and third row, but not the link.
    const struct {
        const char* name;
        const Composition& composition;
        QString output;
    } cases[] = {
        {"the clip itself", s.composition, clip},
        {"a link to it", s.composition, link},
        {"the clip of a nested composition", outer, clip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ExportError> error = failureOf([&] {
            ExportSession().exportComposition(c.composition, s.project, settingsFor(c.composition, ExportCodec::h264),
                                              c.output, {});
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ExportError::Kind::writerFailed);
        // The message names the media file, clip.mp4, even where the chosen output was link.mp4.
        EXPECT_EQ(error->message(), QStringLiteral("The movie would replace \u201cclip.mp4\u201d, a media file this "
                                                   "composition uses. Choose another name or folder."));
        EXPECT_EQ(readFile(clip), original);
        // A link to an unrelated file may be replaced by a movie; this one leads to media in use,
        // so it has to stay a link.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("link.mp4")}));
    }
}

TEST_F(ExportSessionTest, AnOutputOntoTheProjectsOwnFileIsRefusedThroughLinksToo)
{
    const Scene s = scene(0.2);
    const QString project = path(QStringLiteral("Promo.quillmoor"));
    writeFile(project, "{\"fv\":1}");
    const QString link = path(QStringLiteral("link.mov"));
    ASSERT_TRUE(QFile::link(project, link));
    const QString hardLink = path(QStringLiteral("hard.mov"));
    // A hard link is a second name for the same file and has no target to follow, so resolving
    // paths does not reveal it; what gives it away is the identity of the file. The leading ::
    // reaches the system function past the local variable named link.
    ASSERT_EQ(::link(QFile::encodeName(project).constData(), QFile::encodeName(hardLink).constData()), 0);
    for (const QString& output : {project, link, hardLink}) {
        SCOPED_TRACE(output.toStdString());
        const std::optional<ExportError> error = failureOf([&] {
            // The project's file is the last argument, after an empty progress callback. The other
            // exports in these tests leave it out and so have no project file to protect.
            ExportSession().exportComposition(s.composition, s.project, settingsFor(s.composition, ExportCodec::h264),
                                              output, {}, project);
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ExportError::Kind::writerFailed);
        // The project file is named in all three cases, whichever name the output had.
        EXPECT_EQ(error->message(),
                  QStringLiteral("The movie would replace \u201cPromo.quillmoor\u201d, the project "
                                 "file this composition belongs to. Choose another name or folder."));
        EXPECT_EQ(readFile(project), QByteArray("{\"fv\":1}"));
        // The sorting is case-sensitive, which puts the capital P first.
        EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("Promo.quillmoor"), QStringLiteral("hard.mov"),
                                                QStringLiteral("link.mov")}));
    }
}

TEST_F(ExportSessionTest, TheRangeIsKeptWithinTheCompositionsDuration)
{
    const Scene s = scene(0.5);
    ExportSettings settings = settingsFor(s.composition, ExportCodec::h264);
    // A work area that runs on past the end gives the composition up to its end.
    settings.range = QMTimeRange(QMTime::zero, at(2));
    const QString out = path(QStringLiteral("movie.mp4"));
    ExportSession().exportComposition(s.composition, s.project, settings, out, {});
    const Probe found = probe(out);
    // Two seconds would give 60 frames; cut at the end of the composition, 0.5 s gives 15.
    EXPECT_EQ(number(found.video, "nb_read_frames"), 15);
    EXPECT_NEAR(number(found.format, "duration"), 0.5, 0.05);
    // The sound is cut at the same point and not padded to the requested range.
    EXPECT_NEAR(number(found.audio, "duration"), 0.5, 0.05);

    // One wholly past the end leaves nothing.
    settings.range = QMTimeRange(at(1), at(1));
    // The range starts at 1 s, after the end at 0.5 s, so nothing remains once it is cut, and the
    // error is the same as for an empty range.
    const std::optional<ExportError> error = failureOf([&] {
        ExportSession().exportComposition(s.composition, s.project, settings, path(QStringLiteral("late.mp4")), {});
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ExportError::Kind::nothingToRender);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("late.mp4"))));
}

TEST_F(ExportSessionTest, ARangeStartingLaterTakesItsPicturesAndSoundFromThatRange)
{
    // Three seconds: red and silent for two, then blue with a tone.
    std::optional<Scene> late =
        footageScene(path(QStringLiteral("late tone.mp4")),
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("color=c=red:size=64x36:rate=30:duration=3,"
                                     "drawbox=x=0:y=0:w=64:h=36:color=blue:t=fill:enable=gte(t\\,2)"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("aevalsrc=exprs=if(lt(t\\,2)\\,0\\,0.5*sin(2*PI*440*t)):s=48000:d=3"),
                      QStringLiteral("-ac"), QStringLiteral("2")},
                     3, true);
    // An empty result means that ffmpeg could not make the clip; the reason has been reported by
    // footageScene.
    ASSERT_TRUE(late);
    // A work area from 2 s to the end.
    late->composition.workArea = QMTimeRange(at(2), at(1));
    const Composition& composition = late->composition;
    const QMProject& project = late->project;

    const ExportSettings settings = settingsFor(composition, ExportCodec::h264);
    // Makes sure the work area has reached the settings. Otherwise the export would cover the full
    // three seconds and the failures below would mislead.
    ASSERT_EQ(settings.range, QMTimeRange(at(2), at(1)));
    const QString out = path(QStringLiteral("movie.mp4"));
    ExportSession().exportComposition(composition, project, settings, out, {});
    const Probe found = probe(out);
    // One second of the three at 30 fps.
    EXPECT_EQ(number(found.video, "nb_read_frames"), 30);
    EXPECT_NEAR(number(found.format, "duration"), 1, 0.05);

    const ExpectedFrames expected(composition, project);
    const std::vector<QImage> frames = decodedFrames(out, 64, 36);
    ASSERT_EQ(frames.size(), 30u);
    for (const size_t i : {size_t(0), size_t(15), size_t(29)}) {
        // The movie starts at zero while its content starts at 2 s, so frame 15 is compared with
        // the composition at 2.5 s. The pictures before 2 s are red, so an export that ignored the
        // start would fail the colour check as well.
        EXPECT_LT(meanDifference(frames[i], expected.at(at(2) + QMTime(qint64(i), 30))), 12) << "frame " << i;
        EXPECT_TRUE(isBlue(frames[i].pixel(32, 18))) << "frame " << i << std::hex << " " << frames[i].pixel(32, 18);
    }
    // The tone, not the silence before it.
    EXPECT_GT(loudness(decodedSound(out), 0.1, 0.9), 0.2);
}

TEST_F(ExportSessionTest, ARangeEndingBetweenFramesWritesTheLastPartialFrame)
{
    const Scene s = scene(1);
    ExportSettings settings = settingsFor(s.composition, ExportCodec::h264);
    // 13.5 frames long: the fourteenth frame shows for the last half frame.
    settings.range = QMTimeRange(QMTime::zero, at(0.45));
    const QString out = path(QStringLiteral("movie.mp4"));
    ExportSession().exportComposition(s.composition, s.project, settings, out, {});
    const Probe found = probe(out);
    // 0.45 s x 30 = 13.5, rounded up to 14. Rounding down would leave the last half frame of sound
    // without a picture.
    EXPECT_EQ(number(found.video, "nb_read_frames"), 14);
    // The picture lasts as long as the sound.
    EXPECT_NEAR(number(found.audio, "duration"), 0.45, 0.03);
    // The picture may be shorter than the sound by one frame at most; the 1e-3 takes up rounding
    // in the reported durations. Here 14 / 30 = 0.467 s stands against about 0.45 s.
    EXPECT_GE(number(found.video, "duration") + 1e-3, number(found.audio, "duration") - 1.0 / 30);
}

TEST_F(ExportSessionTest, VideoAndAudioOfFootageWithoutASoundStreamWritesThePicture)
{
    std::optional<Scene> silent = footageScene(path(QStringLiteral("mute.mp4")),
                                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                QStringLiteral("testsrc2=size=64x36:rate=30:duration=1")},
                                               1, false);
    ASSERT_TRUE(silent);
    // The clip and its layer go on for a second, but the composition ends at half of it, so 15
    // frames are due.
    silent->composition.duration = at(0.5);
    const Composition& composition = silent->composition;
    const QMProject& project = silent->project;

    // Sound is requested although the clip has no sound stream; the export has to leave the track
    // out and not fail for lack of it.
    const ExportSettings settings = settingsFor(composition, ExportCodec::h264, ExportMediaChannels::videoAndAudio);
    const QString out = path(QStringLiteral("movie.mp4"));
    ExportSession().exportComposition(composition, project, settings, out, {});
    const Probe found = probe(out);
    EXPECT_EQ(found.streamCount, 1);
    EXPECT_TRUE(found.audio.isEmpty());
    EXPECT_EQ(number(found.video, "nb_read_frames"), 15);
    const ExpectedFrames expected(composition, project);
    const std::vector<QImage> frames = decodedFrames(out, 64, 36);
    ASSERT_EQ(frames.size(), 15u);
    EXPECT_LT(meanDifference(frames[7], expected.at(QMTime(7, 30))), 12);
    // If the clip were not drawn at all, the export and the reference would both show an empty
    // picture and still agree. Being far from black rules that out.
    QImage black(64, 36, QImage::Format_ARGB32_Premultiplied);
    black.fill(Qt::black);
    EXPECT_GT(meanDifference(frames[7], black), 30) << "the clip is drawn";
}

TEST_F(ExportSessionTest, WithOneDrawingThreadEveryFootageFrameIsDecodedWhereItIsDrawn)
{
    // One thread: no decoding ahead, the drawing reads each frame itself.
    std::optional<Scene> clip = footageScene(path(QStringLiteral("clip.mp4")),
                                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                              QStringLiteral("testsrc2=size=64x36:rate=30:duration=1")},
                                             1, false);
    ASSERT_TRUE(clip);
    clip->composition.duration = at(0.5);
    // The pool is shared by the whole process, so its size is remembered here and put back after
    // the export.
    const int threads = imaging::imagePool().maxThreadCount();
    imaging::imagePool().setMaxThreadCount(1);
    const ExportSettings settings = settingsFor(clip->composition, ExportCodec::h264, ExportMediaChannels::videoOnly);
    const QString out = path(QStringLiteral("one-thread.mp4"));
    ExportSession().exportComposition(clip->composition, clip->project, settings, out, {});
    // Put back before the checks, since a failing ASSERT leaves the test at once and later tests
    // would go on with one thread.
    imaging::imagePool().setMaxThreadCount(threads);

    const ExpectedFrames expected(clip->composition, clip->project);
    const std::vector<QImage> frames = decodedFrames(out, 64, 36);
    ASSERT_EQ(frames.size(), 15u);
    // The first two frames, which follow each other directly, one from the middle and the last.
    for (int i : {0, 1, 7, 14})
        EXPECT_LT(meanDifference(frames[size_t(i)], expected.at(QMTime(i, 30))), 12) << "frame " << i;
}

TEST_F(ExportSessionTest, AClipBlurredWholeUnderATitleIsWrittenAsItAlwaysWas)
{
    // The footage blurred over the whole frame (the drawing that costs as
    // much as the encoding) under an outlined title, exported with one
    // thread drawing and with several: the decoded movie holds the pixels
    // it held when these checksums were taken. The encoder's threads follow
    // the drawing's, and its output with them.
    const QString clipFile = path(QStringLiteral("footage.mp4"));
    const QString failed = testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                              QStringLiteral("testsrc2=size=640x360:rate=30:duration=1"),
                                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clipFile});
    // Without the clip there is nothing to compare, so the test ends here with ffmpeg's own
    // message.
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    MediaAsset clip;
    clip.name = QStringLiteral("Footage");
    clip.path = clipFile;
    clip.hasVideoTrack = true;
    Composition composition = Composition::make({.size = QMSize(640, 360)});
    composition.duration = at(0.5);
    Layer footage(clip.name, LayerContent::video(clip.id), QMTimeRange(QMTime::zero, at(1)));
    // The centre of the 640 x 360 frame.
    footage.transform.position = AnimatedProperty::fromPoint(320, 180);
    footage.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                      {{QStringLiteral("radius"), AnimatedProperty::fromDouble(10)}})};
    TextContent words;
    words.string = QStringLiteral("Quillmoor Studio");
    words.fontName = QStringLiteral("DejaVuSans-Bold");
    words.fontSize = 40;
    words.color = QMColor(1, 0.9, 0.3, 1);
    words.strokeColor = QMColor(0.05, 0.05, 0.2, 1);
    words.strokeWidth = 3;
    Layer title(QStringLiteral("Title"), LayerContent::text(words), QMTimeRange(QMTime::zero, at(1)));
    title.transform.position = AnimatedProperty::fromPoint(320, 280);
    // The first layer in the list is drawn on top, so the title stays sharp over the blurred
    // footage; the blur belongs to the footage layer alone.
    composition.layers = CowVector<Layer>(std::vector{title, footage});
    const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});
    const ExportSettings settings = settingsFor(composition, ExportCodec::h264, ExportMediaChannels::videoOnly);

    // Every number of threads has its own pair of sums, because the encoder's output differs with
    // it. picturechecksum::expected chooses between the two of a pair.
    const struct {
        int threads;
        const char* fused;
        const char* unfused;
    } cases[] = {{1, "0bc695bec8be797c", "214046ea4082f7e0"}, {4, "ac8ff5a444a2afd0", "e0b4a6b3cac77db6"}};
    // Read once before the loop, so that both passes restore the original value and not one set by
    // the pass before.
    const int threads = imaging::imagePool().maxThreadCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threads);
        imaging::imagePool().setMaxThreadCount(c.threads);
        const QString out = path(QStringLiteral("heavy.mp4"));
        ExportSession().exportComposition(composition, project, settings, out, {});
        // Put back before the assertion on the frame count, which could leave the test with the
        // changed value in place.
        imaging::imagePool().setMaxThreadCount(threads);
        const std::vector<QImage> frames = decodedFrames(out, 640, 360);
        ASSERT_EQ(frames.size(), 15u);
        std::vector<std::string> checksums;
        for (const QImage& frame : frames)
            checksums.push_back(picturechecksum::of(frame));
        // The frames' sums are folded into one, with no tolerance. A mismatch therefore says that
        // something in the 15 frames changed, but not which frame.
        EXPECT_EQ(picturechecksum::ofAll(checksums), picturechecksum::expected(c.fused, c.unfused));
    }
}

TEST_F(ExportSessionTest, AMutedNestedCompositionIsSilentInPlaybackAndInTheExport)
{
    // The scene with its tone, shown in another composition.
    const Scene inner = scene(0.5);
    // The outer composition holds nothing but the nested layer, so what is heard comes through
    // that layer and its mute setting.
    Composition outer = Composition::make({.size = QMSize(64, 36)});
    outer.duration = at(0.5);
    Layer nested(QStringLiteral("Nested"), LayerContent::precomposition(inner.composition.id),
                 QMTimeRange(QMTime::zero, at(0.5)));
    // Starts from the inner scene's project to keep its assets, which the nested composition still
    // needs. Its list of compositions is replaced in the loop.
    QMProject project = inner.project;

    for (const bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "heard");
        nested.audio.isMuted = muted;
        // The layer is copied into the list, so the list has to be built again after the flag
        // changes, and the project's compositions after it.
        outer.layers = CowVector<Layer>(std::vector{nested});
        project.compositions = CowVector<Composition>(std::vector{inner.composition, outer});

        // Playback mixes the assembled composition's tracks.
        const AssembledComposition assembled = CompositionAssembler().assemble(outer, project);
        media::AudioMixEngine mixer(assembled.audioMixTracks());
        // Half a second at 48000 Hz is 24000 frames, each with a left and a right sample side by
        // side, so 48000 values.
        std::vector<float> mixed(size_t(48000 / 2) * 2);
        mixer.renderFrames(0, 48000 / 2, mixed.data());
        // Takes every second value, the left channel, because loudness measures a single channel.
        std::vector<float> left(mixed.size() / 2);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = mixed[2 * i];

        const QString out =
            path(QStringLiteral("%1.mp4").arg(muted ? QStringLiteral("muted") : QStringLiteral("heard")));
        ExportSession().exportComposition(outer, project, settingsFor(outer, ExportCodec::h264), out, {});
        // Leaves out 0.05 s at both ends, where starting and stopping the encoder may disturb the
        // level.
        const double exported = loudness(decodedSound(out), 0.05, 0.45);
        if (muted) {
            // The mixer's own output has to be practically zero. The exported sound has passed
            // through a lossy codec, so its limit is ten times higher.
            EXPECT_LT(loudness(left, 0, 0.5), 1e-4);
            EXPECT_LT(exported, 1e-3);
        } else {
            // The heard case proves that the scene has a tone to mute; without it the silent case
            // could pass for a scene that makes no sound.
            EXPECT_GT(loudness(left, 0.05, 0.45), 0.03);
            EXPECT_GT(exported, 0.03);
        }
    }
}

TEST(ExportErrorTest, DescriptionsJoinTheMessage)
{
    // The description is a fixed sentence for the kind of failure, a space and the message as
    // given. Kinds without a message, such as nothingToRender and cancelled, have a single
    // sentence instead.
    EXPECT_EQ(ExportError::readerFailed(QStringLiteral("The renderer could not be attached.")).description(),
              QStringLiteral("Reading the composition failed. The renderer could not be attached."));
    EXPECT_EQ(ExportError::writerFailed(QStringLiteral("Unknown error.")).description(),
              QStringLiteral("Writing the output file failed. Unknown error."));
}
