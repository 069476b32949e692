#pragma once

// The commands of one workspace window: transport, layer edits, the
// clipboard, new layers, sheets, packaging, recording, panels, zoom,
// overlays, keyframe navigation, masks, crop, transform, the assistant and
// the work area. Each works on the window's own objects through the
// document's named operations; the commands add only guards, messages and
// selection changes.
//
// They are listed in one table (`table()`, in WindowCommands.cpp), one row
// per command, which the menus, their actions and the window read: to add a
// window command, add its row there and its handler here.

#include "document/MaskShapePreset.h"
#include "document/PropertyAddress.h"
#include "workspace/commands/CommandRow.h"

#include <QAnyStringView>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class EditorState;
class QWidget;
class PlaybackController;
class ProjectDocument;
class UndoManager;
class WorkspaceContext;
class WorkspaceWindow;
struct AnimatedProperty;
struct Layer;

class WindowCommands : public QObject {
    Q_OBJECT

public:
    using Row = CommandRow<WindowCommands>;
    using Table = std::vector<Row>;

    // Every command of a window, in no particular order (each row says
    // where its menu item goes).
    static const Table& table();
    // The row with this identifier; none for an unknown one.
    static const Row* row(QAnyStringView id);

    explicit WindowCommands(WorkspaceWindow* window);

    WorkspaceWindow& window() const { return *m_window; }

    // Whether the command exists and the window can carry it out now.
    bool isAvailable(QAnyStringView id) const;
    // Runs the command; false, doing nothing, when it is unknown or the
    // window cannot carry it out now.
    bool run(QAnyStringView id);

    // The user-defaults key of the application-wide smart-guides switch.
    static QString smartGuidesKey();

    // Each animated property of `layer` with its address, in the order of
    // the graph editor's curves: transform channels, crop edges, text reveal
    // (text layers), audio volume and pan, effect parameters, mask paths,
    // mask feathers. Properties without keyframes are left out.
    struct AnimatedChannel {
        PropertyAddress address;
        const AnimatedProperty* property;
    };
    static std::vector<AnimatedChannel> animatedChannels(const Layer& layer);

    // ---- Commands 1–26 (WindowCommands.cpp). ----
    void splitAtPlayhead();
    void duplicateSelection();
    void deleteSelection();
    void selectAllLayers();
    // The typing of the stage's text editor while it has the keys and has
    // typing to undo (or redo): there the items do what their chords do.
    // Otherwise the window's history, an open typing session becoming a
    // step of its own first.
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // What undo (redo) would undo: "Typing" for the stage editor's own, else
    // the name of the history's next step; empty when there is none.
    QString undoStepName() const;
    QString redoStepName() const;
    // Whether a text field shown inside a view of the key window (the
    // stage's text editor) takes the keys.
    bool editsText() const;
    void cut();
    void copy();
    void paste();
    void addTextLayer();
    void addSolidLayer();
    // Asks for media files, imports them off the GUI thread, adds the new
    // ones to the library (one undo step) and one layer per file at the
    // playhead, selects the last and reports the first failure
    // (WindowCommandsImport.cpp).
    void importFootage();
    void addAdjustmentLayer();
    void showCameraRecord();
    void showScreenRecord();
    void toggleMediaBrowser();
    void toggleBehaviors();

    // ---- Paste into text layers (WindowCommandsTextPaste.cpp). ----
    std::optional<QUuid> textLayerForPasting() const;
    void pasteIntoTextLayer(bool keepingLayout);

    // ---- Packaging (WindowCommandsPackaging.cpp). ----
    // The name the package is given: the file's name without its extension
    // when the project was saved, else the project's trimmed name, or
    // "Untitled" when blank.
    QString packageName() const;
    void packageProject();

    // ---- Commands 27–52 (WindowCommandsView.cpp). ----
    void toggleSmartGuides();
    void cropSelection();
    void resetTransform();
    void setWorkAreaStart();
    void setWorkAreaEnd();
    void clearWorkArea();

    // ---- Keyframes and masks (WindowCommandsKeyframes.cpp). ----
    // The addresses of the selected keyframes that the active composition
    // still holds, in layer order, then curve order, then time order.
    std::vector<KeyframeRef> selectedKeyframeRefs() const;
    // Those of `refs` that have a clipboard form (mask keyframes have none).
    std::vector<KeyframeRef> copyableKeyframeRefs(const std::vector<KeyframeRef>& refs) const;
    void seekKeyframe(bool before);
    void addMask(MaskShapePreset shape);
    // The layer crop and mask insertion act on: the primary layer, else a
    // selected one, else none.
    std::optional<QUuid> targetLayer() const;

private:
    WorkspaceContext& context() const;
    ProjectDocument& document() const;
    EditorState& editor() const;
    PlaybackController& playback() const;
    UndoManager& undoManager() const;
    std::vector<QUuid> selectedLayers() const;
    // Offers the standard edit action to the focused text widget of the key
    // window; whether it took it.
    // With `embeddedOnly`, only to a field a view hands its keys to.
    bool forwardToTextEditing(const QString& action, bool embeddedOnly = false) const;
    // The focused text widget of the key window that takes the edit
    // commands, if any (with `embeddedOnly`, one inside a view).
    static QWidget* focusedTextTarget(bool embeddedOnly);
    // Whether the field the stage's text editor hands its keys to has typing
    // to undo (or redo).
    static bool typingCanUndo(bool redoing);
    void restoreMinimisedWindow() const;
    // Shows a clipboard failure's description in the window's alert.
    void showClipboardError(const QString& description) const;

    WorkspaceWindow* m_window;
};
