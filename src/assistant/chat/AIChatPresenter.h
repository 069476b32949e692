#pragma once

// The one assistant window of the application and the one assistant session
// every document window shares; the application owns the one presenter and
// hands it to each window. Showing points the session at the calling
// window's document, selection and undo history and brings the window to
// the front, building it when there is none; closing it, by any road,
// cancels the session's turn and forgets the window, while the conversation
// stays for the next show. Interface thread only.

#include "assistant/AIWindowTarget.h"
#include "assistant/engine/AISession.h"
#include "assistant/settings/AISettingsSheetState.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <unordered_map>

class AIAssistantWindow;
class EditorState;
class QWidget;
class UndoManager;
class WorkspaceContext;

class AIChatPresenter : public QObject {
    Q_OBJECT

public:
    // The window's object name, and the settings key its geometry is kept under.
    static constexpr const char* windowName = "AIChatWindow";

    // The session and the settings sheet work with `settings`; the sheet's
    // requests go to `service`, by default the provider client over them.
    explicit AIChatPresenter(AISettings& settings = AISettings::standard(),
                             std::optional<AISettingsSheetState::Service> service = std::nullopt,
                             QObject* parent = nullptr);
    // Cancels a running turn and takes the window down.
    ~AIChatPresenter() override;

    // Points the session at the window of `context`, its turns' steps going
    // to the window's undo history.
    void show(WorkspaceContext& context);
    // The same with `history` for the steps; UndoManager::discarding(): the
    // turns' edits go to no history (the self-test's way).
    void show(WorkspaceContext& context, UndoManager& history);
    // Whether a window exists and is shown.
    bool isVisible() const;
    // Closes the window as the user would; nothing without one.
    void close();

    // The shared session, made with the presenter and never replaced.
    AISession& session() { return m_session; }
    // The window while it exists.
    QWidget* window() const;

private:
    // A new window hosting `view`, at its saved size and centred, not yet shown.
    void build(QWidget* view);
    void tearDown();
    // The engine's view of the selection of `editor`'s window, made the
    // first time the window is shown and kept until its editor state goes:
    // a turn keeps the selection of the window it began in.
    AILayerSelection& selectionOf(EditorState& editor);

    AISettings& m_settings;
    AISettingsSheetState::Service m_service;
    AISession m_session;
    QPointer<AIAssistantWindow> m_window;
    std::unordered_map<const EditorState*, std::unique_ptr<AIEditorSelection>> m_selections;
};
