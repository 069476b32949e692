/*
 * Completes a window's hooks from one program-wide set: an entry the caller gave stays, and an
 * empty one named in the list below takes a copy of the program-wide entry, which may be empty
 * too.
 */
#include "workspace/WorkspaceWindowHooks.h"

// Hands out the one shared set by reference, built empty on the first call. A change to it reaches
// later withDefaults() calls, not sets already completed.
WorkspaceWindowHooks& WorkspaceWindowHooks::defaults()
{
    static WorkspaceWindowHooks hooks;
    return hooks;
}

// Works on its own copy, so the caller's set stays as it was.
WorkspaceWindowHooks WorkspaceWindowHooks::withDefaults(WorkspaceWindowHooks hooks)
{
    const WorkspaceWindowHooks& fallback = defaults();
    // Generic because the entries differ in signature. Emptiness is the only test, so a caller
    // cannot switch a default off by leaving its entry empty.
    const auto fill = [](auto& entry, const auto& otherwise) {
        if (!entry)
            entry = otherwise;
    };
    fill(hooks.newCompositionSheet, fallback.newCompositionSheet);
    fill(hooks.exportSheet, fallback.exportSheet);
    fill(hooks.recordSheet, fallback.recordSheet);
    fill(hooks.present, fallback.present);
    fill(hooks.captureScreenSnapshot, fallback.captureScreenSnapshot);
    fill(hooks.showAssistant, fallback.showAssistant);
    fill(hooks.installDiagnosticsEventMonitor, fallback.installDiagnosticsEventMonitor);
    fill(hooks.runSelfTestIfRequested, fallback.runSelfTestIfRequested);
    fill(hooks.restoreMediaAccess, fallback.restoreMediaAccess);
    fill(hooks.scheduleAutosave, fallback.scheduleAutosave);
    fill(hooks.chooseFolder, fallback.chooseFolder);
    fill(hooks.chooseMediaFiles, fallback.chooseMediaFiles);
    fill(hooks.choosePackagedMediaFolder, fallback.choosePackagedMediaFolder);
    fill(hooks.reveal, fallback.reveal);
    fill(hooks.presentAlert, fallback.presentAlert);
    // Panels are filled one by one: a set giving just a viewer keeps it and still gets the default
    // timeline.
    fill(hooks.panels.viewer, fallback.panels.viewer);
    fill(hooks.panels.transportBar, fallback.panels.transportBar);
    fill(hooks.panels.timeline, fallback.panels.timeline);
    fill(hooks.panels.inspector, fallback.panels.inspector);
    fill(hooks.panels.mediaBrowser, fallback.panels.mediaBrowser);
    fill(hooks.panels.projectTree, fallback.panels.projectTree);
    fill(hooks.panels.fileBrowser, fallback.panels.fileBrowser);
    fill(hooks.panels.behaviors, fallback.panels.behaviors);
    return hooks;
}
