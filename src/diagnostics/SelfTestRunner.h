#pragma once

// The built-in self-test: started with QM_STAGE_SELFTEST=1 by the first
// workspace window, once per process. It adds a rectangle layer, selects it
// and then runs its groups in a fixed order, each group with a switch only
// when its variable (read when the run reaches it) is "1", and ends with
// "selftest: done; isInteracting=…". A group that cannot build its starting
// state writes its line and stops the run: nothing after it runs.
//
// It edits without undo (deletes layers, replaces the clipboard, changes a
// setting), so it never runs in a project saved to a file: in such a window
// it asks for a new untitled project and runs there.

#include "diagnostics/SelfTestTask.h"
#include "document/PropertyAddress.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <span>

class AIChatPresenter;
class WorkspaceContext;

namespace StageDiagnostics {

// What the groups share through the run; later groups keep their own values.
struct SelfTestRun {
    QPointer<WorkspaceContext> context;
    // The program's assistant window; none: its check stops the run.
    QPointer<AIChatPresenter> assistant;
    QUuid layerID;
    std::optional<PropertyAddress> position;
    std::optional<PropertyAddress> scale;
    std::optional<PropertyAddress> rotation;
};

enum class GroupEnd { goOn, stop };
using GroupBody = std::function<SelfTestTask<GroupEnd>(SelfTestRun& run)>;
// Group bodies by group name.
using GroupBodies = QHash<QString, GroupBody>;

struct GroupSlot {
    const char* name;
    // None: always run.
    const char* switchName;
};

// Every group in the order of the run. Groups without a body are passed over.
std::span<const GroupSlot> groupOrder();

// The groups built into the program.
GroupBodies builtInGroups();

struct SelfTestStart {
    GroupBodies groups = builtInGroups();
    // Makes a new untitled project window, whose start asks again.
    std::function<void()> openUntitledProject;
    // The program's assistant window.
    AIChatPresenter* assistant = nullptr;
};

// Returns at once; the run goes on on the GUI thread at its waits.
void runSelfTestIfRequested(WorkspaceContext& context, SelfTestStart start = {});

// Tests only: forget that a run was started.
void forgetSelfTestRunForTesting();

} // namespace StageDiagnostics
