/*
 * These tests run ProjectDocument's composition operations and check the stored values together
 * with the bookkeeping around them: the revision, the modification stamp and the undo stack.
 * Ordinary edits take an UndoManager and record a named step. Live edits count as revisions but
 * record nothing until endInteraction closes the gesture as one step. A call that would change
 * nothing leaves revision and undo stack alone, which several tests use to tell a refusal from an
 * edit. Setup goes through performWithoutUndo or a project prepared beforehand, so that the stack
 * holds only the steps under test.
 */
#include "document/ProjectDocument.h"

#include "InvariantWatch.h"
#include "platform/undo/UndoManager.h"
#include "support/Seconds.h"
#include "EditValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The frame size is fixed because the tests here depend only on the layer's name and on where it
// starts and ends.
Layer adjustmentLayer(const QString& name, double start, double end)
{
    return Layer(name, LayerContent::adjustment({1920, 1080}), range(start, end));
}

// The identifier is not checked here, so a layer can point to a composition that the project does
// not contain, as the renaming test needs.
Layer nestingLayer(const QString& name, const QUuid& compositionID)
{
    return Layer(name, LayerContent::precomposition(compositionID), range(0, 5));
}

// The starter project (one active composition "Composition 1": 1920 × 1080,
// 30 fps, 10 s, work area 0…10 s), last modified long ago.
QMProject starterProject()
{
    QMProject project = QMProject::starter();
    // A fixed old stamp makes an edit visible: if an operation stamps the project with the current
    // time, modifiedAt no longer equals longAgo.
    project.modifiedAt = longAgo;
    return project;
}

class CompositionOperationsTest : public testing::Test {
protected:
    // Dereferences without a check, so it may be used only while the document has a composition.
    // It returns a reference into the document, so a test that needs the earlier state must copy
    // it.
    const Composition& active() const { return *document.activeComposition(); }
    void setActiveWorkArea(std::optional<QMTimeRange> workArea)
    {
        document.performWithoutUndo(
            [&](QMProject& p) { p.updateActiveComposition([&](Composition& c) { c.workArea = workArea; }); });
    }
    // Nothing changed: no revision, no stamp, no undo step.
    void expectUntouched(const QMProject& before, qint64 revision = 0)
    {
        EXPECT_EQ(document.project(), before);
        EXPECT_EQ(document.revision(), revision);
        EXPECT_EQ(document.project().modifiedAt, before.modifiedAt);
        EXPECT_FALSE(undo.canUndo());
    }

    // The order of these members matters. The watch is bound to the document, so it must be
    // constructed after it, and since members are destroyed in reverse it also goes first.
    UndoManager undo;
    ProjectDocument document{starterProject()};
    InvariantWatch documentInvariants{document};
};

struct NameCase {
    std::optional<QString> given;
    QString expected;
};

TEST_F(CompositionOperationsTest, CreateCompositionNamesItAndMakesItActive)
{
    // No name, an empty one and one of white space alone all lead to the numbered default, which
    // is 2 because the starter project already has one composition. Any other name is trimmed at
    // both ends.
    const NameCase cases[] = {
        {std::nullopt, QStringLiteral("Composition 2")},
        {QString(), QStringLiteral("Composition 2")},
        {QStringLiteral("   "), QStringLiteral("Composition 2")},
        {QStringLiteral(" \n\t"), QStringLiteral("Composition 2")},
        {QStringLiteral("  Intro "), QStringLiteral("Intro")},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.given.value_or(QStringLiteral("<none>")).toStdString());
        UndoManager manager;
        // A new document for each case, since a composition added by the case before would change
        // both the count and the default number.
        ProjectDocument doc{starterProject()};
        InvariantWatch docInvariants{doc};
        const CompositionPreset& preset = CompositionPreset::instagramStories();
        const std::optional<QUuid> id = doc.createComposition(preset, c.given, EditingMode::layers, manager);
        ASSERT_TRUE(id);
        ASSERT_EQ(doc.project().compositions.size(), 2u);
        EXPECT_EQ(doc.activeCompositionID(), *id);
        const Composition& made = *doc.activeComposition();
        EXPECT_EQ(made.name, c.expected);
        EXPECT_EQ(made.size, preset.size);
        EXPECT_EQ(made.frameRate, preset.frameRate);
        EXPECT_EQ(made.duration, preset.duration);
        EXPECT_EQ(made.workArea, QMTimeRange(QMTime::zero, preset.duration));
        EXPECT_EQ(made.editingMode, EditingMode::layers);
        EXPECT_TRUE(made.tracks.empty());
        // Adding the composition and making it active count as one change, so a single undo can
        // take back both.
        EXPECT_EQ(doc.revision(), 1);
        EXPECT_EQ(manager.undoActionName(), QStringLiteral("New Composition"));
    }
}

TEST_F(CompositionOperationsTest, CreateCompositionInSequenceModeHasTheDefaultTracks)
{
    document.createComposition(CompositionPreset::defaultPreset(), std::nullopt, EditingMode::sequence, undo);
    EXPECT_EQ(active().editingMode, EditingMode::sequence);
    QStringList names;
    // Collects the names in stored order, so the comparison also fixes that the video tracks run
    // from V3 down to V1 with the audio track last.
    for (const SequenceTrack& track : active().tracks)
        names << track.name;
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("V3"), QStringLiteral("V2"), QStringLiteral("V1"), QStringLiteral("A1")}));
}

TEST_F(CompositionOperationsTest, UndoingNewCompositionRestoresTheActiveOne)
{
    // A full copy, not a reference, because it has to keep the state from before the edit for the
    // comparison after undo.
    const QMProject before = document.project();
    const QUuid first = active().id;
    const std::optional<QUuid> id =
        document.createComposition(CompositionPreset::defaultPreset(), QStringLiteral("B"), EditingMode::layers, undo);
    ASSERT_TRUE(id);
    ASSERT_EQ(document.activeCompositionID(), *id);

    undo.undo();
    EXPECT_EQ(document.project(), before);
    EXPECT_EQ(document.activeCompositionID(), first);
    undo.redo();
    EXPECT_EQ(document.project().compositions.size(), 2u);
    // Redo must bring back the composition with the identifier returned at first, not make a new
    // one, or identifiers held by callers would no longer match.
    EXPECT_EQ(document.activeCompositionID(), *id);
}

TEST_F(CompositionOperationsTest, CreateCompositionRefusesAPresetOfNonFiniteSize)
{
    const QMProject before = document.project();
    // One bad dimension at a time, once the width and once the height, so a check of only one of
    // them would not pass.
    for (const auto& [w, h] : {std::pair{nan, 1080.0}, std::pair{1920.0, infinity}}) {
        const CompositionPreset broken(QStringLiteral("x"), QStringLiteral("Broken"), CompositionPreset::Group::custom,
                                       w, h);
        EXPECT_EQ(document.createComposition(broken, QStringLiteral("X"), EditingMode::layers, undo), std::nullopt);
    }
    expectUntouched(before);
}

TEST_F(CompositionOperationsTest, SetActiveCompositionStoresTheIdentifierAsGiven)
{
    const QUuid first = active().id;
    document.performWithoutUndo(
        [](QMProject& p) { p.addComposition(Composition::make({.name = QStringLiteral("Second")}), false); });
    const QUuid second = document.project().compositions[1].id;
    // Read after the setup edit, so the comparison below does not depend on whether
    // performWithoutUndo counts as a revision.
    const qint64 revision = document.revision();

    document.setActiveComposition(first, undo); // already the stored one
    EXPECT_EQ(document.revision(), revision);
    EXPECT_FALSE(undo.canUndo());

    document.setActiveComposition(second, undo);
    EXPECT_EQ(document.activeCompositionID(), second);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Switch Composition"));

    // Not looked up: an unknown identifier is stored and the first composition shows.
    const QUuid unknown = QUuid::createUuid();
    document.setActiveComposition(unknown, undo);
    // Two different readings: the project holds the identifier as stored, while the document's
    // accessor gives the composition actually shown, here the first one as a fallback.
    EXPECT_EQ(document.project().activeCompositionID, unknown);
    EXPECT_EQ(document.activeCompositionID(), first);

    // Two steps are enough to return to the first composition: one for the unknown identifier and
    // one for the second. The call that named the current one left no step.
    undo.undo();
    undo.undo();
    EXPECT_EQ(document.project().activeCompositionID, first);
}

TEST_F(CompositionOperationsTest, UpdateCompositionSettingsWritesEveryGivenValue)
{
    document.updateCompositionSettings(QStringLiteral(" Film\n"), QMSize(1280, 720), FrameRate::fps25, seconds(4),
                                       QMColor(0.1, 0.2, 0.3), true, undo);
    EXPECT_EQ(active().name, QStringLiteral("Film"));
    EXPECT_EQ(active().size, QMSize(1280, 720));
    EXPECT_EQ(active().frameRate, FrameRate::fps25);
    EXPECT_EQ(active().duration, seconds(4));
    EXPECT_EQ(active().backgroundColor, QMColor(0.1, 0.2, 0.3));
    EXPECT_TRUE(active().isTransparent);
    // Six settings are written but the revision rises by one, so they form a single change with a
    // single undo step.
    EXPECT_EQ(document.revision(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Composition Settings"));

    // The same values again change nothing.
    document.updateCompositionSettings(QStringLiteral("Film"), QMSize(1280, 720), FrameRate::fps25, seconds(4),
                                       QMColor(0.1, 0.2, 0.3), true, undo);
    // The first call stored the name trimmed, so giving "Film" now matches it and nothing is left
    // to change.
    EXPECT_EQ(document.revision(), 1);
}

TEST_F(CompositionOperationsTest, UpdateCompositionSettingsKeepsAtLeastOneFrame)
{
    struct Case {
        FrameRate rate;
        QMTime given;
        QMTime expected;
    };
    // The minimum is one frame at the rate given in the same call, not the rate stored before: -3
    // s at 24 fps becomes 1/24 s although the previous case left 30 fps. At 30 fps, 1/60 s is half
    // a frame and is raised to 1/30 s, while 2.5 s is kept.
    const Case cases[] = {
        {FrameRate::fps30, QMTime::zero, QMTime(1, 30)},  {FrameRate::fps24, seconds(-3), QMTime(1, 24)},
        {FrameRate::fps30, QMTime(1, 60), QMTime(1, 30)}, {FrameRate::fps30, QMTime(1, 30), QMTime(1, 30)},
        {FrameRate::fps30, seconds(2.5), seconds(2.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.description().toStdString());
        document.updateCompositionSettings(QStringLiteral("C"), QMSize(100, 100), c.rate, c.given, QMColor::black,
                                           false, undo);
        EXPECT_EQ(active().duration, c.expected);
    }
}

TEST_F(CompositionOperationsTest, ShorterDurationLeavesEverythingTimedWhereItWas)
{
    document.performWithoutUndo([](QMProject& p) {
        p.updateActiveComposition([](Composition& c) {
            // Each item reaches past the coming duration of 3 s: the layer ends at 9 s, the marker
            // is at 8 s, the work area starts at 5 s and the playhead stands at 7 s.
            c.layers.push_back(adjustmentLayer(QStringLiteral("Long"), 2, 9));
            c.markers.push_back(Marker(seconds(8), QStringLiteral("M")));
            c.workArea = range(5, 9);
            c.playheadTime = seconds(7);
        });
    });
    const Composition before = active();
    // The frame rate changes along with the duration, so the test also shows that times are not
    // converted to the new rate.
    document.updateCompositionSettings(before.name, before.size, FrameRate::fps24, seconds(3), before.backgroundColor,
                                       before.isTransparent, undo);
    EXPECT_EQ(active().duration, seconds(3));
    EXPECT_EQ(active().workArea, range(5, 9));
    EXPECT_EQ(active().playheadTime, seconds(7));
    EXPECT_EQ(active().layers, before.layers);
    EXPECT_EQ(active().markers, before.markers);
}

TEST_F(CompositionOperationsTest, RenamingACompositionRenamesItsNestingLayersInTheSameStep)
{
    // "Comp" is active; "Host" nests it three times and nests another composition once.
    QMProject project = starterProject();
    const QUuid comp = project.compositions[0].id;
    project.updateActiveComposition([](Composition& c) { c.name = QStringLiteral("Comp"); });
    const QUuid unrelated = QUuid::createUuid();
    Composition host = Composition::make({.name = QStringLiteral("Host")});
    // Both the reference and the name decide. Of the layers that nest "Comp", those called "Comp"
    // and "Comp 2" follow the rename, but "My Comp" keeps its own name. The last layer has the
    // matching name but points elsewhere, so it must stay.
    host.layers = CowVector<Layer>{
        nestingLayer(QStringLiteral("Comp"), comp), nestingLayer(QStringLiteral("Comp 2"), comp),
        nestingLayer(QStringLiteral("My Comp"), comp), nestingLayer(QStringLiteral("Comp"), unrelated)};
    project.addComposition(host, false);
    ProjectDocument doc{project};
    InvariantWatch docInvariants{doc};
    // Reads the project anew on every call, so one lambda serves before and after an edit. Index 1
    // is the host, which was added second.
    const auto hostLayerNames = [&] {
        QStringList names;
        for (const Layer& l : doc.project().compositions[1].layers)
            names << l.name;
        return names;
    };
    const Composition& current = *doc.activeComposition();

    // A blank name keeps the old one and touches no layer name.
    doc.updateCompositionSettings(QStringLiteral("  "), current.size, current.frameRate, current.duration,
                                  QMColor::white, false, undo);
    EXPECT_EQ(doc.activeComposition()->name, QStringLiteral("Comp"));
    EXPECT_EQ(hostLayerNames(), (QStringList{QStringLiteral("Comp"), QStringLiteral("Comp 2"),
                                             QStringLiteral("My Comp"), QStringLiteral("Comp")}));
    // Empties the stack so that the check at the end of the test counts only the rename and not
    // the settings call above.
    undo.removeAll();

    const QMProject beforeRename = doc.project();
    doc.updateCompositionSettings(QStringLiteral("Main"), current.size, current.frameRate, current.duration,
                                  QMColor::white, false, undo);
    EXPECT_EQ(doc.activeComposition()->name, QStringLiteral("Main"));
    // "Comp 2" becomes plain "Main": the number is not carried over, so two layers may end up with
    // the same name.
    EXPECT_EQ(hostLayerNames(), (QStringList{QStringLiteral("Main"), QStringLiteral("Main"), QStringLiteral("My Comp"),
                                             QStringLiteral("Comp")}));
    undo.undo(); // one step holds both
    EXPECT_EQ(doc.project(), beforeRename);
    // Nothing may remain after one undo. A leftover step would mean that the composition and its
    // layers were renamed separately.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(CompositionOperationsTest, SetMotionBlurClampsTheAngle)
{
    // The angle is kept within 1 to 360: 0, -20 and 0.5 are raised to 1, 720 is lowered to 360,
    // and 90 and 360 pass unchanged.
    const std::pair<double, double> cases[] = {{0, 1}, {-20, 1}, {0.5, 1}, {90, 90}, {360, 360}, {720, 360}};
    for (const auto& [given, stored] : cases) {
        SCOPED_TRACE(given);
        document.setMotionBlur(true, given, undo);
        EXPECT_TRUE(active().motionBlurEnabled);
        EXPECT_EQ(active().motionBlurShutterAngle, stored);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Motion Blur"));
    }
}

TEST_F(CompositionOperationsTest, SetMotionBlurInteractivelyIsALiveStep)
{
    document.setMotionBlurInteractively(true, 45);
    EXPECT_TRUE(active().motionBlurEnabled);
    EXPECT_EQ(active().motionBlurShutterAngle, 45);
    EXPECT_EQ(document.revision(), 1);
    // A live value counts as a revision, so observers can tell that something changed, but it does
    // not stamp the project.
    EXPECT_EQ(document.project().modifiedAt, longAgo);

    // A gesture of live values closes as one step.
    document.beginInteraction();
    document.setMotionBlurInteractively(true, 60);
    document.setMotionBlurInteractively(true, 75);
    document.endInteraction(QStringLiteral("Motion Blur"), undo);
    // One revision from the first call and one for each live value in the gesture. Closing the
    // gesture adds none.
    EXPECT_EQ(document.revision(), 3);
    undo.undo();
    // Undo goes back to the value at beginInteraction, 45, and skips the intermediate 60. The
    // first live call, made outside a gesture, left no step of its own.
    EXPECT_EQ(active().motionBlurShutterAngle, 45);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(CompositionOperationsTest, NonFiniteValuesChangeNothing)
{
    const QMProject before = document.project();
    const Composition& c = active();
    // Each settings call has one bad value, while the new name and the rest are valid. If the good
    // values were applied and only the bad one skipped, the name "N" would show up in the
    // comparison.
    document.updateCompositionSettings(QStringLiteral("N"), QMSize(nan, 100), c.frameRate, c.duration, QMColor::white,
                                       false, undo);
    document.updateCompositionSettings(QStringLiteral("N"), QMSize(100, -infinity), c.frameRate, c.duration,
                                       QMColor::white, false, undo);
    document.updateCompositionSettings(QStringLiteral("N"), QMSize(100, 100), c.frameRate, c.duration,
                                       QMColor(0, nan, 0), false, undo);
    document.updateCompositionSettings(QStringLiteral("N"), QMSize(100, 100), c.frameRate, c.duration,
                                       QMColor(0, 0, 0, infinity), false, undo);
    // Non-finite angles are refused before any clamping; otherwise infinity would end up as 360
    // and be stored as a valid angle.
    document.setMotionBlur(true, nan, undo);
    document.setMotionBlur(true, infinity, undo);
    document.setMotionBlurInteractively(true, -infinity);
    expectUntouched(before);
}

TEST_F(CompositionOperationsTest, FitCompositionToContent)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> layers;
        std::optional<QMTimeRange> workArea;
        QMTime duration;
        std::optional<QMTimeRange> expectedWorkArea;
    };
    // The duration becomes the latest layer end, and a work area reaching past it has its end
    // pulled in. In "shorter" the ends are 4 and 3, so the duration is 4 s and 1 to 8 becomes 1 to
    // 4. In "longer" the duration grows to 12.5 s but the work area is not stretched, and the
    // empty time before the layer is kept.
    const Case cases[] = {
        {"shorter", {{0, 4}, {1, 3}}, range(1, 8), seconds(4), range(1, 4)},
        {"work area inside", {{0, 4}}, range(0, 3), seconds(4), range(0, 3)},
        {"work area ending there", {{0, 4}}, range(2, 4), seconds(4), range(2, 4)},
        {"no work area", {{0, 4}}, std::nullopt, seconds(4), std::nullopt},
        {"longer", {{2, 12.5}}, range(1, 8), seconds(12.5), range(1, 8)},
        // Left as computed: a range that ends before it starts.
        {"work area after the end", {{0, 4}}, range(6, 8), seconds(4), range(6, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoManager manager;
        QMProject project = starterProject();
        project.updateActiveComposition([&](Composition& comp) {
            for (const auto& [start, end] : c.layers)
                comp.layers.push_back(adjustmentLayer(QStringLiteral("L"), start, end));
            comp.workArea = c.workArea;
        });
        ProjectDocument doc{project};
        InvariantWatch docInvariants{doc};
        doc.fitCompositionToContent(manager);
        EXPECT_EQ(doc.activeComposition()->duration, c.duration);
        EXPECT_EQ(doc.activeComposition()->workArea, c.expectedWorkArea);
        EXPECT_EQ(manager.undoActionName(), QStringLiteral("Fit Composition to Layers"));
    }
}

TEST_F(CompositionOperationsTest, FitCompositionToContentNeedsLayersEndingAfterZero)
{
    const QMProject before = document.project();
    document.fitCompositionToContent(undo);
    expectUntouched(before);

    QMProject withEmptyLayer = document.project();
    withEmptyLayer.updateActiveComposition(
        [](Composition& c) { c.layers.push_back(adjustmentLayer(QStringLiteral("Empty"), 0, 0)); });
    ProjectDocument other{withEmptyLayer};
    InvariantWatch otherInvariants{other};
    other.fitCompositionToContent(undo);
    EXPECT_EQ(other.project(), withEmptyLayer);
    EXPECT_EQ(other.revision(), 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(CompositionOperationsTest, SetWorkAreaStoresOrClearsTheRangeAsGiven)
{
    document.setWorkArea(range(3, 25), undo); // beyond the duration: no clamping
    EXPECT_EQ(active().workArea, range(3, 25));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Work Area"));
    document.setWorkArea(std::nullopt, undo);
    EXPECT_EQ(active().workArea, std::nullopt);
    // Without a work area the range to render falls back to the whole composition, here 0 to 10 s.
    EXPECT_EQ(active().renderRange(), range(0, 10));
    EXPECT_EQ(document.revision(), 2);
    document.setWorkArea(std::nullopt, undo);
    EXPECT_EQ(document.revision(), 2);
    undo.undo();
    // One undo is enough to get the range back, because clearing an already cleared work area
    // recorded no step.
    EXPECT_EQ(active().workArea, range(3, 25));
}

TEST_F(CompositionOperationsTest, WorkAreaDragIsOneUndoStep)
{
    const std::optional<QMTimeRange> original = active().workArea;
    document.beginInteraction();
    document.setWorkAreaInteractively(range(1, 9));
    document.setWorkAreaInteractively(range(2, 8));
    // The live values are already in the document at this point, but nothing can be undone until
    // the gesture is closed and named.
    EXPECT_FALSE(undo.canUndo());
    document.endInteraction(QStringLiteral("Move Work Area"), undo);
    EXPECT_EQ(active().workArea, range(2, 8));
    // Both revisions come from the two live values; endInteraction records the step without
    // counting as a change.
    EXPECT_EQ(document.revision(), 2);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Work Area"));
    undo.undo();
    EXPECT_EQ(active().workArea, original);
}

TEST_F(CompositionOperationsTest, WorkAreaEdgesKeepOneFrameInsideTheTimeline)
{
    using Setter = void (ProjectDocument::*)(const QMTime&, UndoManager&);
    // Pointers to the two member functions let one table drive both edges, and comparing them
    // later selects the expected action name.
    const Setter in = &ProjectDocument::setWorkAreaStart;
    const Setter out = &ProjectDocument::setWorkAreaEnd;
    const QMTime oneFrame(1, 30);
    struct Case {
        const char* what;
        Setter set;
        std::optional<QMTimeRange> workArea;
        QMTime given;
        QMTimeRange expected;
    };
    // The in point is first held to one frame before the end and then to zero: with an end of 0.02
    // s the limit is about -0.013 s, so zero is used. The out point is first raised to one frame
    // after the start and then cut to the duration: a start of 12 s and a given 13 s end at 10 s.
    // A missing work area counts as 0 to the duration.
    const Case cases[] = {
        {"in: up to one frame before the end", in, range(2, 10), seconds(9.99),
         QMTimeRange::fromStartEnd(seconds(10) - oneFrame, seconds(10))},
        {"in: not before zero", in, range(2, 10), seconds(-1), range(0, 10)},
        {"in: inside", in, range(2, 10), seconds(3.25), range(3.25, 10)},
        {"in: not snapped", in, range(2, 10), QMTime(1, 7), QMTimeRange::fromStartEnd(QMTime(1, 7), seconds(10))},
        {"in: no work area, up to the duration", in, std::nullopt, seconds(4), range(4, 10)},
        // Zero wins over the one-frame minimum.
        {"in: end inside the first frame", in, range(0, 0.02), seconds(0.01), range(0, 0.02)},
        {"out: no work area, beyond the duration", out, std::nullopt, seconds(20), range(0, 10)},
        {"out: at most the duration", out, range(2, 8), seconds(11), range(2, 10)},
        {"out: at least one frame after the start", out, range(2, 8), seconds(1),
         QMTimeRange::fromStartEnd(seconds(2), seconds(2) + oneFrame)},
        {"out: inside", out, range(2, 8), seconds(5), range(2, 5)},
        // The duration wins over the one-frame minimum: the range ends
        // before it starts when the work area lies after the duration.
        {"out: start after the duration", out, range(12, 15), seconds(13), range(12, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set without undo, so the stack holds only steps from the two edge setters. The in cases
        // come before the out cases, so a case that leaves the area as it was still finds a
        // matching name on top of the stack.
        setActiveWorkArea(c.workArea);
        (document.*c.set)(c.given, undo);
        EXPECT_EQ(active().workArea, c.expected);
        EXPECT_EQ(undo.undoActionName(),
                  c.set == in ? QStringLiteral("Set In Point") : QStringLiteral("Set Out Point"));
    }
}

TEST_F(CompositionOperationsTest, SetPlayheadIsClampedAndNeverUndone)
{
    const std::pair<QMTime, QMTime> cases[] = {
        {seconds(3), seconds(3)},     {seconds(-1), QMTime::zero},
        {seconds(15), seconds(10)},   {seconds(10), seconds(10)}, // unchanged: not counted
        {QMTime(7, 3), QMTime(7, 3)},
    };
    qint64 revision = 0;
    for (const auto& [given, stored] : cases) {
        SCOPED_TRACE(given.description().toStdString());
        // Must be worked out before the call, since afterwards the playhead equals the stored
        // value and no change would be seen.
        const bool changes = active().playheadTime != stored;
        document.setPlayhead(given);
        EXPECT_EQ(active().playheadTime, stored);
        revision += changes ? 1 : 0;
        EXPECT_EQ(document.revision(), revision);
    }
    // Five cases but four changes: 15 is clamped to 10, so the following 10 finds the playhead
    // already there.
    EXPECT_EQ(revision, 4);
    EXPECT_EQ(document.project().modifiedAt, longAgo);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(CompositionOperationsTest, WithoutACompositionOnlyCreatingChangesTheProject)
{
    // A default project has no composition at all, unlike the starter project, so active() and
    // similar dereferences must not be used on it.
    QMProject empty;
    empty.modifiedAt = longAgo;
    ProjectDocument doc{empty};
    InvariantWatch docInvariants{doc};
    const std::function<void()> operations[] = {
        [&] {
            doc.updateCompositionSettings(QStringLiteral("X"), QMSize(10, 10), FrameRate::fps24, seconds(1),
                                          QMColor::white, true, undo);
        },
        [&] { doc.setMotionBlur(true, 90, undo); },
        [&] { doc.setMotionBlurInteractively(true, 90); },
        [&] { doc.fitCompositionToContent(undo); },
        [&] { doc.setWorkArea(range(1, 2), undo); },
        [&] { doc.setWorkAreaInteractively(range(1, 2)); },
        [&] { doc.setWorkAreaStart(seconds(1), undo); },
        [&] { doc.setWorkAreaEnd(seconds(1), undo); },
        [&] { doc.setPlayhead(seconds(1)); },
    };
    for (const auto& operation : operations)
        operation();
    // One comparison after all the calls is enough, because none of them may change the project;
    // the revision also rules out a change that a later call reversed.
    EXPECT_EQ(doc.project(), empty);
    EXPECT_EQ(doc.revision(), 0);
    EXPECT_FALSE(undo.canUndo());

    const std::optional<QUuid> id =
        doc.createComposition(CompositionPreset::defaultPreset(), std::nullopt, EditingMode::layers, undo);
    ASSERT_TRUE(id);
    // The numbering follows the compositions present, so the first one made in an empty project
    // gets 1, where the starter project led to 2.
    EXPECT_EQ(doc.activeComposition()->name, QStringLiteral("Composition 1"));
}

} // namespace
