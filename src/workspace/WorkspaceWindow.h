#pragma once

// The window of one open project document. It creates and owns the window's
// objects (editor state, player, undo manager unless one is handed in) in
// one WorkspaceContext, runs a start step each time it is shown, and from
// then on keeps the player, the selection and autosave in step with the
// document after every change. It presents the window's sheets and its
// error alert, reports finished exports, and publishes its commands for the
// menus (WorkspaceActions).
//
// The editing layout is set with setBody(); until then a plain placeholder
// fills the window.

#include "workspace/WorkspaceActions.h"
#include "workspace/WorkspaceContext.h"
#include "workspace/WorkspaceWindowHooks.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QMessageBox;
class WindowCommands;

struct WorkspaceWindowOptions {
    // Where the document is stored; none for a document never saved.
    std::optional<QString> filePath;
    // The document's undo history in this window; none: the window keeps its own.
    UndoManager* undoManager = nullptr;
    // The player to play through; none: the system's audio output.
    std::unique_ptr<Player> player;
    WorkspaceWindowHooks hooks;
};

class WorkspaceWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 1480;
    static constexpr int defaultHeight = 920;
    static constexpr int minimumWidth = 960;
    static constexpr int minimumHeight = 660;

    using Options = WorkspaceWindowOptions;

    // The window does not own the document; it must outlive the window.
    explicit WorkspaceWindow(ProjectDocument* document, Options options = {}, QWidget* parent = nullptr);
    ~WorkspaceWindow() override;

    WorkspaceContext& context() const { return *m_context; }
    ProjectDocument& document() const { return m_context->document(); }
    EditorState& editor() const { return m_context->editor(); }
    PlaybackController& playback() const { return m_context->playback(); }
    const WorkspaceWindowHooks& hooks() const { return m_hooks; }

    // A fresh value of the window's 52 commands, bound to this window.
    WorkspaceActions actions() const;

    // Puts the editing layout in the window (the window owns it from now
    // on), replacing the one before.
    void setBody(QWidget* body);
    QWidget* body() const;

    // The sheets. Each is shown while its flag is set; a sheet that nobody
    // provides is not shown and its flag stays false.
    bool isShowingNewComposition() const { return m_isShowingNewComposition; }
    void showNewComposition();
    bool isShowingExport() const { return m_isShowingExport; }
    void showExport();
    bool canShowNewComposition() const { return bool(m_hooks.newCompositionSheet); }
    bool canShowExport() const { return m_hooks.exportSheet && m_context->exportQueue(); }
    QDialog* recordSheet() const { return m_recordSheet.data(); }

    // Whether the error alert is on show.
    bool isShowingAlert() const { return m_alertShowing; }

    // The open workspace windows, and the one whose actions the menus fall
    // back to when no workspace window is key.
    static QList<WorkspaceWindow*> openWindows();
    static WorkspaceWindow* lastActiveWindow();

Q_SIGNALS:
    // After each start step (for tools and tests).
    void started();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void start();
    void syncPlayback();
    void reportMissingMedia();
    void observeExportQueue();
    void onLatestFinishedJobChanged();
    void onErrorMessageChanged();
    void onCapturePresentationChanged();
    // Shows the sheet window-modal; `showing` (if given) is true until it closes.
    void presentSheet(QDialog* sheet, bool* showing);
    void becomeLastActive();
    void handOverLastActive();
    static void onFocusWindowChanged();

    WorkspaceWindowHooks m_hooks;
    WorkspaceContext* m_context;
    WindowCommands* m_commands;
    bool m_isShowingNewComposition = false;
    bool m_isShowingExport = false;
    QPointer<QDialog> m_recordSheet;
    std::optional<EditorState::CapturePresentation> m_recordSheetCase;
    QPointer<QMessageBox> m_alertBox;
    bool m_alertShowing = false;
    QMetaObject::Connection m_exportQueueConnection;
    std::optional<QUuid> m_reportedJobID;
    bool m_closed = false;
};
