#pragma once

// A window's context without a window, for the tests of panels: a document
// and its undo history, the window's editor state and player, and window
// services that count what the panels ask of the window.

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "ui/state/EditorState.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <memory>

class RecordingWindowServices final : public WindowServices {
public:
    bool canPresent() const override { return presentable; }
    void present() override { ++presents; }
    bool canShowAssistant() const override { return assistantAvailable; }
    void showAssistant() override { ++assistantShows; }
    void showNewComposition() override { ++newCompositions; }

    bool presentable = false;
    bool assistantAvailable = false;
    int presents = 0;
    int assistantShows = 0;
    int newCompositions = 0;
};

class TestWorkspace {
public:
    // `player` none: the window's usual player on the system's audio output.
    explicit TestWorkspace(QMProject project = QMProject::starter(), std::unique_ptr<Player> player = {})
        : document(std::move(project)), context(document, undo, services, std::move(player))
    {
    }

    EditorState& editor() { return context.editor(); }
    PlaybackController& playback() { return context.playback(); }

    ProjectDocument document;
    UndoManager undo;
    RecordingWindowServices services;
    WorkspaceContext context;
};
