#pragma once

// How the editing layout gets its panels. The panels themselves live in the
// areas above this one (viewer, timeline, inspector, library); whoever builds
// a window hands the layout one factory per panel. A factory left empty
// gives a named, empty stand-in, so the layout works before every panel
// exists and in tests.

#include <QString>

#include <functional>

class EditorState;
class PlaybackController;
class ProjectDocument;
class QWidget;
class UndoManager;

// The window's objects a panel is built with. The behaviours panel gets no
// playback controller (it is null there). A panel that shows the active
// composition reads it from the document whenever it redraws.
struct PanelContext {
    ProjectDocument* document = nullptr;
    EditorState* editor = nullptr;
    PlaybackController* playback = nullptr;
    // Asks the window for its new-composition sheet (the project tree's
    // "new composition" request); empty where a panel has no such request.
    std::function<void()> newComposition;
    // The window's undo manager; none: edits are not undoable.
    UndoManager* undoManager = nullptr;
};

struct PanelFactories {
    using Factory = std::function<QWidget*(const PanelContext&)>;

    Factory viewer;
    Factory transportBar;
    Factory timeline;
    Factory inspector;
    Factory mediaBrowser;
    Factory projectTree;
    Factory fileBrowser;
    Factory behaviors;
};

namespace PanelObjectNames {
inline const QString viewer = QStringLiteral("viewerPanel");
inline const QString transportBar = QStringLiteral("transportBar");
inline const QString timeline = QStringLiteral("timelinePanel");
inline const QString inspector = QStringLiteral("inspectorPanel");
inline const QString mediaBrowser = QStringLiteral("mediaBrowserPanel");
inline const QString projectTree = QStringLiteral("projectTreePanel");
inline const QString fileBrowser = QStringLiteral("fileBrowserPanel");
inline const QString behaviors = QStringLiteral("behaviorsPanel");
} // namespace PanelObjectNames

// Builds a panel with `factory`, or the stand-in for `objectName` when the
// factory is empty. A panel built by a factory keeps its own objectName
// when it has one and gets `objectName` otherwise.
QWidget* makePanel(const PanelFactories::Factory& factory, const PanelContext& context, const QString& objectName);
