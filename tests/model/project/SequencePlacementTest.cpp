/*
 * Exercises the rules of a composition's sequence mode: which track a clip belongs to, where a
 * clip of a given length fits, how overlaps turn into crossfades, and how the layer stack is put
 * in normal order. Most tests build a sequence with the fixtures, put clips on tracks by name, run
 * one Composition method and compare start times, fades, order or the whole value. The later tests
 * build on the earlier rules: insertion combines fitting with normalising, and normalising covers
 * track assignment, stack order and crossfades. Several tests also compare a shortcut with its
 * full counterpart, such as normalising just the moved clips or appending a batch before one pass,
 * so both ways must keep giving equal compositions.
 */
#include "model/project/ClipFixtures.h"

#include "model/DecodeFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// The raw value is the stored form, so changing one would make saved documents unreadable, whereas
// the display name, symbol and detail are what these expectations pin for presentation.
TEST(EditingMode, CasesNamesAndStoredForm)
{
    EXPECT_EQ(allCases<EditingMode>(), (std::vector{EditingMode::layers, EditingMode::sequence}));
    EXPECT_EQ(rawValue(EditingMode::layers), QStringLiteral("layers"));
    EXPECT_EQ(displayName(EditingMode::layers), QStringLiteral("Composition"));
    EXPECT_EQ(symbolName(EditingMode::layers), QStringLiteral("rectangle.on.rectangle"));
    EXPECT_EQ(detail(EditingMode::layers),
              QString::fromUtf8("One row per layer, free to overlap \u2014 for motion graphics and compositing."));
    EXPECT_EQ(rawValue(EditingMode::sequence), QStringLiteral("sequence"));
    EXPECT_EQ(displayName(EditingMode::sequence), QStringLiteral("Sequence"));
    EXPECT_EQ(symbolName(EditingMode::sequence), QStringLiteral("film.stack"));
    EXPECT_EQ(detail(EditingMode::sequence),
              QString::fromUtf8("Tracks that hold clips end to end; cuts stay on the same track \u2014 for editing."));

    EXPECT_EQ(fromJson<EditingMode>(QJsonValue(QStringLiteral("sequence"))), EditingMode::sequence);
    // Decoding matches the raw value exactly: a different letter case, a truncated word and an
    // empty string are strings without a case and count as corrupted data. The number below has
    // the wrong JSON type and is reported as a different kind of failure.
    for (const char* bad : {"Sequence", "layer", ""})
        EXPECT_EQ(bareDecodeFailure<EditingMode>(QJsonValue(QString::fromUtf8(bad))),
                  DecodeError::Kind::DataCorrupted);
    EXPECT_EQ(bareDecodeFailure<EditingMode>(QJsonValue(1)), DecodeError::Kind::TypeMismatch);
}

// Whether a track is audio is derived from its name alone, by an exact first character. "Audio"
// therefore counts, while "a1" and " A1" do not, and an empty name is not audio.
TEST(SequenceTrack, AudioByCapitalAPrefixOnly)
{
    const std::vector<std::pair<const char*, bool>> cases{
        {"A1", true}, {"Audio", true}, {"V1", false}, {"a1", false}, {"Music", false}, {"", false}, {" A1", false},
    };
    for (const auto& [name, audio] : cases)
        EXPECT_EQ(SequenceTrack(QString::fromUtf8(name)).isAudio(), audio) << name;
}

TEST(SequenceTrack, JsonWritesAllKeysAndDefaultsTheOptionalOnes)
{
    const SequenceTrack track(QStringLiteral("V2"), true, false);
    // QJsonObject keeps its keys sorted, so the text has the fixed order id, l, m, n and can be
    // compared as a string. False flags are written too rather than left out.
    EXPECT_EQ(jsonText(toJson(track)),
              QStringLiteral("{\"id\":\"%1\",\"l\":false,\"m\":true,\"n\":\"V2\"}").arg(json::uuidText(track.id)));
    EXPECT_EQ(fromJson<SequenceTrack>(toJson(track)), track);

    const QUuid id = QUuid::createUuid();
    // Two ways of lacking a value are mixed here: "n" and "m" are null, and "l" is absent. Both
    // fall back to the defaults, a track called "Track" that is neither muted nor locked.
    const SequenceTrack bare = fromJson<SequenceTrack>(
        parseJson(QStringLiteral("{\"id\":\"%1\",\"n\":null,\"m\":null}").arg(json::uuidText(id))));
    EXPECT_EQ(bare, SequenceTrack(QStringLiteral("Track"), false, false, id));

    QJsonObject full = toJson(track).toObject();
    auto cases = missingKeyCases(full, {QStringLiteral("id")});
    // A value of the wrong type is an error and does not fall back to the default, unlike null.
    // The id has no default, so its absence fails as well.
    cases.push_back(replacedKeyCase(full, QStringLiteral("n"), 3, DecodeError::Kind::TypeMismatch));
    cases.push_back(
        replacedKeyCase(full, QStringLiteral("l"), QStringLiteral("yes"), DecodeError::Kind::TypeMismatch));
    expectDecodeFailures<SequenceTrack>(cases);
}

// Compositions must not share track identifiers, because clips refer to their track by id. Each
// call therefore has to create new ones.
TEST(SequenceTracks, DefaultTracksAreFreshOnEveryCall)
{
    const auto first = Composition::defaultTracks();
    const auto second = Composition::defaultTracks();
    // Stops the test on a wrong size, since the lines below index up to first[3].
    ASSERT_EQ(first.size(), 4u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NE(first[i].id, second[i].id);
        EXPECT_FALSE(first[i].isMuted || first[i].isLocked);
    }
    Composition c;
    c.tracks = first;
    // Tracks are listed from top to bottom, so index 0 is the uppermost video track and audio
    // comes last. The default track and the normal stack order both depend on this direction.
    EXPECT_EQ(trackNames(c), (std::vector<QString>{QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"),
                                                   QStringLiteral("A1")}));
    EXPECT_EQ(c.trackIndexOf(first[2].id), 2u);
    EXPECT_EQ(c.track(first[3].id)->name, QStringLiteral("A1"));
    // An unknown id is an ordinary result: the track lookup gives a null pointer and the index
    // lookup an empty optional.
    EXPECT_EQ(c.track(QUuid::createUuid()), nullptr);
    EXPECT_FALSE(c.trackIndexOf(QUuid::createUuid()));
}

TEST(SequenceTracks, DefaultTrackByKindAndTrackNames)
{
    struct Case {
        std::vector<const char*> tracks;
        LayerKind kind;
        int expected; // index into tracks, -1 for none
    };
    // Kinds other than audio look for the lowest non-audio track, and audio looks for the highest
    // audio track. When the wanted sort is lacking, the choice falls back to the last track for
    // audio and the first for the rest. With V1, A1, A2, V0, audio gives index 1 and video index
    // 3.
    const std::vector<Case> cases{
        {{"V3", "V2", "V1", "A1"}, LayerKind::video, 2},
        {{"V3", "V2", "V1", "A1"}, LayerKind::image, 2},
        {{"V3", "V2", "V1", "A1"}, LayerKind::text, 2},
        {{"V3", "V2", "V1", "A1"}, LayerKind::precomposition, 2},
        {{"V3", "V2", "V1", "A1"}, LayerKind::audio, 3},
        // The top audio track, the bottom non-audio track.
        {{"V1", "A1", "A2", "V0"}, LayerKind::audio, 1},
        {{"V1", "A1", "A2", "V0"}, LayerKind::video, 3},
        // Letter case decides: "audio" is not an audio track.
        {{"V1", "Audio", "audio"}, LayerKind::audio, 1},
        {{"V1", "Audio", "audio"}, LayerKind::video, 2},
        // No audio track: the last track. Only audio tracks: the first.
        {{"V1", "Music"}, LayerKind::audio, 1},
        {{"A1", "A2"}, LayerKind::video, 0},
        {{""}, LayerKind::audio, 0},
        {{}, LayerKind::video, -1},
        {{}, LayerKind::audio, -1},
    };
    for (const Case& k : cases) {
        Composition c;
        for (const char* name : k.tracks)
            c.tracks.emplace_back(QString::fromUtf8(name));
        // The clip is not added to the composition. Its kind is the input that varies against each
        // track list, while start and duration stay the same.
        const auto result = c.defaultTrackID(clip(0, 1, k.kind));
        SCOPED_TRACE(testing::Message() << k.tracks.size() << " tracks, kind " << rawValue(k.kind).toStdString());
        if (k.expected < 0)
            EXPECT_FALSE(result);
        else
            EXPECT_EQ(result, c.tracks[size_t(k.expected)].id);
    }
}

// Clips on a track come back by start time, and equal starts keep their stack order. The clip at 5
// s placed first therefore stays ahead of the other one at 5 s, although both were placed around
// the clip at 0 s.
TEST(SequenceTracks, LayersOnTrackAndTrackEnd)
{
    Composition c = sequence();
    const QUuid late = place(c, clip(5, 1), QStringLiteral("V1"));
    const QUuid early = place(c, clip(0, 4), QStringLiteral("V1"));
    const QUuid sameStart = place(c, clip(5, 2), QStringLiteral("V1"));
    place(c, clip(0, 20), QStringLiteral("V2"));

    std::vector<QUuid> ids;
    for (const Layer& l : c.layersOnTrack(trackNamed(c, QStringLiteral("V1"))))
        ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<QUuid>{early, late, sameStart}));

    // The end is the latest end on the track: the clips starting at 5 s end at 6 s and 7 s, so 7 s
    // wins. The clip on V2 that runs to 20 s does not count.
    EXPECT_EQ(c.trackEnd(trackNamed(c, QStringLiteral("V1"))), sec(7));
    // An empty track and an unknown track id both end at zero, so a caller can't tell them apart
    // by this result.
    EXPECT_EQ(c.trackEnd(trackNamed(c, QStringLiteral("A1"))), QMTime::zero);
    EXPECT_EQ(c.trackEnd(QUuid::createUuid()), QMTime::zero);
    EXPECT_TRUE(c.layersOnTrack(trackNamed(c, QStringLiteral("V3"))).empty());
}

TEST(SequencePlacement, MaximumOverlapIsHalfTheShorterClip)
{
    struct Case {
        bool crossfades;
        QMTime a, b, expected;
    };
    // Overlap is worked out in ticks of the default timescale. A clip of 1/30 s is 20000 ticks of
    // 600000, so half of it is 10000. A clip of 3 ticks gives 1.5, which becomes 2.
    const std::vector<Case> cases{
        {true, sec(4), sec(2), sec(1)},
        {true, sec(2), sec(4), sec(1)},
        {true, QMTime(1, 30), sec(10), QMTime(10000, 600000)},
        {true, QMTime(3, 600000), sec(1), QMTime(2, 600000)}, // 1.5 ticks round away from zero
        {false, sec(4), sec(4), QMTime::zero},
    };
    for (const Case& k : cases) {
        for (EditingMode mode : allCases<EditingMode>()) {
            Composition c;
            c.editingMode = mode; // the mode is not consulted
            c.overlapsCrossfade = k.crossfades;
            const QMTime overlap = c.maximumOverlap(k.a, k.b);
            // Compares raw tick values instead of times, so the result must also be expressed in
            // the default timescale and not merely be equal in seconds.
            EXPECT_EQ(overlap.value, k.expected.converted(QMTime::defaultTimescale).value)
                << k.a.description().toStdString() << " " << k.b.description().toStdString();
        }
    }
}

// A wish is first raised to zero and kept if it collides with nothing. Otherwise the clips it hits
// supply candidates just after their end and just before their start, closer by the allowed
// overlap when crossfades are on. Candidates that are negative or hit another clip drop out, and
// the one nearest to the wish wins.
TEST(SequencePlacement, FittedStart)
{
    struct Case {
        const char* what;
        bool crossfades;
        std::vector<std::pair<double, double>> clips; // start, duration on V1
        double duration;
        double wanted;
        bool allowingCrossfade;
        std::optional<QMTime> expected;
    };
    const QMTime frame = FrameRate::fps30.frameDuration();
    // In the case without a fit, the wish [1, 3) touches but does not hit the clip at 3 s, so that
    // clip offers no candidate at 5 s. What remains is 2 s, where [2, 4) hits the second clip, and
    // a negative start. The result is empty, and the caller has to choose a place itself.
    const std::vector<Case> cases{
        {"negative wish on an empty track", true, {}, 2, -2, true, sec(0)},
        {"off: collides, after wins", false, {{0, 4}}, 2, 3, true, sec(4)},
        {"off: touching is free", false, {{0, 4}}, 2, 4, true, sec(4)},
        {"off: candidate before zero dropped", false, {{0, 4}}, 2, 0.5, true, sec(4)},
        {"on: overlap up to the allowance", true, {{0, 4}}, 2, 3, true, sec(3)},
        {"on: pushed to the allowance", true, {{0, 4}}, 2, 2.5, true, sec(3)},
        {"on but not allowed", true, {{0, 4}}, 2, 3, false, sec(4)},
        {"nearest: before", false, {{4, 4}}, 2, 4.5, true, sec(2)},
        {"nearest: a tie goes to the end", false, {{4, 4}}, 2, 5, true, sec(8)},
        {"no fit between two clips", false, {{0, 2}, {3, 2}}, 2, 1, true, std::nullopt},
        {"short neighbour: up to its middle from before", true, {{4, 2}}, 2, 3, true, sec(3)},
        {"short neighbour: after its middle frame", true, {{4, 2}}, 2, 3.5, true, sec(3)},
        // [4, 6) hits the second clip and [3, 5) the first; 0 and 7 are
        // equally near and the earlier candidate wins.
        {"candidates hitting any clip dropped", false, {{2, 2}, {5, 2}}, 2, 3.5, true, sec(0)},
        {"clip on another track does not block", false, {}, 2, 1, true, sec(1)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Composition c = sequence(k.crossfades);
        for (const auto& [start, duration] : k.clips)
            place(c, clip(start, duration), QStringLiteral("V1"));
        // Present in each case and long enough to cover all the tried positions, so a fit that
        // looked beyond the requested track would change the results.
        place(c, clip(0, 30), QStringLiteral("V2"));
        // The excluded clip is left empty because the fitted clip is described by its duration and
        // is not yet on the track.
        const auto result = c.fittedStart(sec(k.duration), sec(k.wanted), trackNamed(c, QStringLiteral("V1")),
                                          std::nullopt, k.allowingCrossfade);
        EXPECT_EQ(result.has_value(), k.expected.has_value());
        if (result && k.expected) {
            EXPECT_EQ(*result, *k.expected) << result->description().toStdString();
        }
        // Given the track's clips, it looks at them alone and finds the same.
        std::vector<size_t> onTrack;
        // The optional last argument takes indices into the layer stack, not ids. The shortcut
        // must agree with the full search in every case, including the one without a fit.
        for (size_t i = 0; i < c.layers.size(); ++i) {
            if (c.layers[i].trackID == trackNamed(c, QStringLiteral("V1")))
                onTrack.push_back(i);
        }
        EXPECT_EQ(c.fittedStart(sec(k.duration), sec(k.wanted), trackNamed(c, QStringLiteral("V1")), std::nullopt,
                                k.allowingCrossfade, onTrack),
                  result);
    }

    // The middle frame of a short neighbour blocks a clip at least as long
    // as itself; just after it is free.
    Composition c = sequence();
    place(c, clip(4, 2), QStringLiteral("V1"));
    // The neighbour covers [4, 6) with its middle at 5 s. Starting there would overlap by exactly
    // the allowance of 1 s, yet the first start after the middle is one frame later, at 5 s plus
    // 1/30 s.
    EXPECT_EQ(c.fittedStart(sec(2), sec(5), trackNamed(c, QStringLiteral("V1"))), sec(5) + frame);
    EXPECT_EQ(c.fittedStart(sec(2), sec(4.9), trackNamed(c, QStringLiteral("V1"))), sec(5) + frame);
    // From 4 s, the place before the neighbour's middle is 3 s, a distance of 1 s. The place after
    // it is 1 s plus a frame away, so the earlier start is nearer.
    EXPECT_EQ(c.fittedStart(sec(2), sec(4), trackNamed(c, QStringLiteral("V1"))), sec(3));
}

// When a clip is dragged, its old position must not block it. The moving clip occupies [2, 6), so
// a wish at 3 s stands when it is excluded and is pushed to 6 s when it is not.
TEST(SequencePlacement, FittedStartIgnoresTheExcludedClip)
{
    Composition c = sequence(false);
    const QUuid moving = place(c, clip(2, 4), QStringLiteral("V1"));
    place(c, clip(11, 2), QStringLiteral("V1"));
    const QUuid v1 = trackNamed(c, QStringLiteral("V1"));
    EXPECT_EQ(c.fittedStart(sec(4), sec(3), v1, moving), sec(3));
    EXPECT_EQ(c.fittedStart(sec(4), sec(3), v1), sec(6));
    // Still blocked by the other clip.
    EXPECT_EQ(c.fittedStart(sec(4), sec(9), v1, moving), sec(7));
}

// The fades of a clip in seconds with their flags. A flag marks a fade as made by the crossfade
// pass, which is what lets the pass remove its own fades and keep the user's. A default value
// means no fades at all, and the tables write it as {}.
struct FadeState {
    double fadeIn = 0, fadeOut = 0;
    bool crossfadeIn = false, crossfadeOut = false;
    bool operator==(const FadeState&) const = default;
};

// GoogleTest uses this to print both sides of a failed comparison. An asterisk after a number
// marks a crossfade.
std::ostream& operator<<(std::ostream& out, const FadeState& f)
{
    return out << "fi " << f.fadeIn << (f.crossfadeIn ? "*" : "") << " fo " << f.fadeOut
               << (f.crossfadeOut ? "*" : "");
}

FadeState fadesOf(const Layer& l)
{
    return {l.fadeIn.seconds(), l.fadeOut.seconds(), l.crossfadeIn, l.crossfadeOut};
}

// Clips are paired with the next one by start time. An overlap is written as fade-out on the
// earlier clip and fade-in on the later one, both flagged. Without an overlap, flagged fades
// between the two are cleared and unflagged ones stay.
TEST(SequencePlacement, CrossfadesFromOverlaps)
{
    struct ClipCase {
        double start, duration;
        FadeState before, after;
    };
    struct Case {
        const char* what;
        std::vector<ClipCase> clips; // all on V1, in stack order
    };
    // The overlap is the earlier clip's end minus the later one's start, without a limit. Clips
    // [0, 4) and [3, 6) give 1 s, while [2, 4) inside [0, 10) gives 8 s, longer than the inner
    // clip. The first clip's fade-in and the last clip's fade-out have no partner, so even flagged
    // values survive there.
    const std::vector<Case> cases{
        {"overlap written on both sides", {{0, 4, {}, {0, 1, false, true}}, {3, 3, {}, {1, 0, true, false}}}},
        {"overlap rewritten when it changed",
         {{0, 4, {0, 2, false, true}, {0, 1, false, true}}, {3, 3, {2, 0, true, false}, {1, 0, true, false}}}},
        {"user fades become crossfades where clips overlap",
         {{0, 4, {0, 0.5, false, false}, {0, 1, false, true}}, {3, 3, {0.25, 0, false, false}, {1, 0, true, false}}}},
        {"touching clips clear automatic fades", {{0, 4, {0, 1, false, true}, {}}, {4, 3, {1, 0, true, false}, {}}}},
        {"user fades on touching clips stay",
         {{0, 4, {0, 0.5, false, false}, {0, 0.5, false, false}},
          {4, 2, {0.5, 0, false, false}, {0.5, 0, false, false}}}},
        {"a gap clears only the flagged side",
         {{0, 4, {0, 1, false, true}, {}}, {5, 2, {0.5, 0, false, false}, {0.5, 0, false, false}}}},
        {"contained clip gets a fade longer than itself",
         {{0, 10, {}, {0, 8, false, true}}, {2, 2, {}, {8, 0, true, false}}}},
        {"ends of the track are left alone",
         {{0, 4, {1, 0, true, false}, {1, 0, true, false}}, {6, 2, {0, 1, false, true}, {0, 1, false, true}}}},
        {"only neighbours by start are paired, whatever the stack order",
         {{6, 2, {}, {1, 0, true, false}}, {0, 4, {}, {0, 1, false, true}}, {3, 4, {}, {1, 1, true, true}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Composition c = sequence();
        for (const ClipCase& cc : k.clips) {
            Layer l = clip(cc.start, cc.duration);
            l.fadeIn = sec(cc.before.fadeIn);
            l.fadeOut = sec(cc.before.fadeOut);
            l.crossfadeIn = cc.before.crossfadeIn;
            l.crossfadeOut = cc.before.crossfadeOut;
            place(c, l, QStringLiteral("V1"));
        }
        c.applySequenceCrossfades();
        // Results are matched by index, which works because this pass changes fades and leaves the
        // stack order as it was.
        for (size_t i = 0; i < k.clips.size(); ++i)
            EXPECT_EQ(fadesOf(c.layers[i]), k.clips[i].after) << "clip " << i;
    }
}

// The second pass can clear the fades because the first one flagged them. After the move the clips
// are [0, 4) and [4, 7), which touch without overlapping.
TEST(SequencePlacement, CrossfadeClearedAfterTheClipMovesAway)
{
    Composition c = sequence();
    const QUuid first = place(c, clip(0, 4), QStringLiteral("V1"));
    const QUuid second = place(c, clip(3, 3), QStringLiteral("V1"));
    c.applySequenceCrossfades();
    EXPECT_EQ(fadesOf(*c.layer(second)), (FadeState{1, 0, true, false}));
    c.update(second, [](Layer& l) { l.moveTo(sec(4)); });
    c.applySequenceCrossfades();
    EXPECT_EQ(fadesOf(*c.layer(first)), FadeState{});
    EXPECT_EQ(fadesOf(*c.layer(second)), FadeState{});
}

// The base holds two overlapping pairs, one on V1 and one whose shared track id matches no track.
// The V1 pair proves that a pass which should do nothing really did nothing, since it would
// otherwise gain fades.
TEST(SequencePlacement, CrossfadePassLeavesOtherModesAndUnknownTracksAlone)
{
    Composition base = sequence();
    place(base, clip(0, 4), QStringLiteral("V1"));
    place(base, clip(3, 3), QStringLiteral("V1"));
    Layer stray = clip(0, 4);
    stray.trackID = QUuid::createUuid();
    base.layers.push_back(stray);
    Layer stray2 = clip(2, 4);
    stray2.trackID = stray.trackID;
    base.layers.push_back(stray2);

    // Turns off one condition at a time: the layers mode with crossfades on, then the sequence
    // mode with crossfades off. Either is enough to stop the pass.
    for (auto [mode, crossfades] : {std::pair{EditingMode::layers, true}, std::pair{EditingMode::sequence, false}}) {
        Composition c = base;
        c.editingMode = mode;
        c.overlapsCrossfade = crossfades;
        const Composition before = c;
        c.applySequenceCrossfades();
        EXPECT_EQ(c, before);
    }
    Composition c = base;
    c.applySequenceCrossfades();
    // With both conditions met the stray clips still get no fades, although [0, 4) and [2, 6)
    // overlap by 2 s. Sharing an id is not enough; the track has to exist.
    EXPECT_EQ(fadesOf(c.layers[2]), FadeState{});
    EXPECT_EQ(fadesOf(c.layers[3]), FadeState{});
}

// The stack is grouped by track from top to bottom, and within a track a later start lies nearer
// the front. An incoming clip is thus stacked above the one it overlaps.
TEST(SequencePlacement, NormalOrderIsByTrackThenLaterClipFirst)
{
    Composition c = sequence();
    place(c, clip(0, 5, LayerKind::audio, QStringLiteral("A1")), QStringLiteral("A1"));
    place(c, clip(5, 5, LayerKind::video, QStringLiteral("V1@5")), QStringLiteral("V1"));
    place(c, clip(0, 5, LayerKind::video, QStringLiteral("V1@0")), QStringLiteral("V1"));
    place(c, clip(2, 1, LayerKind::video, QStringLiteral("V2")), QStringLiteral("V2"));
    place(c, clip(10, 5, LayerKind::video, QStringLiteral("V1@10")), QStringLiteral("V1"));
    c.normalizeSequenceOrder();
    EXPECT_EQ(layerNames(c),
              (std::vector<QString>{QStringLiteral("V2"), QStringLiteral("V1@10"), QStringLiteral("V1@5"),
                                    QStringLiteral("V1@0"), QStringLiteral("A1")}));

    // Equal starts keep their relative order, whichever it was.
    for (bool swapped : {false, true}) {
        // Runs twice with the two names exchanged, so a tie broken by name instead of by the
        // existing order would fail one of the runs.
        Composition equal = sequence();
        place(equal, clip(1, 2, LayerKind::video, swapped ? QStringLiteral("b") : QStringLiteral("a")),
              QStringLiteral("V1"));
        place(equal, clip(0, 2, LayerKind::video, QStringLiteral("early")), QStringLiteral("V1"));
        place(equal, clip(1, 3, LayerKind::video, swapped ? QStringLiteral("a") : QStringLiteral("b")),
              QStringLiteral("V1"));
        equal.normalizeSequenceOrder();
        EXPECT_EQ(layerNames(equal), (std::vector<QString>{swapped ? QStringLiteral("b") : QStringLiteral("a"),
                                                           swapped ? QStringLiteral("a") : QStringLiteral("b"),
                                                           QStringLiteral("early")}));
    }
}

// A clip without a usable track is given the default track for its kind, and its time range stays
// untouched. One clip here points at an unknown track and the other was given none. They are
// looked up by id afterwards because normalising may reorder the stack.
TEST(SequencePlacement, NormalisingPutsStrayClipsOnTheirDefaultTrack)
{
    Composition c = sequence();
    Layer removedTrack = clip(3, 2);
    removedTrack.trackID = QUuid::createUuid();
    const QUuid video = removedTrack.id;
    c.layers.push_back(removedTrack);
    const Layer audio = clip(1, 2, LayerKind::audio);
    const QUuid audioID = audio.id;
    c.layers.push_back(audio);
    c.normalizeSequenceOrder();
    EXPECT_EQ(c.layer(video)->trackID, trackNamed(c, QStringLiteral("V1")));
    EXPECT_EQ(c.layer(video)->timeRange, QMTimeRange(sec(3), sec(2)));
    EXPECT_EQ(c.layer(audioID)->trackID, trackNamed(c, QStringLiteral("A1")));
    EXPECT_EQ(c.layer(audioID)->timeRange, QMTimeRange(sec(1), sec(2)));
}

// A sequence without tracks gets the four default ones before clips are assigned, since there
// would be no track to assign them to.
TEST(SequencePlacement, NormalisingWithoutTracksInstallsDefaults)
{
    Composition c;
    c.editingMode = EditingMode::sequence;
    for (LayerKind kind : {LayerKind::audio, LayerKind::video, LayerKind::image, LayerKind::text})
        c.layers.push_back(clip(0, 1, kind, rawValue(kind)));
    c.normalizeSequenceOrder();
    ASSERT_EQ(trackNames(c), (std::vector<QString>{QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"),
                                                   QStringLiteral("A1")}));
    for (const Layer& l : c.layers)
        EXPECT_EQ(c.track(*l.trackID)->name,
                  l.kind() == LayerKind::audio ? QStringLiteral("A1") : QStringLiteral("V1"))
            << l.name.toStdString();
    // Audio was pushed first and must end up last, because A1 is the lowest track.
    EXPECT_EQ(c.layers.back().kind(), LayerKind::audio);
}

// The composition has everything that would trigger a change in sequence mode: no tracks, a clip
// on an unknown track, starts out of order and an overlap between [0, 4) and [3, 6). Equality with
// the copy shows that the mode is checked before any of it.
TEST(SequencePlacement, NormalisingInLayersModeChangesNothing)
{
    Composition c;
    const QUuid gone = QUuid::createUuid();
    Layer a = clip(0, 4);
    a.trackID = gone;
    c.layers.push_back(a);
    c.layers.push_back(clip(6, 4));
    c.layers.push_back(clip(3, 3));
    const Composition before = c;
    c.normalizeSequenceOrder();
    EXPECT_EQ(c, before);
    EXPECT_TRUE(c.tracks.empty());
    EXPECT_EQ(c.layers[0].trackID, gone);
}

TEST(SequencePlacement, NormalisingANormalSequenceCopiesNoClip)
{
    Composition c = sequence();
    place(c, clip(0, 4), QStringLiteral("V1"));
    place(c, clip(3, 3), QStringLiteral("V1"));
    place(c, clip(0, 2, LayerKind::audio), QStringLiteral("A1"));
    c.normalizeSequenceOrder();

    Composition copy = c;
    copy.normalizeSequenceOrder();
    ASSERT_EQ(copy, c);
    // Copies of a composition share their stored clips until one is changed. Equal addresses
    // therefore show that the second pass wrote to no clip, which comparing values could not
    // reveal.
    for (size_t i = 0; i < c.layers.size(); ++i)
        EXPECT_EQ(&copy.layers[i], &c.layers[i]) << i;

    // Reordering moves the clips without copying them.
    Composition scrambled = sequence();
    place(scrambled, clip(0, 2, LayerKind::audio), QStringLiteral("A1"));
    place(scrambled, clip(0, 2), QStringLiteral("V1"));
    place(scrambled, clip(4, 2), QStringLiteral("V1"));
    Composition sorted = scrambled;
    sorted.normalizeSequenceOrder();
    // The order A1, V1 at 0 s, V1 at 4 s turns into its reverse, so position 0 must now hold the
    // very clip that was stored at index 2.
    EXPECT_EQ(&sorted.layers[0], &scrambled.layers[2]);
    EXPECT_EQ(&sorted.layers[1], &scrambled.layers[1]);
    EXPECT_EQ(&sorted.layers[2], &scrambled.layers[0]);
}

// The partial pass relies on the stack having been normal before the edit and on the caller
// listing the indices of the changed clips. The whole pass on an equal copy serves as the
// reference.
TEST(SequencePlacement, NormalisingTheMovedClipsMatchesTheWholePass)
{
    // In stack order: V2c@8, V2b@4, V2a@0 end to end, V1b@3 over V1a@0
    // (a crossfade), A1@0. A step moves clips and then normalises only
    // their tracks.
    struct Case {
        const char* what;
        std::function<void(Composition&)> edit;
        // Indices into the stack as it stands after the edit and before normalising. The order is
        // free, and two entries may lie on the same track.
        std::vector<size_t> moved;
    };
    const auto move = [](Composition& c, size_t index, double start) { c.layers.mutableAt(index).moveTo(sec(start)); };
    // Moving index 2 to 9 s puts V2a behind V2c at 8 s, so it must come to the front of its group.
    // Moving index 1 to 3.5 s makes V2b overlap V2a, which ends at 4 s, by half a second. The
    // cases that change a track also require a clip to leave its old group.
    const std::vector<Case> cases{
        {"along its track, into no neighbour", [&](Composition& c) { move(c, 1, 4.5); }, {1}},
        {"into a neighbour: a crossfade", [&](Composition& c) { move(c, 1, 3.5); }, {1}},
        {"out of a crossfade", [&](Composition& c) { move(c, 3, 6); }, {3}},
        {"past a neighbour: the stack reorders", [&](Composition& c) { move(c, 2, 9); }, {2}},
        {"on two tracks, one listed twice",
         [&](Composition& c) {
             // Clips 0 and 1 share V2, and clip 4 is on V1, where its overlap with V1b grows from
             // 1 s to 1.5 s. The list gives them as 0, 4, 1, so entries of one track are not
             // adjacent.
             move(c, 0, 7.5);
             move(c, 1, 3.5);
             move(c, 4, 0.5);
         },
         {0, 4, 1}},
        {"a moved clip on a track that is gone",
         [&](Composition& c) { c.layers.mutableAt(1).trackID = QUuid::createUuid(); },
         {1}},
        {"a moved clip on a track below its place",
         [&](Composition& c) { c.layers.mutableAt(0).trackID = trackNamed(c, QStringLiteral("A1")); },
         {0}},
        {"a moved clip on a track above its place",
         [&](Composition& c) { c.layers.mutableAt(5).trackID = trackNamed(c, QStringLiteral("V3")); },
         {5}},
        {"nothing moved", [](Composition&) {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Composition c = sequence();
        place(c, clip(0, 4, LayerKind::video, QStringLiteral("V2a")), QStringLiteral("V2"));
        place(c, clip(4, 4, LayerKind::video, QStringLiteral("V2b")), QStringLiteral("V2"));
        place(c, clip(8, 4, LayerKind::video, QStringLiteral("V2c")), QStringLiteral("V2"));
        place(c, clip(0, 4, LayerKind::video, QStringLiteral("V1a")), QStringLiteral("V1"));
        place(c, clip(3, 4, LayerKind::video, QStringLiteral("V1b")), QStringLiteral("V1"));
        place(c, clip(0, 4, LayerKind::audio, QStringLiteral("A1")), QStringLiteral("A1"));
        c.normalizeSequenceOrder();
        // The edits address clips by index, so a different starting order would make every case
        // test something else. The assertion stops the test in that event.
        ASSERT_EQ(layerNames(c),
                  (std::vector<QString>{QStringLiteral("V2c"), QStringLiteral("V2b"), QStringLiteral("V2a"),
                                        QStringLiteral("V1b"), QStringLiteral("V1a"), QStringLiteral("A1")}));
        k.edit(c);
        Composition whole = c;
        whole.normalizeSequenceOrder();
        Composition part = c;
        part.normalizeSequenceOrder(k.moved);
        EXPECT_EQ(part, whole);
        EXPECT_EQ(layerNames(part), layerNames(whole));
    }
}

TEST(SequencePlacement, NormalisingTheMovedClipsLeavesTheOtherTracksAlone)
{
    Composition c = sequence();
    place(c, clip(0, 4, LayerKind::video, QStringLiteral("V2a")), QStringLiteral("V2"));
    place(c, clip(0, 4, LayerKind::video, QStringLiteral("V1b")), QStringLiteral("V1"));
    place(c, clip(5, 4, LayerKind::video, QStringLiteral("V1a")), QStringLiteral("V1"));
    c.normalizeSequenceOrder();
    // A stale crossfade on V1 (as no whole pass would leave it) shows which
    // tracks the pass looked at.
    c.layers.mutableAt(1).fadeIn = sec(1);
    c.layers.mutableAt(1).crossfadeIn = true;
    c.layers.mutableAt(0).moveTo(sec(2));
    const Composition before = c;
    // Names just the V2 clip. If V1 were processed too, the flagged fade at index 1 would be
    // cleared, because the clips [0, 4) and [5, 9) do not overlap.
    c.normalizeSequenceOrder(std::vector<size_t>{0});
    EXPECT_EQ(c.layers[0].timeRange.start, sec(2));
    EXPECT_EQ(fadesOf(c.layers[1]), (FadeState{1, 0, true, false}));
    // The snapshot was taken after the edits, so equal addresses mean that the pass copied no
    // clip, not even the one it was told about.
    for (size_t i = 0; i < c.layers.size(); ++i)
        EXPECT_EQ(&c.layers[i], &before.layers[i]) << i;

    for (const auto& [index, track, begin, end] : std::vector<std::tuple<size_t, const char*, size_t, size_t>>{
             {0, "V2", 0, 1}, {1, "V1", 1, 3}, {2, "V1", 1, 3}}) {
        // A stretch is the run of neighbouring stack entries on one track, with the end index
        // excluded. Indices 1 and 2 both lie on V1 and so give the same stretch, 1 to 3.
        const std::optional<Composition::TrackStretch> stretch = c.trackStretchAround(index);
        ASSERT_TRUE(stretch) << index;
        EXPECT_EQ(c.tracks[stretch->track].name, QString::fromUtf8(track)) << index;
        EXPECT_EQ(stretch->begin, begin) << index;
        EXPECT_EQ(stretch->end, end) << index;
    }
    c.layers.mutableAt(0).trackID = QUuid::createUuid();
    // There is no stretch for a clip whose track is unknown, nor for index 3, which equals the
    // number of layers.
    EXPECT_FALSE(c.trackStretchAround(0));
    EXPECT_FALSE(c.trackStretchAround(3));
}

// Decoding has to end with a normal sequence, whatever the stored data looked like. This input
// lacks tracks, holds a stale track id, lists audio first and has an overlap without fades.
TEST(SequencePlacement, SequenceReadFromAFileIsNormalised)
{
    const QUuid staleTrack = QUuid::createUuid();
    Layer v = clip(0, 4, LayerKind::video, QStringLiteral("v"));
    v.trackID = staleTrack;
    Layer v2 = clip(3, 3, LayerKind::video, QStringLiteral("v2"));
    Layer a = clip(0, 4, LayerKind::audio, QStringLiteral("a"));
    QJsonObject obj = toJson(sequence()).toObject();
    obj.remove(QStringLiteral("tracks"));
    obj.insert(QStringLiteral("l"), QJsonArray{toJson(a), toJson(v), toJson(v2)});

    // Decoded twice because the installed tracks must get new ids on each read, even from
    // identical data.
    const Composition first = fromJson<Composition>(obj);
    const Composition second = fromJson<Composition>(obj);
    ASSERT_EQ(trackNames(first), (std::vector<QString>{QStringLiteral("V3"), QStringLiteral("V2"),
                                                       QStringLiteral("V1"), QStringLiteral("A1")}));
    for (size_t i = 0; i < first.tracks.size(); ++i)
        EXPECT_NE(first.tracks[i].id, second.tracks[i].id);
    EXPECT_EQ(layerNames(first),
              (std::vector<QString>{QStringLiteral("v2"), QStringLiteral("v"), QStringLiteral("a")}));
    EXPECT_EQ(first.layers[0].trackID, trackNamed(first, QStringLiteral("V1")));
    EXPECT_EQ(first.layers[1].trackID, trackNamed(first, QStringLiteral("V1")));
    EXPECT_EQ(first.layers[2].trackID, trackNamed(first, QStringLiteral("A1")));
    // The clip v2 starts at 3 s and v ends at 4 s, so reading alone yields the 1 s crossfade.
    EXPECT_EQ(fadesOf(first.layers[0]), (FadeState{1, 0, true, false}));
}

TEST(SequenceInsert, PlacesSnapsAppendsAndNormalises)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> onV1;
        double start, duration;
        double expected;
    };
    // With clips [0, 2) and [3, 5) a wish at 1 s has no fit, so the new clip starts at 5 s. A wish
    // at 3 s against [0, 4) goes to 4 s, though dragging with crossfades on could have left it
    // there.
    const std::vector<Case> cases{
        {"free wish kept, snapped to its frame", {}, 1.01, 2, 1.0},
        {"negative wish starts at zero", {}, -1, 2, 0},
        {"no crossfade overlap on insert", {{0, 4}}, 3, 2, 4},
        {"no fit: at the end of the track", {{0, 2}, {3, 2}}, 1, 2, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Composition c = sequence();
        for (const auto& [s, d] : k.onV1)
            place(c, clip(s, d), QStringLiteral("V1"));
        c.normalizeSequenceOrder();
        Layer l = clip(k.start, k.duration);
        const QUuid id = l.id;
        c.insert(l, 0);
        ASSERT_NE(c.layer(id), nullptr);
        EXPECT_EQ(c.layer(id)->timeRange.start, sec(k.expected));
        EXPECT_EQ(c.layer(id)->trackID, trackNamed(c, QStringLiteral("V1")));
        // Running the pass once more on a copy must change nothing, which shows that insert
        // already leaves the sequence in normal form.
        const Composition normal = [&] {
            Composition n = c;
            n.normalizeSequenceOrder();
            return n;
        }();
        EXPECT_EQ(c, normal);
    }
}

TEST(SequenceInsert, TrackChoiceAndKeyframes)
{
    Composition c = sequence();
    // Without a given track the clip stays on its own.
    Layer own = clip(0, 2);
    own.trackID = trackNamed(c, QStringLiteral("V2"));
    c.insert(own);
    EXPECT_EQ(c.layer(own.id)->trackID, trackNamed(c, QStringLiteral("V2")));

    // A given track wins over the clip's own; the keyframes move with it.
    Layer given = clip(0, 2);
    given.trackID = trackNamed(c, QStringLiteral("V3"));
    given.transform[LayerTransform::Channel::opacity].addKeyframe(sec(1));
    c.insert(given, std::nullopt, trackNamed(c, QStringLiteral("V2")));
    // V2 already holds [0, 2), so the clip is pushed from 0 s to 2 s. Its keyframe moves by the
    // same amount, from 1 s to 3 s, because keyframe times do not count from the clip's start.
    EXPECT_EQ(c.layer(given.id)->timeRange.start, sec(2));
    EXPECT_EQ(c.layer(given.id)->transform[LayerTransform::Channel::opacity].keyframes[0].time, sec(3));

    // An audio clip goes to the audio track.
    const Layer audio = clip(0, 2, LayerKind::audio);
    c.insert(audio);
    EXPECT_EQ(c.layer(audio.id)->trackID, trackNamed(c, QStringLiteral("A1")));

    // Without tracks the clip keeps its time and gets its track from the
    // normalisation.
    Composition bare = sequence();
    // Without tracks there is nothing to fit against, so the start of 1.5 s is expected back
    // unchanged.
    bare.tracks.clear();
    const Layer late = clip(1.5, 2);
    bare.insert(late);
    EXPECT_EQ(trackNames(bare), (std::vector<QString>{QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"),
                                                      QStringLiteral("A1")}));
    EXPECT_EQ(bare.layer(late.id)->trackID, trackNamed(bare, QStringLiteral("V1")));
    EXPECT_EQ(bare.layer(late.id)->timeRange.start, sec(1.5));
}

// A batch must place each clip against those appended before it, while ordering and crossfades can
// wait for one pass at the end. The result has to equal separate inserts, each of which
// normalises.
TEST(SequenceInsert, AppendingManyThenNormalisingOnceEqualsInsertingEach)
{
    // Existing clips, then new ones that collide with them and with each
    // other (equal starts, no room, crossfade overlaps, an explicit track),
    // in a sequence with tracks and in one that has none yet.
    for (const bool withTracks : {true, false}) {
        SCOPED_TRACE(withTracks);
        Composition base = sequence();
        if (withTracks) {
            place(base, clip(0, 4), QStringLiteral("V1"));
            place(base, clip(6, 2), QStringLiteral("V1"));
            place(base, clip(1, 3, LayerKind::audio), QStringLiteral("A1"));
            base.normalizeSequenceOrder();
        } else {
            base.tracks.clear();
        }
        // With tracks, the first clip snaps to 3 s, hits [0, 4) and lands at 4 s. The text clip
        // then finds no fit between its neighbours and goes to the track's end at 8 s. The two
        // clips at 2 s on V2 collide with each other, so the order of the list matters.
        std::vector<std::pair<Layer, std::optional<QString>>> added{
            {clip(3.01, 2), std::nullopt},      {clip(3.01, 2, LayerKind::text), std::nullopt},
            {clip(0, 8), std::nullopt},         {clip(0.5, 1.5, LayerKind::audio), std::nullopt},
            {clip(2, 1), QStringLiteral("V2")}, {clip(2, 1), QStringLiteral("V2")},
            {clip(7.5, 3), std::nullopt},
        };
        // A user's own fade is included so that a difference in how the two ways treat unflagged
        // fades would show.
        added[1].first.fadeOut = sec(0.5);

        Composition oneByOne = base;
        Composition batched = base;
        for (const auto& [layer, trackName] : added) {
            // The track name is resolved in each composition separately, because tracks created
            // for a trackless sequence have different ids in the two.
            const auto trackIn = [&](const Composition& c) {
                return trackName ? std::optional<QUuid>(trackNamed(c, *trackName)) : std::nullopt;
            };
            oneByOne.insert(layer, std::nullopt, trackIn(oneByOne));
            batched.appendToSequence(layer, trackIn(batched));
        }
        batched.normalizeSequenceOrder();
        // Tracks made for a trackless sequence get fresh identifiers.
        if (!withTracks) {
            ASSERT_EQ(batched.tracks.size(), oneByOne.tracks.size());
            for (size_t i = 0; i < batched.tracks.size(); ++i) {
                // The old id is kept before it is overwritten, as the clips still refer to it.
                // Tracks are matched by position, and each clip on the old id is switched to the
                // new one, so that the final comparison is not decided by random ids.
                const QUuid made = batched.tracks[i].id;
                batched.tracks[i].id = oneByOne.tracks[i].id;
                for (size_t j = 0; j < batched.layers.size(); ++j) {
                    if (batched.layers[j].trackID == made)
                        batched.layers.mutableAt(j).trackID = oneByOne.tracks[i].id;
                }
            }
        }
        EXPECT_EQ(batched, oneByOne);
    }
}

} // namespace
