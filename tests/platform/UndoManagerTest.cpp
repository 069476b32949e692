#include "platform/undo/UndoManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A value edited the way documents edit: every change registers an undo
// action that restores the old value and registers its own inverse.
struct Editable {
    UndoManager& undo;
    int value = 0;

    void set(int newValue, const QString& name)
    {
        const int old = value;
        value = newValue;
        registerRestore(old, name);
    }
    void registerRestore(int old, const QString& name)
    {
        undo.registerUndo([this, old, name] {
            const int current = value;
            value = old;
            registerRestore(current, name);
        });
        undo.setActionName(name);
    }
};

TEST(UndoManager, UndoAndRedoAlternateUnderTheSameName)
{
    UndoManager undo;
    Editable doc{undo};
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), QString());

    doc.set(1, QStringLiteral("First"));
    doc.set(2, QStringLiteral("Second"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Second"));

    for (int round = 0; round < 3; ++round) {
        undo.undo();
        EXPECT_EQ(doc.value, 1);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("First"));
        EXPECT_EQ(undo.redoActionName(), QStringLiteral("Second"));
        undo.redo();
        EXPECT_EQ(doc.value, 2);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Second"));
        EXPECT_FALSE(undo.canRedo());
    }

    undo.undo();
    undo.undo();
    EXPECT_EQ(doc.value, 0);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("First"));
    undo.undo(); // nothing left: no effect
    EXPECT_EQ(doc.value, 0);
    undo.redo();
    undo.redo();
    EXPECT_EQ(doc.value, 2);
}

TEST(UndoManager, ANewChangeClearsTheRedoSteps)
{
    UndoManager undo;
    Editable doc{undo};
    doc.set(1, QStringLiteral("A"));
    doc.set(2, QStringLiteral("B"));
    undo.undo();
    ASSERT_TRUE(undo.canRedo());
    doc.set(5, QStringLiteral("C"));
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    EXPECT_EQ(doc.value, 1);
}

TEST(UndoManager, AGroupIsOneStepUndoneInReverseOrder)
{
    UndoManager undo;
    std::vector<int> order;
    undo.beginUndoGrouping();
    undo.registerUndo([&] { order.push_back(1); });
    undo.beginUndoGrouping(); // nested: joins the outer group
    undo.registerUndo([&] { order.push_back(2); });
    undo.setActionName(QStringLiteral("Inner"));
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canUndo()); // not a step until the outermost end
    undo.registerUndo([&] { order.push_back(3); });
    undo.setActionName(QStringLiteral("Group"));
    undo.endUndoGrouping();

    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Group"));
    undo.undo();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(undo.canUndo());
    // The actions registered nothing while undoing: nothing to redo.
    EXPECT_FALSE(undo.canRedo());
}

// A step registered on its own while a group is being built lies below the
// group, which lands on top when it closes; without a group it is an
// ordinary named step, and a new change drops the redo side either way.
TEST(UndoManager, AStepOfItsOwnGoesBelowTheOpenGroup)
{
    UndoManager undo;
    Editable doc{undo};
    doc.set(1, QStringLiteral("A"));
    undo.undo();
    ASSERT_TRUE(undo.canRedo());

    std::vector<int> order;
    undo.beginUndoGrouping();
    undo.registerStep([&] { order.push_back(1); }, QStringLiteral("Apart"));
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Apart"));
    undo.registerUndo([&] { order.push_back(2); });
    undo.setActionName(QStringLiteral("Group"));
    undo.endUndoGrouping();
    undo.registerStep([&] { order.push_back(3); }, QStringLiteral("Alone"));

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Alone"));
    undo.undo();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Group"));
    undo.undo();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Apart"));
    undo.undo();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, EmptyAndUnbalancedGroupsLeaveNoStep)
{
    UndoManager undo;
    undo.endUndoGrouping(); // no open group
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.isDocumentEdited());
}

TEST(UndoManager, UndoClosesAnOpenGroupFirst)
{
    UndoManager undo;
    Editable doc{undo};
    undo.beginUndoGrouping();
    doc.set(1, QStringLiteral("A"));
    doc.set(2, QStringLiteral("B"));
    undo.undo();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(doc.value, 0);
    // Both inverse registrations went into one redo step.
    undo.redo();
    EXPECT_EQ(doc.value, 2);
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, EditedMarkFollowsTheSavedState)
{
    UndoManager undo;
    Editable doc{undo};
    std::vector<bool> editedSignals;
    QObject::connect(&undo, &UndoManager::documentEditedChanged,
                     [&](bool edited) { editedSignals.push_back(edited); });
    EXPECT_FALSE(undo.isDocumentEdited());

    doc.set(1, QStringLiteral("A"));
    EXPECT_TRUE(undo.isDocumentEdited());
    undo.markSaved();
    EXPECT_FALSE(undo.isDocumentEdited());

    doc.set(2, QStringLiteral("B"));
    EXPECT_TRUE(undo.isDocumentEdited());
    undo.undo(); // back at the saved state
    EXPECT_FALSE(undo.isDocumentEdited());
    undo.undo(); // before the saved state
    EXPECT_TRUE(undo.isDocumentEdited());
    undo.redo();
    EXPECT_FALSE(undo.isDocumentEdited());

    // Undo past the saved state, then branch: the saved state is gone, and
    // no number of steps leads back to it.
    undo.undo();
    doc.set(7, QStringLiteral("C"));
    EXPECT_TRUE(undo.isDocumentEdited());
    undo.undo();
    EXPECT_TRUE(undo.isDocumentEdited());

    // One signal per flip of the mark, in order.
    EXPECT_EQ(editedSignals, (std::vector<bool>{true, false, true, false, true, false, true}));
}

TEST(UndoManager, RemoveAllKeepsTheEditedMark)
{
    UndoManager undo;
    Editable doc{undo};
    doc.set(1, QStringLiteral("A"));
    undo.removeAll();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.isDocumentEdited());
    undo.markSaved();
    undo.removeAll();
    EXPECT_FALSE(undo.isDocumentEdited());
    doc.set(2, QStringLiteral("B"));
    undo.undo();
    EXPECT_FALSE(undo.isDocumentEdited());
}

TEST(UndoManager, LevelsDropTheOldestSteps)
{
    UndoManager undo;
    Editable doc{undo};
    undo.setLevelsOfUndo(2);
    for (int v = 1; v <= 4; ++v)
        doc.set(v, QStringLiteral("Set %1").arg(v));
    undo.undo();
    undo.undo();
    EXPECT_EQ(doc.value, 2);
    EXPECT_FALSE(undo.canUndo());
    // The saved state (the start) was dropped: edited for good.
    EXPECT_TRUE(undo.isDocumentEdited());

    undo.setLevelsOfUndo(1); // lowering the limit trims the redo side too
    undo.redo();
    EXPECT_EQ(doc.value, 3);
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, ChangedSignalFollowsEveryStep)
{
    UndoManager undo;
    Editable doc{undo};
    int changes = 0;
    QObject::connect(&undo, &UndoManager::changed, [&] { ++changes; });
    doc.set(1, QStringLiteral("A"));
    const int afterRegister = changes;
    EXPECT_GE(afterRegister, 1);
    undo.undo();
    EXPECT_GT(changes, afterRegister);
}

TEST(UndoManager, ActionNameWithoutStepsDoesNothing)
{
    UndoManager undo;
    undo.setActionName(QStringLiteral("Nothing"));
    EXPECT_EQ(undo.undoActionName(), QString());
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, TheDiscardingHistoryKeepsNothing)
{
    UndoManager& none = UndoManager::discarding();
    EXPECT_EQ(&none, &UndoManager::discarding());
    EXPECT_TRUE(none.isDiscarding());
    EXPECT_FALSE(UndoManager().isDiscarding());
    int notices = 0;
    const QMetaObject::Connection changed = QObject::connect(&none, &UndoManager::changed, [&] { ++notices; });
    const QMetaObject::Connection edited =
        QObject::connect(&none, &UndoManager::documentEditedChanged, [&] { ++notices; });

    // Edited alone and in a group left open: the value changes, no step.
    Editable doc{none};
    doc.set(1, QStringLiteral("A"));
    none.beginUndoGrouping();
    doc.set(2, QStringLiteral("B"));
    EXPECT_EQ(none.groupingLevel(), 0);
    none.undo();
    EXPECT_EQ(doc.value, 2);
    EXPECT_FALSE(none.canUndo());
    EXPECT_FALSE(none.canRedo());
    EXPECT_EQ(none.undoActionName(), QString());
    EXPECT_FALSE(none.isDocumentEdited());
    EXPECT_EQ(notices, 0);
    QObject::disconnect(changed);
    QObject::disconnect(edited);
}

} // namespace
