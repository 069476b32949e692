/*
 * Checks how a ProjectDocument edits the tracks of a sequence: adding, removing, renaming, muting
 * and locking them, deleting clips with a ripple, and switching crossfades on and off. A test
 * first builds a Composition, with place() putting clips on tracks by name, and then gives it to
 * open(). From there on the edits go through document with the fixture's undo, and the results are
 * read back through composition() and layer(), not from the local scene. Edits that must change
 * nothing run inside expectRefused(). Tests with a table of cases mostly open a new scene per
 * case, so that one case does not build on the result of another.
 */
#include "TimelineDocumentFixture.h"

#include <functional>

namespace {

using Span = std::pair<double, double>; // start and end in seconds

// Seconds as doubles compare exactly here because the expected spans lie on whole seconds.
Span span(const Layer& l)
{
    return {l.timeRange.start.seconds(), l.timeRange.end().seconds()};
}

// Keeps the order in which layersOnTrack() yields the clips and does not sort, so expected lists
// have to be written in that order.
std::vector<Span> spansOnTrack(const Composition& c, const QUuid& trackID)
{
    std::vector<Span> spans;
    for (const Layer& l : c.layersOnTrack(trackID))
        spans.push_back(span(l));
    return spans;
}

// clip() takes a start and a duration, not an end: the span {3, 5} becomes clip(3, 2).
Layer clipSpanning(const Span& s)
{
    return clip(s.first, s.second - s.first);
}

using TrackOperationsTest = TimelineDocumentTest;

// Without a position, video goes to the very top and audio directly above the topmost audio track.
// A generated name is the kind's letter and the number of tracks of that kind plus one: three
// video tracks give V4, one audio track gives A2. A given position wins over the kind, so video
// can end up below V1 and audio above V3.
TEST_F(TrackOperationsTest, AddTrackNamesAndPlacesByKind)
{
    struct Case {
        const char* name;
        ProjectDocument::TrackKind kind;
        // nullopt asks for a generated name. An empty string is a given name and is kept, so the
        // two must not be merged.
        std::optional<QString> trackName;
        const char* above; // a track name, or an identifier that names no track when empty
        std::vector<QString> expected;
    };
    using Kind = ProjectDocument::TrackKind;
    // The expected names run from the top track to the bottom one. A position that names no track
    // is treated as no position, which is why that case expects the same list as the first.
    const Case cases[] = {
        {"audio above the audio tracks",
         Kind::audio,
         std::nullopt,
         nullptr,
         {QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"), QStringLiteral("A2"),
          QStringLiteral("A1")}},
        {"video on top",
         Kind::video,
         std::nullopt,
         nullptr,
         {QStringLiteral("V4"), QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"),
          QStringLiteral("A1")}},
        {"video above an audio track",
         Kind::video,
         std::nullopt,
         "A1",
         {QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"), QStringLiteral("V4"),
          QStringLiteral("A1")}},
        {"audio above a video track",
         Kind::audio,
         std::nullopt,
         "V3",
         {QStringLiteral("A2"), QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"),
          QStringLiteral("A1")}},
        {"above a missing track",
         Kind::audio,
         std::nullopt,
         "",
         {QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"), QStringLiteral("A2"),
          QStringLiteral("A1")}},
        {"given name",
         Kind::audio,
         QStringLiteral("Music"),
         nullptr,
         {QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"), QStringLiteral("Music"),
          QStringLiteral("A1")}},
        {"empty name",
         Kind::video,
         QStringLiteral(""),
         nullptr,
         {QStringLiteral(""), QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"), QStringLiteral("A1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(sequence());
        // Stays empty for a null pointer. An empty string becomes a fresh identifier that matches
        // no track, and other text is looked up in the scene just opened.
        std::optional<QUuid> above;
        if (c.above)
            above = *c.above ? track(QString::fromLatin1(c.above)) : QUuid::createUuid();
        const std::optional<QUuid> added = document->addTrack(c.kind, c.trackName, above, undo);
        // Has to be an ASSERT, since the identifier is dereferenced below.
        ASSERT_TRUE(added.has_value());
        EXPECT_EQ(trackNames(composition()), c.expected);
        EXPECT_NE(composition().track(*added), nullptr);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Track"));
    }
}

TEST_F(TrackOperationsTest, AddTrackCountsTracksWithoutTestingForUniqueNames)
{
    using Kind = ProjectDocument::TrackKind;
    Composition c = sequence();
    // The hole in the numbering shows that tracks are counted and names are not compared: two
    // video tracks make the next one V3, although a V3 exists.
    c.tracks = {SequenceTrack(QStringLiteral("V3")), SequenceTrack(QStringLiteral("V1"))};
    open(std::move(c));
    document->addTrack(Kind::video, std::nullopt, std::nullopt, undo);
    // Without an audio track, audio goes to the bottom. An audio track
    // named "Music" counts as a video track from then on.
    document->addTrack(Kind::audio, QStringLiteral("Music"), std::nullopt, undo);
    // No track counts as audio yet, Music included, so this one is named A1 and goes to the bottom
    // as well.
    document->addTrack(Kind::audio, std::nullopt, std::nullopt, undo);
    EXPECT_EQ(trackNames(composition()),
              (std::vector<QString>{QStringLiteral("V3"), QStringLiteral("V3"), QStringLiteral("V1"),
                                    QStringLiteral("Music"), QStringLiteral("A1")}));
}

TEST_F(TrackOperationsTest, AddTrackOnlyInSequenceMode)
{
    // A default Composition is not in sequence mode, so addTrack() has to return no identifier.
    open(Composition());
    expectRefused([&] {
        EXPECT_EQ(document->addTrack(ProjectDocument::TrackKind::video, std::nullopt, std::nullopt, undo),
                  std::nullopt);
    });
}

TEST_F(TrackOperationsTest, RemovedTrackHandsItsClipsToTheTrackBelow)
{
    // V2's one clip goes to V1 (crossfades off) that holds `receiving`.
    struct Case {
        const char* name;
        std::vector<Span> receiving;
        Span moved;
        // A clip keeps its start if it fits there. With 0-4 taken, the clip 3-5 moves to 4.
        // Between 0-2 and 3-5 there is only one free second, too little for a clip of two, so it
        // goes to 5, behind the last clip. The start 1.01 becomes 1, while the duration stays as
        // it was.
        double expectedStart;
    };
    const Case cases[] = {
        {"room at its own start", {{5, 8}}, {1, 3}, 1},
        {"the nearest free start", {{0, 4}}, {3, 5}, 4},
        {"no fit: after the last clip", {{0, 2}, {3, 5}}, {1, 3}, 5},
        {"snapped down to a frame", {}, {1.01, 2.01}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composition scene = sequence(false);
        for (const Span& s : c.receiving)
            place(scene, clipSpanning(s), QStringLiteral("V1"));
        // The local copy keeps the state before the edit, and the duration is compared with it
        // afterwards.
        Layer moving = clipSpanning(c.moved);
        // Keyframe times count from the start of the composition, not of the clip, so a move has
        // to shift them too. For the clip 3-5 the keyframe lies at 3.5 and must be at 4.5 once the
        // clip starts at 4.
        moving.transform.opacity.addKeyframe(sec(c.moved.first + 0.5));
        const QUuid id = place(scene, moving, QStringLiteral("V2"));
        open(std::move(scene));

        document->removeTrack(track(QStringLiteral("V2")), undo);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Track"));
        EXPECT_EQ(trackNames(composition()),
                  (std::vector<QString>{QStringLiteral("V3"), QStringLiteral("V1"), QStringLiteral("A1")}));
        const Layer& moved = layer(id);
        EXPECT_EQ(moved.trackID, track(QStringLiteral("V1")));
        EXPECT_EQ(moved.timeRange.start, sec(c.expectedStart));
        EXPECT_EQ(moved.timeRange.duration, moving.timeRange.duration);
        // Keyframes move with the clip, off the frame grid if need be.
        EXPECT_EQ(moved.transform.opacity.keyframes.at(0).time - moved.timeRange.start, sec(0.5));
    }
}

TEST_F(TrackOperationsTest, RemovedTrackOfEitherKindAndPosition)
{
    // V1's clips go to A1 below it; the bottom track's clips go to the new bottom track.
    const std::pair<const char*, const char*> cases[] = {{"V1", "A1"}, {"A1", "V1"}};
    for (const auto& [removed, receiving] : cases) {
        SCOPED_TRACE(removed);
        Composition scene = sequence(false);
        const QUuid first = place(scene, clip(0, 2), QString::fromLatin1(removed));
        // Overlaps the first clip by a second, so both cannot keep their starts. Once this one has
        // taken 1-3, only 0-1 is free before it, too short for the other clip of two seconds,
        // which therefore lands at 3-5.
        const QUuid second = place(scene, clip(1, 2), QString::fromLatin1(removed));
        open(std::move(scene));
        const QUuid receivingID = track(QString::fromLatin1(receiving));

        document->removeTrack(track(QString::fromLatin1(removed)), undo);
        // Clips move in stack order, the later one first, so the earlier
        // one no longer fits at its start and goes after it.
        EXPECT_EQ(spansOnTrack(composition(), receivingID), (std::vector<Span>{{1, 3}, {3, 5}}));
        EXPECT_EQ(layer(first).trackID, receivingID);
        EXPECT_EQ(layer(second).trackID, receivingID);
    }
}

TEST_F(TrackOperationsTest, TheLastTrackAndUnknownTracksStay)
{
    Composition c = sequence();
    c.tracks = {SequenceTrack(QStringLiteral("A1"))};
    // The clip would have no track to go to if the last track were removed.
    place(c, clip(0, 2), QStringLiteral("A1"));
    open(std::move(c));
    const QUuid only = track(QStringLiteral("A1"));
    const QUuid unknown = QUuid::createUuid();

    // The lambdas refer to the locals above and run while these still exist. The cases share one
    // open document, which works because a refused edit leaves it as it was for the next case.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"remove the last track", [&] { document->removeTrack(only, undo); }},
        {"remove", [&] { document->removeTrack(unknown, undo); }},
        {"rename", [&] { document->renameTrack(unknown, QStringLiteral("X"), undo); }},
        {"mute", [&] { document->setTrackMuted(true, unknown, undo); }},
        {"lock", [&] { document->setTrackLocked(true, unknown, undo); }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        expectRefused(edit);
    }
}

TEST_F(TrackOperationsTest, RenameTrackTakesTheNameAsGiven)
{
    open(sequence());
    const QUuid a1 = track(QStringLiteral("A1"));
    document->renameTrack(a1, QStringLiteral("Music"), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Track"));
    // Whether a track is audio follows from its name, so renaming A1 to Music ends its being an
    // audio track.
    EXPECT_FALSE(composition().track(a1)->isAudio());
    document->renameTrack(a1, QString(), undo);
    EXPECT_EQ(composition().track(a1)->name, QString());
    // Two renames make two revisions: the one to an empty name is an edit like the other.
    EXPECT_EQ(document->revision(), 2);
}

// Muting and locking run through the same steps, with the differences held in the table. The
// clip's flag is inverted for muting, where a muted track means isEnabled is false, and equal for
// locking.
TEST_F(TrackOperationsTest, TrackSwitchesCarryOverToEveryClipOfTheTrack)
{
    struct Case {
        const char* onName;
        const char* offName;
        std::function<void(ProjectDocument&, bool, const QUuid&, UndoManager&)> set;
        std::function<bool(const SequenceTrack&)> trackSwitch;
        // Whether the clip carries the track's switch when it is `on`.
        std::function<bool(const Layer&, bool on)> clipFollows;
        // Puts a clip into the state that the track's switch would give it, before that switch is
        // used.
        std::function<void(Layer&)> switchOnItsOwn;
    };
    const Case cases[] = {
        {"Mute Track", "Unmute Track",
         [](ProjectDocument& d, bool on, const QUuid& id, UndoManager& u) { d.setTrackMuted(on, id, u); },
         [](const SequenceTrack& t) { return t.isMuted; }, [](const Layer& l, bool on) { return l.isEnabled == !on; },
         [](Layer& l) { l.isEnabled = false; }},
        {"Lock Track", "Unlock Track",
         [](ProjectDocument& d, bool on, const QUuid& id, UndoManager& u) { d.setTrackLocked(on, id, u); },
         [](const SequenceTrack& t) { return t.isLocked; }, [](const Layer& l, bool on) { return l.isLocked == on; },
         [](Layer& l) { l.isLocked = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onName);
        Composition scene = sequence();
        const QUuid plain = place(scene, clip(0, 2), QStringLiteral("V1"));
        Layer switched = clip(3, 2);
        c.switchOnItsOwn(switched);
        place(scene, switched, QStringLiteral("V1"));
        const QUuid elsewhere = place(scene, clip(0, 2), QStringLiteral("V2"));
        open(std::move(scene));
        const QUuid v1 = track(QStringLiteral("V1"));

        // The order matters: switching off starts from a track that is on. It also resets the clip
        // that was switched on its own, so a clip disabled by hand is enabled after the track is
        // unmuted.
        for (bool on : {true, false}) {
            c.set(*document, on, v1, undo);
            EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(on ? c.onName : c.offName));
            EXPECT_EQ(c.trackSwitch(*composition().track(v1)), on);
            EXPECT_TRUE(c.clipFollows(layer(plain), on));
            EXPECT_TRUE(c.clipFollows(layer(switched.id), on)) << "also the clip switched on its own";
            // Passing false whatever the value of `on` checks that a clip on V2 keeps its initial
            // state throughout.
            EXPECT_TRUE(c.clipFollows(layer(elsewhere), false)) << "a clip of another track";
        }
    }
}

TEST_F(TrackOperationsTest, RippleDeleteClosesTheGapOnTheClipsTrack)
{
    struct Case {
        const char* name;
        std::vector<Span> deleted;
        std::vector<Span> remaining;
        std::vector<Span> expected;
    };
    // Later clips move forward by the length of what was deleted before them, and other gaps stay.
    // Deleting 2-5 moves 5-8 to 2-5 and 9-10 to 6-7. Deleting 2-5 and 5-7 removes five seconds, so
    // 7-9 becomes 2-4. Deleting 4-8 takes four seconds although one of them overlapped 0-5, so
    // 8-10 becomes 4-6 and now overlaps 0-5 itself.
    const Case cases[] = {
        {"one clip", {{2, 5}}, {{0, 2}, {5, 8}, {9, 10}}, {{0, 2}, {2, 5}, {6, 7}}},
        {"two adjacent clips", {{2, 5}, {5, 7}}, {{7, 9}}, {{2, 4}}},
        {"a crossfading clip pulls in by its whole length", {{4, 8}}, {{0, 5}, {8, 10}}, {{0, 5}, {4, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Crossfades are on because the last case needs clips that overlap on one track.
        Composition scene = sequence(true);
        std::vector<QUuid> ids;
        for (const Span& s : c.deleted)
            ids.push_back(place(scene, clipSpanning(s), QStringLiteral("V1")));
        for (const Span& s : c.remaining)
            place(scene, clipSpanning(s), QStringLiteral("V1"));
        // Starts later than the deleted clips do, so it would shift if the ripple reached beyond
        // their own track.
        const QUuid otherTrack = place(scene, clip(7, 2), QStringLiteral("V2"));
        Layer child = clip(0, 1);
        // Makes the first deleted clip the parent, to see what becomes of the link.
        child.parentLayerID = ids.front();
        place(scene, child, QStringLiteral("V3"));
        open(std::move(scene));

        document->rippleDeleteLayers(ids, undo);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Ripple Delete"));
        EXPECT_EQ(spansOnTrack(composition(), track(QStringLiteral("V1"))), c.expected);
        EXPECT_EQ(span(layer(otherTrack)), Span(7, 9));
        // Links to the deleted clip are kept; a missing parent counts as none.
        EXPECT_EQ(layer(child.id).parentLayerID, ids.front());
    }
}

TEST_F(TrackOperationsTest, RippleDeleteInLayersModeIsAPlainDelete)
{
    const std::pair<size_t, const char*> cases[] = {{1, "Delete Layer"}, {2, "Delete Layers"}};
    for (const auto& [count, actionName] : cases) {
        SCOPED_TRACE(actionName);
        // Without tracks there is no gap to close: the later layer stays at 4-6 even when all
        // before it is deleted.
        Composition c;
        const Layer first = clip(0, 2);
        const Layer second = clip(2, 2);
        const Layer later = clip(4, 2);
        c.layers = {first, second, later};
        open(std::move(c));
        std::vector<QUuid> ids{first.id, second.id};
        // The first case keeps only the first identifier. The number deleted also decides between
        // the singular and the plural undo name.
        ids.resize(count);

        document->rippleDeleteLayers(ids, undo);
        EXPECT_EQ(undo.undoActionName(), QString::fromLatin1(actionName));
        EXPECT_EQ(composition().layers.size(), 3 - count);
        EXPECT_EQ(span(layer(later.id)), Span(4, 6));
    }
}

// An identifier that belongs to no layer counts as nothing to delete, even though the track holds
// a clip.
TEST_F(TrackOperationsTest, RippleDeleteOfNothingChangesNothing)
{
    Composition c = sequence();
    place(c, clip(0, 2), QStringLiteral("V1"));
    open(std::move(c));
    expectRefused([&] { document->rippleDeleteLayers({QUuid::createUuid()}, undo); });
}

TEST_F(TrackOperationsTest, DisablingCrossfadesPushesOverlappingClipsApart)
{
    Composition c = sequence(true);
    Layer first = clip(0, 10);
    // Lies at the start of the first clip, where nothing overlaps, so it has to survive while the
    // fades made by crossfades are cleared.
    first.fadeIn = sec(1); // the user's own fade
    place(c, first, QStringLiteral("V1"));
    place(c, clip(8, 10), QStringLiteral("V1"));
    place(c, clip(16, 10), QStringLiteral("V1"));
    place(c, clip(27, 2), QStringLiteral("V1")); // 1 s after the clip before it
    // Overlaps the clips of V1 in time but none on its own track, so it must not move.
    const QUuid elsewhere = place(c, clip(1, 3), QStringLiteral("V2"));
    open(std::move(c));
    const QUuid v1 = track(QStringLiteral("V1"));

    document->setOverlapsCrossfade(false, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Disable Crossfades"));
    EXPECT_FALSE(composition().overlapsCrossfade);
    // The shifts add up along the track: 8-18 moves by two seconds to 10-20, and 16-26 by four to
    // 20-30. The last clip overlapped nothing, yet it also moves by four, from 27 to 31, which
    // keeps its gap of one second.
    EXPECT_EQ(spansOnTrack(composition(), v1), (std::vector<Span>{{0, 10}, {10, 20}, {20, 30}, {31, 33}}));
    EXPECT_EQ(span(layer(elsewhere)), Span(1, 4));
    for (const Layer& l : composition().layersOnTrack(v1)) {
        EXPECT_FALSE(l.crossfadeIn || l.crossfadeOut);
        EXPECT_EQ(l.fadeOut, QMTime::zero);
        // Only the first clip had a fade of its own; on the others a fade-in left over from a
        // crossfade would show here.
        EXPECT_EQ(l.fadeIn, l.id == first.id ? sec(1) : QMTime::zero);
    }
}

TEST_F(TrackOperationsTest, EnablingCrossfadesMovesNoClip)
{
    Composition c = sequence(false);
    const QUuid a = place(c, clip(0, 4), QStringLiteral("V1"));
    // Overlaps the clip before it from 3 to 4 while crossfades are still off.
    const QUuid b = place(c, clip(3, 4), QStringLiteral("V1"));
    open(std::move(c));

    document->setOverlapsCrossfade(true, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Enable Crossfades"));
    EXPECT_EQ(span(layer(a)), Span(0, 4));
    EXPECT_EQ(span(layer(b)), Span(3, 7));
    // The overlap that was there becomes a crossfade.
    EXPECT_TRUE(layer(a).crossfadeOut);
    // The fade lasts as long as the overlap: 4 - 3 = 1 second.
    EXPECT_EQ(layer(b).fadeIn, sec(1));
}

} // namespace
