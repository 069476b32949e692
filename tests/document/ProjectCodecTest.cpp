/*
 * Checks the project file codec from both ends: what a project becomes as JSON text, and what any
 * given text becomes when read. Fixture builders make projects that the tests encode, damage by
 * editing the JSON tree or the raw bytes, and decode again. Many tests compare two routes that
 * must agree, such as streamed text against the text of the tree, or direct reading against
 * reading through a tree, in both result and error wording. Fixtures are built afresh in each
 * test, and the edits rely on the writer's compact spelling of keys and on the order of the
 * fixture's compositions and layers.
 */
#include "document/ProjectCodec.h"

#include "platform/file/FileError.h"
#include "support/StoredTimes.h"
#include "support/Seconds.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <utility>

namespace {

// The text must be ISO form with its zone given, as the callers do with Z or an offset. Text
// without a zone would be taken as local time and shift with the machine.
QDateTime utcTime(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

// A project that touches every kind of record the file holds.
QMProject projectToCode()
{
    // Declared before the clip because the clip stores this folder's id.
    MediaFolder folder{.name = QStringLiteral("Footage"),
                       .parentFolderID = std::nullopt,
                       .dateCreated = utcTime("2024-03-02T10:00:00.125Z")};
    // The bookmark starts with a zero byte, so its length is passed: 4 raw bytes, a space and 8
    // letters make 13. Without the length the array would stop at that first byte and be empty.
    // The file text test expects exactly these bytes in base64.
    MediaAsset clip{.name = QStringLiteral("b.mov"),
                    .kind = MediaKind::video,
                    .path = QStringLiteral("/Users/a/b.mov"),
                    .bookmark = QByteArray("\x00\x01\xfe\xff bookmark", 13),
                    .duration = seconds(12.5),
                    .naturalSize = {1920, 1080},
                    .frameRate = FrameRate::fps30,
                    .hasVideoTrack = true,
                    .hasAudioTrack = true,
                    .audioChannelCount = 2,
                    .audioSampleRate = 48000,
                    .fileSizeBytes = 123456789,
                    .dateAdded = utcTime("2024-03-02T10:01:02.250Z"),
                    .folderID = folder.id};

    // Refers to the clip by id, so the clip has to exist first.
    Layer video(QStringLiteral("b.mov"), LayerContent::video(clip.id), QMTimeRange(seconds(0), seconds(5)));
    video.transform.opacity.keyframes = {Keyframe(seconds(0), PropertyValue::fromDouble(0)),
                                         Keyframe(seconds(1), PropertyValue::fromDouble(87.5))};
    // One third has no finite decimal form and 1e-7 needs an exponent or many zeros, so both must
    // come back bit for bit for the round trip to compare equal.
    video.transform.position.keyframes = {Keyframe(seconds(0.5), PropertyValue::fromPoint({10.25, -3})),
                                          Keyframe(seconds(2), PropertyValue::fromPoint({1.0 / 3.0, 1e-7}))};
    // The slash and the quotes have to be escaped in the file, while the accented letter and the
    // emoji go out as plain UTF-8. The emoji lies outside the 16-bit range, so QString holds it as
    // a surrogate pair.
    Layer text(QStringLiteral("Title / \"quoted\" é😀"), LayerContent::text(TextContent()),
               QMTimeRange(seconds(1), seconds(4)));

    Composition comp = Composition::make({.name = QStringLiteral("Main")});
    // The order matters to other tests: the text layer is at index 0 and the video layer at index
    // 1, which they reach with mutableAt(1) and name in paths such as comps.0.l.1.n.
    comp.layers = CowVector<Layer>(std::vector<Layer>{text, video});
    Composition sequence = Composition::make({.name = QStringLiteral("Cut"), .editingMode = EditingMode::sequence});

    // The active composition is the second one, so a reader that fell back to the first would fail
    // the round trip. Both dates are fixed and in the past, which lets the test tell a kept date
    // from a stamped one.
    QMProject project = QMProject::make({
        .name = QStringLiteral("Demo"),
        .compositions = CowVector<Composition>(std::vector<Composition>{comp, sequence}),
        .assets = {clip},
        .mediaFolders = {folder},
        .browseFolders = {BrowseFolder{
            .name = QStringLiteral("Desktop"), .path = QStringLiteral("/home/a/Desktop"), .bookmark = std::nullopt}},
        .activeCompositionID = sequence.id,
        .createdAt = utcTime("2024-01-01T00:00:00.000Z"),
        .modifiedAt = utcTime("2024-01-02T00:00:00.000Z"),
    });
    return project;
}

QJsonObject rootOf(const QByteArray& bytes)
{
    // Text that does not parse gives an empty object here, not an error, so callers pass only
    // bytes known to be well formed.
    return QJsonDocument::fromJson(bytes).object();
}

// The bytes with the time of writing blanked out.
QByteArray withoutModified(QByteArray bytes)
{
    // Built once and shared by all calls. The pattern stops at the next quote, which is enough
    // because a written date holds no quotes.
    static const QRegularExpression modified(QStringLiteral("\"modified\":\"[^\"]*\""));
    return QString::fromUtf8(bytes).replace(modified, QStringLiteral("\"modified\":\"\"")).toUtf8();
}

ProjectCodecError decodeError(const QByteArray& bytes)
{
    try {
        ProjectCodec::decode(bytes);
    } catch (const ProjectCodecError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded without an error: " << bytes.left(200).constData();
    return ProjectCodecError::corruptData({});
}

// A minimal readable project file, with `members` added to its root.
QByteArray fileWith(const QJsonObject& members)
{
    // Starts from an encoded default project, so the keys the reader needs are there. Inserting a
    // key that exists replaces its value: passing "n" with 3 gives a file whose only fault is a
    // name of the wrong type.
    QJsonObject root = rootOf(ProjectCodec::encode(QMProject()));
    for (auto it = members.begin(); it != members.end(); ++it)
        root.insert(it.key(), it.value());
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Sets an old format version and application version on purpose, so that the values read back can
// only come from the encoder's stamping. The project passed in has to stay as it was, since saving
// must not alter what is being edited.
TEST(ProjectCodec, RoundTripKeepsTheProjectAndStampsOnlyTheFile)
{
    QMProject project = projectToCode();
    project.formatVersion = 0;
    project.appVersion = QStringLiteral("0.1 (1)");
    const QMProject before = project;

    // The file keeps times to the millisecond, so the window is widened by one on each side to
    // leave room for rounding.
    const QDateTime start = QDateTime::currentDateTimeUtc().addMSecs(-1);
    const QByteArray bytes = ProjectCodec::encode(project);
    const QDateTime end = QDateTime::currentDateTimeUtc().addMSecs(1);
    EXPECT_EQ(project, before);

    const QMProject read = ProjectCodec::decode(bytes);
    EXPECT_EQ(read.formatVersion, 1);
    EXPECT_EQ(read.appVersion, QMProject::buildVersion());
    EXPECT_GE(read.modifiedAt, start);
    EXPECT_LE(read.modifiedAt, end);
    // Takes over just the three stamped members from the project read. The comparison then covers
    // every other member against the values from before encoding.
    QMProject expected = before;
    expected.formatVersion = read.formatVersion;
    expected.appVersion = read.appVersion;
    expected.modifiedAt = read.modifiedAt;
    EXPECT_EQ(read, expected);

    // An unchanged project saves to the same bytes, but for the time of writing.
    EXPECT_EQ(withoutModified(ProjectCodec::encode(read)).toStdString(), withoutModified(bytes).toStdString());
    EXPECT_EQ(withoutModified(ProjectCodec::encode(project)).toStdString(), withoutModified(bytes).toStdString());
}

TEST(ProjectCodec, FileTextForm)
{
    const QByteArray bytes = ProjectCodec::encode(projectToCode());
    // One line, canonical: compact, keys sorted at every level, numbers shortest.
    EXPECT_FALSE(bytes.contains('\n'));
    // Parsing the text and writing the tree again must give the same bytes. Any stray space,
    // unsorted key or longer spelling of a number would show up as a difference.
    EXPECT_EQ(JsonWriter::write(rootOf(bytes)).toStdString(), bytes.toStdString());
    EXPECT_TRUE(bytes.startsWith(R"({"active":)"));
    EXPECT_TRUE(bytes.contains(R"("path":"\/Users\/a\/b.mov")"));
    EXPECT_TRUE(bytes.contains(QString::fromUtf8(R"("Title \/ \"quoted\" é😀")").toUtf8()));
    EXPECT_TRUE(bytes.contains(R"("created":"2024-01-01T00:00:00.000Z")"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"("modified":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z")"))
                    .match(QString::fromUtf8(bytes))
                    .hasMatch());
    // Standard base64 of the 13 bookmark bytes: 00 01 fe gives AAH+, and ff 20 62 gives /yBi,
    // whose slash is escaped like any other slash in a string.
    EXPECT_TRUE(bytes.contains(R"("bookmark":"AAH+\/yBib29rbWFyaw==")"));

    // A hand-written file with plain slashes reads the same.
    QByteArray plain = bytes;
    // Changes every escaped slash, including those in paths, in the title and in base64 text.
    plain.replace("\\/", "/");
    EXPECT_EQ(ProjectCodec::decode(plain), ProjectCodec::decode(bytes));
}

// Covers how the format version is found. A missing or null "fv" counts as 1, and versions below 1
// are kept as read, not raised to 1.
TEST(ProjectCodec, FormatVersionProbe)
{
    struct Case {
        const char* name;
        QJsonValue fv; // undefined: no "fv" key
        std::optional<qint64> readVersion;
    };
    const Case cases[] = {
        {"absent", QJsonValue::Undefined, 1},
        {"null", QJsonValue::Null, 1},
        {"one", 1, 1},
        {"zero", 0, 0},
        {"negative", -3, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject root = rootOf(fileWith({}));
        // The base file already carries a version, so it is removed first. The absent case then
        // stays without the key.
        root.remove(QStringLiteral("fv"));
        if (!c.fv.isUndefined())
            root.insert(QStringLiteral("fv"), c.fv);
        EXPECT_EQ(ProjectCodec::decode(QJsonDocument(root).toJson()).formatVersion, *c.readVersion);
    }

    // A newer file is refused by its version alone, even when the rest is unreadable.
    const ProjectCodecError newer = decodeError(R"({"fv":2,"comps":"not a list","n":7})");
    EXPECT_EQ(newer.kind(), ProjectCodecError::Kind::UnsupportedFormatVersion);
    EXPECT_EQ(newer.formatVersion(), 2);
    EXPECT_EQ(newer.description(),
              QStringLiteral("This project was created by a newer version of Quillmoor (format 2)."));
    // This number is 2^53 + 1, which a double would round to 9007199254740992. The exact value in
    // the error shows that the version is carried as a 64-bit integer all the way.
    EXPECT_EQ(decodeError(fileWith({{QStringLiteral("fv"), qint64(9007199254740993)}})).formatVersion(),
              9007199254740993);
}

TEST(ProjectCodec, DamagedFilesAreCorruptData)
{
    const QByteArray good = ProjectCodec::encode(projectToCode());
    QJsonObject badLayer = rootOf(good);
    {
        // Qt's JSON arrays and objects are values, so each level taken out is a copy. The changed
        // layer has to be put back level by level, from the layer up to the root, or the edit
        // would be lost.
        QJsonArray comps = badLayer[QStringLiteral("comps")].toArray();
        QJsonObject comp = comps[0].toObject();
        QJsonArray layers = comp[QStringLiteral("l")].toArray();
        QJsonObject layer = layers[0].toObject();
        layer.insert(QStringLiteral("n"), 12);
        layers[0] = layer;
        comp[QStringLiteral("l")] = layers;
        comps[0] = comp;
        badLayer[QStringLiteral("comps")] = comps;
    }
    // Each row must be reported as corrupt data. A version of 1.5 or 1e300 is no usable whole
    // number, so it counts as damage, not as a newer format. The truncated and trailing rows start
    // from a good file, so the cut or the extra byte is their only fault.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "quillmoor"},
        {"an array", "[]"},
        {"a bare number", "1"},
        {"invalid UTF-8", "{\"n\":\"\xff\"}"},
        {"fv is text", R"({"fv":"1"})"},
        {"fv has a fraction", R"({"fv":1.5})"},
        {"fv is huge", R"({"fv":1e300})"},
        {"name is a number", fileWith({{QStringLiteral("n"), 3}})},
        {"a layer's name is a number", QJsonDocument(badLayer).toJson()},
        {"date without time", fileWith({{QStringLiteral("created"), QStringLiteral("2024-05-01")}})},
        {"date is a number", fileWith({{QStringLiteral("modified"), 0}})},
        {"truncated", good.left(good.size() / 2)},
        {"trailing garbage", good + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectCodecError error = decodeError(c.bytes);
        EXPECT_EQ(error.kind(), ProjectCodecError::Kind::CorruptData);
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("The project file could not be read. ")));
        EXPECT_FALSE(error.detail().isEmpty());
    }
    // The message quotes the rejected text, so a reader of the error can find it in the file.
    EXPECT_TRUE(decodeError(fileWith({{QStringLiteral("created"), QStringLiteral("2024-05-01")}}))
                    .detail()
                    .contains(QStringLiteral("Unreadable date \"2024-05-01\".")));
}

// Relies on the file ending in its closing brace with nothing after it: even the cut that drops a
// single byte leaves the root object open. Trailing white space would make the longest cut
// readable and fail this test.
TEST(ProjectCodec, EveryCutOfAFileFails)
{
    // A file cut anywhere (a crash while copying, a full disk) never reads
    // as a partial project.
    const QByteArray bytes = ProjectCodec::encode(projectToCode());
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        try {
            ProjectCodec::decode(bytes.left(n));
            ADD_FAILURE() << "read a cut at " << n;
        } catch (const ProjectCodecError& error) {
            // An ASSERT leaves the test at the first wrong kind of error, while a cut that reads
            // is reported and the loop goes on.
            ASSERT_EQ(error.kind(), ProjectCodecError::Kind::CorruptData);
        }
    }
}

// An offset is converted, not dropped: 12:00 at +02:00 is 10:00 UTC. Whatever form was read,
// saving writes UTC with three digits of milliseconds and a Z.
TEST(ProjectCodec, DatesReadInEveryWrittenForm)
{
    const struct {
        const char* text;
        const char* utc;
    } cases[] = {
        {"2024-05-01T12:00:00Z", "2024-05-01T12:00:00.000Z"},
        {"2024-05-01T12:00:00.250Z", "2024-05-01T12:00:00.250Z"},
        {"2024-05-01T12:00:00+02:00", "2024-05-01T10:00:00.000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QMProject read =
            ProjectCodec::decode(fileWith({{QStringLiteral("created"), QString::fromUtf8(c.text)}}));
        EXPECT_EQ(read.createdAt, utcTime(c.utc));
        EXPECT_EQ(rootOf(ProjectCodec::encode(read))[QStringLiteral("created")].toString(), QString::fromUtf8(c.utc));
    }
}

// A key the reader does not know is no error, but it is not carried along either: opening and
// saving such a file loses it.
TEST(ProjectCodec, UnknownKeysAreIgnoredAndDropped)
{
    const QByteArray bytes = fileWith({{QStringLiteral("future"), QJsonObject{{QStringLiteral("x"), 1}}},
                                       {QStringLiteral("zz"), QStringLiteral("y")}});
    const QMProject read = ProjectCodec::decode(bytes);
    const QJsonObject saved = rootOf(ProjectCodec::encode(read));
    EXPECT_FALSE(saved.contains(QStringLiteral("future")));
    EXPECT_FALSE(saved.contains(QStringLiteral("zz")));
}

TEST(ProjectCodec, ATimeNoProjectCanPlaceIsCorruptDataWhereverItIsStored)
{
    QMProject project = projectToCode();
    Composition& comp = project.compositions.mutableAt(0);
    comp.markers.push_back(Marker(seconds(3), QStringLiteral("Beat")));
    comp.workArea = QMTimeRange(seconds(1), seconds(2));
    comp.playheadTime = seconds(1.5);
    // Index 1 is the video layer, which already has keyframes. The source start, fades and marker
    // added here bring in the remaining layer times that the key check below asks for.
    Layer& video = comp.layers.mutableAt(1);
    video.sourceStart = seconds(0.5);
    video.fadeIn = seconds(0.25);
    video.fadeOut = seconds(0.75);
    video.markers.push_back(Marker(seconds(2), QStringLiteral("Hit")));
    const QJsonValue tree = rootOf(ProjectCodec::encode(project));

    // Every time the file holds: keyframes, layer ranges, source starts and
    // fades, markers, the work area, the playhead and durations.
    const std::vector<QStringList> places = storedTimePaths(tree);
    // Collects the last key of each path and checks that every expected kind of time occurs.
    // Without this, a fixture that lost its fades, say, would make the loop below test less
    // without anyone noticing.
    QSet<QString> keys;
    for (const QStringList& path : places)
        keys.insert(path.last());
    for (const char* key : {"t", "s", "d", "ss", "fi", "fo", "ph", "duration"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;

    for (const QStringList& path : places) {
        const QString where = path.join(QLatin1Char('.'));
        SCOPED_TRACE(where.toStdString());
        // One time is replaced per pass and the tree itself stays unchanged, so the error can only
        // come from this place. The detail must name it as a dotted path, with array positions as
        // numbers.
        const QByteArray bytes =
            QJsonDocument(replacedAt(tree, path, unplaceableTime()).toObject()).toJson(QJsonDocument::Compact);
        const ProjectCodecError error = decodeError(bytes);
        EXPECT_EQ(error.kind(), ProjectCodecError::Kind::CorruptData);
        EXPECT_TRUE(error.detail().contains(where)) << error.detail().toStdString();
        EXPECT_TRUE(error.detail().contains(QStringLiteral("A time must lie within 1000000000 seconds of zero")))
            << error.detail().toStdString();
    }
    // The furthest time a file may hold reads.
    QJsonObject furthest{{QStringLiteral("ts"), 1}, {QStringLiteral("v"), qint64(-largestStoredSeconds)}};
    const QMProject read = ProjectCodec::decode(
        QJsonDocument(replacedAt(tree, places.front(), furthest).toObject()).toJson(QJsonDocument::Compact));
    EXPECT_EQ(read.compositions.size(), project.compositions.size());
}

TEST(ProjectCodec, NonFiniteNumbersAreNeverWritten)
{
    QMProject project = projectToCode();
    project.compositions.mutableAt(0).audioSampleRate = std::nan("");
    try {
        ProjectCodec::encode(project);
        FAIL() << "encoded a NaN";
    } catch (const JsonWriteError& error) {
        // Only the first two steps of the path are compared: the list of compositions and the
        // position in it. The key of the sample rate is left open.
        EXPECT_EQ(error.codingPath().mid(0, 2), (QStringList{QStringLiteral("comps"), QStringLiteral("0")}));
    }

    QMProject keyframed = projectToCode();
    keyframed.compositions.mutableAt(0).layers.mutableAt(1).transform.opacity.keyframes[1].value =
        PropertyValue::fromDouble(HUGE_VAL);
    // The same rule deep in the tree, with an infinity in place of NaN. The fixture gives opacity
    // two keyframes, so index 1 exists.
    EXPECT_THROW(ProjectCodec::encode(keyframed), JsonWriteError);
}

// Every optional member and kind of value, so that the text written straight
// from the model can be checked against the text of its toJson() tree.
QMProject projectWithEveryOptionalMember()
{
    QMProject project = projectToCode();
    Composition& comp = project.compositions.mutableAt(0);
    comp.workArea = QMTimeRange(seconds(0.5), seconds(2));
    comp.markers = {Marker(seconds(1), QStringLiteral("a/b"))};
    // Negative zero equals zero in a comparison but can be written differently, so both writers
    // have to treat its sign alike.
    comp.motionBlurShutterAngle = -0.0;
    comp.audioSampleRate = 1e17; // a whole double past 2^53
    Layer& video = comp.layers.mutableAt(1);
    video.parentLayerID = comp.layers.at(0).id;
    video.trackID = QUuid::createUuid();
    video.crossfadeIn = true;
    video.crossfadeOut = true;
    video.textReveal = AnimatedProperty::fromDouble(40);
    video.masks = {LayerMask(MaskPath::ellipse({40, 30}))};
    video.effects = {
        EffectInstance(QStringLiteral("blur"), true, {{QStringLiteral("radius"), AnimatedProperty::fromDouble(2.5)}})};
    video.markers = {Marker(seconds(0.25), QStringLiteral("beat"))};
    // Too large for a 64-bit integer, unlike the 1e17 above, so a writer that turns whole doubles
    // into integers cannot take that way here.
    video.audio.pitchSemitones = 1e21;
    video.transform.rotation.keyframes = {
        Keyframe(seconds(0), PropertyValue::fromDouble(-1.5), InterpolationMode::bezier, BezierHandles::smooth),
        Keyframe(seconds(1), PropertyValue::fromDouble(3), InterpolationMode::hold)};
    video.transform.position.keyframes[0].spatialMode = SpatialInterpolation::bezier;
    video.transform.position.keyframes[0].spatialHandles = SpatialHandles({1, 2}, {-3, 0.5});
    // From here on the properties serve as carriers. A colour has no meaning as a crop edge, but
    // this puts each kind of value into the text at least once.
    video.transform.scale = AnimatedProperty(PropertyValue::fromSize({50, 75}));
    video.crop.left = AnimatedProperty(PropertyValue::fromColor(QMColor::redColor));
    video.crop.top = AnimatedProperty(PropertyValue::fromBool(true));
    // This is 1152921504606846976, far past 2^53 but within 64 bits, so it has to be written as an
    // integer in full.
    video.crop.right = AnimatedProperty(PropertyValue::fromInteger(qint64(1) << 60));
    video.crop.bottom = AnimatedProperty(PropertyValue::fromChoice(QStringLiteral("a/\u00e9")));
    // Holds a line break, quotes, a tab and a control character without a short escape, so each
    // way of escaping is used.
    video.transform.skew = AnimatedProperty(PropertyValue::fromText(QStringLiteral("line\n\"x\"\t\u0001")));
    video.transform.anchorPoint = AnimatedProperty(PropertyValue::fromMaskPath(MaskPath::rectangle({4, 3})));
    return project;
}

TEST(ProjectCodec, WritingFromTheModelGivesTheTextOfItsTree)
{
    for (const QMProject& project : {QMProject(), projectToCode(), projectWithEveryOptionalMember()}) {
        // Both sides write the project as it stands, so the bytes are compared whole, without
        // blanking the time of writing.
        const QByteArray streamed = ProjectCodec::makeEncoder().encode(project);
        EXPECT_EQ(streamed, JsonWriter::write(toJson(project)));
    }

    // A number that cannot be written is refused with the same place either way.
    QMProject broken = projectWithEveryOptionalMember();
    broken.compositions.mutableAt(0).layers.mutableAt(1).transform.rotation.keyframes[1].value =
        PropertyValue::fromDouble(-HUGE_VAL);
    // Runs one writer and returns the path from its error. If nothing is thrown, the marker list
    // is returned, so two writers that both accept the number would agree with each other but
    // still fail against the expected path below.
    const auto pathOf = [](const auto& write) {
        try {
            write();
        } catch (const JsonWriteError& error) {
            return error.codingPath();
        }
        return QStringList{QStringLiteral("nothing thrown")};
    };
    const QStringList streamedPath = pathOf([&] { ProjectCodec::makeEncoder().encode(broken); });
    EXPECT_EQ(streamedPath, pathOf([&] { JsonWriter::write(toJson(broken)); }));
    // The path ends in "v" twice: the first is the keyframe's value, the second the number inside
    // that value.
    EXPECT_EQ(streamedPath,
              (QStringList{QStringLiteral("comps"), QStringLiteral("0"), QStringLiteral("l"), QStringLiteral("1"),
                           QStringLiteral("tf"), QStringLiteral("r"), QStringLiteral("k"), QStringLiteral("1"),
                           QStringLiteral("v"), QStringLiteral("v")}));
}

// The same file, with its compositions key spelled with an escape: the reader
// then reads it as one tree rather than layer by layer.
QByteArray readAsOneTree(QByteArray bytes)
{
    return bytes.replace("\"comps\":", "\"\\u0063omps\":");
}

// What reading gives: the saved-again text of the project, or the error.
std::string outcomeOf(const QByteArray& bytes)
{
    try {
        return withoutModified(ProjectCodec::makeEncoder().encode(ProjectCodec::decode(bytes))).toStdString();
    } catch (const ProjectCodecError& error) {
        return "error " + std::to_string(int(error.kind())) + ": " + error.detail().toStdString();
    }
}

TEST(ProjectCodec, ReadingLayerByLayerAgreesWithReadingTheWholeTree)
{
    // Clips out of track order in a sequence, which reading puts in order.
    QMProject project = projectWithEveryOptionalMember();
    // Index 1 is the composition in sequence mode. One layer goes on its last track, one on its
    // first, and one gets a random track id that belongs to no track.
    Composition& sequence = project.compositions.mutableAt(1);
    Layer low(QStringLiteral("low"), LayerContent::solid(SolidContent(QMSize{8, 8})),
              QMTimeRange(seconds(0), seconds(1)));
    low.trackID = sequence.tracks.back().id;
    Layer high(QStringLiteral("high"), LayerContent::solid(SolidContent(QMSize{8, 8})),
               QMTimeRange(seconds(0), seconds(1)));
    high.trackID = sequence.tracks.front().id;
    Layer lost(QStringLiteral("lost"), LayerContent::solid(SolidContent(QMSize{8, 8})),
               QMTimeRange(seconds(2), seconds(1)));
    lost.trackID = QUuid::createUuid();
    // Stored as low, lost, high. After reading, the layer on the first track has to come first,
    // which the check for "high" at index 0 confirms.
    sequence.layers = CowVector<Layer>(std::vector<Layer>{low, lost, high});
    const QByteArray good = ProjectCodec::encode(project);
    // Guards the comparisons below. If the key were ever written differently, the replacement
    // would find nothing, and each case would compare one way of reading with itself.
    ASSERT_NE(readAsOneTree(good), good);

    QByteArray secondLayerNamed = good;
    secondLayerNamed.replace("\"n\":\"b.mov\"", "\"n\":7");
    QByteArray layerIsNumber = good;
    layerIsNumber.replace("\"l\":[{", "\"l\":[5,{");
    QByteArray repeatedLayers = good;
    repeatedLayers.replace("\"l\":[", "\"l\":[],\"l\":[");
    // Brackets and quotes inside a layer's strings do not end the layer.
    QByteArray bracketsInName = good;
    bracketsInName.replace("\"n\":\"b.mov\"", "\"n\":\"b]}\\\"{[\\\\\"");
    // Two faults in one file, a newer version and a bad layer: both ways of reading have to report
    // the same one.
    QByteArray newerWithBadLayer = secondLayerNamed;
    newerWithBadLayer.replace("\"fv\":1", "\"fv\":99");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"as saved", good},
        {"indented", QJsonDocument::fromJson(good).toJson(QJsonDocument::Indented)},
        {"no layers", ProjectCodec::encode(QMProject())},
        {"a layer's name is a number", secondLayerNamed},
        {"a layer is a number", layerIsNumber},
        {"layers given twice", repeatedLayers},
        {"newer format with a bad layer", newerWithBadLayer},
        {"brackets and quotes in a layer's name", bracketsInName},
        {"the layer key escaped", QByteArray(good).replace("\"l\":[", "\"\\u006c\":[")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomeOf(c.bytes), outcomeOf(readAsOneTree(c.bytes)));
    }
    EXPECT_EQ(ProjectCodec::decode(good).compositions.at(1).layers.at(0).name, QStringLiteral("high"));
    // The path must count from the root of the file, even when the layer was read on its own:
    // first composition, second layer, its name.
    EXPECT_NE(outcomeOf(secondLayerNamed).find("comps.0.l.1.n"), std::string::npos);

    // Text that is not JSON inside a layer is placed in the whole file, as is
    // a layer closed with a bracket of the wrong kind.
    for (const auto& [at, by] :
         {std::pair{good.indexOf("\"l\":[") + 6, '@'}, std::pair{good.lastIndexOf("\"tf\":"), '@'},
          std::pair{good.indexOf('}', good.indexOf("\"l\":[{")), ']'}}) {
        // The three places are the first byte after the first layer's opening brace, the start of
        // the last "tf" key, and the first closing brace after the layers begin. Since "l":[ is 5
        // bytes long, adding 6 steps over the brace as well.
        QByteArray broken = good;
        broken[at] = by;
        QJsonParseError parseError;
        // Qt's own parser, run over the whole text, supplies the expected offset. A position
        // counted from the start of the layer would not match it.
        QJsonDocument::fromJson(broken, &parseError);
        const std::string outcome = outcomeOf(broken);
        // The closing bracket is part of the search, so that offset 12 is not found in "at byte
        // 123)".
        EXPECT_NE(outcome.find("at byte " + std::to_string(parseError.offset) + ")"), std::string::npos) << outcome;
    }
}

TEST(ProjectCodec, ReadFromFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.quillmoor"));
    const QByteArray bytes = ProjectCodec::encode(projectToCode());
    {
        // The inner scope closes the file before it is read, so the buffered bytes have reached
        // the disk.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    EXPECT_EQ(ProjectCodec::read(path), ProjectCodec::decode(bytes));

    // File-system failures stay file errors; only content is a codec error.
    EXPECT_THROW(ProjectCodec::read(dir.filePath(QStringLiteral("missing.quillmoor"))), FileError);
    EXPECT_THROW(ProjectCodec::read(dir.path()), FileError);
    // A device that delivers bytes without end has to be refused, not read until memory runs out.
    EXPECT_THROW(ProjectCodec::read(QStringLiteral("/dev/zero")), FileError);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{");
    }
    EXPECT_THROW(ProjectCodec::read(path), ProjectCodecError);
}

TEST(ProjectCodec, AutosaveManifestUsesTheSameRules)
{
    const QJsonObject manifest{{QStringLiteral("savedAt"), QStringLiteral("2024-05-01T12:00:00.000Z")},
                               {QStringLiteral("projectName"), QStringLiteral("A/B")},
                               {QStringLiteral("projectID"), QStringLiteral("6F1C2B0A-93D4-4C1E-8A77-0123456789AB")}};
    const QByteArray bytes = ProjectCodec::makeEncoder().encode(manifest);
    EXPECT_EQ(bytes.toStdString(), R"({"projectID":"6F1C2B0A-93D4-4C1E-8A77-0123456789AB","projectName":"A\/B",)"
                                   R"("savedAt":"2024-05-01T12:00:00.000Z"})");
    EXPECT_EQ(ProjectCodec::makeDecoder().parse(bytes), QJsonValue(manifest));
    EXPECT_THROW(ProjectCodec::makeDecoder().parse("{"), DecodeError);
    EXPECT_EQ(
        ProjectCodec::makeDecoder().decode<QMProject>(fileWith({{QStringLiteral("n"), QStringLiteral("X")}})).name,
        QStringLiteral("X"));
}

// What a reading gives: the project, or the error's kind and words.
struct Outcome {
    std::optional<QMProject> project;
    std::string error;
};

// Takes the reader as a function pointer, so that the direct route and the one through a tree run
// through the same code. Other exception types are let through and fail the test.
Outcome outcomeThrough(QMProject (*read)(const QByteArray&), const QByteArray& bytes)
{
    try {
        return {read(bytes), {}};
    } catch (const ProjectCodecError& error) {
        return {std::nullopt, std::to_string(int(error.kind())) + ": " + error.description().toStdString()};
    }
}

// `bytes` with the first `from` replaced by `to`; the test fails when there is no `from`.
QByteArray replacedOnce(QByteArray bytes, const QByteArray& from, const QByteArray& to)
{
    // Only the first match changes, unlike QByteArray's replace by text, which changes them all. A
    // missing text is reported without stopping, and the bytes are returned as they were.
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from.constData();
    return at < 0 ? bytes : bytes.replace(at, from.size(), to);
}

// Just past the JSON value that begins at `at` in well-formed text.
qsizetype valueEndAt(const QByteArray& text, qsizetype at)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not close the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            if (!inString && depth == 0)
                return i + 1;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        if (depth < 0 || (depth == 0 && !inString && (c == ',' || c == '}' || c == ']')))
            return c == ',' || depth < 0 ? i : i + 1;
    }
    // Reached when a number or a word such as true is the last thing in the text.
    return text.size();
}

TEST(ProjectCodec, ReadingStraightFromTheTextAgreesWithReadingThroughATree)
{
    const QByteArray sample = ProjectCodec::encode(projectToCode());
    const QByteArray full = ProjectCodec::encode(projectWithEveryOptionalMember());
    std::vector<std::pair<std::string, QByteArray>> files = {
        {"empty project", ProjectCodec::encode(QMProject())},
        {"sample", sample},
        {"every optional member", full},
        {"indented", QJsonDocument::fromJson(full).toJson(QJsonDocument::Indented)},
        {"keys out of order", replacedOnce(full, "\"av\":", "\"zz\":0,\"av\":")},
    };

    // Each kind of value where the file holds another.
    const std::pair<const char*, const char*> places[] = {
        {"\"fv\":1", "\"fv\":"},
        {"\"n\":\"Demo\"", "\"n\":"},
        {"\"n\":\"b.mov\"", "\"n\":"},
        {"\"ts\":600", "\"ts\":"},
        {"\"t\":\"pt\"", "\"t\":"},
        {"\"en\":true", "\"en\":"},
        {"\"l\":[", "\"l\":"},
        {"\"tf\":{", "\"tf\":"},
        {"\"bm\":\"normal\"", "\"bm\":"},
        {"\"created\":\"", "\"created\":"},
        {"\"fx\":[", "\"fx\":"},
        {"\"radius\":{", "\"radius\":"},
    };
    for (const auto& [from, key] : places) {
        // Twelve places with ten values each give 120 files. Some still read, such as a name
        // replaced by "x"; what counts is that both ways of reading give the same answer, not that
        // they refuse.
        for (const char* value : {"12", "1.5", "-1e300", "true", "null", "\"x\"", "[]", "{}", "[1]", "{\"a\":1}"}) {
            const qsizetype at = full.indexOf(from);
            ASSERT_GE(at, 0) << from;
            QByteArray changed = full;
            const qsizetype valueAt = at + qsizetype(std::strlen(key));
            // Measured in the unchanged text, so the whole old value goes, nested objects
            // included, and the result stays well-formed JSON.
            const qsizetype valueEnd = valueEndAt(full, valueAt);
            changed.replace(valueAt, valueEnd - valueAt, value);
            files.emplace_back(std::string(key) + value, changed);
        }
    }

    // 1030 levels is past the 1024 at which Qt's JSON parser gives up, and 200 is well within it.
    // Direct reading has to refuse and accept the same depths, even in values it skips.
    const QByteArray deep = QByteArray(1030, '[') + QByteArray(1030, ']');
    const QByteArray notDeep = QByteArray(200, '[') + QByteArray(200, ']');
    // In the first row, 6 bytes of key and opening quote, 36 of the id, and 2 for the closing
    // quote and comma are cut out, which leaves valid JSON without that id. The escape rows set
    // broken escapes beside a proper surrogate pair and an escaped slash. The rows with a key
    // given twice check that both readers choose the same one.
    const std::pair<const char*, QByteArray> damaged[] = {
        {"missing layer id", full.left(full.indexOf("\"id\":\"", full.indexOf("\"l\":[{")))
                                 + full.mid(full.indexOf("\"id\":\"", full.indexOf("\"l\":[{")) + 6 + 36 + 2)},
        {"missing time range", replacedOnce(full, "\"tr\":", "\"xx\":")},
        {"bad escape", replacedOnce(full, "\"n\":\"Main\"", "\"n\":\"M\\qain\"")},
        {"short escape", replacedOnce(full, "\"n\":\"Main\"", "\"n\":\"M\\u12\"")},
        {"lone surrogate", replacedOnce(full, "\"n\":\"Main\"", "\"n\":\"M\\ud800\"")},
        {"surrogate pair", replacedOnce(full, "\"n\":\"Main\"", "\"n\":\"M\\ud83d\\ude00\"")},
        {"escaped slash", replacedOnce(full, "\"n\":\"Main\"", "\"n\":\"M\\/a\\u00e9\"")},
        {"deep junk", replacedOnce(full, "\"av\":", "\"zz\":" + deep + ",\"av\":")},
        {"deep junk in a layer", replacedOnce(full, "\"l\":[{", "\"l\":[{\"zz\":" + deep + ",")},
        {"nested junk in a layer", replacedOnce(full, "\"l\":[{", "\"l\":[{\"zz\":" + notDeep + ",")},
        {"root key twice", replacedOnce(full, "\"n\":\"Demo\"", "\"n\":\"Other\",\"n\":\"Demo\"")},
        {"layer key twice", replacedOnce(full, "\"n\":\"b.mov\"", "\"n\":\"c.mov\",\"n\":\"b.mov\"")},
        {"effect parameter twice", replacedOnce(full, "\"radius\":", "\"radius\":5,\"radius\":")},
        {"byte order mark", "\xef\xbb\xbf" + full},
        {"number from its point", replacedOnce(full, "\"ts\":600", "\"ts\":.5")},
        {"huge number", replacedOnce(full, "\"ts\":600", "\"ts\":1e999")},
        {"whole number past 2^53", replacedOnce(full, "\"ts\":600", "\"ts\":9007199254740993")},
        {"invalid UTF-8", replacedOnce(full, "\"n\":\"Main\"", "\"n\":\"M\xff\"")},
        {"garbage after", full + "]"},
    };
    for (const auto& [name, bytes] : damaged)
        files.emplace_back(name, bytes);
    // Cuts at 0, 7, 14 and so on, so they fall inside keys, numbers and strings as well as between
    // them.
    for (qsizetype n = 0; n < sample.size(); n += 7)
        files.emplace_back("cut at " + std::to_string(n), sample.left(n));

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const Outcome direct = outcomeThrough(ProjectCodec::decode, bytes);
        Outcome tree = outcomeThrough(ProjectCodec::decodeThroughTree, bytes);
        // The whole description is compared, so the two readers must agree on the wording and the
        // place of an error, not just on its kind.
        EXPECT_EQ(direct.error, tree.error);
        // Stops here on a mismatch, because the code below reads both projects after checking only
        // one.
        ASSERT_EQ(direct.project.has_value(), tree.project.has_value());
        if (direct.project) {
            // A file without a date is given the time of reading.
            for (auto date : {&QMProject::createdAt, &QMProject::modifiedAt}) {
                // Unary * binds tighter than .*, so this is the date member of the project held in
                // the optional. It is a reference because the tree's copy is changed below.
                QDateTime& read = *tree.project.*date;
                const QDateTime& directRead = *direct.project.*date;
                // The two readings happen moments apart, so dates less than 60000 ms, one minute,
                // from each other are made equal. A larger gap is left in place and fails the
                // comparison that follows.
                if (std::abs(directRead.msecsTo(read)) < 60000)
                    read = directRead;
            }
            EXPECT_TRUE(*direct.project == *tree.project);
        }
    }
}

} // namespace
