#pragma once

// A window's context without a window, for the tests of panels: a document
// and its undo history, the window's editor state and player, and window
// services that count what the panels ask of the window.

#include "document/ProjectDocument.h"
#include "model/project/MediaAsset.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "ui/state/EditorState.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <deque>
#include <memory>
#include <vector>

class RecordingWindowServices final : public WindowServices {
public:
    bool canPresent() const override { return presentable; }
    void present() override { ++presents; }
    bool canShowAssistant() const override { return assistantAvailable; }
    void showAssistant() override { ++assistantShows; }
    void showNewComposition() override { ++newCompositions; }
    bool canRecord() const override { return recordable; }
    bool canCaptureScreenSnapshot() const override { return snapshotAvailable; }
    void captureScreenSnapshot() override { ++snapshots; }
    // The choosers answer from the queues, in order; an empty queue is a
    // cancelled chooser.
    QList<QUrl> chooseMediaFiles(const QString& title) override
    {
        chooserTitles.push_back(title);
        if (chosenFiles.empty())
            return {};
        QList<QUrl> files = chosenFiles.front();
        chosenFiles.pop_front();
        return files;
    }
    std::optional<QUrl> chooseMediaFile(const QString& title) override
    {
        chooserTitles.push_back(title);
        if (chosenFile.empty())
            return std::nullopt;
        const QUrl file = chosenFile.front();
        chosenFile.pop_front();
        return file;
    }
    void showMediaPreview(const MediaAsset& asset) override { previewed.push_back(asset); }
    std::optional<QUrl> chooseFolder(const QString& title) override
    {
        chooserTitles.push_back(title);
        if (chosenFolder.empty())
            return std::nullopt;
        const QUrl folder = chosenFolder.front();
        chosenFolder.pop_front();
        return folder;
    }
    void revealFile(const QString& path) override { revealed.push_back(path); }

    bool presentable = false;
    bool assistantAvailable = false;
    bool recordable = false;
    bool snapshotAvailable = false;
    int presents = 0;
    int assistantShows = 0;
    int newCompositions = 0;
    int snapshots = 0;
    std::deque<QList<QUrl>> chosenFiles;
    std::deque<QUrl> chosenFile;
    std::vector<QString> chooserTitles;
    std::vector<MediaAsset> previewed;
    std::deque<QUrl> chosenFolder;
    std::vector<QString> revealed;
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
