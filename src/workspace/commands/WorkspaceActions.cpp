/*
 * Looks up a window's commands by slot and decides which window a menu command acts on. One static
 * table ties each slot to its command field and its name, and the index operators, run() and
 * slotName() read it. Two process-wide stores hold the candidates: the last active owner and the
 * list of registered windows. perform() takes the registered window that has focus, else the last
 * active one, asks its source for a fresh set of commands and runs the slot on it. Both stores use
 * QPointer, so a destroyed window drops out by itself.
 */
#include "workspace/commands/WorkspaceActions.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

using Member = WorkspaceActions::Command WorkspaceActions::*;

struct SlotEntry {
    WorkspaceActions::Slot slot;
    Member member;
    const char* name;
};

// One field name yields all three parts of a row, so they cannot drift apart: cut gives Slot::cut,
// &WorkspaceActions::cut and "cut".
#define QM_ACTION_SLOT(field)                                                                                         \
    SlotEntry                                                                                                         \
    {                                                                                                                 \
        WorkspaceActions::Slot::field, &WorkspaceActions::field, #field                                               \
    }

// Rows are found by position, so they must stand in the order of the Slot enum: togglePlayback is
// 0 and sits in row 0, clearWorkArea is 52 and sits in the last of the 53 rows. A new command
// needs its field, its enum value, a row at the same place here and a higher slotCount.
const std::array<SlotEntry, WorkspaceActions::slotCount>& actionSlotTable()
{
    static const std::array<SlotEntry, WorkspaceActions::slotCount> table = {
        QM_ACTION_SLOT(togglePlayback),
        QM_ACTION_SLOT(stepBackward),
        QM_ACTION_SLOT(stepForward),
        QM_ACTION_SLOT(goToStart),
        QM_ACTION_SLOT(goToEnd),
        QM_ACTION_SLOT(present),
        QM_ACTION_SLOT(splitAtPlayhead),
        QM_ACTION_SLOT(duplicateSelection),
        QM_ACTION_SLOT(deleteSelection),
        QM_ACTION_SLOT(selectAllLayers),
        QM_ACTION_SLOT(cut),
        QM_ACTION_SLOT(copy),
        QM_ACTION_SLOT(paste),
        QM_ACTION_SLOT(pasteTextPlain),
        QM_ACTION_SLOT(pasteTextKeepingLayout),
        QM_ACTION_SLOT(importFootage),
        QM_ACTION_SLOT(addTextLayer),
        QM_ACTION_SLOT(addSolidLayer),
        QM_ACTION_SLOT(addAdjustmentLayer),
        QM_ACTION_SLOT(newComposition),
        QM_ACTION_SLOT(showExport),
        QM_ACTION_SLOT(packageProject),
        QM_ACTION_SLOT(showCameraRecord),
        QM_ACTION_SLOT(showScreenRecord),
        QM_ACTION_SLOT(captureScreenSnapshot),
        QM_ACTION_SLOT(toggleMediaBrowser),
        QM_ACTION_SLOT(toggleBehaviors),
        QM_ACTION_SLOT(toggleInspector),
        QM_ACTION_SLOT(toggleAnimationMode),
        QM_ACTION_SLOT(zoomTimelineIn),
        QM_ACTION_SLOT(zoomTimelineOut),
        QM_ACTION_SLOT(zoomStageIn),
        QM_ACTION_SLOT(zoomStageOut),
        QM_ACTION_SLOT(zoomStageToFit),
        QM_ACTION_SLOT(zoomStageActualSize),
        QM_ACTION_SLOT(toggleGrid),
        QM_ACTION_SLOT(toggleSafeAreas),
        QM_ACTION_SLOT(toggleCentreGuides),
        QM_ACTION_SLOT(toggleSmartGuides),
        QM_ACTION_SLOT(toggleTransformHandles),
        QM_ACTION_SLOT(toggleMotionPaths),
        QM_ACTION_SLOT(toggleMaskPaths),
        QM_ACTION_SLOT(toggleSnapping),
        QM_ACTION_SLOT(previousKeyframe),
        QM_ACTION_SLOT(nextKeyframe),
        QM_ACTION_SLOT(addMaskRectangle),
        QM_ACTION_SLOT(addMaskEllipse),
        QM_ACTION_SLOT(cropSelection),
        QM_ACTION_SLOT(resetTransform),
        QM_ACTION_SLOT(showAIAssistant),
        QM_ACTION_SLOT(setWorkAreaStart),
        QM_ACTION_SLOT(setWorkAreaEnd),
        QM_ACTION_SLOT(clearWorkArea),
    };
    return table;
}

#undef QM_ACTION_SLOT

const SlotEntry& actionSlotEntry(WorkspaceActions::Slot slot)
{
    return actionSlotTable()[size_t(slot)];
}

struct LastActiveActions {
    QPointer<QObject> owner;
    WorkspaceActions::Source source;
};

LastActiveActions& lastActiveActions()
{
    static LastActiveActions stored;
    return stored;
}

struct RegisteredActionsWindow {
    QPointer<QWidget> window;
    WorkspaceActions::Source source;
};

std::vector<RegisteredActionsWindow>& registeredActionsWindows()
{
    static std::vector<RegisteredActionsWindow> windows;
    // Entries of destroyed windows are dropped on each access, so callers start from live windows.
    std::erase_if(windows, [](const RegisteredActionsWindow& entry) { return entry.window.isNull(); });
    return windows;
}

} // namespace

const std::array<WorkspaceActions::Slot, WorkspaceActions::slotCount>& WorkspaceActions::allSlots()
{
    static const std::array<Slot, slotCount> slots = [] {
        std::array<Slot, slotCount> all{};
        // Relies on the enum counting from 0 without gaps, so that casting 0 to 52 meets every
        // slot.
        for (int i = 0; i < slotCount; ++i)
            all[size_t(i)] = Slot(i);
        return all;
    }();
    return slots;
}

const char* WorkspaceActions::slotName(Slot slot)
{
    return actionSlotEntry(slot).name;
}

WorkspaceActions::Command& WorkspaceActions::operator[](Slot slot)
{
    return this->*actionSlotEntry(slot).member;
}

const WorkspaceActions::Command& WorkspaceActions::operator[](Slot slot) const
{
    return this->*actionSlotEntry(slot).member;
}

bool WorkspaceActions::run(Slot slot) const
{
    const Command& command = (*this)[slot];
    if (!command)
        return false;
    command();
    return true;
}

std::optional<WorkspaceActions> WorkspaceActions::lastActive()
{
    const LastActiveActions& stored = lastActiveActions();
    // A destroyed owner reads as null, and an empty source could not be called, so either one
    // counts as no last active window.
    if (!stored.owner || !stored.source)
        return std::nullopt;
    return stored.source();
}

QObject* WorkspaceActions::lastActiveOwner()
{
    return lastActiveActions().owner.data();
}

void WorkspaceActions::setLastActive(QObject* owner, Source source)
{
    lastActiveActions() = LastActiveActions{owner, std::move(source)};
}

void WorkspaceActions::clearLastActive(QObject* owner)
{
    LastActiveActions& stored = lastActiveActions();
    // A window that is no longer the last active one cannot wipe the entry of the window that
    // replaced it; a null owner clears whatever is stored.
    if (owner && stored.owner != owner)
        return;
    stored = LastActiveActions{};
}

std::optional<WorkspaceActions> WorkspaceActions::focused()
{
    // A sheet or dialog of a window is part of that window's scene.
    for (QWidget* widget = QApplication::activeWindow(); widget; widget = widget->parentWidget()) {
        // An active dialog is compared first and then its parents: with a registered main window
        // as its parent, the second round finds the match.
        for (const RegisteredActionsWindow& entry : registeredActionsWindows()) {
            if (entry.window == widget)
                return entry.source();
        }
    }
    return std::nullopt;
}

std::optional<WorkspaceActions> WorkspaceActions::resolved()
{
    // The choice is made per window, not per slot: when the focused window holds no command for a
    // slot, the last active window is not tried.
    if (std::optional<WorkspaceActions> actions = focused())
        return actions;
    return lastActive();
}

bool WorkspaceActions::perform(Slot slot)
{
    const std::optional<WorkspaceActions> actions = resolved();
    return actions && actions->run(slot);
}

// The first matching entry wins in focused(), so registering a window again does not replace its
// earlier source.
void WorkspaceActions::registerWindow(QWidget* window, Source source)
{
    registeredActionsWindows().push_back(RegisteredActionsWindow{window, std::move(source)});
}
