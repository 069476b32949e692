#include "document/ProjectDocument.h"
#include "document/ProjectInvariants.h"

#include "effects/EffectCatalog.h"
#include "InvariantWatch.h"
#include "model/project/ClipFixtures.h"
#include "platform/undo/UndoManager.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The identifiers of the rich project's layers, tracks and compositions.
struct Ids {
    // The sequence "Cut": on V1 two clips that crossfade and one after a gap,
    // a keyframed text on V2, a child of it on V3 and a sound on A1.
    QUuid cut, opening, middle, closing, title, badge, sound;
    QUuid v3, v2, v1, a1;
    // The layer composition "Board": a solid, a shape and a nested "Cut".
    QUuid board, solid, shape, nested;
    MediaAsset footage;
};

Keyframe key(double seconds, double value)
{
    return Keyframe(sec(seconds), PropertyValue::fromDouble(value));
}

QMProject richProject(Ids& ids, bool boardActive)
{
    ids.footage = MediaAsset{.name = QStringLiteral("Footage"),
                             .kind = MediaKind::video,
                             .path = QStringLiteral("/nonexistent/footage.mov"),
                             .duration = sec(20),
                             .naturalSize = QMSize(1920, 1080),
                             .frameRate = FrameRate::fps30,
                             .hasVideoTrack = true,
                             .hasAudioTrack = true,
                             .audioChannelCount = 2,
                             .audioSampleRate = 48000};

    Composition cut = sequence(true);
    cut.name = QStringLiteral("Cut");
    cut.duration = sec(20);
    ids.cut = cut.id;
    ids.v3 = trackNamed(cut, QStringLiteral("V3"));
    ids.v2 = trackNamed(cut, QStringLiteral("V2"));
    ids.v1 = trackNamed(cut, QStringLiteral("V1"));
    ids.a1 = trackNamed(cut, QStringLiteral("A1"));
    const auto footageClip = [&](const char* name, double start, double duration) {
        Layer l(QString::fromLatin1(name), LayerContent::video(ids.footage.id),
                QMTimeRange(sec(start), sec(duration)));
        l.sourceStart = sec(2);
        return l;
    };
    ids.opening = place(cut, footageClip("Opening", 0, 4), QStringLiteral("V1"));
    ids.middle = place(cut, footageClip("Middle", 3.5, 4.5), QStringLiteral("V1"));
    ids.closing = place(cut, footageClip("Closing", 9, 3), QStringLiteral("V1"));
    Layer title = clip(1, 6, LayerKind::text, QStringLiteral("Title"));
    title.transform.opacity = AnimatedProperty(PropertyValue::fromDouble(100), {key(1, 0), key(2, 100), key(5, 40)});
    ids.title = place(cut, title, QStringLiteral("V2"));
    Layer badge = clip(2, 3, LayerKind::text, QStringLiteral("Badge"));
    badge.parentLayerID = ids.title;
    ids.badge = place(cut, badge, QStringLiteral("V3"));
    ids.sound = place(cut, clip(0, 10, LayerKind::audio, QStringLiteral("Sound")), QStringLiteral("A1"));
    cut.normalizeSequenceOrder();

    Composition board = Composition::make({.name = QStringLiteral("Board"), .frameRate = FrameRate::fps25});
    ids.board = board.id;
    Layer solid(QStringLiteral("Solid"), LayerContent::solid(SolidContent(QMColor(1, 0, 0), QMSize(640, 360))),
                QMTimeRange(sec(0), sec(8)));
    solid.transform.rotation = AnimatedProperty(PropertyValue::fromDouble(0), {key(0, 0), key(4, 90)});
    Layer shape(QStringLiteral("Shape"), LayerContent::shape(ShapeContent()), QMTimeRange(sec(1), sec(5)));
    shape.fadeIn = sec(1);
    Layer nested(QStringLiteral("Cut"), LayerContent::precomposition(ids.cut), QMTimeRange(sec(2), sec(6)));
    ids.solid = solid.id;
    ids.shape = shape.id;
    ids.nested = nested.id;
    board.layers = CowVector<Layer>{nested, shape, solid};

    QMProject project = QMProject::make({.compositions = CowVector<Composition>{cut, board}, .assets = {ids.footage}});
    project.activeCompositionID = boardActive ? ids.board : ids.cut;
    return project;
}

// One edit, made as the user makes it: one step, or a gesture of live steps
// closed as one step.
using Edit = std::function<void(ProjectDocument&, const Ids&, UndoManager&)>;

struct EditCase {
    const char* name;
    bool onBoard; // the layer composition is active, else the sequence
    Edit edit;
    // A rule the edit is known to break today, with why it is left so.
    const char* knownBreak = nullptr;
};

PropertyAddress opacity(const QUuid& layer)
{
    return PropertyAddress::transform(layer, LayerTransform::Channel::opacity);
}

// A gesture of live steps, closed as one undo step.
template <class F>
void gesture(ProjectDocument& d, UndoManager& u, F&& liveSteps)
{
    d.beginInteraction();
    liveSteps();
    d.endInteraction(QStringLiteral("Gesture"), u);
}

const EditCase editCases[] = {
    // Layer list.
    {"add a text layer", false, [](auto& d, auto&, auto& u) { d.addTextLayer(sec(1), u); }},
    {"add footage onto a busy track", false,
     [](auto& d, auto& x, auto& u) { d.addLayer(x.footage, sec(1), sec(0), sec(5), std::nullopt, x.v1, u); }},
    {"add a shape layer", true,
     [](auto& d, auto&, auto& u) { d.addShapeLayer(ShapeContent::ShapeType::star, sec(1), u); }},
    {"nest a composition", true,
     [](auto& d, auto& x, auto& u) { d.addPrecompositionLayer(x.cut, sec(3), 1, std::nullopt, u); }},
    {"duplicate crossfading clips", false,
     [](auto& d, auto& x, auto& u) { d.duplicateLayers({x.opening, x.middle}, u); }},
    {"delete a parent", false, [](auto& d, auto& x, auto& u) { d.deleteLayers({x.title}, u); }},
    {"rename the nested composition", true,
     [](auto& d, auto& x, auto& u) { d.renameLayer(x.nested, QStringLiteral("Edit"), u); }},
    {"restack a layer", true, [](auto& d, auto& x, auto& u) { d.moveLayer(x.solid, 0, u); }},
    {"restack layers", true, [](auto& d, auto& x, auto& u) { d.moveLayers({x.solid, x.nested}, 1, u); }},

    // Timing and tracks.
    {"trim a start into the previous clip", false,
     [](auto& d, auto& x, auto& u) { d.trimLayerStart(x.middle, sec(0.5), u); }},
    {"trim an end into the next clip", false,
     [](auto& d, auto& x, auto& u) { d.trimLayerEnd(x.middle, sec(11.5), u); }},
    // A crossfade is written at the length of the overlap, whatever fade the
    // user gave the other end of the clip, so the two fades can together
    // outlast the clip. Which of them should give way is still to be decided.
    {"trim into a clip with a long fade-out", false,
     [](auto& d, auto& x, auto& u) {
         d.setLayerFadeOut(x.closing, sec(2.5), u);
         d.trimLayerEnd(x.middle, sec(10.5), u);
     },
     "together longer than its length"},
    {"trim an end live", false,
     [](auto& d, auto& x, auto& u) {
         gesture(d, u, [&] {
             d.trimLayerEndInteractively(x.middle, sec(9));
             d.trimLayerEndInteractively(x.middle, sec(11));
         });
     }},
    {"fade in beyond the length", false, [](auto& d, auto& x, auto& u) { d.setLayerFadeIn(x.closing, sec(9), u); }},
    {"fade out a crossfading clip live", false,
     [](auto& d, auto& x, auto& u) { gesture(d, u, [&] { d.setLayerFadeOutInteractively(x.opening, sec(3)); }); }},
    {"split clips", false,
     [](auto& d, auto& x, auto& u) { d.splitLayers({x.opening, x.middle, x.title}, sec(6), u); }},
    // Cutting inside a crossfade keeps the overlap while the pieces get
    // shorter, so the overlap outgrows half the shorter clip. Whether such a
    // cut should be refused or shorten the crossfade is still to be decided.
    {"split inside a crossfade", false,
     [](auto& d, auto& x, auto& u) { d.splitLayers({x.middle}, sec(3.7), u); }, "overlaps"},
    {"unlink audio", false, [](auto& d, auto& x, auto& u) { d.unlinkAudio(x.opening, u); }},
    {"set a parent", false, [](auto& d, auto& x, auto& u) { d.setParent(x.closing, x.badge, u); }},
    {"add a marker", false,
     [](auto& d, auto&, auto& u) { d.addCompositionMarker(sec(2), QStringLiteral("Beat"), u); }},
    {"move a clip onto a track where it crossfades", false,
     [](auto& d, auto& x, auto& u) { d.moveLayerToTrack(x.title, x.v3, u); }},
    {"move a clip to another track live", false,
     [](auto& d, auto& x, auto& u) { gesture(d, u, [&] { d.moveLayerToTrackInteractively(x.closing, x.v2); }); }},
    {"add a track", false,
     [](auto& d, auto&, auto& u) { d.addTrack(ProjectDocument::TrackKind::audio, std::nullopt, std::nullopt, u); }},
    {"remove a track onto a busy one", false, [](auto& d, auto& x, auto& u) { d.removeTrack(x.v2, u); }},
    {"mute a track", false, [](auto& d, auto& x, auto& u) { d.setTrackMuted(true, x.v1, u); }},
    {"ripple delete a clip", false, [](auto& d, auto& x, auto& u) { d.rippleDeleteLayers({x.middle}, u); }},
    // Ripple deletion pulls the later clips in by the deleted clip's whole
    // length, also where a clip that crossfaded with it stays in place, so a
    // later clip can land over that one. What it should pull in there is
    // still to be decided.
    {"ripple delete a crossfading clip", false,
     [](auto& d, auto& x, auto& u) { d.rippleDeleteLayers({x.opening}, u); }, "overlaps"},
    {"crossfades off", false, [](auto& d, auto&, auto& u) { d.setOverlapsCrossfade(false, u); }},
    {"shift layers", true, [](auto& d, auto& x, auto& u) { d.shiftLayers({x.solid, x.shape}, sec(-0.5), u); }},
    {"shift a clip within its gap", false,
     [](auto& d, auto& x, auto& u) { d.shiftLayers({x.closing}, sec(-0.5), u); }},
    // The one-step shift moves clips by the offset without fitting them on
    // their track (unlike the live drag), so it can push a clip over its
    // neighbour; the timeline's commands only shift by what the drag allowed.
    {"shift a clip over its neighbour", false,
     [](auto& d, auto& x, auto& u) { d.shiftLayers({x.closing}, sec(-4), u); }, "overlaps"},
    // Restacking leaves the sequence order as it is; in a sequence the
    // stack is owned by the tracks, and the timeline restacks only layers.
    {"restack a clip", false, [](auto& d, auto& x, auto& u) { d.moveLayer(x.sound, 0, u); }, "stacking order"},
    {"drag clips live", false,
     [](auto& d, auto& x, auto& u) {
         gesture(d, u, [&] {
             d.shiftLayersInteractively({x.closing}, {{x.closing, sec(7)}});
             d.shiftLayersInteractively({x.closing}, {{x.closing, sec(5)}});
         });
     }},

    // Compositions and content.
    {"new sequence", false,
     [](auto& d, auto&, auto& u) {
         d.createComposition(CompositionPreset::defaultPreset(), std::nullopt, EditingMode::sequence, u);
     }},
    {"switch composition", false, [](auto& d, auto& x, auto& u) { d.setActiveComposition(x.board, u); }},
    {"shorten the sequence", false,
     [](auto& d, auto&, auto& u) {
         d.updateCompositionSettings(QStringLiteral("Short"), QMSize(640, 360), FrameRate::fps24, sec(2),
                                     QMColor::white, false, u);
     }},
    {"motion blur live", true,
     [](auto& d, auto&, auto& u) { gesture(d, u, [&] { d.setMotionBlurInteractively(true, 90); }); }},
    {"fit to content", true, [](auto& d, auto&, auto& u) { d.fitCompositionToContent(u); }},
    {"work area", true, [](auto& d, auto&, auto& u) { d.setWorkAreaEnd(sec(3), u); }},
    {"solid becomes text", true,
     [](auto& d, auto& x, auto& u) { d.setTextContent(TextContent(), x.solid, u); }},

    // Switches.
    {"lock", false, [](auto& d, auto& x, auto& u) { d.toggleLock({x.opening, x.title}, u); }},
    {"solo", true, [](auto& d, auto& x, auto& u) { d.toggleSolo({x.shape}, u); }},

    // Properties and keyframes.
    {"set a value at a new time", false,
     [](auto& d, auto& x, auto& u) {
         d.setPropertyValue(PropertyValue::fromDouble(10), opacity(x.title), sec(3), true, u);
     }},
    {"set a value live", true,
     [](auto& d, auto& x, auto& u) {
         gesture(d, u, [&] {
             const auto rotation = PropertyAddress::transform(x.solid, LayerTransform::Channel::rotation);
             d.setPropertyValueInteractively(PropertyValue::fromDouble(30), rotation, sec(2), true);
             d.setPropertyValueInteractively(PropertyValue::fromDouble(45), rotation, sec(2), true);
         });
     }},
    {"add a keyframe", false, [](auto& d, auto& x, auto& u) { d.addKeyframe(opacity(x.title), sec(3.3), u); }},
    {"move a keyframe past others", false,
     [](auto& d, auto& x, auto& u) {
         const QUuid first = d.keyframeRefs(opacity(x.title)).front().id;
         d.moveKeyframe(opacity(x.title), first, sec(4), u);
     }},
    {"move keyframes onto each other", false,
     [](auto& d, auto& x, auto& u) {
         const auto refs = d.keyframeRefs(opacity(x.title));
         d.moveKeyframes({{refs[0], sec(5)}, {refs[1], sec(5)}}, u);
     }},
    {"drag a keyframe live", false,
     [](auto& d, auto& x, auto& u) {
         const QUuid last = d.keyframeRefs(opacity(x.title)).back().id;
         gesture(d, u, [&] {
             d.moveKeyframeInteractively(opacity(x.title), last, sec(1.5));
             d.moveKeyframeInteractively(opacity(x.title), last, sec(0.5));
         });
     }},
    {"ease keyframes", false,
     [](auto& d, auto& x, auto& u) { d.applyEasing(EasingPreset::easeIn, d.keyframeRefs(opacity(x.title)), u); }},
    {"remove animation", true,
     [](auto& d, auto& x, auto& u) {
         d.setAnimated(false, PropertyAddress::transform(x.solid, LayerTransform::Channel::rotation), sec(2), u);
     }},
    {"delete keyframes", false,
     [](auto& d, auto& x, auto& u) { d.removeKeyframes(d.keyframeRefs(opacity(x.title)), u); }},

    // Look, effects, masks and behaviours.
    {"flip and blend", true,
     [](auto& d, auto& x, auto& u) {
         d.setFlip(true, std::nullopt, x.shape, u);
         d.setBlendMode(QMBlendMode::screen, {x.shape, x.solid}, u);
     }},
    {"reset the transform", true, [](auto& d, auto& x, auto& u) { d.resetTransform(x.solid, u); }},
    {"add an effect", true,
     [](auto& d, auto& x, auto& u) { d.addEffect(EffectCatalog::gaussianBlur(), {x.solid, x.shape}, u); }},
    {"add a mask", true, [](auto& d, auto& x, auto& u) { d.addMask(MaskShapePreset::ellipse, x.solid, u); }},
    {"apply a behaviour", false,
     [](auto& d, auto& x, auto& u) { d.applyBehavior(QStringLiteral("entrance.slide-left"), {x.title}, u); }},

    // Clipboard.
    {"paste a clip", false,
     [](auto& d, auto& x, auto& u) {
         d.copyLayers({x.badge});
         d.paste(sec(11), {}, u);
     }},
    {"cut a layer", true, [](auto& d, auto& x, auto& u) { d.cutLayers({x.shape}, u); }},
};

// Each edit keeps the model's invariants, and undo and redo give back
// exactly the projects before and after it (and so keep them too).
TEST(EditInvariantsTest, EveryEditKeepsTheInvariantsThroughUndoAndRedo)
{
    ensureCoreApplication(); // the clipboard rows need the application's clipboard
    for (const EditCase& c : editCases) {
        SCOPED_TRACE(c.name);
        Ids ids;
        ProjectDocument document{richProject(ids, c.onBoard)};
        UndoManager undo;
        const QMProject before = document.project();
        ASSERT_EQ(invariantReport(projectInvariantViolations(before)), "") << "the fixture itself";
        // Every live step of a gesture and every single undo and redo step
        // too, not only the ends (a known break is reported by the end check).
        if (!c.knownBreak)
            watchInvariants(document);

        c.edit(document, ids, undo);
        const QMProject after = document.project();
        ASSERT_NE(after, before) << "the edit changed nothing";
        const std::string report = invariantReport(projectInvariantViolations(after));
        if (c.knownBreak)
            EXPECT_NE(report.find(c.knownBreak), std::string::npos) << "fixed? then drop the mark: " << report;
        else
            EXPECT_EQ(report, "") << "after the edit";

        while (undo.canUndo())
            undo.undo();
        EXPECT_TRUE(document.project() == before) << "undo";
        EXPECT_EQ(invariantReport(projectInvariantViolations(document.project())), "") << "after undo";
        while (undo.canRedo())
            undo.redo();
        EXPECT_TRUE(document.project() == after) << "redo";
    }
}

// The checker itself: each broken rule is named.
TEST(EditInvariantsTest, TheCheckerNamesEachBrokenRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(Composition& cut, const Ids&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"overlap beyond the crossfade allowance",
         [](Composition& c, const Ids& x) { c.update(x.middle, [](Layer& l) { l.timeRange.start = sec(1.5); }); },
         "overlaps"},
        {"any overlap without crossfades", [](Composition& c, const Ids&) { c.overlapsCrossfade = false; },
         "overlaps"},
        {"a clip on no track",
         [](Composition& c, const Ids& x) { c.update(x.title, [](Layer& l) { l.trackID.reset(); }); },
         "is on no track"},
        {"stack out of order", [](Composition& c, const Ids&) { c.move(c.layers.back().id, 0); }, "stacking order"},
        {"a parent loop",
         [](Composition& c, const Ids& x) { c.update(x.title, [&](Layer& l) { l.parentLayerID = x.badge; }); },
         "loops"},
        {"a fade longer than the clip",
         [](Composition& c, const Ids& x) { c.update(x.closing, [](Layer& l) { l.fadeOut = sec(4); }); }, "fade-out"},
        {"keyframes out of order",
         [](Composition& c, const Ids& x) {
             c.update(x.title,
                      [](Layer& l) { std::swap(l.transform.opacity.keyframes[0], l.transform.opacity.keyframes[2]); });
         },
         "out of order"},
        {"two keyframes of one property at one time",
         [](Composition& c, const Ids& x) {
             c.update(x.title,
                      [](Layer& l) { l.transform.opacity.keyframes[1].time = l.transform.opacity.keyframes[0].time; });
         },
         "out of order"},
        {"a number that does not save", [=](Composition& c, const Ids&) { c.motionBlurShutterAngle = nan; },
         "does not save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ids ids;
        QMProject project = richProject(ids, false);
        project.updateActiveComposition([&](Composition& cut) { c.breakIt(cut, ids); });
        const std::string report = invariantReport(projectInvariantViolations(project));
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
}

TEST(EditInvariantsTest, ACrossfadeOfExactlyTheAllowanceIsAcceptedAndAFrameMoreIsNot)
{
    // "Opening" ends at 4 s; "Middle" lasts 4.5 s: half the shorter, 2 s, may overlap.
    const struct {
        QMTime middleStart;
        bool accepted;
    } cases[] = {{sec(2), true}, {sec(2) - FrameRate::fps30.frameDuration(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.middleStart.seconds());
        Ids ids;
        QMProject project = richProject(ids, false);
        project.updateActiveComposition(
            [&](Composition& cut) { cut.update(ids.middle, [&](Layer& l) { l.timeRange.start = c.middleStart; }); });
        const std::string report = invariantReport(projectInvariantViolations(project));
        if (c.accepted)
            EXPECT_EQ(report, "");
        else
            EXPECT_NE(report.find("overlaps \"Opening\""), std::string::npos) << report;
    }
}

} // namespace

TEST(EditInvariantsTest, ACrossfadeTrimmedToTheAllowanceIsAcceptedWhereHalfTheShorterClipIsNoWholeTick)
{
    // A 29.97 fps clip of an odd number of frames lasts an odd number of
    // ticks of its own timescale (1001 each), so half of it, the allowance,
    // is no whole number of them. Trimming its neighbour into it, from
    // either side, stops at that allowance, and the checker takes it.
    const FrameRate rate = FrameRate::fps29_97;
    for (const qint64 frames : {1, 45, 61}) {
        for (const bool shortFirst : {true, false}) {
            SCOPED_TRACE(
                QStringLiteral("%1 frames, %2").arg(frames).arg(shortFirst ? "before" : "after").toStdString());
            Composition cut = sequence(true);
            cut.frameRate = rate;
            cut.duration = sec(60);
            const auto clip = [&](const char* name, qint64 first, qint64 length) {
                Layer layer(QString::fromLatin1(name), LayerContent::text(TextContent()),
                            QMTimeRange(rate.timeForFrame(first), rate.timeForFrame(length)));
                layer.sourceStart = sec(10);
                return layer;
            };
            // The short clip first and the long one trimmed back into it, or
            // the long one first and trimmed on into the short one.
            const QUuid shortClip = place(cut, clip("Short", shortFirst ? 30 : 181, frames), QStringLiteral("V1"));
            const QUuid longClip = place(cut, clip("Long", shortFirst ? 30 + frames : 30, 151), QStringLiteral("V1"));
            cut.normalizeSequenceOrder();
            ASSERT_EQ(rate.timeForFrame(frames).value % 2, 1);
            ProjectDocument document(QMProject::make({.compositions = {cut}}));
            UndoManager undo;
            if (shortFirst)
                document.trimLayerStart(longClip, QMTime::zero, undo);
            else
                document.trimLayerEnd(longClip, rate.timeForFrame(900), undo);

            const Composition& trimmed = *document.activeComposition();
            const Layer& first = *trimmed.layer(shortFirst ? shortClip : longClip);
            const Layer& second = *trimmed.layer(shortFirst ? longClip : shortClip);
            const QMTime allowance = trimmed.maximumOverlap(first.timeRange.duration, second.timeRange.duration);
            EXPECT_TRUE(QMTime::compareExact(first.timeRange.end() - second.timeRange.start, allowance) == 0);
            EXPECT_TRUE(first.crossfadeOut && second.crossfadeIn);
            EXPECT_EQ(invariantReport(projectInvariantViolations(document.project())), "");
        }
    }
}
