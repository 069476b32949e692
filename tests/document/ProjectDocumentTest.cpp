/*
 * Tests ProjectDocument as the one owner of a QMProject: how edits change it, count revisions,
 * stamp the modification date, send signals and register undo steps. The edit tests share a
 * fixture whose UndoManager receives the steps; nearly every one makes an edit and then compares
 * the project, the revision and the undo state, because each can change without the others.
 * Interactions and sessions are opened, changed live and closed in that order, and the tests also
 * close them early, twice, nested or not at all. The later tests open files from bytes and from
 * disk, then turn the relative media paths of a packaged project into absolute ones under a chosen
 * folder.
 */
#include "document/ProjectDocument.h"

#include "document/ProjectCodec.h"
#include "InvariantWatch.h"
#include "model/project/MediaAssetAccess.h"
#include "platform/undo/UndoManager.h"
#include "support/StderrCapture.h"
#include "EditValues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>

namespace {

// Reads the value at time zero, which is enough here because setOpacity gives the layer a single
// value with no animation.
double opacityOf(const Layer& layer)
{
    return layer.transform.opacity.doubleValueAt(QMTime::zero);
}

// Replaces the whole property rather than adding to it, so nothing it held before can affect the
// next opacityOf.
void setOpacity(Layer& layer, double value)
{
    layer.transform.opacity = AnimatedProperty::fromDouble(value);
}

// A project with two compositions, the first active, three layers in it, and
// a modification date in the past so that a new stamp shows.
QMProject projectToEdit()
{
    QMProject project = QMProject::starter();
    // Layers are appended in this order, so index 0 is Top, 1 is Middle and 2 is Bottom in the
    // tests that pick a layer by index.
    for (const char* name : {"Top", "Middle", "Bottom"}) {
        project.updateActiveComposition([&](Composition& composition) {
            composition.layers.push_back(Layer(QString::fromLatin1(name), LayerContent::adjustment({1920, 1080}),
                                               QMTimeRange(QMTime::zero, QMTime::fromSeconds(5))));
        });
    }
    // Must stay inactive: the tests edit layers through the active composition and expect this one
    // at compositions[1], untouched.
    project.addComposition(Composition::make({.name = QStringLiteral("Other")}), /*makeActive=*/false);
    // Set after the edits above, so none of them can replace it. Tests then read an unchanged
    // longAgo as "not stamped" and a later date as "stamped".
    project.modifiedAt = longAgo;
    return project;
}

// Gives each test a fresh document, undo history and invariant watch, since gtest builds a new
// fixture object per test.
class ProjectDocumentTest : public testing::Test {
protected:
    // Looks the layer up in the current project on each call and expects an active composition
    // with that index. Tests call it again after an edit instead of holding on to the reference.
    const Layer& layer(size_t index) const { return document.activeComposition()->layers[index]; }
    QUuid layerID(size_t index) const { return layer(index).id; }
    // A live step of an opacity drag.
    void dragOpacity(const QUuid& id, double value)
    {
        document.updateInteraction([&](QMProject& p) {
            p.updateActiveComposition([&](Composition& c) { c.update(id, [&](Layer& l) { setOpacity(l, value); }); });
        });
    }

    // The document's diagnostics notes written while `body` runs.
    template <class F>
    QStringList notesOf(F&& body)
    {
        // Declared before the call so that it is still alive while the body runs; it goes only
        // after the returned lines have been made.
        const ScopedEnv debug("QM_STAGE_DEBUG", QByteArray("1"));
        return stderrLinesOf(std::forward<F>(body));
    }

    // Order matters: members are destroyed in reverse, so the watch goes before the document it
    // refers to, and the document before the undo history that still holds its steps.
    UndoManager undo;
    ProjectDocument document{projectToEdit()};
    InvariantWatch documentInvariants{document};
};

TEST_F(ProjectDocumentTest, PerformRecordsOnlyRealChanges)
{
    const QMProject before = document.project();
    document.perform(QStringLiteral("Nothing"), undo, [](QMProject&) {});
    // The body does write, but the value comes out equal. A change is judged by the resulting
    // project, not by whether the body ran or assigned something.
    document.perform(QStringLiteral("Same"), undo, [](QMProject& p) { p.name = p.name; });
    EXPECT_EQ(document.revision(), 0);
    EXPECT_EQ(document.project(), before);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.isDocumentEdited());

    document.perform(QStringLiteral("Rename Project"), undo, [](QMProject& p) { p.name = QStringLiteral("Film"); });
    EXPECT_EQ(document.revision(), 1);
    // The stamp comes from perform itself; the body only set the name.
    EXPECT_GT(document.project().modifiedAt, longAgo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Project"));
    EXPECT_TRUE(undo.isDocumentEdited());
}

TEST_F(ProjectDocumentTest, UndoAndRedoAlternateRestoringWholeProjects)
{
    const QMProject original = document.project();
    document.updateLayer(layerID(1), QStringLiteral("Change Opacity"), undo, [](Layer& l) { setOpacity(l, 40); });
    const QMProject edited = document.project();
    ASSERT_EQ(document.revision(), 1);

    // The revision only goes up: undo and redo are changes too and each adds one. From 1, the
    // three rounds expect 2 and 3, then 4 and 5, then 6 and 7, although the project merely
    // alternates between two states.
    qint64 revision = 1;
    for (int round = 0; round < 3; ++round) {
        undo.undo();
        EXPECT_EQ(document.project(), original); // its old modification date included
        EXPECT_EQ(document.project().modifiedAt, longAgo);
        EXPECT_EQ(document.revision(), ++revision);
        EXPECT_EQ(undo.redoActionName(), QStringLiteral("Change Opacity"));
        // Undoing the only step brings the history back to where it started, so the document reads
        // as unedited although its revision is higher than before.
        EXPECT_FALSE(undo.isDocumentEdited());

        undo.redo();
        EXPECT_EQ(document.project(), edited);
        EXPECT_EQ(document.revision(), ++revision);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Opacity"));
        EXPECT_FALSE(undo.canRedo());
        EXPECT_TRUE(undo.isDocumentEdited());
    }
}

TEST_F(ProjectDocumentTest, LayerAndCompositionUpdatesTouchOnlyTheActiveComposition)
{
    const QMProject before = document.project();
    // A fresh id matches no layer, so the body has nothing to change and no step is registered,
    // even though an action name was given.
    document.updateLayer(QUuid::createUuid(), QStringLiteral("Change Opacity"), undo,
                         [](Layer& l) { setOpacity(l, 10); });
    EXPECT_EQ(document.project(), before);
    EXPECT_EQ(document.revision(), 0);
    EXPECT_FALSE(undo.canUndo());

    document.updateLayer(layerID(2), QStringLiteral("Change Opacity"), undo, [](Layer& l) { setOpacity(l, 10); });
    EXPECT_EQ(opacityOf(layer(2)), 10);
    // 100 is the opacity a new layer starts with; later tests count on it as the value before the
    // first drag.
    EXPECT_EQ(opacityOf(layer(0)), 100);
    EXPECT_EQ(document.project().compositions[1], before.compositions[1]);

    // With no composition at all there is no active one to hand to the body, so the call has to
    // pass without a change rather than fail.
    ProjectDocument empty{QMProject{}};
    InvariantWatch emptyInvariants{empty};
    empty.updateActiveComposition(QStringLiteral("Rename"), undo,
                                  [](Composition& c) { c.name = QStringLiteral("X"); });
    EXPECT_EQ(empty.revision(), 0);
}

TEST_F(ProjectDocumentTest, ActiveCompositionFallsBackToTheFirst)
{
    const QUuid first = document.project().compositions[0].id;
    const QUuid second = document.project().compositions[1].id;
    EXPECT_EQ(document.activeCompositionID(), first);

    document.performWithoutUndo([&](QMProject& p) { p.activeCompositionID = second; });
    EXPECT_EQ(document.activeCompositionID(), second);
    // The id now names no composition in the project. The document answers with the first one
    // instead of an id that cannot be looked up.
    document.performWithoutUndo([&](QMProject& p) { p.activeCompositionID = QUuid::createUuid(); });
    EXPECT_EQ(document.activeCompositionID(), first);

    ProjectDocument empty{QMProject{}};
    InvariantWatch emptyInvariants{empty};
    // Only a project without compositions has no active one, so callers must be ready for both the
    // empty optional and the null pointer.
    EXPECT_EQ(empty.activeCompositionID(), std::nullopt);
    EXPECT_EQ(empty.activeComposition(), nullptr);
}

TEST_F(ProjectDocumentTest, StepsWithoutUndoCountButNeitherStampNorRegister)
{
    document.performWithoutUndo([](QMProject&) {});
    EXPECT_EQ(document.revision(), 0);
    document.performWithoutUndo([](QMProject& p) { p.name = QStringLiteral("A"); });
    // A live step outside any interaction is applied and counted too.
    document.updateInteraction([](QMProject& p) { p.name = QStringLiteral("B"); });
    // Two changes count, the names A and B; the empty body before them adds nothing.
    EXPECT_EQ(document.revision(), 2);
    EXPECT_EQ(document.project().modifiedAt, longAgo);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(document.isInteracting());
}

TEST_F(ProjectDocumentTest, ABodyThatThrowsLeavesTheProjectAsItWas)
{
    const QMProject before = document.project();
    EXPECT_THROW(document.perform(QStringLiteral("Broken"), undo,
                                  [](QMProject& p) {
                                      // The name is changed before the throw, so a project equal
                                      // to the copy shows that the half-made edit was dropped and
                                      // not just that the body failed early. The exception still
                                      // reaches the caller.
                                      p.name = QStringLiteral("half");
                                      throw std::runtime_error("failed");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(document.project(), before);
    EXPECT_EQ(document.revision(), 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(ProjectDocumentTest, NestedInteractionsBecomeOneUndoStep)
{
    // The state the single undo must bring back: opacity 100, before either begin.
    const QMProject before = document.project();
    const QUuid id = layerID(0);
    const QStringList notes = notesOf([&] {
        document.beginInteraction();
        dragOpacity(id, 90);
        document.beginInteraction();
        dragOpacity(id, 80);
        // Closes only the inner level, going from depth 2 to 1. Its name and undo history have no
        // effect: no step is made and no date is stamped until the outermost end.
        document.endInteraction(QStringLiteral("Inner"), undo);
        EXPECT_TRUE(document.isInteracting());
        EXPECT_FALSE(undo.canUndo());
        EXPECT_EQ(document.project().modifiedAt, longAgo);
        document.endInteraction(QStringLiteral("Change Opacity"), undo);
    });
    // A begin reports the depth after going in and an end the depth after coming out, so the
    // numbers run 1, 2, 1, 0.
    EXPECT_EQ(notes,
              (QStringList{QStringLiteral("beginInteraction depth=1"), QStringLiteral("beginInteraction depth=2"),
                           QStringLiteral("endInteraction Inner depth=1"),
                           QStringLiteral("endInteraction Change Opacity depth=0")}));
    EXPECT_FALSE(document.isInteracting());
    EXPECT_EQ(document.revision(), 2); // the live steps; closing adds none
    EXPECT_GT(document.project().modifiedAt, longAgo);
    EXPECT_EQ(opacityOf(layer(0)), 80);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Opacity"));

    undo.undo();
    EXPECT_EQ(document.project(), before); // back to the outermost begin
    EXPECT_FALSE(undo.canUndo());
    // Two live steps and one undo.
    EXPECT_EQ(document.revision(), 3);
}

// A one-shot step made while a session is open ends the session first, so
// that undo walks back the session's step and the one-shot step one at a
// time: made on its own, inside a group of steps, or while a gesture inside
// the session is still open (which then goes on as an interaction of its own).
TEST_F(ProjectDocumentTest, AOneShotStepEndsAnOpenSessionFirst)
{
    enum class Way { alone, inAGroup, duringAGesture };
    for (const Way way : {Way::alone, Way::inAGroup, Way::duringAGesture}) {
        SCOPED_TRACE(int(way));
        // Each way gets its own history and document, so a step left by one round cannot be
        // mistaken for one of the next.
        UndoManager history;
        ProjectDocument typed{projectToEdit()};
        const QUuid id = typed.activeComposition()->layers[0].id;
        // Fetches the layer anew on each call, because the document's project changes between the
        // checks.
        const auto opacity = [&] { return opacityOf(typed.activeComposition()->layers[0]); };
        const auto live = [&](double value) {
            typed.updateInteraction([&](QMProject& p) {
                p.updateActiveComposition(
                    [&](Composition& c) { c.update(id, [&](Layer& l) { setOpacity(l, value); }); });
            });
        };
        int ended = 0;
        typed.beginSession(QStringLiteral("Edit Text"), history, [&] { ++ended; });
        EXPECT_TRUE(typed.hasOpenSession());
        // An open session has no step to name until something in it has changed; the first live
        // write below gives it one.
        EXPECT_EQ(typed.openSessionStepName(), QString());
        live(50);
        EXPECT_EQ(typed.openSessionStepName(), QStringLiteral("Edit Text"));
        if (way == Way::duringAGesture) {
            // Nested in the session, so at the one-shot step the opacity has gone from 100 through
            // 50 to 40.
            typed.beginInteraction();
            live(40);
        }

        // The group is opened while the session is still open. The session's step must nonetheless
        // stay out of it, or one undo would take back both the rename and the opacity.
        if (way == Way::inAGroup)
            history.beginUndoGrouping();
        typed.perform(QStringLiteral("Rename Project"), history,
                      [](QMProject& p) { p.name = QStringLiteral("Film"); });
        if (way == Way::inAGroup)
            history.endUndoGrouping();
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(typed.hasOpenSession());
        // The session's own level is gone. Only the gesture's interaction may still be open, and
        // its later end must find it.
        EXPECT_EQ(typed.isInteracting(), way == Way::duringAGesture);
        if (way == Way::duringAGesture) {
            // The gesture goes on from the state after the rename, so its step covers only 40 to
            // 30. Undoing it gives 40 and leaves the name Film, which belongs to the step before.
            live(30);
            typed.endInteraction(QStringLiteral("Set Opacity"), history);
            EXPECT_EQ(history.undoActionName(), QStringLiteral("Set Opacity"));
            history.undo();
            EXPECT_EQ(opacity(), 40);
            EXPECT_EQ(typed.project().name, QStringLiteral("Film"));
        }

        EXPECT_EQ(history.undoActionName(), QStringLiteral("Rename Project"));
        history.undo();
        EXPECT_NE(typed.project().name, QStringLiteral("Film"));
        // The session's step holds everything up to the moment the one-shot step ended it: 50
        // normally, 40 when the gesture had already moved the value.
        EXPECT_EQ(opacity(), way == Way::duringAGesture ? 40 : 50);
        EXPECT_EQ(history.undoActionName(), QStringLiteral("Edit Text"));
        history.undo();
        EXPECT_EQ(opacity(), 100);
        EXPECT_FALSE(history.canUndo());
        // Undoing the session's step does not tell the owner again.
        EXPECT_EQ(ended, 1);
    }
}

// A session tells its owner once however it ends: by the owner, by a
// one-shot step, by the end of an interaction it is nested in, or by a new
// session. Nested, its changes are the outer interaction's.
TEST_F(ProjectDocumentTest, ASessionEndsOnceHoweverItEnds)
{
    int ended = 0;
    document.beginSession(QStringLiteral("Edit Text"), undo, [&] { ++ended; });
    document.endSession();
    // With no session open this does nothing, so an owner may end its session without checking
    // whether something else has done so already.
    document.endSession();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(document.isInteracting());
    EXPECT_FALSE(undo.canUndo()); // nothing changed

    document.beginProgrammaticInteraction();
    document.beginSession(QStringLiteral("Edit Text"), undo, [&] { ++ended; });
    dragOpacity(layerID(0), 20);
    // Empty even after a change: inside an outer interaction the session makes no step of its own,
    // so there is none to name.
    EXPECT_EQ(document.openSessionStepName(), QString());
    document.perform(QStringLiteral("Rename Project"), undo, [](QMProject& p) { p.name = QStringLiteral("Film"); });
    EXPECT_EQ(ended, 2);
    // The one-shot step ends the session but not the interaction around it, which still waits for
    // its own end.
    EXPECT_TRUE(document.isInteracting());
    document.endInteraction(QStringLiteral("AI Edit"), undo);
    EXPECT_FALSE(document.isInteracting());

    // The outer interaction closing first ends the session inside it, and
    // nothing is left open.
    for (const bool cancelled : {false, true}) {
        // Each round opens both levels and closes only the outer one, by an end and then by a
        // cancel. The count goes from 2 to 4, one call per round.
        document.beginProgrammaticInteraction();
        document.beginSession(QStringLiteral("Edit Text"), undo, [&] { ++ended; });
        if (cancelled)
            document.cancelInteraction();
        else
            document.endInteraction(QStringLiteral("AI Edit"), undo);
        EXPECT_FALSE(document.hasOpenSession());
        EXPECT_FALSE(document.isInteracting());
    }
    EXPECT_EQ(ended, 4);

    // A new session ends the one open.
    document.beginSession(QStringLiteral("First"), undo, [&] { ++ended; });
    dragOpacity(layerID(1), 30);
    document.beginSession(QStringLiteral("Second"), undo, [&] { ++ended; });
    EXPECT_EQ(ended, 5);
    // Beginning Second closed First the normal way, so the opacity change to 30 is already
    // registered as a step when Second starts.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("First"));
    document.endSession();
    EXPECT_EQ(ended, 6);
    EXPECT_FALSE(document.isInteracting());
}

TEST_F(ProjectDocumentTest, ADragReturnedToItsStartLeavesNoUndoStep)
{
    const QUuid id = layerID(1);
    document.beginInteraction();
    // Starts from 100 and comes back to it. All three values are applied and counted, hence
    // revision 3 below.
    for (double value : {50.0, 20.0, 100.0})
        dragOpacity(id, value);
    // The end compares the project with the one at the begin. They are equal, so there is neither
    // a step nor a stamp, however many live steps lie between.
    document.endInteraction(QStringLiteral("Change Opacity"), undo);
    EXPECT_EQ(document.revision(), 3);
    EXPECT_EQ(document.project().modifiedAt, longAgo);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.isDocumentEdited());
}

TEST_F(ProjectDocumentTest, CancelRestoresTheSnapshotAndAlwaysCounts)
{
    const QMProject before = document.project();
    document.beginInteraction();
    document.cancelInteraction(); // nothing changed: counted all the same
    EXPECT_EQ(document.revision(), 1);
    EXPECT_FALSE(document.isInteracting());

    document.beginInteraction();
    document.beginInteraction();
    document.updateInteraction([](QMProject& p) { p.name = QStringLiteral("Dragged"); });
    // Cancelling an inner level only lowers the depth. The project is put back by the outermost
    // cancel, since the outer interaction may still be kept.
    document.cancelInteraction(); // inner level: nothing restored yet
    EXPECT_TRUE(document.isInteracting());
    EXPECT_EQ(document.project().name, QStringLiteral("Dragged"));
    document.cancelInteraction();
    EXPECT_EQ(document.project(), before);
    // One for the cancel without a change, one for the live step and one for the outermost cancel;
    // the inner cancel adds none.
    EXPECT_EQ(document.revision(), 3);
    EXPECT_FALSE(document.isInteracting());
    EXPECT_FALSE(undo.canUndo());
}

// What an open interaction changed is work to keep before its end makes a
// step of it, and only until then: the end's step holds it, a cancel takes
// it back, and neither the playhead nor a change outside an interaction
// counts.
TEST_F(ProjectDocumentTest, AnOpenInteractionsChangesAreUncommittedUntilItEnds)
{
    std::vector<bool> seen;
    QObject::connect(&document, &ProjectDocument::uncommittedChangesChanged, [&](bool u) { seen.push_back(u); });
    // A live step with no interaction open is applied at once, so nothing is waiting for an end
    // and no mark is set.
    document.updateInteraction([](QMProject& p) { p.name = QStringLiteral("Outside"); });
    EXPECT_FALSE(document.hasUncommittedChanges());

    document.beginProgrammaticInteraction();
    EXPECT_TRUE(document.isProgrammaticInteraction());
    document.setPlayhead(QMTime::fromSeconds(1));
    EXPECT_FALSE(document.hasUncommittedChanges());
    // Already set when the change is told, so that what follows it sees the work.
    bool setWhenTold = false;
    const QMetaObject::Connection told = QObject::connect(&document, &ProjectDocument::revisionChanged,
                                                          [&] { setWhenTold = document.hasUncommittedChanges(); });
    document.beginInteraction();
    dragOpacity(layerID(0), 40);
    // Disconnected before the later changes, so that they cannot overwrite what was noted for this
    // one.
    QObject::disconnect(told);
    EXPECT_TRUE(setWhenTold);
    document.endInteraction(QStringLiteral("Inner"), undo);
    // The inner end made no step, so the work is still uncommitted until the outer end.
    EXPECT_TRUE(document.hasUncommittedChanges());
    EXPECT_FALSE(undo.isDocumentEdited());
    // The step holds the work before the mark goes: the document never reads as unchanged.
    bool editedWhenCleared = false;
    // Notes whether the history already reads as edited at the moment the mark is cleared. With
    // the order reversed there would be a moment when a close could lose the work without asking.
    QObject::connect(&document, &ProjectDocument::uncommittedChangesChanged,
                     [&](bool u) { editedWhenCleared = !u && undo.isDocumentEdited(); });
    document.endInteraction(QStringLiteral("AI Edit"), undo);
    EXPECT_FALSE(document.hasUncommittedChanges());
    EXPECT_TRUE(editedWhenCleared);
    EXPECT_FALSE(document.isProgrammaticInteraction());

    document.beginInteraction();
    // The programmatic mark belongs to one interaction and does not carry over to the next one
    // begun normally.
    EXPECT_FALSE(document.isProgrammaticInteraction());
    dragOpacity(layerID(0), 70);
    EXPECT_TRUE(document.hasUncommittedChanges());
    document.cancelInteraction();
    EXPECT_FALSE(document.hasUncommittedChanges());

    // A drag back to where it began: no step, nothing left to keep.
    document.beginInteraction();
    dragOpacity(layerID(0), 10);
    // 40 is where this drag began: the AI Edit step left it there, and the cancel took back the
    // 70.
    dragOpacity(layerID(0), 40);
    document.endInteraction(QStringLiteral("Change Opacity"), undo);
    EXPECT_FALSE(document.hasUncommittedChanges());
    // One pair per interaction that changed something: the programmatic one, the cancelled one and
    // the drag that returned. Inner levels and repeated live steps send nothing more.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true, false}));
    // Neither the cancelled interaction nor the returned drag made a step, so the last one is
    // still on top.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("AI Edit"));
}

TEST_F(ProjectDocumentTest, ClosingWithoutAnOpenInteractionChangesNothing)
{
    QStringList notes = notesOf([&] {
        // Must not take the depth below 0. At -1 the next begin would only reach 0 and would not
        // count as open.
        document.endInteraction(QStringLiteral("Move"), undo);
        document.cancelInteraction();
        document.beginInteraction(); // the depth stayed at 0
    });
    EXPECT_EQ(notes, (QStringList{QStringLiteral("endInteraction Move depth=0"),
                                  QStringLiteral("beginInteraction depth=1")}));
    EXPECT_EQ(document.revision(), 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(document.isInteracting());
}

TEST_F(ProjectDocumentTest, InteractionNotesAreSilentWithoutTheSwitches)
{
    // Both switches are cleared here, so the result does not depend on the environment the tests
    // are started from.
    const ScopedEnv debug("QM_STAGE_DEBUG", std::nullopt);
    const ScopedEnv selftest("QM_STAGE_SELFTEST", std::nullopt);
    EXPECT_TRUE(stderrLinesOf([&] {
                    document.beginInteraction();
                    document.endInteraction(QStringLiteral("Move"), undo);
                }).isEmpty());
}

TEST_F(ProjectDocumentTest, AnOrphanedMouseInteractionClosesAsOneEditStep)
{
    bool pressed = true;
    // The lambda reads the variable by reference, so the test presses and releases the button just
    // by assigning to it.
    document.setMouseButtonsQuery([&] { return pressed; });
    const QMProject before = document.project();
    // Begun while the button reads as down, which is what lets this interaction be recovered
    // later. Three levels stand for ends that did not arrive.
    document.beginInteraction();
    document.beginInteraction();
    document.beginInteraction();
    document.updateInteraction([](QMProject& p) { p.name = QStringLiteral("Moved"); });

    document.recoverOrphanedInteraction(undo); // the button is still down
    EXPECT_TRUE(document.isInteracting());

    pressed = false;
    // The button is up and the interaction still open, so its end was missed. One call closes all
    // three levels, as the single end note at depth 0 shows, and keeps the change under a general
    // name.
    const QStringList notes = notesOf([&] { document.recoverOrphanedInteraction(undo); });
    EXPECT_EQ(notes, (QStringList{QStringLiteral("recovering orphaned interaction depth=3"),
                                  QStringLiteral("endInteraction Edit depth=0")}));
    EXPECT_FALSE(document.isInteracting());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit"));
    undo.undo();
    EXPECT_EQ(document.project(), before);
    EXPECT_FALSE(undo.canUndo());

    // Closed: a further recovery does nothing.
    const qint64 revision = document.revision();
    document.recoverOrphanedInteraction(undo);
    EXPECT_EQ(document.revision(), revision);
    // A newly registered step would have dropped the redo, so this shows that the second recovery
    // left the history alone.
    EXPECT_TRUE(undo.canRedo());
}

TEST_F(ProjectDocumentTest, InteractionsBegunWithoutTheMouseAreNeverRecovered)
{
    bool pressed = false;
    document.setMouseButtonsQuery([&] { return pressed; });
    // The button state at the outermost begin decides. It is up here, so the press before the
    // nested begin does not make this a mouse interaction.
    document.beginInteraction();
    pressed = true; // a button pressed later does not count
    document.beginInteraction();
    pressed = false;
    document.updateInteraction([](QMProject& p) { p.name = QStringLiteral("Typed"); });
    document.recoverOrphanedInteraction(undo);
    EXPECT_TRUE(document.isInteracting());
    EXPECT_FALSE(undo.canUndo());
    // Recovery closed neither level, so both ends are still needed; the second one makes the step.
    document.endInteraction(QStringLiteral("Typing"), undo);
    document.endInteraction(QStringLiteral("Typing"), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Typing"));

    // Opened by no gesture while a button is held elsewhere: still never recovered.
    pressed = true;
    // The button is down at this begin, which would make a normal interaction recoverable. The
    // programmatic kind ignores it, so releasing the button must not cut the running work short.
    document.beginProgrammaticInteraction();
    document.updateInteraction([](QMProject& p) { p.name = QStringLiteral("Scripted"); });
    pressed = false;
    document.recoverOrphanedInteraction(undo);
    EXPECT_TRUE(document.isInteracting());
    document.cancelInteraction();
    // The cancel goes back to the state at its own begin, which includes the finished Typing step.
    EXPECT_EQ(document.project().name, QStringLiteral("Typed"));
}

TEST_F(ProjectDocumentTest, SignalsFollowTheChangeSteps)
{
    std::vector<qint64> revisions;
    std::vector<bool> interacting;
    int projectChanges = 0;
    QObject::connect(&document, &ProjectDocument::revisionChanged, [&](qint64 r) { revisions.push_back(r); });
    QObject::connect(&document, &ProjectDocument::isInteractingChanged, [&](bool i) { interacting.push_back(i); });
    QObject::connect(&document, &ProjectDocument::projectChanged, [&] { ++projectChanges; });

    document.beginInteraction();
    document.updateInteraction([](QMProject& p) { p.name = QStringLiteral("A"); });
    document.endInteraction(QStringLiteral("Rename"), undo); // the stamp: a project change, no revision
    EXPECT_EQ(revisions, std::vector<qint64>{1});
    EXPECT_EQ(interacting, (std::vector<bool>{true, false}));
    // One for the live step and one for the stamp at the end. The stamp alters the project without
    // a new revision, so a view that shows the date has to follow projectChanged and not
    // revisionChanged.
    EXPECT_EQ(projectChanges, 2);

    undo.undo();
    EXPECT_EQ(revisions, (std::vector<qint64>{1, 2}));
    EXPECT_EQ(projectChanges, 3);
}

// The live writes of one pointer move reach the views as one change, when
// the outermost batch ends; a batch that changed nothing sends nothing.
TEST_F(ProjectDocumentTest, ABatchSendsItsChangesAsOne)
{
    std::vector<qint64> revisions;
    std::vector<QString> namesSeen;
    QObject::connect(&document, &ProjectDocument::revisionChanged, [&](qint64 r) { revisions.push_back(r); });
    QObject::connect(&document, &ProjectDocument::projectChanged,
                     [&] { namesSeen.push_back(document.project().name); });
    {
        // The batch lasts as long as this object, and its destructor sends the change; the braces
        // are there to end it before the checks.
        const ProjectDocument::ChangeBatch outer(document);
        document.performWithoutUndo([](QMProject& p) { p.name = QStringLiteral("A"); });
        {
            const ProjectDocument::ChangeBatch inner(document);
            document.performWithoutUndo([](QMProject& p) { p.name = QStringLiteral("B"); });
        }
        // The inner batch has ended by now, but the outer one still holds the signals back.
        EXPECT_TRUE(revisions.empty());
        document.performWithoutUndo([](QMProject& p) { p.name = QStringLiteral("C"); });
    }
    // Revisions are still counted one by one inside the batch, three here; only the telling is
    // merged, so listeners see the number jump from 0 to 3.
    EXPECT_EQ(revisions, std::vector<qint64>{3});
    EXPECT_EQ(namesSeen, std::vector<QString>{QStringLiteral("C")});
    {
        const ProjectDocument::ChangeBatch idle(document);
        // The name is C already, so nothing changes and the end of the batch has nothing to send.
        document.performWithoutUndo([](QMProject& p) { p.name = QStringLiteral("C"); });
    }
    EXPECT_EQ(revisions.size(), 1u);
}

TEST_F(ProjectDocumentTest, UndoStepsOutliveTheirDocumentHarmlessly)
{
    auto doomed = std::make_unique<ProjectDocument>(projectToEdit());
    doomed->perform(QStringLiteral("Rename"), undo, [](QMProject& p) { p.name = QStringLiteral("Gone"); });
    doomed.reset();
    // The history still holds the step, but the document it would act on is gone. The undo must
    // not touch it, and must leave no redo that would lead to it either.
    undo.undo();
    EXPECT_FALSE(undo.canRedo());
}

// Opening and saving.

// An opened document has one owner, the caller's pointer: a QObject parent
// would delete it a second time.
template <class Parent>
constexpr bool opensWithAParent = requires(Parent* parent)
{
    // Being in a template, a call that does not compile makes the condition false instead of
    // stopping the build. That is what lets the absence of an overload be checked.
    ProjectDocument::open(QByteArray(), parent);
}
|| requires(Parent* parent)
{
    ProjectDocument::openFile(QString(), parent);
};
// Fails the build if either open or openFile starts to accept a parent.
static_assert(!opensWithAParent<QObject>);

TEST(ProjectDocumentFile, SavedBytesOpenAsTheSameProject)
{
    const QMProject project = projectToEdit();
    ProjectDocument document{project};
    InvariantWatch documentInvariants{document};
    const QByteArray bytes = ProjectDocument::fileContents(document.snapshot());
    EXPECT_EQ(document.project(), project); // saving changes nothing in the document
    EXPECT_EQ(document.revision(), 0);

    const std::unique_ptr<ProjectDocument> opened = ProjectDocument::open(bytes);
    QMProject expected = project;
    // Writing puts its own time into the bytes, so that one field is taken from the opened project
    // and the rest must match exactly.
    expected.modifiedAt = opened->project().modifiedAt; // the time of writing
    EXPECT_GT(opened->project().modifiedAt, longAgo);
    EXPECT_EQ(opened->project(), expected);
    // Opening is not an edit: the count starts at 0 as for a new document.
    EXPECT_EQ(opened->revision(), 0);
    EXPECT_FALSE(opened->isInteracting());
    EXPECT_EQ(ProjectDocument::readableContentTypes(), QStringList{QStringLiteral("com.quorvale.quillmoor.project")});
    EXPECT_EQ(ProjectDocument::writableContentTypes(), ProjectDocument::readableContentTypes());
}

TEST(ProjectDocumentFile, FoldersEmptyAndDamagedFilesAreRefused)
{
    const QString noContents = QStringLiteral("The project file could not be read. The file is empty or is a folder.");
    QTemporaryDir dir;
    const QString emptyFile = dir.filePath(QStringLiteral("empty.quillmoor"));
    // Opening for writing creates the file, and the temporary object closes it again at once,
    // leaving it with no bytes.
    QFile(emptyFile).open(QIODevice::WriteOnly);
    // Neither is read: a pipe would block the opening, a device never ends.
    const QString pipe = dir.filePath(QStringLiteral("pipe.quillmoor"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // Each case must fail to open. The flag tells which of the two kinds of message is expected:
    // the fixed one for files without usable contents, or another one for contents that are there
    // but cannot be decoded.
    const struct {
        const char* what;
        std::function<void()> open;
        bool noContents;
    } cases[] = {
        {"no contents", [] { ProjectDocument::open(std::nullopt); }, true},
        {"empty bytes", [] { ProjectDocument::open(QByteArray()); }, true},
        {"folder", [&] { ProjectDocument::openFile(dir.path()); }, true},
        {"empty file", [&] { ProjectDocument::openFile(emptyFile); }, true},
        {"pipe", [&] { ProjectDocument::openFile(pipe); }, true},
        {"endless device", [] { ProjectDocument::openFile(QStringLiteral("/dev/zero")); }, true},
        {"not JSON", [] { ProjectDocument::open(QByteArray("{\"comps\":")); }, false},
        {"wrong type", [] { ProjectDocument::open(QByteArray("{\"n\":5}")); }, false},
    };
    // Exceptions of another type are not caught here and so fail the test, which keeps the error
    // type part of what is checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.open();
            ADD_FAILURE() << "opened";
        } catch (const ProjectCodecError& error) {
            // Both groups share this kind, so only the description tells them apart.
            EXPECT_EQ(error.kind(), ProjectCodecError::Kind::CorruptData);
            if (c.noContents)
                EXPECT_EQ(error.description(), noContents);
            else
                EXPECT_NE(error.description(), noContents);
        }
    }

    // A file beyond any real project is refused before it is read.
    const QString huge = dir.filePath(QStringLiteral("huge.quillmoor"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_TRUE(file.resize(ProjectCodec::maxFileBytes + 1)); // sparse: no space is used
    }
    try {
        ProjectDocument::openFile(huge);
        ADD_FAILURE() << "opened";
    } catch (const ProjectCodecError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("The project file could not be read. The file is larger than "
                                                      "1 GB, too large for a project."));
    }

    try {
        ProjectDocument::open(QByteArray("{\"fv\":2}"));
        ADD_FAILURE() << "opened";
    } catch (const ProjectCodecError& error) {
        // A kind of its own, so that a file in an unsupported format can be told from a damaged
        // one.
        EXPECT_EQ(error.kind(), ProjectCodecError::Kind::UnsupportedFormatVersion);
    }
}

// Packaged media.

class PackagedMediaTest : public testing::Test {
protected:
    // Sets up a package folder Trip with a Media folder inside. Only the path of the project file
    // is made up, not the file itself, as resolving needs just the folder it lies in.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        package = dir.filePath(QStringLiteral("Trip"));
        ASSERT_TRUE(QDir().mkpath(package + QStringLiteral("/Media")));
        projectFile = package + QStringLiteral("/Trip.quillmoor");
    }

    // Sets the name and path only; in particular no bookmark is given, so the path is all there is
    // to find the file by.
    static MediaAsset asset(const QString& name, const QString& path)
    {
        MediaAsset a;
        a.name = name;
        a.path = path;
        return a;
    }
    void writeFile(const QString& path)
    {
        // QFile does not create missing folders, so they are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("media");
    }
    // A document over `assets` whose folder prompt records its requests
    // and answers `answer`.
    std::unique_ptr<ProjectDocument> documentWith(std::vector<MediaAsset> assets, std::optional<QString> answer = {})
    {
        QMProject project = projectToEdit();
        project.assets = std::move(assets);
        auto document = std::make_unique<ProjectDocument>(project);
        // The answer is captured by copy because the prompt is called after this function has
        // returned. An empty answer, the default, stands for a cancelled prompt.
        document->setFolderPrompt([this, answer](const ProjectDocument::FolderRequest& request) {
            requests.push_back(request);
            return answer;
        });
        return document;
    }

    QTemporaryDir dir;
    QString package;
    QString projectFile;
    std::vector<ProjectDocument::FolderRequest> requests;
};

TEST_F(PackagedMediaTest, ReadableMediaAreResolvedWithoutAsking)
{
    writeFile(package + QStringLiteral("/Media/a.mov"));
    const auto document = documentWith({asset(QStringLiteral("a"), QStringLiteral("Media/a.mov")),
                                        asset(QStringLiteral("abs"), QStringLiteral("/elsewhere/b.mov"))});
    ASSERT_TRUE(document->hasPackagedMedia());
    // The relative path is joined to the folder of the project file, and since the file can be
    // read there, nobody is asked. The absolute path is left as it is, even though nothing exists
    // there.
    document->resolvePackagedMedia(projectFile);

    EXPECT_TRUE(requests.empty());
    const std::vector<MediaAsset>& assets = document->project().assets;
    EXPECT_EQ(assets[0].path, package + QStringLiteral("/Media/a.mov"));
    EXPECT_EQ(assets[0].bookmark, std::nullopt);
    EXPECT_EQ(assets[1].path, QStringLiteral("/elsewhere/b.mov"));
    EXPECT_FALSE(document->hasPackagedMedia());
    // Resolving is one counted change without a stamp: the user edited nothing, so the date must
    // stay.
    EXPECT_EQ(document->revision(), 1);
    EXPECT_EQ(document->project().modifiedAt, longAgo);

    // Noted as reachable: found even once the file is gone.
    const QUrl url = QUrl::fromLocalFile(package + QStringLiteral("/Media/a.mov"));
    // Removed on purpose: a lookup that only checked the disk would now fail, so finding the URL
    // shows that access was noted while resolving.
    QFile::remove(url.toLocalFile());
    EXPECT_EQ(restoreAccess(MediaAccessManager::shared(), assets[0]), url);
    // The manager is shared by the whole process, so the entry is released to keep it from
    // reaching other tests.
    MediaAccessManager::shared().releaseAccess(assets[0].id);
}

TEST_F(PackagedMediaTest, UnreadableMediaAskForTheFolderAndACancelKeepsThePackageFolder)
{
    const auto document = documentWith({asset(QStringLiteral("lost"), QStringLiteral("Media/lost.mov"))});
    document->resolvePackagedMedia(projectFile);

    // One request, although the file is still missing after the answer: a cancel is accepted and
    // not asked again.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].message,
              QStringLiteral("This project was packaged with its media. Choose the \u201CTrip\u201D "
                             "folder so Quillmoor can read the files inside it."));
    EXPECT_EQ(requests[0].prompt, QStringLiteral("Use Folder"));
    EXPECT_EQ(requests[0].startingFolder, package);
    const MediaAsset& resolved = document->project().assets[0];
    // A cancel still makes the path absolute, with the package folder as base. The asset is then
    // an ordinary missing file and no longer counts as packaged.
    EXPECT_EQ(resolved.path, package + QStringLiteral("/Media/lost.mov"));
    EXPECT_FALSE(document->hasPackagedMedia());
    EXPECT_EQ(document->revision(), 1);
    EXPECT_EQ(restoreAccess(MediaAccessManager::shared(), resolved), std::nullopt); // still missing
}

TEST_F(PackagedMediaTest, AChosenFolderBecomesTheBase)
{
    const QString moved = dir.filePath(QStringLiteral("Moved"));
    // The file exists only under the moved folder. The package has none, which is what brings up
    // the prompt.
    writeFile(moved + QStringLiteral("/Media/a.mov"));
    const auto document = documentWith({asset(QStringLiteral("a"), QStringLiteral("Media/a.mov"))}, moved);
    document->resolvePackagedMedia(projectFile);
    ASSERT_EQ(requests.size(), 1u);
    // The chosen folder takes the place of the package folder and the relative part stays whole,
    // Media included.
    EXPECT_EQ(document->project().assets[0].path, moved + QStringLiteral("/Media/a.mov"));
}

TEST_F(PackagedMediaTest, PathsLeadingOutOfThePackageStayUnresolved)
{
    // The file really exists next to the package, so a path that stays unresolved is refused for
    // where it leads and not because nothing is there.
    writeFile(dir.filePath(QStringLiteral("secret.txt")));
    writeFile(package + QStringLiteral("/Media/ok.mov"));
    // The second path starts inside the package, but its two steps up cancel Media and then leave
    // the folder, giving ../secret.txt. Looking only at the start of a path would miss it. The
    // last one names the package folder itself, not a file in it.
    const QStringList escaping = {QStringLiteral("../secret.txt"), QStringLiteral("Media/../../secret.txt"),
                                  QStringLiteral(".."), QStringLiteral(""), QStringLiteral("./")};
    // Harmless dots are cleaned away: this resolves to Media/ok.mov, so a dot in a path is no
    // reason to refuse it.
    std::vector<MediaAsset> assets{asset(QStringLiteral("ok"), QStringLiteral("Media/./ok.mov"))};
    for (const QString& path : escaping)
        assets.push_back(asset(path, path));
    const auto document = documentWith(assets);
    document->resolvePackagedMedia(projectFile);

    EXPECT_EQ(document->project().assets[0].path, package + QStringLiteral("/Media/ok.mov"));
    // Starts at 1 because index 0 is the one that resolves. The document got its own copy of the
    // list, so the local one still holds the original paths to compare with.
    for (size_t i = 1; i < assets.size(); ++i) {
        const MediaAsset& kept = document->project().assets[i];
        EXPECT_EQ(kept.path, assets[i].path);
        EXPECT_EQ(restoreAccess(MediaAccessManager::shared(), kept), std::nullopt) << kept.path.toStdString();
    }
    // Paths that were refused stay relative, so the project still counts as having packaged media
    // after resolving.
    EXPECT_TRUE(document->hasPackagedMedia());
}

TEST_F(PackagedMediaTest, AbsolutePathsAloneNeedNothing)
{
    const auto document = documentWith({asset(QStringLiteral("abs"), QStringLiteral("/media/a.mov"))});
    EXPECT_FALSE(document->hasPackagedMedia());
    // With no relative path there is nothing to resolve, so neither a revision nor a request may
    // result.
    document->resolvePackagedMedia(projectFile);
    EXPECT_EQ(document->revision(), 0);
    EXPECT_TRUE(requests.empty());

    ProjectDocument noAssets{projectToEdit()};
    InvariantWatch noAssetsInvariants{noAssets};
    EXPECT_FALSE(noAssets.hasPackagedMedia());
}

TEST(ProjectDocumentPlatform, WithoutAGuiNoButtonIsPressedAndNoFolderIsChosen)
{
    QMProject project = projectToEdit();
    MediaAsset lost;
    lost.path = QStringLiteral("Media/none.mov");
    project.assets.push_back(lost);
    // No mouse query and no folder prompt are set, so the document falls back on its own defaults,
    // which have to work without a GUI application.
    ProjectDocument document{project};
    InvariantWatch documentInvariants{document};
    UndoManager undo;

    document.beginInteraction();
    document.updateInteraction([](QMProject& p) { p.name = QStringLiteral("x"); });
    document.recoverOrphanedInteraction(undo); // began without a button: stays open
    EXPECT_TRUE(document.isInteracting());
    document.endInteraction(QStringLiteral("Rename"), undo);

    document.resolvePackagedMedia(QStringLiteral("/nonexistent/P/p.quillmoor"));
    // With no prompt to show, the result is the same as for a cancel: the folder of the project
    // file is the base, even though it does not exist.
    EXPECT_EQ(document.project().assets[0].path, QStringLiteral("/nonexistent/P/Media/none.mov"));
}

} // namespace
