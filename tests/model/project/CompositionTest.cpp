/*
 * Exercises Composition as a value: its defaults, its JSON form, and the operations on its stack
 * of layers, mostly as tables of cases run against small stacks built by name. Index 0 is the top
 * of the stack, so inserting at a layer's index puts the new layer right above it. Many tests copy
 * a composition, change one side and compare the whole with ==. That comparison includes
 * identifiers, which are random, so a test must keep an identifier, copy the object or blank the
 * field before comparing.
 */
#include "model/project/ClipFixtures.h"

#include "model/DecodeFailure.h"
#include "model/project/LayerNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Appends one-second video clips directly to the stack, bypassing insert, so names may repeat or
// be empty and stay exactly as listed. The first name lands at index 0.
Composition named(const std::vector<const char*>& names)
{
    Composition c;
    for (const char* n : names)
        c.layers.push_back(clip(0, 1, LayerKind::video, QString::fromUtf8(n)));
    return c;
}

// Holds just the five keys that decoding requires. The duration of 120 units at 24 per second is 5
// seconds. Each call draws a new identifier, so a test that compares identifiers must keep the
// object it got.
QJsonObject minimalCompositionJson()
{
    return QJsonObject{
        {QStringLiteral("id"), json::fromUuid(QUuid::createUuid())},
        {QStringLiteral("n"), QStringLiteral("Main")},
        {QStringLiteral("sz"), QJsonObject{{QStringLiteral("w"), 1280}, {QStringLiteral("h"), 720}}},
        {QStringLiteral("fr"), QJsonObject{{QStringLiteral("numerator"), 24}, {QStringLiteral("denominator"), 1}}},
        {QStringLiteral("d"), QJsonObject{{QStringLiteral("v"), 120}, {QStringLiteral("ts"), 24}}},
    };
}

// Shared by the constructor test and the JSON test, so both ways of making a composition must
// agree on the same defaults. The fields behind the required keys are left to the caller. It holds
// for layers mode only, since sequence mode brings tracks of its own.
void expectDefaultsBeyondTheRequiredKeys(const Composition& c)
{
    EXPECT_EQ(c.backgroundColor, QMColor::black);
    EXPECT_FALSE(c.isTransparent);
    EXPECT_EQ(c.audioSampleRate, 48000);
    EXPECT_TRUE(c.layers.empty());
    EXPECT_TRUE(c.markers.empty());
    EXPECT_FALSE(c.workArea);
    EXPECT_EQ(c.playheadTime, QMTime::zero);
    EXPECT_FALSE(c.motionBlurEnabled);
    EXPECT_EQ(c.motionBlurShutterAngle, 180);
    EXPECT_EQ(c.editingMode, EditingMode::layers);
    EXPECT_TRUE(c.tracks.empty());
    EXPECT_TRUE(c.overlapsCrossfade);
}

TEST(Composition, ConstructorDefaultsAndDefaultTracks)
{
    const Composition c;
    EXPECT_EQ(c.name, QStringLiteral("Composition 1"));
    EXPECT_EQ(c.size, QMSize(1920, 1080));
    EXPECT_EQ(c.frameRate, FrameRate::fps30);
    // Value and timescale are checked apart, because an equality of times alone would not pin the
    // timescale.
    EXPECT_EQ(c.duration.value, 6000000);
    EXPECT_EQ(c.duration.timescale, 600000);
    expectDefaultsBeyondTheRequiredKeys(c);
    EXPECT_NE(Composition().id, Composition().id);

    const Composition layers = Composition::make({.name = QStringLiteral("L")});
    EXPECT_TRUE(layers.tracks.empty());
    const Composition seq = Composition::make({.editingMode = EditingMode::sequence});
    ASSERT_EQ(seq.tracks.size(), 4u);
    EXPECT_EQ(seq.tracks[0].name, QStringLiteral("V3"));
    const std::vector<SequenceTrack> own{SequenceTrack(QStringLiteral("Only"))};
    // Tracks handed in take the place of the four default ones, even in sequence mode.
    EXPECT_EQ(Composition::make({.editingMode = EditingMode::sequence, .tracks = own}).tracks, own);
}

TEST(CompositionJson, OnlyRequiredKeysGiveTheDefaults)
{
    const QJsonObject minimal = minimalCompositionJson();
    const Composition c = fromJson<Composition>(minimal);
    EXPECT_EQ(c.id, json::uuid(minimal[QStringLiteral("id")]));
    EXPECT_EQ(c.name, QStringLiteral("Main"));
    EXPECT_EQ(c.size, QMSize(1280, 720));
    EXPECT_EQ(c.frameRate, FrameRate::fps24);
    EXPECT_EQ(c.duration, sec(5));
    expectDefaultsBeyondTheRequiredKeys(c);

    // Null counts as absent.
    QJsonObject nulls = minimal;
    // These twelve optional keys and the five required ones make up the seventeen keys listed in
    // the round-trip test below.
    for (const char* key : {"bg", "tr", "sr", "l", "mk", "wa", "ph", "mb", "msa", "mode", "tracks", "xf"})
        nulls.insert(QString::fromUtf8(key), QJsonValue::Null);
    EXPECT_EQ(fromJson<Composition>(nulls), c);

    QJsonObject seq = minimal;
    seq.insert(QStringLiteral("mode"), QStringLiteral("sequence"));
    // Missing tracks are filled in according to the decoded mode: four for a sequence, none for
    // layers.
    EXPECT_EQ(fromJson<Composition>(seq).tracks.size(), 4u);
}

TEST(CompositionJson, RoundTripAndWrittenKeys)
{
    // Each field given here differs from its default, so a key lost in writing or reading breaks
    // the equality below. The duration is 300300/30000 = 10.01 seconds, exactly 300 frames at
    // 30000/1001.
    Composition c = Composition::make({
        .name = QStringLiteral("Edit / Cut"),
        .size = {1080.5, 1920},
        .frameRate = FrameRate(30000, 1001),
        .duration = QMTime(1001 * 300, 30000),
        .backgroundColor = QMColor(0.1, 0.2, 0.3, 0.5),
        .isTransparent = true,
        .audioSampleRate = 44100,
        .markers = {Marker(sec(2), QStringLiteral("Beat"))},
        .workArea = QMTimeRange(sec(1), sec(20)),
        .playheadTime = sec(3),
        .motionBlurEnabled = true,
        .motionBlurShutterAngle = 90,
        .editingMode = EditingMode::sequence,
        .overlapsCrossfade = false,
    });
    // A muted track differs from the defaults, so decoding cannot pass by filling in default
    // tracks.
    c.tracks[1].isMuted = true;
    c.insert(clip(0, 4));
    c.insert(clip(0, 2, LayerKind::audio));

    const QJsonObject written = toJson(c).toObject();
    // QJsonObject keeps its keys sorted, so the expected list is alphabetical whatever the order
    // of writing.
    EXPECT_EQ(written.keys(),
              (QStringList{QStringLiteral("bg"), QStringLiteral("d"), QStringLiteral("fr"), QStringLiteral("id"),
                           QStringLiteral("l"), QStringLiteral("mb"), QStringLiteral("mk"), QStringLiteral("mode"),
                           QStringLiteral("msa"), QStringLiteral("n"), QStringLiteral("ph"), QStringLiteral("sr"),
                           QStringLiteral("sz"), QStringLiteral("tr"), QStringLiteral("tracks"), QStringLiteral("wa"),
                           QStringLiteral("xf")}));
    const Composition read = fromJson<Composition>(written);
    EXPECT_EQ(read, c);
    EXPECT_EQ(hashOf(read), hashOf(c));
    // Writing again what was read must give the same text, which catches a value that changes its
    // written form while still comparing equal.
    EXPECT_EQ(jsonText(toJson(read)), jsonText(written));

    const QJsonObject bare = toJson(Composition()).toObject();
    // A missing work area leaves its key out altogether, whereas empty layers and tracks are
    // written as empty arrays.
    EXPECT_FALSE(bare.contains(QStringLiteral("wa")));
    EXPECT_EQ(bare[QStringLiteral("l")], QJsonArray());
    EXPECT_EQ(bare[QStringLiteral("tracks")], QJsonArray());
    EXPECT_EQ(bare[QStringLiteral("mode")], QStringLiteral("layers"));
}

TEST(CompositionJson, DecodeFailures)
{
    const QJsonObject full = toJson(sequence()).toObject();
    using K = DecodeError::Kind;
    // Only the required keys belong in this list. Leaving out an optional key gives a default, so
    // those are tested below with wrong values instead.
    auto cases = missingKeyCases(full, {QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("sz"),
                                        QStringLiteral("fr"), QStringLiteral("d")});
    cases.push_back(replacedKeyCase(full, QStringLiteral("n"), 7, K::TypeMismatch));
    // A zero numerator has the right type but makes no valid rate, so the failure is corrupt data,
    // and the path goes on to the inner key.
    cases.push_back(replacedKeyCase(full, QStringLiteral("fr"),
                                    QJsonObject{{QStringLiteral("numerator"), 0}, {QStringLiteral("denominator"), 1}},
                                    K::DataCorrupted, {QStringLiteral("numerator")}));
    cases.push_back(replacedKeyCase(full, QStringLiteral("bg"), QStringLiteral("black"), K::TypeMismatch));
    cases.push_back(replacedKeyCase(full, QStringLiteral("tr"), 1, K::TypeMismatch));
    cases.push_back(replacedKeyCase(full, QStringLiteral("sr"), QStringLiteral("48k"), K::TypeMismatch));
    cases.push_back(replacedKeyCase(full, QStringLiteral("l"), QJsonObject(), K::TypeMismatch));
    // A failure inside an array carries the element's position as a path entry of its own: "0",
    // then "id".
    cases.push_back(replacedKeyCase(full, QStringLiteral("l"), QJsonArray{QJsonObject()}, K::KeyNotFound,
                                    {QStringLiteral("0"), QStringLiteral("id")}));
    cases.push_back(replacedKeyCase(full, QStringLiteral("wa"), QJsonArray(), K::TypeMismatch));
    // Mode names are matched with regard to case. A string that names no mode is corrupt data,
    // while the boolean in the next case is a type mismatch.
    cases.push_back(replacedKeyCase(full, QStringLiteral("mode"), QStringLiteral("Sequence"), K::DataCorrupted));
    cases.push_back(replacedKeyCase(full, QStringLiteral("mode"), true, K::TypeMismatch));
    cases.push_back(replacedKeyCase(full, QStringLiteral("tracks"),
                                    QJsonArray{QJsonObject{{QStringLiteral("n"), QStringLiteral("V1")}}},
                                    K::KeyNotFound, {QStringLiteral("0"), QStringLiteral("id")}));
    cases.push_back(replacedKeyCase(full, QStringLiteral("xf"), QStringLiteral("on"), K::TypeMismatch));
    expectDecodeFailures<Composition>(cases);
    EXPECT_EQ(bareDecodeFailure<Composition>(QJsonArray()), K::TypeMismatch);
}

TEST(CompositionJson, SizeThatIsNotFiniteIsCorrupt)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QJsonObject full = toJson(Composition()).toObject();
    struct Case {
        QJsonValue size;
        QString side;
    };
    // JSON text has no way to write infinity or NaN, so the values are placed in the object
    // directly. In the last row both sides are bad and the width is expected, which fixes the
    // order of checking.
    const std::vector<Case> cases{
        {QJsonObject{{QStringLiteral("w"), inf}, {QStringLiteral("h"), 1}}, QStringLiteral("w")},
        {QJsonObject{{QStringLiteral("w"), 1}, {QStringLiteral("h"), -inf}}, QStringLiteral("h")},
        {QJsonObject{{QStringLiteral("w"), nan}, {QStringLiteral("h"), nan}}, QStringLiteral("w")},
    };
    for (const Case& k : cases) {
        QJsonObject obj = full;
        obj.insert(QStringLiteral("sz"), k.size);
        // Caught by hand because both the kind and the path of the error are examined. ADD_FAILURE
        // covers the case where nothing is thrown.
        try {
            fromJson<Composition>(obj);
            ADD_FAILURE() << "read a size that is not finite";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.kind(), DecodeError::Kind::DataCorrupted);
            EXPECT_EQ(e.codingPath(), (QStringList{QStringLiteral("sz"), k.side}));
        }
    }
}

TEST(Composition, DerivedValues)
{
    // The height of zero is deliberate input for aspectRatio, which must give 0 and not the result
    // of dividing by zero.
    Composition c = Composition::make({.size = {1000, 0}, .frameRate = FrameRate(30000, 1001), .duration = sec(10)});
    EXPECT_EQ(c.minimumLayerDuration().value, 1001);
    EXPECT_EQ(c.minimumLayerDuration().timescale, 30000);
    EXPECT_EQ(c.frameDuration(), c.minimumLayerDuration());
    // Ten seconds at 30000/1001 is about 299.7 frames, and the count is 300, so the fraction is
    // not cut off.
    EXPECT_EQ(c.frameCount(), 300);
    EXPECT_EQ(c.aspectRatio(), 0);
    EXPECT_EQ(c.timecode().frameRate, c.frameRate);
    EXPECT_EQ(Composition().minimumLayerDuration(), QMTime(1, 30));

    // Without a work area the range to render is the full composition.
    EXPECT_EQ(c.renderRange(), QMTimeRange(QMTime::zero, sec(10)));
    EXPECT_EQ(c.renderRange(), c.fullRange());
    c.workArea = QMTimeRange(sec(8), sec(5)); // past the end: kept as stored
    EXPECT_EQ(c.renderRange(), QMTimeRange(sec(8), sec(5)));

    EXPECT_EQ(c.contentEnd(), QMTime::zero);
    Layer disabled = clip(1, 3);
    disabled.isEnabled = false;
    c.layers.push_back(clip(0, 3));
    c.layers.push_back(disabled);
    // The disabled clip ends at 1 + 3 = 4 and the enabled one at 3, so the expected 4 shows that
    // disabled layers count towards the end.
    EXPECT_EQ(c.contentEnd(), sec(4));
}

TEST(Composition, SoloJudgedSeparatelyForPictureAndSound)
{
    struct Case {
        const char* what;
        const char* solo; // name of the solo layer, or empty
        std::vector<QString> visible, audible;
    };
    // A solo layer narrows only the sides it contributes to. Solo audio leaves both pictures
    // visible, solo text leaves both sounds audible, and solo video, which has picture and sound,
    // narrows both lists to itself.
    const std::vector<Case> cases{
        {"no solo",
         "",
         {QStringLiteral("video"), QStringLiteral("text")},
         {QStringLiteral("video"), QStringLiteral("audio")}},
        {"solo audio", "audio", {QStringLiteral("video"), QStringLiteral("text")}, {QStringLiteral("audio")}},
        {"solo text", "text", {QStringLiteral("text")}, {QStringLiteral("video"), QStringLiteral("audio")}},
        {"solo video", "video", {QStringLiteral("video")}, {QStringLiteral("video")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Composition c;
        c.layers.push_back(clip(0, 5, LayerKind::video, QStringLiteral("video")));
        c.layers.push_back(clip(0, 5, LayerKind::audio, QStringLiteral("audio")));
        c.layers.push_back(clip(0, 5, LayerKind::text, QStringLiteral("text")));
        // Starts at 4 seconds while visibility is asked at 2, so it belongs in none of the visible
        // lists.
        c.layers.push_back(clip(4, 5, LayerKind::image, QStringLiteral("later")));
        Layer muted = clip(0, 5, LayerKind::audio, QStringLiteral("muted"));
        // Muting keeps this layer out of the audible lists, even in the case without a solo.
        muted.audio.isMuted = true;
        c.layers.push_back(muted);
        // The empty name of the first case equals no layer's name, so nothing is solo there.
        for (size_t i = 0; i < c.layers.size(); ++i)
            c.layers.mutableAt(i).isSolo = c.layers[i].name == QString::fromUtf8(k.solo);
        std::vector<QString> visible, audible;
        for (const Layer& l : c.visibleVisualLayers(sec(2)))
            visible.push_back(l.name);
        // No time is passed here, so this list is not tied to a moment as the visible one is.
        for (const Layer& l : c.audibleLayers())
            audible.push_back(l.name);
        EXPECT_EQ(visible, k.visible);
        EXPECT_EQ(audible, k.audible);
    }
}

TEST(Composition, LookupsTakeTheFirstMatch)
{
    Composition c = named({"a", "b", "c"});
    Layer twin = clip(0, 1, LayerKind::video, QStringLiteral("twin"));
    // Two layers now share one identifier, and the lookups must settle on the one at index 1, not
    // on the twin at index 3.
    twin.id = c.layers[1].id;
    c.layers.push_back(twin);
    const QUuid b = c.layers[1].id;
    EXPECT_EQ(c.layer(b)->name, QStringLiteral("b"));
    EXPECT_EQ(c.indexOf(b), 1u);
    // Display positions count from one, so index 0 is shown as 1.
    EXPECT_EQ(c.displayIndexOf(c.layers[0].id), 1u);
    const QUuid none = QUuid::createUuid();
    EXPECT_EQ(c.layer(none), nullptr);
    EXPECT_FALSE(c.indexOf(none));
    EXPECT_FALSE(c.displayIndexOf(none));

    // Only the first layer with the identifier is changed, and the twin keeps its name.
    c.update(b, [](Layer& l) { l.name = QStringLiteral("B"); });
    EXPECT_EQ(layerNames(c), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c"),
                                                   QStringLiteral("twin")}));
    const Composition before = c;
    // Updating an identifier of no layer must leave the whole composition equal to the copy taken
    // before.
    c.update(none, [](Layer& l) { l.name = QStringLiteral("X"); });
    EXPECT_EQ(c, before);
}

TEST(Composition, InsertInLayersModeClampsTheIndex)
{
    struct Case {
        // Left empty, the position is the top of the stack, the same result as for a negative
        // index.
        std::optional<qint64> index;
        std::vector<QString> expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, {QStringLiteral("new"), QStringLiteral("a"), QStringLiteral("b")}},
        {-3, {QStringLiteral("new"), QStringLiteral("a"), QStringLiteral("b")}},
        {1, {QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("b")}},
        {2, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("new")}},
        {99, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("new")}},
    };
    for (const Case& k : cases) {
        Composition c = named({"a", "b"});
        // At the default 30 fps, 1.01 seconds is 30.3 frames, so any snapping to frames would
        // alter the start and fail the comparison below.
        Layer l = clip(1.01, 2, LayerKind::video, QStringLiteral("new"));
        l.trackID = QUuid::createUuid();
        c.insert(l, k.index);
        EXPECT_EQ(layerNames(c), k.expected);
        EXPECT_EQ(*c.layer(l.id), l); // times and track as given
    }
}

TEST(Composition, RemoveUnparentsChildren)
{
    Composition c = named({"parent", "child", "other", "orphan"});
    const QUuid parent = c.layers[0].id;
    const QUuid ghost = QUuid::createUuid();
    // The links are child to parent, other to child, and orphan to an identifier that no layer
    // has. Together they separate direct children, grandchildren and dangling links.
    c.layers.mutableAt(1).parentLayerID = parent;
    c.layers.mutableAt(2).parentLayerID = c.layers[1].id;
    c.layers.mutableAt(3).parentLayerID = ghost;
    Layer twin = clip(0, 1, LayerKind::video, QStringLiteral("twin"));
    // Shares the identifier about to be removed. Unlike the lookups, which stop at the first
    // match, remove must take out both layers.
    twin.id = parent;
    c.layers.push_back(twin);

    c.remove(parent);
    EXPECT_EQ(layerNames(c),
              (std::vector<QString>{QStringLiteral("child"), QStringLiteral("other"), QStringLiteral("orphan")}));
    // The direct child loses its link, but the grandchild checked next still points at child, so
    // the removal does not spread down the chain.
    EXPECT_FALSE(c.layers[0].parentLayerID);
    EXPECT_EQ(c.layers[1].parentLayerID, c.layers[0].id);

    // An identifier of no layer still clears links to it.
    c.remove(ghost);
    EXPECT_EQ(c.layers.size(), 3u);
    EXPECT_FALSE(c.layers[2].parentLayerID);
}

TEST(Composition, MoveInTheStack)
{
    struct Case {
        int layer; // -1: an identifier of no layer
        qint64 to;
        std::vector<QString> expected;
    };
    // The target is the layer's index in the finished stack: moving a from 0 to 1 gives b, a, c.
    // Targets outside the stack are clamped, so 99 means last and -5 means first.
    const std::vector<Case> cases{
        {0, 99, {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}},
        {2, -5, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {0, 1, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}},
        {2, 1, {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}},
        {1, 1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {-1, 0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const Case& k : cases) {
        Composition c = named({"a", "b", "c"});
        c.move(k.layer < 0 ? QUuid::createUuid() : c.layers[size_t(k.layer)].id, k.to);
        EXPECT_EQ(layerNames(c), k.expected) << k.layer << " to " << k.to;
    }
}

TEST(Composition, UniqueLayerName)
{
    struct Case {
        std::vector<const char*> names;
        const char* base;
        const char* expected;
    };
    // A free base is used as it is; otherwise the lowest free number from 2 upwards is appended,
    // so with "Title" and "Title 3" in use the result is "Title 2". Case and trailing spaces make
    // a different name, while canonically equal Unicode spellings count as one. A number already
    // in the base is not continued: "Title 2" becomes "Title 2 2".
    const std::vector<Case> cases{
        {{}, "Title", "Title"},
        {{"Title", "Title 2"}, "Title", "Title 3"},
        {{"Title", "Title 3"}, "Title", "Title 2"},
        {{"Title 2"}, "Title", "Title"},
        {{"Title"}, "title", "title"},
        {{"Title "}, "Title", "Title"},
        {{"\u00e9"}, "e\u0301", "e\u0301 2"}, // canonically the same name
        {{""}, "", " 2"},
        // Only a number as it is written takes the number's place.
        {{"Title", "Title 02", "Title 2 ", "Title x", "Title 1"}, "Title", "Title 2"},
        {{"Title 4", "Title", "Title 2", "Title 3", "Title 6"}, "Title", "Title 5"},
        {{"e\u0301", "\u00e9 2"}, "\u00e9", "\u00e9 3"},
        {{"Title 2"}, "Title 2", "Title 2 2"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(named(k.names).uniqueLayerName(QString::fromUtf8(k.base)), QString::fromUtf8(k.expected)) << k.base;
        // The names chosen many at a time follow the same rule.
        EXPECT_EQ(LayerNames(named(k.names)).take(QString::fromUtf8(k.base)), QString::fromUtf8(k.expected)) << k.base;
        // So do those for copies, whose names are taken.
        if (std::strcmp(k.base, k.expected) != 0) {
            // A copy's source already holds the base name, so only the cases where the base is in
            // use apply, recognisable by an expected name that differs from it.
            EXPECT_EQ(LayerNames(named(k.names)).takeForCopy(QString::fromUtf8(k.base)), QString::fromUtf8(k.expected))
                << k.base;
        }
    }
}

// Duplicating several layers at once gives what copying them one at a time,
// bottom-most first, each right above its source, gives: the same names in
// the same places.
TEST(Composition, DuplicateLayersAsEachCopyMadeInTurn)
{
    // Repeated names, numbers already in use and two spellings of one accented letter make the
    // chosen names depend on the order of copying.
    const std::vector<const char*> stack{"Solid", "Text", "Solid 2", "Solid", "e\u0301", "\u00e9 2", "Text 3"};
    // The plain model that duplicateLayers is held against. It takes the composition by value, so
    // the caller's stays untouched, and it skips identifiers of no layer.
    const auto oneAtATime = [](Composition c, const std::vector<QUuid>& ids) {
        std::vector<std::pair<size_t, QUuid>> order;
        for (const QUuid& id : ids) {
            if (const auto index = c.indexOf(id))
                order.emplace_back(*index, id);
        }
        // Working from the highest index down means an inserted copy shifts only layers already
        // handled, never a different source still waiting.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [unused, id] : order) {
            // Looked up again because the same layer may be selected twice. For the selection {2,
            // 2} the first copy pushes the source to 3, and the second copy goes in there, between
            // the first copy and the source.
            const size_t index = *c.indexOf(id);
            Layer copy = c.layers[index];
            copy.id = QUuid::createUuid();
            // The name is chosen against the stack as it stands, earlier copies included. Copying
            // the "Solid" at index 3 first gives "Solid 3", since "Solid 2" is in use.
            copy.name = c.uniqueLayerName(copy.name);
            copy.isSolo = false;
            c.insert(std::move(copy), qint64(index));
        }
        return c;
    };
    // Selections by position in the stack; -1 names no layer.
    const std::vector<std::vector<int>> selections{
        {0}, {0, 3}, {3, 0}, {0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {2, 2}, {-1}, {-1, 4}, {},
    };
    for (const std::vector<int>& selection : selections) {
        Composition c = named(stack);
        // Gives one source the solo flag, so that its copies show whether the flag is cleared.
        c.layers.mutableAt(3).isSolo = true;
        std::vector<QUuid> ids;
        for (const int i : selection)
            ids.push_back(i < 0 ? QUuid::createUuid() : c.layers[size_t(i)].id);
        const Composition expected = oneAtATime(c, ids);
        const Composition before = c;
        const std::vector<QUuid> made = c.duplicateLayers(ids);
        EXPECT_EQ(layerNames(c), layerNames(expected)) << ::testing::PrintToString(selection);
        // Every field but the fresh identifier is what the one-at-a-time
        // copy has.
        ASSERT_EQ(c.layers.size(), expected.layers.size());
        for (size_t i = 0; i < c.layers.size(); ++i) {
            Layer mine = c.layers[i];
            Layer theirs = expected.layers[i];
            // Fresh identifiers are random and differ between the two results, so both are blanked
            // to let == judge the remaining fields.
            mine.id = theirs.id = QUuid();
            EXPECT_EQ(mine, theirs) << i;
        }
        // One identifier is returned for each copy made: two for the selection {2, 2}, none for a
        // selection that names no layer.
        ASSERT_EQ(c.layers.size(), before.layers.size() + made.size());
        for (const QUuid& id : made) {
            ASSERT_TRUE(c.layer(id));
            EXPECT_FALSE(before.layer(id));
            EXPECT_FALSE(c.layer(id)->isSolo);
        }
        // The sources are those of before, in their order.
        std::vector<QUuid> sources;
        for (const Layer& l : c.layers) {
            if (before.layer(l.id))
                sources.push_back(l.id);
        }
        std::vector<QUuid> original;
        for (const Layer& l : before.layers)
            original.push_back(l.id);
        EXPECT_EQ(sources, original);
    }
}

TEST(Composition, ParentChainsAndCycles)
{
    // a → b → c; d → ghost; e ↔ f; g has no parent.
    Composition c = named({"a", "b", "c", "d", "e", "f", "g"});
    auto id = [&](size_t i) { return c.layers[i].id; };
    const QUuid ghost = QUuid::createUuid();
    c.layers.mutableAt(0).parentLayerID = id(1);
    c.layers.mutableAt(1).parentLayerID = id(2);
    c.layers.mutableAt(3).parentLayerID = ghost;
    c.layers.mutableAt(4).parentLayerID = id(5);
    c.layers.mutableAt(5).parentLayerID = id(4);

    // Lists the names from the nearest parent upwards; the layer asked about appears only if a
    // loop leads back to it.
    auto chain = [&](const QUuid& layer) {
        std::vector<QString> names;
        for (const Layer& l : c.parentChain(layer))
            names.push_back(l.name);
        return names;
    };
    EXPECT_EQ(chain(id(0)), (std::vector<QString>{QStringLiteral("b"), QStringLiteral("c")}));
    // A link to no layer ends the chain without adding an entry.
    EXPECT_EQ(chain(id(3)), std::vector<QString>{});
    // The walk goes from e to f and back to e, then stops before f would repeat, so a loop cannot
    // keep it running.
    EXPECT_EQ(chain(id(4)), (std::vector<QString>{QStringLiteral("f"), QStringLiteral("e")}));
    EXPECT_EQ(chain(id(6)), std::vector<QString>{});
    EXPECT_EQ(chain(ghost), std::vector<QString>{});

    struct Case {
        QUuid layer, candidate;
        bool cycle;
    };
    // Asks whether making the candidate the layer's parent would close a loop. With a → b → c,
    // putting c under a would, since a's ancestry reaches c; putting a under c would not, since c
    // has no parent.
    const std::vector<Case> cases{
        {id(6), id(6), true},                                                // itself
        {id(2), id(0), true},                                                // the candidate descends from the layer
        {id(1), id(0), true},  {id(0), id(2), false}, {id(6), id(3), false}, // the candidate's parent is no layer
        {id(6), id(4), true}, // the candidate's ancestry loops on its own
        {id(6), ghost, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.wouldCreateParentCycle(k.layer, k.candidate), k.cycle);
}

TEST(Composition, CopiesShareLayersUntilChanged)
{
    Composition c = named({"a", "b"});
    Composition copy = c;
    EXPECT_EQ(copy, c);
    // Equal compositions must hash alike.
    EXPECT_EQ(hashOf(copy), hashOf(c));
    copy.update(c.layers[1].id, [](Layer& l) { l.name = QStringLiteral("changed"); });
    EXPECT_EQ(c.layers[1].name, QStringLiteral("b"));
    // The same address after the change shows that sharing is per layer: changing index 1 in the
    // copy leaves the layer at index 0 common to both.
    EXPECT_EQ(&copy.layers[0], &c.layers[0]);
    EXPECT_NE(copy, c);
}

} // namespace
