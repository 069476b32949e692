/*
 * These tests write payloads through QMClipboard, look at the raw bytes left on the system
 * clipboard, and put altered bytes back to see what the readers accept. A write is judged twice:
 * by reading the payload back and by comparing its JSON with fixed text, so a change made alike to
 * writer and reader still shows. For refusals, a test usually starts from data that reads and
 * spoils one thing in it. The clipboard is shared by the whole process, so each test starts by
 * replacing its contents, and JSON needed later must be copied out before the next write.
 */
#include "document/QMClipboard.h"

#include "ClipboardFixtures.h"
#include "support/StoredTimes.h"
#include "support/Seconds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A layer that exercises the nested shapes: keyframes with handles and
// spatial tangents, a mask, an effect with a parameter, a parent.
Layer richLayer(const QUuid& assetID)
{
    Layer layer(QStringLiteral("Clip"), LayerContent::video(assetID), QMTimeRange(seconds(1), seconds(4)));
    layer.transform.position.keyframes = {
        Keyframe(seconds(1), PropertyValue::fromPoint({10, 20}), InterpolationMode::bezier, BezierHandles::overshoot,
                 SpatialInterpolation::bezier, SpatialHandles({1, 2}, {-3, 4})),
        Keyframe(seconds(2.5), PropertyValue::fromPoint({30, 40}))};
    layer.masks.push_back(LayerMask(MaskPath::rectangle({100, 50})));
    layer.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian"), true,
                                           {{QStringLiteral("radius"), AnimatedProperty::fromDouble(12.5)}}));
    layer.parentLayerID = QUuid::createUuid();
    layer.trackID = QUuid::createUuid();
    return layer;
}

MediaAsset richAsset()
{
    return MediaAsset{.name = QStringLiteral("clip"),
                      .path = QStringLiteral("/media/clip.mov"),
                      .bookmark = QByteArray("bookmark"),
                      .duration = seconds(8),
                      .naturalSize = {1920, 1080},
                      .frameRate = FrameRate::fps25,
                      .hasVideoTrack = true,
                      .dateAdded = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0, 250), Qt::UTC),
                      .folderID = QUuid::createUuid()};
}

// Text that is not JSON, or whose top level is not an object, gives an empty object here instead
// of an error, so a typing mistake in a test's literal shows up only as a failed comparison later.
QJsonObject parsed(const QByteArray& data)
{
    return QJsonDocument::fromJson(data).object();
}

QByteArray compact(const QJsonObject& obj)
{
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

// A keyframe payload whose one entry has the given channel object.
QByteArray keyframeDataWithChannel(const QJsonValue& channel)
{
    // The keyframe list is left empty and the origin is valid, so whether the payload decodes
    // depends on the channel alone.
    QJsonObject entry{{QStringLiteral("channel"), channel}, {QStringLiteral("keyframes"), QJsonArray()}};
    return compact(
        QJsonObject{{QStringLiteral("entries"), QJsonArray{entry}}, {QStringLiteral("origin"), toJson(QMTime::zero)}});
}

class ClipboardFormatsTest : public testing::Test {
protected:
    // Replaces whatever the previous test left. The text also serves as a marker: it must
    // disappear after a successful write and survive a refused one.
    void SetUp() override { putTextOnClipboard(QStringLiteral("before")); }
};

TEST_F(ClipboardFormatsTest, LayerPayloadRoundTripsAloneOnTheClipboard)
{
    const MediaAsset asset = richAsset();
    const QMClipboard::LayerPayload payload(
        {richLayer(asset.id),
         Layer(QStringLiteral("Title"), LayerContent::text(TextContent()), QMTimeRange(seconds(0.5), seconds(2)))},
        {asset}, seconds(0.5));
    QMClipboard::write(payload);

    // A list of exactly one format also shows that the plain text from SetUp is gone, not merely
    // joined by the payload.
    EXPECT_EQ(clipboardFormats(), QStringList{QMClipboard::layerType()});
    EXPECT_EQ(QMClipboard::layerType(), QStringLiteral("com.quorvale.quillmoor.layers"));
    EXPECT_EQ(QMClipboard::layers(), payload);
    EXPECT_FALSE(QMClipboard::keyframes());
    EXPECT_TRUE(QMClipboard::hasContent());

    // The JSON shape: three keys, and the asset's date as seconds since 2001.
    const QJsonObject json = parsed(clipboardData(QMClipboard::layerType()));
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and says nothing
    // about the order of writing.
    EXPECT_EQ(json.keys(),
              (QStringList{QStringLiteral("assets"), QStringLiteral("layers"), QStringLiteral("origin")}));
    const QJsonValue date =
        json.value(QStringLiteral("assets")).toArray().at(0).toObject().value(QStringLiteral("dateAdded"));
    ASSERT_TRUE(date.isDouble());
    // From 1 January 2001 to 1 May 2024 there are 8521 days, or 736214400 seconds. Noon adds 43200
    // and the 250 milliseconds add 0.25, so the fraction of a second has to survive too.
    EXPECT_DOUBLE_EQ(date.toDouble(), 736257600.25);
}

TEST_F(ClipboardFormatsTest, EmptyLayerPayloadStillCounts)
{
    const QMClipboard::LayerPayload empty({}, {}, QMTime::zero);
    QMClipboard::write(empty);
    const QJsonObject json = parsed(clipboardData(QMClipboard::layerType()));
    // A missing key would give an undefined value, which is not equal to an empty array, so these
    // two checks prove that empty lists are written out and not dropped.
    EXPECT_EQ(json.value(QStringLiteral("layers")), QJsonArray());
    EXPECT_EQ(json.value(QStringLiteral("assets")), QJsonArray());
    EXPECT_EQ(QMClipboard::layers(), empty);
    EXPECT_TRUE(QMClipboard::hasContent());
}

TEST_F(ClipboardFormatsTest, KeyframePayloadReplacesLayersAndRoundTripsEveryChannel)
{
    // Puts layers on the clipboard first, so that the later check for no layers shows the second
    // write removed them.
    QMClipboard::write(QMClipboard::LayerPayload({}, {}, QMTime::zero));

    // The time is 7/25 s, or 0.28 s, which has no exact binary fraction. It comes back equal only
    // if it is kept as a value and a timescale.
    const Keyframe eased(QMTime(7, 25), PropertyValue::fromDouble(50), InterpolationMode::bezier,
                         BezierHandles::anticipate);
    const QMClipboard::KeyframePayload payload(
        {PayloadEntry(PayloadChannel::transform(LayerTransform::Channel::anchorPoint),
                      {Keyframe(seconds(2), PropertyValue::fromPoint({0.5, 0.5}), InterpolationMode::hold,
                                std::nullopt, SpatialInterpolation::bezier, SpatialHandles({1, 1}, {2, 2}))}),
         PayloadEntry(PayloadChannel::crop(LayerCrop::Edge::bottom), {eased}),
         PayloadEntry(PayloadChannel::audioVolume(), {eased}), PayloadEntry(PayloadChannel::audioPan(), {}),
         PayloadEntry(PayloadChannel::textReveal(), {eased}),
         PayloadEntry(PayloadChannel::effectParameter(QStringLiteral("blur.gaussian"), QStringLiteral("radius")),
                      {eased})},
        QMTime(7, 25));
    QMClipboard::write(payload);

    EXPECT_EQ(clipboardFormats(), QStringList{QMClipboard::keyframeType()});
    EXPECT_EQ(QMClipboard::keyframeType(), QStringLiteral("com.quorvale.quillmoor.keyframes"));
    EXPECT_FALSE(QMClipboard::layers());
    EXPECT_EQ(QMClipboard::keyframes(), payload);

    // Each channel is one case key holding an object.
    const QJsonArray entries =
        parsed(clipboardData(QMClipboard::keyframeType())).value(QStringLiteral("entries")).toArray();
    // Listed in the order of the payload's entries, because the loop below pairs the two by index.
    const char* const expected[] = {R"({"transform":{"_0":"anchorPoint"}})",
                                    R"({"crop":{"_0":"bottom"}})",
                                    R"({"audioVolume":{}})",
                                    R"({"audioPan":{}})",
                                    R"({"textReveal":{}})",
                                    R"({"effectParameter":{"effectID":"blur.gaussian","parameterID":"radius"}})"};
    // Must stop the test on a mismatch, since the loop takes its bound from the entries and would
    // otherwise index past the expected strings.
    ASSERT_EQ(entries.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries.at(i).toObject().value(QStringLiteral("channel")), QJsonValue(parsed(expected[i])))
            << expected[i];
}

TEST_F(ClipboardFormatsTest, ChannelObjectsAreDecodedStrictly)
{
    struct Case {
        const char* json;
        std::optional<PayloadChannel> channel; // none: the payload is unreadable
    };
    // An unknown key beside the case is ignored, but two known cases are refused. The value under
    // a case must be an object, so 3 and null fail, while extra members inside it are ignored.
    // Names are matched with their capitals, so "Position" is refused, and both effect identifiers
    // must be present.
    const Case cases[] = {
        {R"({})", std::nullopt},
        {R"({"audioPan":{},"textReveal":{}})", std::nullopt},
        {R"({"audioPan":{},"comment":"ignored"})", PayloadChannel::audioPan()},
        {R"({"audioVolume":3})", std::nullopt},
        {R"({"audioVolume":null})", std::nullopt},
        {R"({"audioVolume":{"extra":1}})", PayloadChannel::audioVolume()},
        {R"({"transform":{"_0":"Position"}})", std::nullopt},
        {R"({"transform":{}})", std::nullopt},
        {R"({"transform":{"_0":"skew"}})", PayloadChannel::transform(LayerTransform::Channel::skew)},
        {R"({"crop":{"_0":"left"}})", PayloadChannel::crop(LayerCrop::Edge::left)},
        {R"({"effectParameter":{"effectID":"blur.gaussian"}})", std::nullopt},
        {R"({"effectParameter":{"effectID":"a.b","parameterID":"c:d"}})",
         PayloadChannel::effectParameter(QStringLiteral("a.b"), QStringLiteral("c:d"))},
    };
    for (const Case& c : cases) {
        putOnClipboard({{QMClipboard::keyframeType(), keyframeDataWithChannel(parsed(c.json))}});
        const std::optional<QMClipboard::KeyframePayload> read = QMClipboard::keyframes();
        if (!c.channel) {
            EXPECT_FALSE(read) << c.json;
            // The format is on the clipboard in this case, so hasContent has to decode the data
            // and not just look for the type.
            EXPECT_FALSE(QMClipboard::hasContent()) << c.json;
            continue;
        }
        ASSERT_TRUE(read) << c.json;
        EXPECT_EQ(read->entries.at(0).channel, *c.channel) << c.json;
    }

    // The error the decoder gives for a channel without exactly one case.
    try {
        // Calls the decoder directly, because QMClipboard::keyframes() reports a failure as an
        // empty optional and the kind and message would be lost.
        fromJson<PayloadChannel>(parsed(R"({"audioPan":{},"textReveal":{}})"));
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.kind(), DecodeError::Kind::TypeMismatch);
        EXPECT_EQ(error.message(), QStringLiteral("Invalid number of keys found, expected one."));
    }
}

TEST_F(ClipboardFormatsTest, AssetDatesAreReadOnlyAsNumbers)
{
    QMClipboard::write(QMClipboard::LayerPayload({}, {richAsset()}, QMTime::zero));
    QJsonObject json = parsed(clipboardData(QMClipboard::layerType()));
    // Confirms that the unedited payload reads, so the refusal at the end can only come from the
    // changed date.
    ASSERT_TRUE(QMClipboard::layers());

    QJsonArray assets = json.value(QStringLiteral("assets")).toArray();
    // Qt's JSON containers are values: toArray() and toObject() return copies. The edited asset
    // must therefore be put back into the array, and the array into the root, or the payload would
    // stay unchanged.
    QJsonObject asset = assets.at(0).toObject();
    // The same instant as in richAsset, so it is the string form that is refused and not the date.
    asset.insert(QStringLiteral("dateAdded"), QStringLiteral("2024-05-01T12:00:00.250Z"));
    assets.replace(0, asset);
    json.insert(QStringLiteral("assets"), assets);
    putOnClipboard({{QMClipboard::layerType(), compact(json)}});
    EXPECT_FALSE(QMClipboard::layers());
}

TEST_F(ClipboardFormatsTest, UnreadableDataReadsAsNone)
{
    const QByteArray validEmpty = R"({"layers":[],"assets":[],"origin":{"v":0,"ts":600}})";
    // A number too large for a double, written where a keyframe value was.
    QMClipboard::write(QMClipboard::KeyframePayload(
        {PayloadEntry(PayloadChannel::audioPan(), {Keyframe(QMTime::zero, PropertyValue::fromDouble(1.25))})},
        QMTime::zero));
    QByteArray overflowing = clipboardData(QMClipboard::keyframeType());
    ASSERT_TRUE(QMClipboard::keyframes());
    // Guards the replacement below. If the value were written in another form, replace() would
    // change nothing and the case would test ordinary data.
    ASSERT_TRUE(overflowing.contains("1.25"));
    overflowing.replace("1.25", "1e999");
    // Just over the size limit, though it would decode.
    QByteArray oversized = validEmpty;
    // Pads to maximumPayloadBytes + 1 in total. Trailing spaces are legal in JSON, so the length
    // is the only thing wrong with this data.
    oversized.append(QByteArray(QMClipboard::maximumPayloadBytes - validEmpty.size() + 1, ' '));

    // In order: text that is no JSON, an array at the top level, an object without "assets", the
    // padded payload and the overflowing number.
    const std::pair<QString, QByteArray> cases[] = {
        {QMClipboard::layerType(), "not json"},
        {QMClipboard::layerType(), "[1, 2]"},
        {QMClipboard::layerType(), R"({"layers":[],"origin":{"v":0,"ts":600}})"},
        {QMClipboard::layerType(), oversized},
        {QMClipboard::keyframeType(), overflowing},
    };
    for (const auto& [type, data] : cases) {
        putOnClipboard({{type, data}});
        EXPECT_FALSE(QMClipboard::layers()) << data.left(80).constData();
        EXPECT_FALSE(QMClipboard::keyframes()) << data.left(80).constData();
    }

    putOnClipboard({{QMClipboard::layerType(), validEmpty}});
    // The counterpart to the padded case: the same JSON without the spaces is readable.
    EXPECT_TRUE(QMClipboard::layers());
}

TEST_F(ClipboardFormatsTest, ATimeNoProjectCanPlaceMakesEitherPayloadUnreadable)
{
    const MediaAsset asset = richAsset();
    Layer layer = richLayer(asset.id);
    // Adds a source start, two fades and a marker to what richLayer sets, so that more kinds of
    // stored time are tried.
    layer.sourceStart = seconds(0.5);
    layer.fadeIn = seconds(0.25);
    layer.fadeOut = seconds(0.25);
    layer.markers.push_back(Marker(seconds(2)));
    QMClipboard::write(QMClipboard::LayerPayload({layer}, {asset}, seconds(1)));
    // Taken before the next write, which replaces the layers on the clipboard.
    const QJsonObject layers = parsed(clipboardData(QMClipboard::layerType()));
    QMClipboard::write(QMClipboard::KeyframePayload(
        {PayloadEntry(PayloadChannel::audioPan(), {Keyframe(seconds(1), PropertyValue::fromDouble(0.5))})},
        seconds(1)));
    const QJsonObject keyframes = parsed(clipboardData(QMClipboard::keyframeType()));

    for (const auto& [type, tree] :
         {std::pair(QMClipboard::layerType(), layers), std::pair(QMClipboard::keyframeType(), keyframes)}) {
        const std::vector<QStringList> places = storedTimePaths(tree);
        // Keeps the loop from passing by doing nothing if the search finds too few places. The
        // keyframe payload has at least two times, its origin and the time of its one keyframe.
        EXPECT_GE(places.size(), type == QMClipboard::layerType() ? 9u : 2u);
        for (const QStringList& path : places) {
            SCOPED_TRACE(path.join(QLatin1Char('.')).toStdString());
            // Spoils one time per round and starts again from the intact tree, so each place has
            // to be checked by the reader on its own account.
            putOnClipboard({{type, compact(replacedAt(tree, path, unplaceableTime()).toObject())}});
            EXPECT_FALSE(QMClipboard::hasContent());
        }
    }
}

TEST_F(ClipboardFormatsTest, PayloadsThatCannotBeWrittenLeaveTheClipboardAlone)
{
    Layer broken(QStringLiteral("Broken"), LayerContent::text(TextContent()), QMTimeRange(seconds(0), seconds(1)));
    // JSON has no way to write NaN or infinity, so such a payload could not come back as it was.
    // The write has to throw instead of storing something else.
    broken.transform.opacity.baseValue = PropertyValue::fromDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_THROW(QMClipboard::write(QMClipboard::LayerPayload({broken}, {}, QMTime::zero)), ClipboardError);

    Keyframe infinite(seconds(1), PropertyValue::fromDouble(std::numeric_limits<double>::infinity()));
    EXPECT_THROW(QMClipboard::write(QMClipboard::KeyframePayload(
                     {PayloadEntry(PayloadChannel::audioPan(), {infinite})}, QMTime::zero)),
                 ClipboardError);

    // Larger than a paste would read back.
    TextContent huge;
    // The string alone takes up the whole limit at one byte per character, so the JSON around it
    // pushes the payload over.
    huge.string = QString(int(QMClipboard::maximumPayloadBytes), QLatin1Char('x'));
    const Layer large(QStringLiteral("Large"), LayerContent::text(huge), QMTimeRange(seconds(0), seconds(1)));
    EXPECT_THROW(QMClipboard::write(QMClipboard::LayerPayload({large}, {}, QMTime::zero)), ClipboardError);

    // The marker text from SetUp is still there after three failed writes, so each one threw
    // before it touched the clipboard.
    EXPECT_EQ(testClipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(QMClipboard::hasContent());
}

} // namespace
