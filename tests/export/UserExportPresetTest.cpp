/*
 * Checks how a user's saved export presets are turned into JSON and back, converted into the same
 * form as built-in presets, and kept as a list in the application settings. The first group works
 * on single values: it fixes which keys are optional, which malformed input throws, and how a
 * preset combines with a composition. The second group goes through the store, writing raw values
 * into the settings directly when it needs content the store itself would not produce. Its central
 * rule is that the store never destroys data it cannot read: unknown entries survive edits, and a
 * value that is no list blocks them.
 */
#include "export/UserExportPreset.h"
#include "export/UserExportPresetStore.h"

#include "model/project/Composition.h"
#include "platform/json/JsonWriter.h"

#include "support/EventLoop.h"
#include "support/ScratchSettings.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cmath>
#include <limits>

namespace {

// Points the application's settings at a scratch folder for one test.
class UserExportPresetStoreTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is stored when the
    // scratch settings are not usable.
    void SetUp() override
    {
        ensureCoreApplication();
        ASSERT_TRUE(m_settings.isValid());
    }

    // Each call yields a fresh QSettings that lives for one expression. Its destructor writes out
    // pending changes, so what store sets is there for the next reader.
    static QSettings settings() { return ScratchSettings::settings(); }
    static void store(const QVariant& value) { settings().setValue(UserExportPresetStore::settingsKey, value); }
    static QVariant stored() { return settings().value(UserExportPresetStore::settingsKey); }
    // Parses the stored bytes without going through the store, so entries that load hides can
    // still be seen. Bytes that are no JSON array come back as an empty array.
    static QJsonArray storedArray() { return QJsonDocument::fromJson(stored().toByteArray()).array(); }

    // GoogleTest builds a new fixture object for each test, so each one starts from its own
    // scratch settings and an empty list.
    ScratchSettings m_settings;
};

// Two calls with the same name still give presets with different ids; the test that removes one of
// two presets called "Same" depends on it.
UserExportPreset namedPreset(const QString& name)
{
    return UserExportPreset(name, QMSize(1280, 720), 8, 160, ExportMediaChannels::videoAndAudio);
}

// Holds just the keys a preset must have. The codec and size keys are absent, so tests can add
// them one at a time.
const char* const presetA = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A","videoBitrateMbps":8,)"
                            R"("audioBitrateKbps":128,"channels":"videoOnly"})";

} // namespace

TEST(UserExportPresetTest, JsonFormWritesOptionalKeysOnlyWhenPresentAndReadsBack)
{
    const UserExportPreset sized(QStringLiteral("Web"), QMSize(1280, 720), 8, 160, ExportMediaChannels::videoOnly,
                                 ExportCodec::proRes4444);
    const QJsonObject object = toJson(sized).toObject();
    // The id is written in upper case without braces, although QUuid's own text form is lower
    // case, so the conversion must be made explicitly.
    EXPECT_EQ(object.value(QLatin1String("id")).toString(), sized.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(object.value(QLatin1String("sizeWidth")).toDouble(), 1280);
    EXPECT_EQ(object.value(QLatin1String("codec")).toString(), QLatin1String("proRes4444"));
    EXPECT_EQ(object.value(QLatin1String("channels")).toString(), QLatin1String("videoOnly"));
    EXPECT_EQ(fromJson<UserExportPreset>(object), sized);

    // Following the composition: no size keys, and no size once converted.
    ExportSettings settings = ExportPreset::master().settingsFor(Composition::make({.size = QMSize(640, 480)}));
    // The last argument chooses whether the preset follows the composition. With true, the 640 by
    // 480 in the settings is discarded and no size is stored; with false, below, the same settings
    // keep it.
    const UserExportPreset matching = UserExportPreset::fromSettings(QStringLiteral("M"), settings, true);
    const QJsonObject matchingObject = toJson(matching).toObject();
    EXPECT_FALSE(matchingObject.contains(QLatin1String("sizeWidth")));
    EXPECT_FALSE(matchingObject.contains(QLatin1String("sizeHeight")));
    EXPECT_EQ(matching.asBuiltIn().size, std::nullopt);
    EXPECT_EQ(matching.videoBitrateMbps, 60);
    EXPECT_EQ(matching.audioBitrateKbps, 320);
    EXPECT_EQ(matching.codec, ExportCodec::h264);
    EXPECT_EQ(UserExportPreset::fromSettings(QStringLiteral("S"), settings, false).size(), QMSize(640, 480));
}

TEST(UserExportPresetTest, ReadingToleratesWhatIsOptionalAndRefusesWhatIsWrong)
{
    const QJsonObject base = QJsonDocument::fromJson(presetA).object();
    // Copies the base object and changes one key, so a failure points at that key.
    // QJsonValue::Undefined means the key is removed, whereas Null leaves it in place with a JSON
    // null; the two are read differently for some keys.
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = base;
        if (value.isUndefined())
            object.remove(QLatin1String(key));
        else
            object.insert(QLatin1String(key), value);
        return object;
    };
    // Readable variations.
    const UserExportPreset plain = fromJson<UserExportPreset>(base);
    EXPECT_EQ(plain.codec, std::nullopt);
    EXPECT_EQ(fromJson<UserExportPreset>(with("codec", QJsonValue::Null)).codec, std::nullopt);
    EXPECT_EQ(fromJson<UserExportPreset>(with("unknown", 5)), plain);
    // Ids are compared as QUuid values, not as text, so letter case in the file does not make a
    // different preset.
    const UserExportPreset lowerCaseId =
        fromJson<UserExportPreset>(with("id", QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
    EXPECT_EQ(lowerCaseId.id, plain.id);
    // A lone side is kept as read, but size() needs both, so the converted preset follows the
    // composition rather than guessing the other side.
    const UserExportPreset oneSide = fromJson<UserExportPreset>(with("sizeWidth", 1920));
    EXPECT_EQ(oneSide.sizeWidth, 1920);
    EXPECT_EQ(oneSide.size(), std::nullopt);
    EXPECT_EQ(oneSide.asBuiltIn().size, std::nullopt);

    // Unreadable ones.
    const struct {
        // Wrong types are not converted: the string "8" is refused as a bitrate. Null is refused
        // for the required name although it is accepted for the optional codec, and an unknown
        // codec throws instead of falling back to H.264.
        const char* key;
        QJsonValue value;
    } broken[] = {
        {"id", QJsonValue::Undefined},
        {"id", QStringLiteral("not-an-id")},
        {"name", QJsonValue::Null},
        {"name", 3},
        {"videoBitrateMbps", QStringLiteral("8")},
        {"audioBitrateKbps", QJsonValue::Undefined},
        {"channels", QStringLiteral("stereo")},
        {"channels", QJsonValue::Undefined},
        {"codec", QStringLiteral("av1")},
        {"sizeHeight", QStringLiteral("720")},
    };
    for (const auto& c : broken)
        EXPECT_THROW(fromJson<UserExportPreset>(with(c.key, c.value)), DecodeError) << c.key;
}

TEST(UserExportPresetTest, ConvertedPresetNamesItselfAndFollowsTheComposition)
{
    UserExportPreset preset = namedPreset(QStringLiteral("Clip"));
    // Clears the codec to show the fallback: a preset that names none converts to H.264, and its
    // detail text says so too.
    preset.codec.reset();
    const ExportPreset converted = preset.asBuiltIn();
    EXPECT_EQ(converted.id, QStringLiteral("user.") + preset.id.toString(QUuid::WithoutBraces).toUpper());
    // Five characters of "user." and 36 of the id without braces.
    EXPECT_EQ(converted.id.size(), 41);
    EXPECT_EQ(converted.name, QLatin1String("Clip"));
    EXPECT_EQ(converted.detail, QStringLiteral("Saved preset \u00b7 Video + Audio \u00b7 H.264 \u00b7 MP4"));
    EXPECT_EQ(converted.codec, ExportCodec::h264);
    EXPECT_EQ(converted.size, QMSize(1280, 720));
    for (const ExportPreset& builtIn : ExportPreset::all())
        EXPECT_NE(builtIn.id, converted.id);

    // A silent composition: the audio is dropped as for a built-in preset.
    const Composition silent = Composition::make({.size = QMSize(640, 480)});
    const ExportSettings settings = converted.settingsFor(silent);
    EXPECT_EQ(settings.channels, ExportMediaChannels::videoOnly);
    // The composition is 640 by 480, so this shows that a size stored in the preset wins over it,
    // while the frame rate is still taken from the composition.
    EXPECT_EQ(settings.size, QMSize(1280, 720));
    EXPECT_EQ(settings.videoBitrateMbps, 8);
    EXPECT_EQ(settings.frameRate, silent.frameRate);
}

TEST_F(UserExportPresetStoreTest, AddLoadAndRemoveKeepOrderAndRepeats)
{
    EXPECT_TRUE(UserExportPresetStore::load().empty());
    const UserExportPreset first = namedPreset(QStringLiteral("Same"));
    const UserExportPreset second = namedPreset(QStringLiteral("Same"));
    const UserExportPreset third = namedPreset(QStringLiteral("Other"));
    for (const UserExportPreset& preset : {first, second, third})
        EXPECT_TRUE(UserExportPresetStore::add(preset));
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(UserExportPresetStore::load(), (std::vector{first, second, third}));
    // Stored as compact JSON bytes.
    EXPECT_EQ(stored().typeId(), QMetaType::QByteArray);
    // Works as a test for compact form because none of the stored names contains a space; a name
    // with one would fail here.
    EXPECT_FALSE(stored().toByteArray().contains(' '));

    EXPECT_TRUE(UserExportPresetStore::remove(second.id));
    EXPECT_EQ(UserExportPresetStore::load(), (std::vector{first, third}));
    const QByteArray before = stored().toByteArray();
    // Removing an id that is not in the list counts as success and leaves the stored bytes
    // identical.
    EXPECT_TRUE(UserExportPresetStore::remove(QUuid::createUuid()));
    EXPECT_EQ(stored().toByteArray(), before);

    EXPECT_TRUE(UserExportPresetStore::save({third}));
    EXPECT_EQ(UserExportPresetStore::load(), std::vector{third});
}

TEST_F(UserExportPresetStoreTest, UnreadableEntriesAreHiddenButNeverLost)
{
    // One entry from a newer version with a codec this one does not know.
    QJsonObject future = QJsonDocument::fromJson(presetA).object();
    future.insert(QLatin1String("codec"), QStringLiteral("av1"));
    // Both entries are built from the same text, so this one needs its own id; otherwise removing
    // the readable preset below would not tell the two apart.
    future.insert(QLatin1String("id"), QStringLiteral("11111111-2222-3333-4444-555555555555"));
    const QJsonObject readable = QJsonDocument::fromJson(presetA).object();
    store(JsonWriter::write(QJsonArray{readable, future}));

    const std::vector<UserExportPreset> loaded = UserExportPresetStore::load();
    // Must be fatal, since the next line and the removal below index the first element.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, QLatin1String("A"));

    const UserExportPreset added = namedPreset(QStringLiteral("New"));
    EXPECT_TRUE(UserExportPresetStore::add(added));
    // The new preset goes after the hidden entry, which keeps its place and its unknown codec
    // value.
    EXPECT_EQ(storedArray(), (QJsonArray{readable, future, toJson(added)}));

    EXPECT_TRUE(UserExportPresetStore::remove(loaded[0].id));
    EXPECT_EQ(storedArray(), (QJsonArray{future, toJson(added)}));
    // Even removing by the unreadable entry's identifier keeps it: it is not a known preset.
    EXPECT_TRUE(UserExportPresetStore::remove(QUuid(QStringLiteral("11111111-2222-3333-4444-555555555555"))));
    EXPECT_EQ(storedArray(), (QJsonArray{future, toJson(added)}));

    // Saving an empty list clears the presets the store can read, and the unreadable entry still
    // remains.
    EXPECT_TRUE(UserExportPresetStore::save({}));
    EXPECT_EQ(storedArray(), QJsonArray{future});
}

TEST_F(UserExportPresetStoreTest, AStoredValueThatIsNoListIsLeftUntouched)
{
    // Three ways of not being a list: text that does not parse, valid JSON that is an object, and
    // a value that is no text at all.
    const QVariant cases[] = {QByteArray("{not json"), QByteArray(R"({"id":1})"), QVariant(42)};
    for (const QVariant& value : cases) {
        store(value);
        EXPECT_TRUE(UserExportPresetStore::load().empty());
        EXPECT_FALSE(UserExportPresetStore::add(namedPreset(QStringLiteral("X"))));
        EXPECT_FALSE(UserExportPresetStore::remove(QUuid::createUuid()));
        // Even saving an empty list must report failure, because writing it would replace content
        // that could not be interpreted.
        EXPECT_FALSE(UserExportPresetStore::save({}));
        EXPECT_EQ(stored(), value);
    }
    // A list written as text, as a hand-edited settings file holds it, reads as well.
    store(QString::fromUtf8(QByteArray("[") + presetA + "]"));
    EXPECT_EQ(UserExportPresetStore::load().size(), 1u);
}

TEST_F(UserExportPresetStoreTest, APresetJsonCannotCarryIsNotWritten)
{
    EXPECT_TRUE(UserExportPresetStore::add(namedPreset(QStringLiteral("Kept"))));
    const QByteArray before = stored().toByteArray();
    UserExportPreset broken = namedPreset(QStringLiteral("Broken"));
    // JSON has no way to write NaN, so the whole addition has to fail and the earlier list must
    // stay as it was, byte for byte.
    broken.videoBitrateMbps = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(UserExportPresetStore::add(broken));
    EXPECT_EQ(stored().toByteArray(), before);
}
