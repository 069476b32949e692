#pragma once

// The questions and alerts of the document controller, the recovery offer
// and the welcome window, asked with the platform's dialogs.

#include "app/DocumentController.h"
#include "app/KeptRecordingsPresenter.h"
#include "app/RecoveryPresenter.h"

namespace DialogPrompter {

DocumentController::Prompter documentPrompter();
// Everything but `open`, which belongs to the document controller.
RecoveryPresenter::Hooks recoveryHooks();
// The question and the file manager; what a window is asked belongs to the
// application.
KeptRecordingsPresenter::Hooks keptRecordingHooks();
void showError(const QString& message, const QString& details);

} // namespace DialogPrompter
