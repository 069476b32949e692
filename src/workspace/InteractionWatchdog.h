#pragma once

// Closes a continuous gesture's interaction whose end never arrived. One
// application event filter, installed once, sees every mouse-button release
// in every window; 0.4 s after each one the document of the window that
// installed the watchdog last is asked to recover an orphaned interaction.
// The document decides: it closes only an interaction begun with a mouse
// button held while no button is pressed any more, as one undo step "Edit".

#include <chrono>
#include <functional>

class ProjectDocument;
class UndoManager;

namespace InteractionWatchdog {

constexpr std::chrono::milliseconds checkDelay{400};

// Watches `document` from now on, replacing the one watched before. Neither
// is kept alive: once the document is gone the checks do nothing. The event
// filter is added on the first install made while an application exists.
void install(ProjectDocument* document, UndoManager& undoManager);

// Runs `check` after `delay` on the GUI thread. The default is a single-shot
// timer; tests put their own clock in its place (none restores the default).
using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> check)>;
void setScheduler(Scheduler scheduler);

} // namespace InteractionWatchdog
