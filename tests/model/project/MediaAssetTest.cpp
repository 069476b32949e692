/*
 * Pins down how a media asset behaves as a value: its defaults, the subtitle shown per kind, what
 * it derives from its path, equality and hashing, and its JSON form. Most tests start from one
 * fully filled asset and change a single thing, so a failure points at one field. The JSON tests
 * go both ways, first that writing and reading give the same asset back, then that damaged objects
 * are refused with the right kind of error.
 */
#include "model/project/MediaAsset.h"

#include "model/DecodeFailure.h"
#include "platform/json/JsonDecode.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Sets the three optional fields too, so the JSON written from it has every key. The identifiers
// are created anew on each call, so two calls give unequal assets; a test that compares must copy
// one result. The byte count is above the 32-bit range and the date has milliseconds, so a
// narrower type or a coarser date would show up in the round trip.
MediaAsset fullAsset()
{
    return MediaAsset{
        .name = QStringLiteral("Interview"),
        .kind = MediaKind::video,
        .path = QStringLiteral("/Volumes/Media/clip.mov"),
        .bookmark = QByteArray("\x01\x02\x03\xff", 4),
        .duration = QMTime(1001, 30000),
        .naturalSize = {1920, 1080},
        .frameRate = FrameRate::fps29_97,
        .hasVideoTrack = true,
        .hasAudioTrack = true,
        .audioChannelCount = 2,
        .audioSampleRate = 48000,
        .fileSizeBytes = 5'000'000'000,
        .dateAdded = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0, 125), Qt::UTC),
        .folderID = QUuid::createUuid(),
    };
}

TEST(MediaKind, NamesAndOrder)
{
    EXPECT_EQ(allCases<MediaKind>(), (std::vector{MediaKind::video, MediaKind::audio, MediaKind::image}));
    EXPECT_EQ(rawValue(MediaKind::audio), QStringLiteral("audio"));
    EXPECT_EQ(displayName(MediaKind::image), QStringLiteral("Image"));
    EXPECT_EQ(fromRawValue<MediaKind>(QStringLiteral("video")), MediaKind::video);
    // Raw values are matched by exact case: "video" is a kind and "Video" is none.
    EXPECT_FALSE(fromRawValue<MediaKind>(QStringLiteral("Video")).has_value());
}

TEST(MediaAsset, DefaultsOfANewAsset)
{
    const MediaAsset a{.name = QStringLiteral("a"), .path = QStringLiteral("/a.png")};
    EXPECT_FALSE(a.id.isNull());
    // The identifier is made per object, not once for the type, so two default assets already
    // differ.
    EXPECT_NE(a.id, MediaAsset{}.id);
    EXPECT_EQ(a.duration, QMTime::zero);
    EXPECT_EQ(a.naturalSize, QMSize::zero);
    // The three are optionals, so this asks whether a value is present, not what it is.
    EXPECT_FALSE(a.bookmark || a.frameRate || a.folderID);
    EXPECT_FALSE(a.hasVideoTrack || a.hasAudioTrack);
    EXPECT_EQ(a.audioChannelCount, 0);
    EXPECT_EQ(a.audioSampleRate, 0);
    EXPECT_EQ(a.fileSizeBytes, 0);
    // The default date is the time of creation, so it can only be compared loosely; ten seconds
    // leaves room for a slow machine.
    EXPECT_LE(qAbs(a.dateAdded.msecsTo(QDateTime::currentDateTimeUtc())), 10000);
}

TEST(MediaAsset, DisplaySubtitleByKind)
{
    struct Case {
        MediaKind kind;
        QMSize size;
        std::optional<FrameRate> rate;
        qint64 channels;
        double sampleRate;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes and sample rates are cut toward zero, not rounded: 1920.9 gives 1920, -3.7 gives -3
    // and 44100.9 gives 44100. A video without a rate shows "-" in its place. Each kind reads its
    // own fields only, so the audio row with a size and the image row with a rate and channels
    // show neither. One channel reads "mono", any other count "n ch". NaN becomes 0, and infinity
    // the largest 64-bit integer.
    const Case cases[] = {
        {MediaKind::video, {1920.9, 1080.2}, FrameRate::fps29_97, 2, 48000, "1920 x 1080 - 29.970 fps"},
        {MediaKind::video, {1920, 1080}, FrameRate::fps30, 0, 0, "1920 x 1080 - 30 fps"},
        {MediaKind::video, {1280, 720}, std::nullopt, 0, 0, "1280 x 720 - -"},
        {MediaKind::video, {-3.7, 0.9}, std::nullopt, 0, 0, "-3 x 0 - -"},
        {MediaKind::audio, {}, std::nullopt, 1, 48000, "mono - 48000 Hz"},
        {MediaKind::audio, {}, std::nullopt, 2, 44100.9, "2 ch - 44100 Hz"},
        {MediaKind::audio, {}, std::nullopt, 6, 48000, "6 ch - 48000 Hz"},
        {MediaKind::audio, {1920, 1080}, FrameRate::fps30, 0, 0, "0 ch - 0 Hz"},
        {MediaKind::image, {4032, 3024}, FrameRate::fps30, 2, 48000, "4032 x 3024"},
        // Values with no whole-number form still give a subtitle.
        {MediaKind::image,
         {nan, std::numeric_limits<double>::infinity()},
         std::nullopt,
         0,
         0,
         "0 x 9223372036854775807"},
        {MediaKind::audio, {}, std::nullopt, -1, nan, "-1 ch - 0 Hz"},
    };
    for (const Case& c : cases) {
        // Every case has a duration of 12 seconds, and no expected text mentions it: the subtitle
        // leaves the duration out.
        const MediaAsset a{.kind = c.kind,
                           .duration = QMTime::fromSeconds(12),
                           .naturalSize = c.size,
                           .frameRate = c.rate,
                           .audioChannelCount = c.channels,
                           .audioSampleRate = c.sampleRate};
        EXPECT_EQ(a.displaySubtitle(), QString::fromUtf8(c.expected));
    }
}

TEST(MediaAsset, FileFactsComeFromThePath)
{
    const MediaAsset a = fullAsset();
    EXPECT_EQ(a.fileName(), QStringLiteral("clip.mov"));
    EXPECT_EQ(a.name, QStringLiteral("Interview"));
    EXPECT_EQ(a.url(), QUrl(QStringLiteral("file:///Volumes/Media/clip.mov")));
    // The file name and URL above are worked out from the path text alone, so they hold although
    // nothing exists there.
    EXPECT_FALSE(a.fileExists());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MediaAsset present = a;
    present.path = dir.filePath(QStringLiteral("take 1.mov"));
    QFile file(present.path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(present.fileExists());
    EXPECT_EQ(present.fileName(), QStringLiteral("take 1.mov"));
    // The bookmark plays no part: only the stored path is asked.
    present.bookmark.reset();
    EXPECT_TRUE(present.fileExists());
    ASSERT_TRUE(QFile::remove(present.path));
    // The same object gives true and then false with no change to its fields, so the answer has to
    // come from the disk on each call.
    EXPECT_FALSE(present.fileExists());
}

TEST(MediaAsset, IsStillOnlyForImages)
{
    for (const MediaKind kind : allCases<MediaKind>()) {
        // The duration of 5 seconds is there to show that length does not matter; the kind alone
        // decides.
        const MediaAsset a{.kind = kind, .duration = QMTime::fromSeconds(5)};
        EXPECT_EQ(a.isStill(), kind == MediaKind::image) << rawValue(kind).toStdString();
    }
}

TEST(MediaAsset, EqualityCoversEveryField)
{
    const MediaAsset a = fullAsset();
    EXPECT_EQ(a, MediaAsset(a));
    EXPECT_EQ(hashOf(a), hashOf(MediaAsset(a)));
    // One variant per field, 15 in all. A new field needs a larger count and its own line below: a
    // variant left unchanged would equal the original and fail the loop.
    std::vector<MediaAsset> variants(15, a);
    variants[0].id = QUuid::createUuid();
    variants[1].name = QStringLiteral("interview");
    variants[2].kind = MediaKind::audio;
    variants[3].path = QStringLiteral("/Volumes/Media/clip2.mov");
    variants[4].bookmark.reset();
    variants[5].duration = QMTime(1002, 30000);
    variants[6].naturalSize = {1920, 1081};
    variants[7].frameRate = FrameRate::fps30;
    variants[8].hasVideoTrack = false;
    variants[9].hasAudioTrack = false;
    variants[10].audioChannelCount = 1;
    variants[11].audioSampleRate = 44100;
    variants[12].fileSizeBytes = 1;
    // One millisecond is enough to make two assets unequal, which is also the precision the JSON
    // keeps.
    variants[13].dateAdded = a.dateAdded.addMSecs(1);
    variants[14].folderID.reset();
    for (size_t i = 0; i < variants.size(); ++i)
        EXPECT_NE(variants[i], a) << i;
}

TEST(MediaAsset, JsonRoundTripAndOptionalKeys)
{
    const MediaAsset a = fullAsset();
    const QJsonObject obj = toJson(a).toObject();
    // One key per field, the three optional ones included because they are all set here.
    EXPECT_EQ(obj.size(), 15);
    EXPECT_EQ(obj.value(QStringLiteral("kind")).toString(), QStringLiteral("video"));
    // Standard base64 with padding: the first three bytes fill four characters, and the single
    // byte left over takes two characters and two "=" signs.
    EXPECT_EQ(obj.value(QStringLiteral("bookmark")).toString(), QStringLiteral("AQID/w=="));
    EXPECT_EQ(obj.value(QStringLiteral("dateAdded")).toString(), QStringLiteral("2024-05-01T09:30:00.125Z"));
    // Read as an integer, since the value does not fit in 32 bits.
    EXPECT_EQ(obj.value(QStringLiteral("fileSizeBytes")).toInteger(), 5'000'000'000);
    EXPECT_EQ(obj.value(QStringLiteral("folderID")).toString(), json::uuidText(*a.folderID));
    EXPECT_EQ(fromJson<MediaAsset>(obj), a);

    MediaAsset bare = a;
    bare.bookmark.reset();
    bare.frameRate.reset();
    bare.folderID.reset();
    const QJsonObject bareJson = toJson(bare).toObject();
    // An optional without a value is left out of the object, not written as null.
    for (const char* key : {"bookmark", "frameRate", "folderID"})
        EXPECT_FALSE(bareJson.contains(QLatin1String(key))) << key;
    EXPECT_EQ(fromJson<MediaAsset>(bareJson), bare);

    // Null is never written, yet it must read the same as a missing key.
    QJsonObject nulls = bareJson;
    for (const char* key : {"bookmark", "frameRate", "folderID"})
        nulls.insert(QLatin1String(key), QJsonValue::Null);
    EXPECT_EQ(fromJson<MediaAsset>(nulls), bare);
}

TEST(MediaAsset, ReadingIsStrict)
{
    // Lists the 12 required keys. The other three of the 15, bookmark, frameRate and folderID, may
    // be missing and so do not belong here.
    const QJsonObject full = toJson(fullAsset()).toObject();
    std::vector<DecodeFailureCase> cases = missingKeyCases(
        full, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("kind"), QStringLiteral("path"),
               QStringLiteral("duration"), QStringLiteral("naturalSize"), QStringLiteral("hasVideoTrack"),
               QStringLiteral("hasAudioTrack"), QStringLiteral("audioChannelCount"), QStringLiteral("audioSampleRate"),
               QStringLiteral("fileSizeBytes"), QStringLiteral("dateAdded")});
    // The two error kinds differ by what is wrong: a value of the wrong JSON type is a
    // TypeMismatch, while one of the right type with unusable content is DataCorrupted. "Video" is
    // a string but no kind; 0 is not a string at all.
    cases.push_back(
        replacedKeyCase(full, QStringLiteral("kind"), QStringLiteral("Video"), DecodeError::Kind::DataCorrupted));
    cases.push_back(replacedKeyCase(full, QStringLiteral("kind"), 0, DecodeError::Kind::TypeMismatch));
    cases.push_back(replacedKeyCase(full, QStringLiteral("bookmark"), QStringLiteral("not base64!"),
                                    DecodeError::Kind::DataCorrupted));
    // No conversion between types: 1 does not stand for true, nor, two cases on, the text "48000"
    // for a number.
    cases.push_back(replacedKeyCase(full, QStringLiteral("hasAudioTrack"), 1, DecodeError::Kind::TypeMismatch));
    // 2.5 is a number, so the type passes, but a channel count must be whole.
    cases.push_back(replacedKeyCase(full, QStringLiteral("audioChannelCount"), 2.5, DecodeError::Kind::DataCorrupted));
    cases.push_back(replacedKeyCase(full, QStringLiteral("audioSampleRate"), QStringLiteral("48000"),
                                    DecodeError::Kind::TypeMismatch));
    cases.push_back(replacedKeyCase(full, QStringLiteral("dateAdded"), 0, DecodeError::Kind::TypeMismatch));
    // The zero numerator is refused inside the nested object, so the error's path has to lead on
    // to that inner key.
    cases.push_back(replacedKeyCase(full, QStringLiteral("frameRate"),
                                    QJsonObject{{QStringLiteral("numerator"), 0}, {QStringLiteral("denominator"), 1}},
                                    DecodeError::Kind::DataCorrupted, {QStringLiteral("numerator")}));
    cases.push_back(replacedKeyCase(full, QStringLiteral("folderID"), true, DecodeError::Kind::TypeMismatch));
    expectDecodeFailures<MediaAsset>(cases);
}

} // namespace
