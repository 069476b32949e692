/*
 * Gives window tests a project, a real window opened on it, and a record of what that window asked
 * of its surroundings. The constructor shapes the project first; a test then adds layers and sets
 * the members that open() reads, calls open(), and drives the window through run(). The hooks
 * write into the fixture's own members, which the test reads afterwards. Setup edits and the
 * window's edits go to two separate undo managers. The helpers that reach through the window need
 * open() to have run.
 */
#pragma once

// A workspace window on a small project, with every desktop service and
// outside window replaced by a recorder: the alert, the folder chooser, the
// file manager, media access and autosave. The player runs on a clock that
// stands still and without sound.

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "support/EventLoop.h"
#include "support/TestClocks.h"
#include "ui/state/EditorState.h"
#include "workspace/commands/WindowCommands.h"
#include "workspace/WorkspaceWindow.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <memory>
#include <ostream>
#include <optional>
#include <vector>

// gtest finds this overload by argument-dependent lookup, so it belongs in the namespace of
// QString, the global one. It makes a failed comparison show readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Prints the raw fraction, so equal moments with different timescales, such as 1/2 and 300/600,
// can be told apart in a failure.
inline void PrintTo(const QMTime& time, std::ostream* os)
{
    *os << time.value << '/' << time.timescale;
}

using StoppedClock = ManualClock;

// At a timescale of 600 one frame of the fixture's 30 frames per second is exactly 20 units, so
// times on whole frames need no rounding.
inline QMTime seconds(double s)
{
    return QMTime::fromSeconds(s, 600);
}

class WorkspaceWindowTest : public testing::Test {
protected:
    // An alert the window asked for. Recording it does not close it: a test that wants what
    // follows calls dismiss itself.
    struct Alert {
        QString title;
        QString message;
        std::function<void()> dismiss;
    };

    WorkspaceWindowTest()
    {
        document->performWithoutUndo([](QMProject& project) {
            project.name = QStringLiteral("Holiday");
            project.updateActiveComposition([](Composition& composition) {
                composition.size = QMSize{320, 180};
                composition.frameRate = FrameRate::fps30;
                composition.duration = QMTime::fromSeconds(10);
            });
        });
    }
    // Members declared after the window, such as autosaves and alerts, would be destroyed before
    // it, though its hooks write to them. Destroying the window here keeps them alive until it is
    // gone.
    ~WorkspaceWindowTest() override { window.reset(); }

    // The hooks capture the fixture by pointer, so they must not outlive it.
    WorkspaceWindowHooks recordingHooks()
    {
        WorkspaceWindowHooks hooks;
        hooks.restoreMediaAccess = [this](const QMProject& project) {
            ++accessRestores;
            std::vector<MediaAsset> missing;
            for (const MediaAsset& asset : project.assets) {
                // Looks at the real file system: an asset counts as missing when its file does not
                // exist at the time of the call.
                if (!asset.fileExists())
                    missing.push_back(asset);
            }
            return missing;
        };
        hooks.scheduleAutosave = [this](const QMProject& project) { autosaves.push_back(project); };
        hooks.presentAlert = [this](QWidget*, const QString& title, const QString& message,
                                    std::function<void()> dismissed) {
            alerts.push_back(Alert{title, message, std::move(dismissed)});
        };
        // chosenFolder is read when the hook runs, so a test can still set or change it after
        // open().
        hooks.chooseFolder = [this](QWidget*, const QString& message) {
            folderMessages.push_back(message);
            return chosenFolder;
        };
        hooks.choosePackagedMediaFolder = [](QWidget*, const ProjectDocument::FolderRequest&) {
            return std::optional<QString>();
        };
        hooks.reveal = [this](const QString& path, const FileRevealer::Unavailable& unavailable) {
            revealed.push_back(path);
            revealUnavailable = unavailable;
        };
        hooks.present = [this](PlaybackController&) { ++presentations; };
        hooks.chooseExportDestination = [](QWidget*, const ExportSheet::SaveRequest&) {
            return std::optional<QString>();
        };
        // Shares one list with the self-test hook, so a test can check the order of the two steps
        // as well as their presence.
        hooks.installDiagnosticsEventMonitor = [this] { startSteps.push_back(QStringLiteral("diagnostics")); };
        hooks.runSelfTestIfRequested = [this](WorkspaceContext&) {
            startSteps.push_back(QStringLiteral("self-test"));
        };
        return hooks;
    }

    // Opens the window and runs its start step.
    void open(std::optional<QString> filePath = std::nullopt, WorkspaceWindowHooks hooks = {})
    {
        WorkspaceWindowHooks recording = recordingHooks();
        // A hook the test passed in wins; only empty entries take the recorder. The lambda is
        // generic because the hooks have different function types.
        const auto fill = [](auto& entry, const auto& otherwise) {
            if (!entry)
                entry = otherwise;
        };
        fill(hooks.restoreMediaAccess, recording.restoreMediaAccess);
        fill(hooks.scheduleAutosave, recording.scheduleAutosave);
        // With builtInAlert set, the entry stays empty unless the test supplied its own, and
        // alerts records nothing.
        if (!builtInAlert)
            fill(hooks.presentAlert, recording.presentAlert);
        fill(hooks.chooseFolder, recording.chooseFolder);
        fill(hooks.choosePackagedMediaFolder, recording.choosePackagedMediaFolder);
        fill(hooks.reveal, recording.reveal);
        fill(hooks.present, recording.present);
        fill(hooks.chooseExportDestination, recording.chooseExportDestination);
        fill(hooks.installDiagnosticsEventMonitor, recording.installDiagnosticsEventMonitor);
        fill(hooks.runSelfTestIfRequested, recording.runSelfTestIfRequested);
        WorkspaceWindowOptions options;
        options.filePath = std::move(filePath);
        options.player = std::make_unique<Player>(std::make_unique<StoppedClock>(), std::unique_ptr<AudioOutput>());
        options.assistant = assistant;
        options.makeRecordSheet = makeRecordSheet;
        options.hooks = std::move(hooks);
        // On a second open() the new window is built before the assignment destroys the former
        // one, so both exist on the same document for a moment.
        window = std::make_unique<WorkspaceWindow>(*document, undo, std::move(options));
        window->show();
    }

    EditorState& editor() const { return window->editor(); }
    PlaybackController& playback() const { return window->playback(); }
    // Needs an active composition; a test that empties the project's compositions must not call
    // this.
    const Composition& composition() const { return *document->activeComposition(); }
    // Runs the window's command with this identifier; it must be available.
    void run(const char* command) const { ASSERT_TRUE(window->commands().run(command)) << command; }
    // For commands expected to be unavailable, where run() would fail the test.
    bool isAvailable(const char* command) const { return window->commands().isAvailable(command); }

    QUuid addSolid(double start = 0)
    {
        return *document->addSolidLayer(QMColor(1, 0, 0, 1), seconds(start), setupSteps);
    }
    QUuid addText(const QString& text = QStringLiteral("Text"))
    {
        const QUuid id = *document->addTextLayer(QMTime::zero, setupSteps);
        // The layer is added with its initial text and then edited, which keeps the rest of its
        // content. Both edits are recorded in setupSteps, so the window's history does not see
        // them.
        document->updateLayer(id, QStringLiteral("Edit Text"), setupSteps, [&](Layer& layer) {
            TextContent content = *layer.content.textContent();
            content.string = text;
            layer.content = LayerContent::text(content);
        });
        return id;
    }
    // Puts a keyframe into the property at exactly `time`; returns its identifier.
    QUuid addKeyframe(const PropertyAddress& address, const QMTime& time)
    {
        const std::optional<AnimatedProperty> property = document->property(address);
        // Takes the value the property already has at that time. The address must lead to an
        // existing property, since the result is dereferenced unchecked.
        Keyframe keyframe(time, property->valueAt(time));
        const QUuid id = keyframe.id;
        document->modifyProperty(address, QStringLiteral("Add Keyframe"), setupSteps, [&](AnimatedProperty& animated) {
            std::vector<Keyframe> all = animated.keyframes;
            all.push_back(keyframe);
            animated.setKeyframes(std::move(all));
        });
        return id;
    }
    // Lets the seeks that commands start after returning run.
    void settle() { runEventLoop(std::chrono::milliseconds(20)); }
    QMTime playhead() const { return playback().currentTime(); }
    // No message and an empty one both read as an empty string, so tests compare with QString() to
    // expect silence.
    QString status() const { return editor().statusMessage().value_or(QString()); }

    // The history handed to the window. It is still empty when the window opens, however many
    // layers the helpers have added.
    UndoManager undo;
    // The fixture's own edits, kept out of the window's history.
    UndoManager setupSteps;
    std::unique_ptr<ProjectDocument> document = std::make_unique<ProjectDocument>();
    // Null until open() has run.
    std::unique_ptr<WorkspaceWindow> window;

    int accessRestores = 0;
    std::vector<QMProject> autosaves;
    std::vector<Alert> alerts;
    std::vector<QString> folderMessages;
    std::optional<QString> chosenFolder;
    std::vector<QString> revealed;
    int presentations = 0;
    // What the last reveal would tell when the file cannot be shown.
    FileRevealer::Unavailable revealUnavailable;
    std::vector<QString> startSteps;
    // Read by open(), so it has to be set before that call.
    bool builtInAlert = false;
    // What open() hands the window besides: none by default.
    AIChatPresenter* assistant = nullptr;
    // Copied into the options, not moved, so a later open() gets it again.
    WorkspaceWindowOptions::RecordSheetMaker makeRecordSheet;
};
