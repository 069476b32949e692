#pragma once

// What a workspace window asks of the rest of the program and of the
// desktop, each replaceable: the program's diagnostics, the services it
// reports to, and the desktop's choosers, alerts and file manager. The
// application hands them in through the window factory, tests through the
// window's options; an entry left empty falls back to the built-in behaviour
// given beside it.

#include "document/ProjectDocument.h"
#include "workspace/FileRevealer.h"
#include "workspace/sheets/ExportSheet.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class AutosaveService;
class PlaybackController;
class QWidget;
class WorkspaceContext;
struct MediaAsset;
struct QMProject;

struct WorkspaceWindowHooks {
    // Run by the start step; none by default.
    std::function<void()> installDiagnosticsEventMonitor;
    std::function<void(WorkspaceContext& context)> runSelfTestIfRequested;
    // Plays the composition full screen. Built in: the presentation window.
    std::function<void(PlaybackController& playback)> present;

    // Services. Built in: the shared media access manager and the autosave
    // service below.
    std::function<std::vector<MediaAsset>(const QMProject& project)> restoreMediaAccess;
    std::function<void(const QMProject& project)> scheduleAutosave;
    // The autosave service whose failed snapshots of this window's project
    // the status bar tells of. Built in: the shared one.
    AutosaveService* autosave = nullptr;

    // The desktop. Built in: a folder dialog (packaging's destination; the
    // folder of a packaged project's media), the media picker, the export's
    // save dialog, the file manager (FileRevealer::reveal, which says in the
    // status bar when it cannot show the file) and a window-modal message box.
    std::function<std::optional<QString>(QWidget* parent, const QString& message)> chooseFolder;
    // The media files to import (chosen folders already turned into the
    // media files they hold); empty when cancelled.
    std::function<QList<QUrl>(QWidget* parent, const QString& title)> chooseMediaFiles;
    // One media file (a chosen folder gives its first); none when cancelled.
    std::function<std::optional<QUrl>(QWidget* parent, const QString& title)> chooseMediaFile;
    std::function<std::optional<QString>(QWidget* parent, const ProjectDocument::FolderRequest& request)>
        choosePackagedMediaFolder;
    // Where an export goes.
    ExportSheet::DestinationChooser chooseExportDestination;
    FileRevealer::Reveal reveal;
    // Shows the error alert; `dismissed` must be called once when it closes.
    std::function<void(QWidget* parent, const QString& title, const QString& message, std::function<void()> dismissed)>
        presentAlert;
};
