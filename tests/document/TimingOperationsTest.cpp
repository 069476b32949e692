/*
 * Checks the edits that change when and where layers play: trims, fades, splits, audio unlinking,
 * parents, markers and moves between tracks. A test builds a composition, hands it to open(),
 * which puts it in normal form and makes a new document around it, then calls one or more
 * operations and reads the layers back. Layers are looked up by identifier, because edits and
 * normalising can change their order. Most operations take the undo history as an argument, while
 * the interactive ones record their step when the interaction ends. Refused edits are run through
 * expectRefused, which compares the project, revision and undo name before and after.
 */
#include "InvariantWatch.h"
#include "TimelineDocumentFixture.h"

#include <functional>

namespace {

// 1/30 s, the shortest length a trim leaves in these tests.
const QMTime oneFrame = FrameRate::fps30.frameDuration();

// Times come in the stored order of the keyframes, so comparing the result with a list also checks
// that order.
std::vector<QMTime> keyframeTimes(const AnimatedProperty& property)
{
    std::vector<QMTime> times;
    for (const Keyframe& k : property.keyframes)
        times.push_back(k.time);
    return times;
}

// No identifier is given here, so two calls with equal arguments still stand for two different
// assets; the tests for absent media depend on that.
MediaAsset asset(MediaKind kind, double seconds, bool hasAudioTrack = false)
{
    return MediaAsset{
        .name = QStringLiteral("Asset"), .kind = kind, .duration = sec(seconds), .hasAudioTrack = hasAudioTrack};
}

// The layer refers to the asset by identifier alone. It can therefore be built from an asset that
// the project is not given, which is how the tests get layers with missing media.
Layer footage(const MediaAsset& source, double start, double duration, QString name = QStringLiteral("Clip"))
{
    Layer l = clip(start, duration, LayerKind::text, std::move(name));
    switch (source.kind) {
    case MediaKind::video:
        l.content = LayerContent::video(source.id);
        break;
    case MediaKind::audio:
        l.content = LayerContent::audio(source.id);
        break;
    case MediaKind::image:
        l.content = LayerContent::image(source.id);
        break;
    }
    return l;
}

class TimingOperationsTest : public TimelineDocumentTest {
protected:
    // V1: a previous clip [0, 4), the trimmed text clip [5, 9) and a next
    // clip [11, 15); V2: a long clip over all of them, which never bounds.
    // In layers mode the same clips keep their tracks, unused.
    void openTrimScene(bool sequenceMode, bool crossfades)
    {
        Composition c = sequence(crossfades);
        place(c, clip(0, 4), QStringLiteral("V1"));
        Layer trimmed = clip(5, 4, LayerKind::text);
        // The source offset equals the start, so source time and composition time agree: a start
        // trimmed from 5 s to 2 s must give a source start of 2 s. It also leaves room to pull the
        // start back as far as zero.
        trimmed.sourceStart = sec(5);
        trimmedID = place(c, trimmed, QStringLiteral("V1"));
        place(c, clip(11, 4), QStringLiteral("V1"));
        place(c, clip(0, 20), QStringLiteral("V2"));
        // The mode changes after the clips are placed, so both modes are tested with the same
        // tracks and times.
        if (!sequenceMode)
            c.editingMode = EditingMode::layers;
        open(std::move(c));
    }

    QUuid trimmedID;
};

// All times are in seconds. `wanted` is the edge the caller asks for, and `expected` is where it
// ends up after the bounds are applied.
struct TrimCase {
    const char* name;
    bool sequenceMode;
    bool crossfades;
    double wanted;
    double expected; // the moved edge
    double fade;     // the crossfade on the moved edge
};

// With crossfades on, the clip may overlap the previous one by half the shorter of the two. The
// previous clip [0, 4) is the shorter, so the overlap is at most 2 s: asking for 1 s gives 2 s and
// a fade of 2 s, while asking for 3 s is granted with a fade of 1 s. With crossfades off the start
// stops at 4 s.
TEST_F(TimingOperationsTest, TrimStartIsBoundedByTheStartAndThePreviousClipOfTheTrack)
{
    const TrimCase cases[] = {
        {"layers mode, free", false, true, 1, 1, 0},
        {"layers mode, negative", false, true, -3, 0, 0},
        {"layers mode, past the end", false, true, 20, 9 - oneFrame.seconds(), 0},
        {"no crossfades: previous end", true, false, 1, 4, 0},
        {"no crossfades: after the previous end", true, false, 4.5, 4.5, 0},
        {"crossfades: half the shorter clip", true, true, 1, 2, 2},
        {"crossfades: within the allowance", true, true, 3, 3, 1},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new document, so no trim builds on the one before.
        openTrimScene(c.sequenceMode, c.crossfades);
        document->trimLayerStart(trimmedID, sec(c.wanted), undo);
        const Layer& trimmed = layer(trimmedID);
        EXPECT_NEAR(trimmed.timeRange.start.seconds(), c.expected, 1e-9);
        // A start trim leaves the end where it was.
        EXPECT_EQ(trimmed.timeRange.end(), sec(9));
        // The source start moves by the same amount as the edge, so the frames that remain visible
        // keep their place in time.
        EXPECT_EQ(trimmed.sourceStart, sec(5) + (trimmed.timeRange.start - sec(5)));
        EXPECT_NEAR(trimmed.fadeIn.seconds(), c.fade, 1e-9);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Trim Layer"));
    }
}

// The next clip [11, 15) is 4 s long, so a crossfade may reach 2 s into it: asking for 20 s ends
// at 13 s. Without crossfades the end stops at 11 s. An end asked for before the start leaves one
// frame, 5 s + 1/30 s.
TEST_F(TimingOperationsTest, TrimEndIsBoundedByOneFrameAndTheNextClipOfTheTrack)
{
    const TrimCase cases[] = {
        {"layers mode, free", false, true, 20, 20, 0},
        {"layers mode, before the start", false, true, 2, 5 + oneFrame.seconds(), 0},
        {"no crossfades: next start", true, false, 20, 11, 0},
        {"no crossfades: before the next start", true, false, 10, 10, 0},
        {"crossfades: half the shorter clip", true, true, 20, 13, 2},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        openTrimScene(c.sequenceMode, c.crossfades);
        document->trimLayerEnd(trimmedID, sec(c.wanted), undo);
        const Layer& trimmed = layer(trimmedID);
        EXPECT_EQ(trimmed.timeRange.start, sec(5));
        EXPECT_NEAR(trimmed.timeRange.end().seconds(), c.expected, 1e-9);
        EXPECT_NEAR(trimmed.fadeOut.seconds(), c.fade, 1e-9);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Trim Layer"));
    }
}

// Playing from 2 s into 10 s of media leaves 8 s, so video and audio stop at 8 s. A still image
// has no such end, and an absent asset sets no bound; both reach the 20 s asked for.
TEST_F(TimingOperationsTest, TrimEndStaysWithinTheSourceMedia)
{
    // A layer at [0, 4) playing its source from 2 s, trimmed out to 20 s.
    const MediaAsset video = asset(MediaKind::video, 10);
    const MediaAsset sound = asset(MediaKind::audio, 10);
    const MediaAsset still = asset(MediaKind::image, 5);
    const MediaAsset absent = asset(MediaKind::video, 10);
    // Pointers keep the identity of each asset, so that the trace can tell the absent video from
    // the present one of the same kind and length.
    const std::pair<const MediaAsset*, double> cases[] = {{&video, 8}, {&sound, 8}, {&still, 20}, {&absent, 20}};
    for (const auto& [source, expectedEnd] : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(source->kind) << (source == &absent ? " absent" : ""));
        Composition c;
        Layer l = footage(*source, 0, 4);
        l.sourceStart = sec(2);
        c.layers.push_back(l);
        // `absent` is left out of the project's assets on purpose.
        open(std::move(c), {video, sound, still});
        document->trimLayerEnd(l.id, sec(20), undo);
        EXPECT_EQ(layer(l.id).timeRange.end(), sec(expectedEnd));
    }
}

// Runs each operation twice from the same state, first as a single call and then inside an
// interaction, and expects the same layer from both. The single call names its own undo step; the
// interaction takes its name from the caller.
TEST_F(TimingOperationsTest, GestureVariantsMakeOneStepNamedByTheCaller)
{
    struct Case {
        const char* actionName;
        std::function<void(ProjectDocument&, const QUuid& id, const QUuid& v2, UndoManager&)> oneShot;
        std::function<void(ProjectDocument&, const QUuid& id, const QUuid& v2)> live;
    };
    const Case cases[] = {
        {"Trim Layer", [](auto& d, auto& id, auto&, auto& u) { d.trimLayerStart(id, sec(1), u); },
         [](auto& d, auto& id, auto&) { d.trimLayerStartInteractively(id, sec(1)); }},
        {"Trim Layer", [](auto& d, auto& id, auto&, auto& u) { d.trimLayerEnd(id, sec(7), u); },
         [](auto& d, auto& id, auto&) { d.trimLayerEndInteractively(id, sec(7)); }},
        {"Set Fade In", [](auto& d, auto& id, auto&, auto& u) { d.setLayerFadeIn(id, sec(1), u); },
         [](auto& d, auto& id, auto&) { d.setLayerFadeInInteractively(id, sec(1)); }},
        {"Set Fade Out", [](auto& d, auto& id, auto&, auto& u) { d.setLayerFadeOut(id, sec(1), u); },
         [](auto& d, auto& id, auto&) { d.setLayerFadeOutInteractively(id, sec(1)); }},
        {"Move to Track", [](auto& d, auto& id, auto& v2, auto& u) { d.moveLayerToTrack(id, v2, u); },
         [](auto& d, auto& id, auto& v2) { d.moveLayerToTrackInteractively(id, v2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionName);
        // A new history for each case, so that canUndo() below speaks for this case alone.
        UndoManager history;
        Composition scene = sequence(false);
        Layer moving = clip(2, 4, LayerKind::text);
        // Starting 2 s into the source leaves room for the case that pulls the start back from 2 s
        // to 1 s.
        moving.sourceStart = sec(2);
        const QUuid id = place(scene, moving, QStringLiteral("V1"));
        open(std::move(scene));
        const QMProject original = document->project();
        const QUuid v2 = track(QStringLiteral("V2"));

        c.oneShot(*document, id, v2, history);
        EXPECT_EQ(document->revision(), 1);
        EXPECT_EQ(history.undoActionName(), QString::fromLatin1(c.actionName));
        // A copy, since the undo that follows changes the document back.
        const QMProject edited = document->project();
        history.undo();
        EXPECT_EQ(document->project(), original);

        document->beginInteraction();
        c.live(*document, id, v2);
        // The revision counts the edit, its undo and the live change; undoing does not take it
        // back to 0.
        EXPECT_EQ(document->revision(), 3);
        // A live change shows in the document at once but records no step until the interaction
        // ends.
        EXPECT_FALSE(history.canUndo());
        document->endInteraction(QStringLiteral("Drag"), history);
        EXPECT_EQ(history.undoActionName(), QStringLiteral("Drag"));
        // The live step changed the clip exactly as the one-shot call did.
        ASSERT_NE(edited.activeComposition()->layer(id), nullptr);
        EXPECT_EQ(layer(id), *edited.activeComposition()->layer(id));
    }
}

// The two fades share the length of the clip. In a 4 s clip with a fade-out of 1 s, a fade-in of 5
// s is cut to 3 s. A negative fade becomes zero, and the other fade is left alone.
TEST_F(TimingOperationsTest, FadesAreClampedToWhatTheOtherFadeLeaves)
{
    Composition c;
    Layer l = clip(0, 4);
    l.fadeOut = sec(1);
    c.layers.push_back(l);
    open(std::move(c));

    document->setLayerFadeIn(l.id, sec(5), undo);
    EXPECT_EQ(layer(l.id).fadeIn, sec(3));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Fade In"));
    document->setLayerFadeOut(l.id, sec(-1), undo);
    EXPECT_EQ(layer(l.id).fadeOut, QMTime::zero);
    EXPECT_EQ(layer(l.id).fadeIn, sec(3));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Fade Out"));
}

TEST_F(TimingOperationsTest, FadesLeaveCrossfadesAsTheyAre)
{
    Composition c = sequence(true);
    const QUuid first = place(c, clip(0, 4), QStringLiteral("V1"));
    // Overlaps the first clip from 3 s to 4 s, which makes a crossfade of 1 s.
    const QUuid second = place(c, clip(3, 4), QStringLiteral("V1"));
    open(std::move(c));
    ASSERT_TRUE(layer(first).crossfadeOut);

    document->setLayerFadeOut(first, sec(0.5), undo);
    // The fade-out of one side takes the new length, while the crossfade mark and the other clip's
    // fade-in of 1 s stay.
    EXPECT_EQ(layer(first).fadeOut, sec(0.5));
    EXPECT_TRUE(layer(first).crossfadeOut);
    EXPECT_EQ(layer(second).fadeIn, sec(1));
}

TEST_F(TimingOperationsTest, SplitCutsEveryLayerThatSpansTheTimeInOneStep)
{
    Composition c;
    Layer title = clip(0, 6, LayerKind::text, QStringLiteral("Title"));
    title.fadeIn = sec(1);
    title.fadeOut = sec(1);
    title.transform.opacity.addKeyframe(sec(1));
    title.transform.opacity.addKeyframe(sec(5));
    Layer back = clip(1, 8, LayerKind::video, QStringLiteral("Back"));
    back.sourceStart = sec(10);
    c.layers.push_back(title);
    c.layers.push_back(back);
    open(std::move(c));
    const QMProject original = document->project();

    // The unknown identifier is skipped without spoiling the rest, and the result counts the
    // layers that were cut.
    EXPECT_EQ(document->splitLayers({title.id, QUuid::createUuid(), back.id}, sec(3), undo), 2);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Split Layer"));
    EXPECT_EQ(document->revision(), 1);

    // In layers mode each tail lies directly below its head.
    const Composition& after = composition();
    ASSERT_EQ(after.layers.size(), 4u);
    EXPECT_EQ(layerNames(after), (std::vector<QString>{QStringLiteral("Title"), QStringLiteral("Title"),
                                                       QStringLiteral("Back"), QStringLiteral("Back")}));
    const Layer& titleHead = after.layers[0];
    const Layer& titleTail = after.layers[1];
    const Layer& backTail = after.layers[3];
    // The head keeps the identifier and the tail gets a new one, so whatever refers to the layer
    // goes on meaning its first part.
    EXPECT_EQ(titleHead.id, title.id);
    EXPECT_NE(titleTail.id, title.id);
    EXPECT_NE(backTail.id, back.id);
    EXPECT_EQ(titleHead.timeRange, QMTimeRange(sec(0), sec(3)));
    EXPECT_EQ(titleTail.timeRange, QMTimeRange(sec(3), sec(3)));
    EXPECT_EQ(backTail.timeRange, QMTimeRange(sec(3), sec(6)));
    // The tail plays on where the head stops: source start 10 s plus the 2 s from the layer's
    // start at 1 s to the cut at 3 s.
    EXPECT_EQ(backTail.sourceStart, sec(12));
    // The fades belong to the outer ends, so the head keeps the fade-in, the tail keeps the
    // fade-out, and both are zero at the cut.
    EXPECT_EQ(std::pair(titleHead.fadeIn, titleHead.fadeOut), std::pair(sec(1), QMTime::zero));
    EXPECT_EQ(std::pair(titleTail.fadeIn, titleTail.fadeOut), std::pair(QMTime::zero, sec(1)));
    // Keyframes stay at their absolute times on both parts.
    const std::vector<QMTime> both{sec(1), sec(5)};
    EXPECT_EQ(keyframeTimes(titleHead.transform.opacity), both);
    EXPECT_EQ(keyframeTimes(titleTail.transform.opacity), both);

    // One undo brings back both layers, since the split was a single step.
    undo.undo();
    EXPECT_EQ(document->project(), original);
}

TEST_F(TimingOperationsTest, SplitTailKeepsItsSpanWhenTheClipCrossfadesIntoTheNext)
{
    // Fitting the tail anew without crossfade allowance would push it
    // behind the next clip; it keeps its place. A cut between frames falls
    // on the frame before it for both parts: they still meet, with no
    // overlap between them, and the tail still ends where the clip did.
    const std::pair<double, double> cases[] = {{5, 5}, {5.01, 5}};
    // 5.01 s is frame 150.3 at 30 frames a second, so the cut falls on frame 150, at 5 s.
    for (const auto& [at, cutAt] : cases) {
        SCOPED_TRACE(at);
        Composition c = sequence(true);
        const QUuid cut = place(c, clip(0, 10, LayerKind::video, QStringLiteral("A")), QStringLiteral("V1"));
        // Overlaps the first clip from 8 s to 10 s, a crossfade of 2 s that the tail has to take
        // over.
        const QUuid next = place(c, clip(8, 10, LayerKind::video, QStringLiteral("B")), QStringLiteral("V1"));
        open(std::move(c));

        EXPECT_EQ(document->splitLayers({cut}, sec(at), undo), 1);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Split Layer"));
        const Composition& after = composition();
        ASSERT_EQ(after.layers.size(), 3u);
        // Later clips first: the next clip, the tail, the head.
        EXPECT_EQ(after.layers[0].id, next);
        EXPECT_EQ(after.layers[2].id, cut);
        const Layer& tail = after.layers[1];
        const Layer& head = layer(cut);
        EXPECT_EQ(tail.name, QStringLiteral("A"));
        EXPECT_EQ(tail.trackID, track(QStringLiteral("V1")));
        EXPECT_EQ(tail.timeRange, QMTimeRange::fromStartEnd(sec(cutAt), sec(10)));
        EXPECT_EQ(tail.sourceStart, sec(cutAt));
        EXPECT_EQ(head.timeRange, QMTimeRange::fromStartEnd(sec(0), sec(cutAt)));
        EXPECT_FALSE(head.crossfadeOut);
        EXPECT_EQ(head.fadeOut, QMTime::zero);
        EXPECT_FALSE(tail.crossfadeIn);
        EXPECT_EQ(tail.fadeIn, QMTime::zero);
        EXPECT_EQ(layer(next).timeRange, QMTimeRange(sec(8), sec(10)));
        // The crossfade now runs between the tail and the next clip, as
        // long as it ran before the split.
        EXPECT_TRUE(tail.crossfadeOut);
        EXPECT_EQ(tail.fadeOut, sec(2));
        EXPECT_EQ(layer(next).fadeIn, sec(2));
    }
}

// Unlinking copies the timing, source start and audio settings into a new audio layer and switches
// off the video's own sound. Relinking switches that sound on again and leaves the detached layer
// as it is.
TEST_F(TimingOperationsTest, UnlinkedAudioBecomesAnIndependentLayer)
{
    const MediaAsset source = asset(MediaKind::video, 30, true);
    Composition c;
    Layer intro = footage(source, 1, 4, QStringLiteral("Intro"));
    intro.sourceStart = sec(2);
    // A volume set to something particular shows that the audio settings are really carried over.
    intro.audio.volume = AnimatedProperty::fromDouble(0.5);
    c.layers.push_back(intro);
    c.layers.push_back(clip(0, 10, LayerKind::text, QStringLiteral("Below")));
    open(std::move(c), {source});

    document->unlinkAudio(intro.id, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Unlink Audio"));
    EXPECT_EQ(document->revision(), 1);
    EXPECT_FALSE(layer(intro.id).usesSourceAudio);
    ASSERT_EQ(composition().layers.size(), 3u);
    // A copy and not a reference, because relinking edits the document and the layer is compared
    // with this state afterwards.
    const Layer detached = composition().layers[1]; // directly below the video
    EXPECT_EQ(detached.name, QStringLiteral("Intro Audio"));
    EXPECT_EQ(detached.content, LayerContent::audio(source.id));
    EXPECT_EQ(detached.timeRange, intro.timeRange);
    EXPECT_EQ(detached.sourceStart, sec(2));
    EXPECT_EQ(detached.audio, intro.audio);

    document->relinkAudio(intro.id, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Link Audio"));
    EXPECT_TRUE(layer(intro.id).usesSourceAudio);
    EXPECT_EQ(layer(detached.id), detached);
}

TEST_F(TimingOperationsTest, UnlinkedAudioGoesToTheAudioTrackWhereItFits)
{
    const MediaAsset source = asset(MediaKind::video, 30, true);
    Composition c = sequence(true);
    const QUuid video = place(c, footage(source, 2, 4), QStringLiteral("V1"));
    place(c, clip(0, 3, LayerKind::audio), QStringLiteral("A1"));
    open(std::move(c), {source});

    document->unlinkAudio(video, undo);
    const std::vector<Layer> onA1 = composition().layersOnTrack(track(QStringLiteral("A1")));
    ASSERT_EQ(onA1.size(), 2u);
    // No crossfade allowance: placed after the clip it would overlap.
    EXPECT_EQ(onA1[1].name, QStringLiteral("Clip Audio"));
    // The video plays over [2, 6) and A1 is taken until 3 s, so the audio moves 1 s later and
    // keeps its length of 4 s. It then no longer lines up with its picture.
    EXPECT_EQ(onA1[1].timeRange, QMTimeRange(sec(3), sec(4)));
}

TEST_F(TimingOperationsTest, SetParentSetsAndClears)
{
    Composition c;
    const Layer child = clip(0, 5);
    const Layer parent = clip(0, 5);
    c.layers.push_back(child);
    c.layers.push_back(parent);
    open(std::move(c));

    document->setParent(child.id, parent.id, undo);
    EXPECT_EQ(layer(child.id).parentLayerID, parent.id);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Parent"));
    // An empty optional removes the parent, and that counts as a step of its own.
    document->setParent(child.id, std::nullopt, undo);
    EXPECT_FALSE(layer(child.id).parentLayerID.has_value());
    EXPECT_EQ(document->revision(), 2);
}

TEST_F(TimingOperationsTest, CompositionMarkersStayInTimeOrder)
{
    open(Composition());
    document->addCompositionMarker(sec(5), QStringLiteral("B"), undo);
    document->addCompositionMarker(sec(2), QStringLiteral("A"), undo);
    // Has the same time as "B" and must come after it: markers with equal times keep the order in
    // which they were added.
    document->addCompositionMarker(sec(5), QStringLiteral("C"), undo);
    document->addCompositionMarker(sec(12.001), QString(), undo); // neither snapped nor clamped
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Marker"));

    const std::vector<Marker>& markers = composition().markers;
    ASSERT_EQ(markers.size(), 4u);
    std::vector<QString> names;
    for (const Marker& m : markers)
        names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                           QStringLiteral("")}));
    EXPECT_EQ(markers[3].time, sec(12.001));
    EXPECT_EQ(markers[0].color, QMColor::redColor);

    // The identifier is copied out first, because `markers` refers into a composition that the
    // removal changes.
    const QUuid removed = markers[1].id;
    document->removeCompositionMarker(removed, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Marker"));
    ASSERT_EQ(composition().markers.size(), 3u);
    EXPECT_EQ(composition().markers[1].name, QStringLiteral("C"));
}

// A move snaps the start to a frame and shifts it only if the target track is taken there. A clip
// at 1.01 s lands on frame 30, at 1 s. A clip [1, 3) meeting one that ends at 2.5 s goes to 2.5 s.
TEST_F(TimingOperationsTest, MoveToTrackTakesTheNearestFittingFrameAlignedStart)
{
    struct Case {
        const char* name;
        std::optional<std::pair<double, double>> occupied; // a clip already on V2
        double start;
        double expectedStart;
    };
    const Case cases[] = {
        {"free at its own start, snapped down", std::nullopt, 1.01, 1},
        {"after the clip it would overlap", std::pair(0.0, 2.5), 1, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composition scene = sequence(false);
        Layer moving = clip(c.start, 2);
        // Off the frame grid, and still off it once shifted with the clip: 1.52 s moved by -0.01 s
        // gives 1.51 s. The keyframes must therefore be snapped themselves.
        moving.transform.opacity.addKeyframe(sec(c.start + 0.51));
        moving.transform.opacity.addKeyframe(sec(c.start + 1.234));
        place(scene, moving, QStringLiteral("V1"));
        // Stays behind on V1, to give the moved clip something to be ordered against.
        const QUuid stays = place(scene, clip(5, 2), QStringLiteral("V1"));
        if (c.occupied)
            place(scene, clip(c.occupied->first, c.occupied->second), QStringLiteral("V2"));
        open(std::move(scene));

        document->moveLayerToTrack(moving.id, track(QStringLiteral("V2")), undo);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move to Track"));
        const Layer& moved = layer(moving.id);
        EXPECT_EQ(moved.trackID, track(QStringLiteral("V2")));
        EXPECT_EQ(moved.timeRange, QMTimeRange(sec(c.expectedStart), sec(2)));
        for (const QMTime& t : keyframeTimes(moved.transform.opacity))
            EXPECT_EQ(FrameRate::fps30.snapped(t), t) << t.description().toStdString();
        // The stack is in track order again: V2 above V1.
        EXPECT_LT(*composition().indexOf(moving.id), *composition().indexOf(stays));
    }
}

TEST_F(TimingOperationsTest, RefusalsLeaveNoTrace)
{
    // Sequence mode, crossfades off. V1: a 2 s clip at 1 s of a silent
    // video, an unlinked video, a video of an asset the project lacks;
    // V2: clips that leave the first clip no room; V3: a parent and its
    // child; A1: an audio clip; one locked clip on V3.
    const MediaAsset silent = asset(MediaKind::video, 20, false);
    const MediaAsset loud = asset(MediaKind::video, 20, true);
    Composition c = sequence(false);
    const QUuid noRoom = place(c, footage(silent, 1, 2), QStringLiteral("V1"));
    Layer unlinked = footage(loud, 5, 2);
    unlinked.usesSourceAudio = false;
    place(c, unlinked, QStringLiteral("V1"));
    // This asset is made on the spot and is not passed to open() below, so the layer points to
    // media the project does not have.
    const QUuid orphan = place(c, footage(asset(MediaKind::video, 20, true), 8, 2), QStringLiteral("V1"));
    place(c, clip(0, 2), QStringLiteral("V2"));
    // Between the clips on V2 there is 1 s free, from 2 s to 3 s, too little for the 2 s clip. The
    // move is refused even though the track is free again from 5 s.
    place(c, clip(3, 2), QStringLiteral("V2"));
    const QUuid parent = place(c, clip(0, 3, LayerKind::text), QStringLiteral("V3"));
    Layer child = clip(3, 3, LayerKind::text);
    child.parentLayerID = parent;
    place(c, child, QStringLiteral("V3"));
    const QUuid sound = place(c, clip(0, 3, LayerKind::audio), QStringLiteral("A1"));
    Layer locked = clip(7, 4, LayerKind::text);
    locked.isLocked = true;
    place(c, locked, QStringLiteral("V3"));
    open(std::move(c), {silent, loud});
    const QUuid unknown = QUuid::createUuid();
    const QUuid v1 = track(QStringLiteral("V1"));
    const QUuid v2 = track(QStringLiteral("V2"));

    // All cases run on one document. That works because each must leave it unchanged; an edit that
    // slipped through would also alter the scene for the cases after it.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"trim start, locked", [&] { document->trimLayerStart(locked.id, sec(8), undo); }},
        {"trim end, locked", [&] { document->trimLayerEnd(locked.id, sec(9), undo); }},
        {"fade in, locked", [&] { document->setLayerFadeIn(locked.id, sec(1), undo); }},
        {"fade out, locked", [&] { document->setLayerFadeOut(locked.id, sec(1), undo); }},
        {"split, locked", [&] { EXPECT_EQ(document->splitLayers({locked.id}, sec(9), undo), 0); }},
        {"move, locked", [&] { document->moveLayerToTrack(locked.id, v1, undo); }},
        {"trim start, unknown", [&] { document->trimLayerStart(unknown, sec(1), undo); }},
        {"trim end, unknown", [&] { document->trimLayerEnd(unknown, sec(1), undo); }},
        {"fade, unknown", [&] { document->setLayerFadeIn(unknown, sec(1), undo); }},
        {"relink, unknown", [&] { document->relinkAudio(unknown, undo); }},
        {"parent, unknown", [&] { document->setParent(unknown, parent, undo); }},
        {"split one frame after the start",
         [&] {
             // The clip starts at 1 s, so this cut would leave a head of a single frame. The
             // unknown identifier beside it adds nothing to the count.
             EXPECT_EQ(document->splitLayers({unknown, noRoom}, sec(1) + oneFrame, undo), 0);
         }},
        {"split at the end", [&] { EXPECT_EQ(document->splitLayers({noRoom}, sec(3), undo), 0); }},
        {"move to its own track", [&] { document->moveLayerToTrack(noRoom, v1, undo); }},
        {"move to no track", [&] { document->moveLayerToTrack(noRoom, unknown, undo); }},
        {"move without room", [&] { document->moveLayerToTrack(noRoom, v2, undo); }},
        {"parent to itself", [&] { document->setParent(parent, parent, undo); }},
        {"parent to its own child", [&] { document->setParent(parent, child.id, undo); }},
        {"unlink an audio layer", [&] { document->unlinkAudio(sound, undo); }},
        {"unlink a silent video", [&] { document->unlinkAudio(noRoom, undo); }},
        {"unlink twice", [&] { document->unlinkAudio(unlinked.id, undo); }},
        {"unlink without the asset", [&] { document->unlinkAudio(orphan, undo); }},
        {"relink a linked layer", [&] { document->relinkAudio(noRoom, undo); }},
        {"remove an unknown marker", [&] { document->removeCompositionMarker(unknown, undo); }},
    };
    // The edits that return a count check it themselves; for the others, the comparison in
    // expectRefused is the whole check.
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        expectRefused(edit);
    }
}

TEST_F(TimingOperationsTest, MoveToTrackOnlyInSequenceMode)
{
    Composition c = sequence(true);
    const QUuid id = place(c, clip(0, 2), QStringLiteral("V1"));
    // Set after placing, so the clip has a track and V2 exists. The mode is then the one thing
    // that stands in the way of the move.
    c.editingMode = EditingMode::layers;
    open(std::move(c));
    expectRefused([&] { document->moveLayerToTrack(id, track(QStringLiteral("V2")), undo); });
}

TEST_F(TimingOperationsTest, WithoutACompositionNothingHappens)
{
    // open() needs a composition, so this test builds its document directly and must set up the
    // invariant watch itself.
    document = std::make_unique<ProjectDocument>(QMProject::make({}));
    watchInvariants(*document);
    ASSERT_EQ(document->activeComposition(), nullptr);
    const QUuid id = QUuid::createUuid();
    // One check around all the calls is enough, since together they must leave the project, the
    // revision and the undo name as they were.
    expectRefused([&] {
        document->trimLayerStart(id, sec(1), undo);
        document->trimLayerEndInteractively(id, sec(1));
        document->setLayerFadeIn(id, sec(1), undo);
        EXPECT_EQ(document->splitLayers({id}, sec(1), undo), 0);
        document->unlinkAudio(id, undo);
        document->setParent(id, std::nullopt, undo);
        document->addCompositionMarker(sec(1), QString(), undo);
        document->moveLayerToTrack(id, id, undo);
    });
}

} // namespace
