/*
 * Runs the import service on files made on the spot and checks the kind told from name or content,
 * the error for each sort of bad file, the asset's fields for video, sound and stills, and the
 * order of a batch. The fixture owns a temporary folder; tests write or encode their files there,
 * import them by URL and call result(), which gives the asset or throws the import's error. Tests
 * that build media with ffmpeg begin with QM_REQUIRE_FFMPEG.
 */
#include "media/MediaImportService.h"

#include "platform/media/MediaError.h"
#include "platform/media/MediaProbe.h"
#include "support/EventLoop.h"
#include "support/FilePermissions.h"
#include "support/StillFixtures.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class MediaImportServiceTest : public ::testing::Test {
protected:
    // Pictures of PDF pages and text need a GUI application.
    void SetUp() override { ensureCoreApplication(); }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // The import's error for the file, or none when it imported.
    std::optional<MediaImportError> failureOf(const QString& name) const
    {
        // Only MediaImportError is turned into a return value. An exception of another type
        // escapes, and GoogleTest reports the test as failed.
        try {
            MediaImportService().importAsset(url(name)).result();
        } catch (const MediaImportError& error) {
            return error;
        }
        return std::nullopt;
    }

    // Encodes one file into the test's folder. Options in output must follow all the sources,
    // because ffmpeg applies an option to the next file named after it. With -shortest the file
    // ends with its shortest stream.
    QString clip(const QString& name, const QStringList& sources, const QStringList& output = {})
    {
        return testmedia::ffmpeg(sources + output + QStringList{QStringLiteral("-shortest"), path(name)});
    }

    // GoogleTest builds a new fixture for each test, so each gets an empty folder of its own,
    // which is deleted with its files when the fixture goes.
    QTemporaryDir m_folder;
};

// A moving test pattern; the size of 64 by 48 and the rate of 30000/1001, about 29.97 frames a
// second, come back in the values expected of the imported assets.
const QStringList pictureSource{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc2=size=64x48:rate=30000/1001:duration=0.4")};
const QStringList soundSource{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.4")};
// The -ac 2 fixes the channel count that the video test expects.
const QStringList quickCodecs{QStringLiteral("-c:v"),      QStringLiteral("libx264"), QStringLiteral("-preset"),
                              QStringLiteral("ultrafast"), QStringLiteral("-c:a"),    QStringLiteral("aac"),
                              QStringLiteral("-ac"),       QStringLiteral("2")};

// The name holds %1 because QString::arg() replaces the lowest marker it finds: filling in more
// text after the name was inserted would overwrite part of the name.
TEST(MediaImportErrorTest, DescriptionsNameTheFile)
{
    const struct {
        MediaImportError::Kind kind;
        const char* description;
    } cases[] = {
        {MediaImportError::Kind::unsupportedType, "a %1.b is not a supported media type."},
        {MediaImportError::Kind::unreadable,
         "a %1.b could not be read. The file may be damaged or use an unavailable codec."},
        {MediaImportError::Kind::noUsableTracks, "a %1.b contains no video or audio that Quillmoor can use."},
    };
    for (const auto& c : cases) {
        // A placeholder-like name is shown as it is.
        const MediaImportError error(c.kind, QStringLiteral("a %1.b"));
        EXPECT_EQ(error.description(), QString::fromUtf8(c.description));
        // The text from what() has to be the same UTF-8 as the description, for callers that log
        // only what().
        EXPECT_STREQ(error.what(), c.description);
    }
}

TEST_F(MediaImportServiceTest, KindsFromContentTypeAndExtension)
{
    // The first three files hold no real media, so the kinds expected of them can come only from
    // the extension, in whatever letter case it is written.
    writeFile(path(QStringLiteral("clip.MKV")), "not really a movie");
    writeFile(path(QStringLiteral("song.Flac")), "not really a song");
    writeFile(path(QStringLiteral("sound.CAF")), QByteArray(64, '\0'));
    writeFile(path(QStringLiteral("notes.txt")), "plain text");
    writeFile(path(QStringLiteral("notes")), "plain text without an extension");
    writeFile(path(QStringLiteral(".mov")), "a hidden file, not an extension");
    // The length 24 is passed because the data holds null bytes, at which a plain C string would
    // end. The literal is split after \x18 because a hex escape swallows all hex digits that
    // follow it, and the f of ftyp is one.
    writeFile(path(QStringLiteral("movie")), QByteArray("\0\0\0\x18"
                                                        "ftypmp42\0\0\0\0"
                                                        "mp42isom",
                                                        24));
    writeFile(path(QStringLiteral("picture")), stills::encoded(stills::markedPicture(4, 4), "png"));
    QDir().mkpath(path(QStringLiteral("takes.mov")));
    ASSERT_EQ(::mkfifo(path(QStringLiteral("pipe.mp3")).toLocal8Bit().constData(), 0600), 0);
    {
        // The block ends the writer before the file is looked at, so the PDF is complete. The
        // temporary painter ends at its semicolon, as a painter must not outlive the device it
        // paints on.
        QPdfWriter pdf(path(QStringLiteral("page.pdf")));
        QPainter(&pdf).fillRect(10, 10, 20, 20, Qt::red);
    }
    const struct {
        const char* name;
        // Without a value when neither name nor content tells a kind. The missing files still get
        // one, since a known extension is enough and the file need not exist.
        std::optional<MediaKind> kind;
    } cases[] = {
        {"clip.MKV", MediaKind::video},
        {"song.Flac", MediaKind::audio},
        {"sound.CAF", MediaKind::audio},
        {"page.pdf", MediaKind::image},
        {"missing.JPEG", MediaKind::image},
        {"missing.heic", MediaKind::image},
        {"missing.m4v", MediaKind::video},
        // A folder's type is no media type; its name decides.
        {"takes.mov", MediaKind::video},
        // Named only, never read: reading a FIFO would wait for a writer.
        {"pipe.mp3", MediaKind::audio},
        // Without a name that tells, the content does.
        {"movie", MediaKind::video},
        {"picture", MediaKind::image},
        {"notes.txt", std::nullopt},
        {"notes", std::nullopt},
        {".mov", std::nullopt},
        {"missing.xyz", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaImportService::mediaKind(url(QString::fromUtf8(c.name))), c.kind) << c.name;
    // Web addresses are judged by their name alone.
    EXPECT_EQ(MediaImportService::mediaKind(QUrl(QStringLiteral("https://example.com/a/clip.mov"))), MediaKind::video);
}

// Separates the reasons for failing. The file notes has no telling name or content, so its type is
// unsupported; broken.mp4 passes as video by its name and fails only when it is read.
TEST_F(MediaImportServiceTest, FilesThatCannotBeImportedFailWithTheirReason)
{
    QM_REQUIRE_FFMPEG();
    writeFile(path(QStringLiteral("notes")), "plain text without an extension");
    writeFile(path(QStringLiteral("broken.mp4")), QByteArray(4096, 'x'));
    writeFile(path(QStringLiteral("broken.png")), "not a picture");
    writeFile(path(QStringLiteral("broken.svg")), "<svg");
    writeFile(path(QStringLiteral("subtitles.srt")), "1\n00:00:00,000 --> 00:00:01,000\nhello\n");
    // A Matroska file whose only stream is subtitles. It can be opened and read, so the failure
    // has to be about its tracks and not about damage.
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-i"), path(QStringLiteral("subtitles.srt")),
                                 path(QStringLiteral("subtitles.mkv"))}),
              QString());
    // Sound whose damaged headers claim a length no project file could hold.
    ASSERT_TRUE(testmedia::writeSoundClaimingLength(path(QStringLiteral("far.mov")), 4'000'000'000u));
    const struct {
        const char* name;
        MediaImportError::Kind kind;
    } cases[] = {
        {"notes", MediaImportError::Kind::unsupportedType},  {"broken.mp4", MediaImportError::Kind::unreadable},
        {"missing.mov", MediaImportError::Kind::unreadable}, {"broken.png", MediaImportError::Kind::unreadable},
        {"broken.svg", MediaImportError::Kind::unreadable},  {"subtitles.mkv", MediaImportError::Kind::noUsableTracks},
        {"far.mov", MediaImportError::Kind::unreadable},
    };
    for (const auto& c : cases) {
        const std::optional<MediaImportError> failure = failureOf(QString::fromUtf8(c.name));
        // Must be an ASSERT: failure is dereferenced next, and it is empty when the import
        // succeeded.
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(*failure, MediaImportError(c.kind, QString::fromUtf8(c.name)));
    }
    EXPECT_EQ(failureOf(QStringLiteral("notes"))->description(),
              QStringLiteral("notes is not a supported media type."));

    // A web address is not read from the local file its path happens to name.
    writeFile(path(QStringLiteral("real.png")), stills::encoded(stills::markedPicture(4, 4), "png"));
    // The web address gets the absolute path of a picture that does exist, so an import that
    // looked at the path and not at the scheme would succeed here.
    QUrl remote(QStringLiteral("https://example.com"));
    remote.setPath(path(QStringLiteral("real.png")));
    // Nor is a relative path taken against whatever the working folder is.
    const QString working = QDir::currentPath();
    // From inside the temporary folder, file:real.png would find the picture if relative paths
    // were followed. The working folder belongs to the whole process, so it is put back below;
    // otherwise later tests would run in a deleted folder.
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    for (const QUrl& elsewhere : {remote, QUrl(QStringLiteral("file:real.png"))}) {
        try {
            MediaImportService().importAsset(elsewhere).result();
            ADD_FAILURE() << "imported " << elsewhere.toString().toStdString();
        } catch (const MediaImportError& error) {
            // Both addresses end in real.png, and the error names just that last part.
            EXPECT_EQ(error, MediaImportError(MediaImportError::Kind::unreadable, QStringLiteral("real.png")));
        }
    }
    QDir::setCurrent(working);
}

// A file the user may not read is not called damaged: the message says
// that permission was refused, and where the file is.
TEST_F(MediaImportServiceTest, AFileThatMayNotBeReadSaysPermissionWasRefusedWithItsPath)
{
    QM_REQUIRE_FFMPEG();
    writeFile(path(QStringLiteral("locked.png")), stills::encoded(stills::markedPicture(4, 4), "png"));
    writeFile(path(QStringLiteral("locked.svg")),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    ASSERT_EQ(clip(QStringLiteral("locked.wav"), soundSource), QString());
    // A bitmap, a vector picture and a sound, so that the refusal is checked for more than one
    // sort of file.
    for (const char* name : {"locked.png", "locked.svg", "locked.wav"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromUtf8(name));
        // Mode 0 takes the read permission from the owner too. Root can read a file whatever its
        // mode, so the mode alone would refuse nothing in a run as root; the import therefore goes
        // through runBoundByFilePermissions.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
        std::optional<MediaImportError> failure;
        ASSERT_TRUE(runBoundByFilePermissions([&] {
            try {
                MediaImportService::importAssetBlocking(QUrl::fromLocalFile(file));
            } catch (const MediaImportError& error) {
                // Carried out of the callback so the checks can run afterwards. If nothing was
                // thrown, failure stays empty and the ASSERT below ends the test.
                failure = error;
            }
        }));
        ASSERT_TRUE(failure);
        // A refused file's error takes the full path as a third argument, and its description
        // shows that path where the other kinds show only the file name.
        EXPECT_EQ(*failure,
                  MediaImportError(MediaImportError::Kind::permissionRefused, QString::fromUtf8(name), file));
        EXPECT_EQ(failure->description(),
                  QStringLiteral("Permission to read ") + file + QStringLiteral(" was refused."));
    }

    // The media readers say the same of it.
    const QString sound = path(QStringLiteral("locked.wav"));
    std::optional<MediaError> refused;
    ASSERT_TRUE(runBoundByFilePermissions([&] {
        try {
            MediaProbe::probe(sound);
        } catch (const MediaError& error) {
            refused = error;
        }
    }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), MediaError::Kind::permissionRefused);
    // The reader's message puts the path in quotation marks and the import's does not, so the two
    // texts cannot be shared between the checks.
    EXPECT_EQ(refused->description(),
              QStringLiteral("Permission to read \"") + sound + QStringLiteral("\" was refused."));
}

TEST_F(MediaImportServiceTest, AVideoGetsItsUprightSizeRateSoundAndLength)
{
    QM_REQUIRE_FFMPEG();
    // The picture is stored as 64 by 48. The next ffmpeg run copies the streams without encoding
    // them again and adds a rotation tag, so the stored frames keep that size.
    ASSERT_EQ(clip(QStringLiteral("stored.mp4"), pictureSource + soundSource, quickCodecs), QString());
    // Stored sideways, as a phone held upright records it.
    ASSERT_EQ(testmedia::ffmpeg({QStringLiteral("-i"), path(QStringLiteral("stored.mp4")), QStringLiteral("-c"),
                                 QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                 QStringLiteral("rotate=90"), path(QStringLiteral("take.final.mov"))}),
              QString());
    // Taken before the import as the lower bound for dateAdded.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const MediaAsset asset = MediaImportService().importAsset(url(QStringLiteral("take.final.mov"))).result();
    // Only the last extension is cut off: take.final.mov gives take.final, not take.
    EXPECT_EQ(asset.name, QStringLiteral("take.final"));
    EXPECT_EQ(asset.kind, MediaKind::video);
    EXPECT_EQ(asset.path, path(QStringLiteral("take.final.mov")));
    EXPECT_EQ(asset.bookmark, std::nullopt);
    // Stored as 64 by 48 and turned by 90 degrees, the picture stands 48 wide and 64 high.
    // Ignoring the tag would give 64 by 48.
    EXPECT_EQ(asset.naturalSize, QMSize(48, 64));
    EXPECT_EQ(asset.frameRate, FrameRate::fps29_97);
    EXPECT_TRUE(asset.hasVideoTrack);
    EXPECT_TRUE(asset.hasAudioTrack);
    EXPECT_EQ(asset.audioChannelCount, 2);
    EXPECT_EQ(asset.audioSampleRate, 44100);
    // The tolerance is needed because streams end on whole frames: 0.4 s of picture is 12 frames,
    // or 0.4004 s, and AAC packs sound in blocks of 1024 samples, about 0.023 s each at 44100 Hz.
    EXPECT_NEAR(asset.duration.seconds(), 0.4, 0.05);
    EXPECT_EQ(asset.fileSizeBytes, QFileInfo(path(QStringLiteral("take.final.mov"))).size());
    EXPECT_GE(asset.dateAdded, before);
    EXPECT_EQ(asset.folderID, std::nullopt);
    EXPECT_FALSE(asset.id.isNull());
}

// The rule has two sides. A movie name without a picture inside becomes audio, but a picture
// inside a file with a sound name does not make it video.
TEST_F(MediaImportServiceTest, TheTracksFoundDecideBetweenVideoAndAudio)
{
    QM_REQUIRE_FFMPEG();
    // Named as a movie, holding only sound.
    ASSERT_EQ(clip(QStringLiteral("voice.mp4"), soundSource,
                   {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-ac"), QStringLiteral("1")}),
              QString());
    // Named as sound, holding a picture too.
    ASSERT_EQ(clip(QStringLiteral("song.m4a"), pictureSource + soundSource, quickCodecs), QString());

    const MediaAsset voice = MediaImportService().importAsset(url(QStringLiteral("voice.mp4"))).result();
    EXPECT_EQ(voice.kind, MediaKind::audio);
    EXPECT_FALSE(voice.hasVideoTrack);
    // Without a picture the size is zero while the rate has no value at all, so code that reads an
    // audio asset must expect both forms of nothing.
    EXPECT_EQ(voice.naturalSize, QMSize::zero);
    EXPECT_EQ(voice.frameRate, std::nullopt);
    EXPECT_EQ(voice.audioChannelCount, 1);

    const MediaAsset song = MediaImportService().importAsset(url(QStringLiteral("song.m4a"))).result();
    EXPECT_EQ(song.kind, MediaKind::audio);
    // The kind and the track flags answer different questions: this asset is audio and still
    // records its video track, size and rate. Neither can be worked out from the other.
    EXPECT_TRUE(song.hasVideoTrack);
    EXPECT_EQ(song.naturalSize, QMSize(64, 48));
    EXPECT_EQ(song.frameRate, FrameRate::fps29_97);
}

TEST_F(MediaImportServiceTest, StillsGetTheirUprightSizeAndTheStillDuration)
{
    const QImage picture = stills::markedPicture(40, 30);
    // Orientation 6 needs a quarter turn, so 40 by 30 becomes 30 by 40. Orientation 3 is a half
    // turn, which leaves the size as it was.
    writeFile(path(QStringLiteral("turned.jpg")), stills::jpegWithOrientation(picture, 6));
    writeFile(path(QStringLiteral("upsidedown.jpg")), stills::jpegWithOrientation(picture, 3));
    writeFile(path(QStringLiteral("plain.png")), stills::encoded(picture, "png"));
    // States no width, height or view box, so the import has to fall back on a size, here 512 by
    // 512.
    writeFile(path(QStringLiteral("sizeless.svg")),
              "<svg xmlns='http://www.w3.org/2000/svg'><rect width='5' height='5'/></svg>");
    writeFile(path(QStringLiteral("sized.svg")), "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'/>");
    {
        QPdfWriter pdf(path(QStringLiteral("page.pdf")));
        // The page is measured in points, and the expected size of 200 by 100 uses the same
        // numbers, one unit for each point.
        pdf.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        pdf.setPageMargins({});
        QPainter(&pdf).fillRect(10, 10, 20, 20, Qt::red);
    }
    const struct {
        const char* name;
        QMSize size;
    } cases[] = {
        {"turned.jpg", {30, 40}}, {"upsidedown.jpg", {40, 30}}, {"plain.png", {40, 30}},  {"sizeless.svg", {512, 512}},
        {"sized.svg", {120, 80}}, {"page.pdf", {200, 100}},     {"photo.heic", {40, 30}},
    };
    // HEIC goes through our own reader, not Qt's; made by ImageMagick when it is there.
    const bool haveHeic =
        !QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()
        && QProcess::execute(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("40x30"),
                                                         QStringLiteral("xc:red"), path(QStringLiteral("photo.heic"))})
               == 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips this one case and keeps the others. ImageMagick may be installed and still be
        // unable to write HEIC, so its exit code counts as well as its presence.
        if (!haveHeic && QByteArray(c.name).endsWith(".heic"))
            continue;
        const QString name = QString::fromUtf8(c.name);
        const MediaAsset asset = MediaImportService().importAsset(url(name)).result();
        EXPECT_EQ(asset.kind, MediaKind::image);
        EXPECT_EQ(asset.naturalSize, c.size);
        // A still has no length of its own, so each case expects the same duration, whatever the
        // format or size.
        EXPECT_EQ(asset.duration, QMTime(3000000, QMTime::defaultTimescale));
        EXPECT_EQ(asset.frameRate, std::nullopt);
        EXPECT_FALSE(asset.hasVideoTrack || asset.hasAudioTrack);
        EXPECT_EQ(asset.fileSizeBytes, QFileInfo(path(name)).size());
    }
}

TEST_F(MediaImportServiceTest, ImportingSeveralKeepsInputOrderAndCollectsFailures)
{
    writeFile(path(QStringLiteral("first.png")), stills::encoded(stills::markedPicture(20, 10), "png"));
    writeFile(path(QStringLiteral("second.png")), "not a picture");
    writeFile(path(QStringLiteral("third.png")), stills::encoded(stills::markedPicture(30, 10), "png"));
    const MediaImportService service;

    // An empty list is valid input and gives a result with both lists empty, not an error.
    const MediaImportResults none = service.importAssets({}).result();
    EXPECT_TRUE(none.assets.empty());
    EXPECT_TRUE(none.failures.empty());

    // The broken picture sits between two good ones, so the test shows both that a failure does
    // not stop the files after it and that it leaves no gap among the assets.
    const MediaImportResults results =
        service
            .importAssets({url(QStringLiteral("first.png")), url(QStringLiteral("second.png")),
                           url(QStringLiteral("third.png"))})
            .result();
    ASSERT_EQ(results.assets.size(), 2u);
    EXPECT_EQ(results.assets[0].name, QStringLiteral("first"));
    EXPECT_EQ(results.assets[1].name, QStringLiteral("third"));
    ASSERT_EQ(results.failures.size(), 1u);
    // Each failure is paired with the URL that was passed in. Positions cannot link assets to
    // inputs once something failed: third.png is input 2 but asset 1.
    EXPECT_EQ(results.failures[0].first, url(QStringLiteral("second.png")));
    EXPECT_EQ(results.failures[0].second,
              MediaImportError(MediaImportError::Kind::unreadable, QStringLiteral("second.png")));
}

} // namespace
