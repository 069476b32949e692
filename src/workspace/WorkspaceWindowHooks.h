#pragma once

// What a workspace window asks of the rest of the program and of the
// desktop, each replaceable: the sheets and windows that other parts of the
// program provide, the services it reports to, and the desktop's choosers,
// alerts and file manager. An empty entry falls back to the application's
// defaults (`WorkspaceWindowHooks::defaults()`, which the application fills
// in at launch) and then to the built-in behaviour given beside it. A sheet
// or window that nobody provides leaves its command unavailable.

#include "document/ProjectDocument.h"
#include "workspace/EditingLayoutPanels.h"
#include "workspace/EditorState.h"
#include "workspace/FileRevealer.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class PlaybackController;
class QDialog;
class QWidget;
class WorkspaceContext;
struct Composition;
struct MediaAsset;
struct QMProject;

struct WorkspaceWindowHooks {
    // Sheets, made for the window as window-modal dialogs that close
    // themselves; the window deletes each once it has closed.
    std::function<QDialog*(WorkspaceContext& context, QWidget* parent)> newCompositionSheet;
    std::function<QDialog*(WorkspaceContext& context, const Composition& composition, QWidget* parent)> exportSheet;
    std::function<QDialog*(WorkspaceContext& context, EditorState::CapturePresentation sheet, QWidget* parent)>
        recordSheet;

    // The panels of the editing layout (viewer, timeline, inspector,
    // library); each one left empty is a named stand-in.
    PanelFactories panels;
    // Windows and actions of other parts of the program.
    std::function<void(PlaybackController& playback)> present;
    std::function<void(WorkspaceContext& context)> captureScreenSnapshot;
    std::function<void(WorkspaceContext& context)> showAssistant;
    // Run by the start step; none by default.
    std::function<void()> installDiagnosticsEventMonitor;
    std::function<void(WorkspaceContext& context)> runSelfTestIfRequested;

    // Services. Built in: the shared media access manager and the shared
    // autosave service.
    std::function<std::vector<MediaAsset>(const QMProject& project)> restoreMediaAccess;
    std::function<void(const QMProject& project)> scheduleAutosave;

    // The desktop. Built in: a folder dialog (packaging's destination; the
    // folder of a packaged project's media), the file manager
    // (FileRevealer::reveal, which says in the status bar when it cannot
    // show the file) and a window-modal message box.
    std::function<std::optional<QString>(QWidget* parent, const QString& message)> chooseFolder;
    // The media files to import (chosen folders already turned into the
    // media files they hold); empty when cancelled. None: no import command.
    std::function<QList<QUrl>(QWidget* parent, const QString& title)> chooseMediaFiles;
    std::function<std::optional<QString>(QWidget* parent, const ProjectDocument::FolderRequest& request)>
        choosePackagedMediaFolder;
    FileRevealer::Reveal reveal;
    // Shows the error alert; `dismissed` must be called once when it closes.
    std::function<void(QWidget* parent, const QString& title, const QString& message, std::function<void()> dismissed)>
        presentAlert;

    // The application's defaults, filled in once at launch (GUI thread).
    static WorkspaceWindowHooks& defaults();
    // Each entry of `hooks`, else of `defaults()`.
    static WorkspaceWindowHooks withDefaults(WorkspaceWindowHooks hooks);
};
