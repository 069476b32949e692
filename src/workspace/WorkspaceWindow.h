#pragma once

// The window of one open project document. It creates and owns the window's
// objects (editor state, player, export queue, status tips) in one
// WorkspaceContext, builds the editing layout from it, runs a start step
// each time it is shown, and from then on keeps the player, the selection and
// autosave in step with the document after every change. It presents the
// window's sheets and its error alert, reports finished exports, serves what
// its panels ask of it (WindowServices) and carries out its commands
// (WindowCommands) for the menus.

#include "playback/Player.h"
#include "ui/state/EditorState.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"
#include "workspace/WorkspaceWindowHooks.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <functional>

#include <memory>
#include <optional>

class AIChatPresenter;
class ExportQueueAdapter;
class QMessageBox;
class WindowCommands;

struct WorkspaceWindowOptions {
    // Makes the record sheet the editor state asks for, a window-modal
    // dialog that closes itself; the window deletes it once it has closed.
    using RecordSheetMaker =
        std::function<QDialog*(WorkspaceContext& context, EditorState::CapturePresentation sheet, QWidget* parent)>;

    // Where the document is stored; none for a document never saved.
    std::optional<QString> filePath;
    // The player to play through; none: the system's audio output.
    std::unique_ptr<Player> player;
    // The program's one assistant window, which outlives the window; none:
    // the assistant is unavailable.
    AIChatPresenter* assistant = nullptr;
    // None: the capture area's own sheets (tests hand in their own).
    RecordSheetMaker makeRecordSheet;
    WorkspaceWindowHooks hooks;
};

class WorkspaceWindow : public QMainWindow, private WindowServices {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 1480;
    static constexpr int defaultHeight = 920;
    static constexpr int minimumWidth = 960;
    static constexpr int minimumHeight = 660;
    // How long the status bar tells of a failed autosave.
    static constexpr double autosaveFailureSeconds = 8;

    using Options = WorkspaceWindowOptions;

    // The window owns neither the document nor its undo history; both must
    // outlive the window.
    WorkspaceWindow(ProjectDocument& document, UndoManager& undoManager, Options options = {},
                    QWidget* parent = nullptr);
    ~WorkspaceWindow() override;

    WorkspaceContext& context() const { return *m_context; }
    ProjectDocument& document() const { return m_context->document(); }
    EditorState& editor() const { return m_context->editor(); }
    PlaybackController& playback() const { return m_context->playback(); }
    const WorkspaceWindowHooks& hooks() const { return m_hooks; }

    // The window's commands, by the identifiers of their table's rows.
    WindowCommands& commands() const { return *m_commands; }

    // The sheets. Each is shown while its flag is set.
    bool isShowingNewComposition() const { return m_isShowingNewComposition; }
    void showNewComposition() override;
    bool isShowingExport() const { return m_isShowingExport; }
    void showExport();
    // The export sheet works on the window's own queue; a queue handed in
    // from elsewhere has no sheet.
    bool canShowExport() const;
    QDialog* recordSheet() const { return m_recordSheet.data(); }

    // What the panels ask of the window.
    bool canPresent() const override { return bool(m_hooks.present); }
    void present() override;
    bool canShowAssistant() const override { return m_assistant != nullptr; }
    void showAssistant() override;
    bool canRecord() const override { return true; }
    bool canCaptureScreenSnapshot() const override { return true; }
    // Takes the snapshot after the caller has returned.
    void captureScreenSnapshot() override;
    QList<QUrl> chooseMediaFiles(const QString& title) override;
    std::optional<QUrl> chooseMediaFile(const QString& title) override;
    void showMediaPreview(const MediaAsset& asset) override;
    std::optional<QUrl> chooseFolder(const QString& title) override;
    void revealFile(const QString& path) override;

    // Whether the error alert is on show.
    bool isShowingAlert() const { return m_alertShowing; }

    // The open workspace windows, and the one the menus fall back to when
    // no workspace window is key: the last one to become key, never a
    // closed one.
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
    void onSnapshotFailed(const QUuid& projectID, const QString& reason);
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
    AIChatPresenter* m_assistant;
    Options::RecordSheetMaker m_makeRecordSheet;
    WorkspaceContext* m_context;
    ExportQueueAdapter* m_exportQueue;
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
