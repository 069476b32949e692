#pragma once

// The one assistant window of the application and the one assistant session
// every document window shares. Showing points the session at the caller's
// document, editor state and undo history and brings the window to the
// front, building it when there is none; closing it, by any road, cancels
// the session's turn and forgets the window, while the conversation stays
// for the next show. Interface thread only.

#include "assistant/settings/AISettingsSheetState.h"

class AISession;
class EditorState;
class ProjectDocument;
class QWidget;
class UndoManager;

namespace AIChatPresenter {

// The window's object name, and the settings key its geometry is kept under.
inline constexpr const char* windowName = "AIChatWindow";

// The settings and services the session and the settings sheet work with;
// the user's settings and keyring, and the real services, unless this is
// called before the first show.
void configure(AISettings& settings, AISettingsSheetState::Service service);

void show(ProjectDocument& document, EditorState& editor, UndoManager& undoManager);
// Whether a window exists and is shown.
bool isVisible();
// Closes the window as the user would; nothing without one.
void close();

// The shared session, made on first use and never replaced.
AISession& session();
// The window while it exists.
QWidget* window();

} // namespace AIChatPresenter
