#pragma once

// The window-level commands that the menus and the self-test invoke: one
// command per menu action that acts on a document window. Each workspace
// window builds its own value, bound to its document, editor state, player
// and undo manager; copies act on the same window.
//
// A slot without a command is a command the window cannot carry out (its
// sheet or window is not available in this build); the menus disable it.
//
// The menus resolve the value to use as the key workspace window's, else the
// last active workspace window's, else none (every entry disabled).

#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QWidget;

struct WorkspaceActions {
    using Command = std::function<void()>;

    Command togglePlayback;
    Command stepBackward;
    Command stepForward;
    Command goToStart;
    Command goToEnd;
    Command present;
    Command splitAtPlayhead;
    Command duplicateSelection;
    Command deleteSelection;
    Command selectAllLayers;
    Command cut;
    Command copy;
    Command paste;
    Command pasteTextPlain;
    Command pasteTextKeepingLayout;
    Command importFootage;
    Command addTextLayer;
    Command addSolidLayer;
    Command addAdjustmentLayer;
    Command newComposition;
    Command showExport;
    Command packageProject;
    Command showCameraRecord;
    Command showScreenRecord;
    Command captureScreenSnapshot;
    Command toggleMediaBrowser;
    Command toggleBehaviors;
    Command toggleInspector;
    Command toggleAnimationMode;
    Command zoomTimelineIn;
    Command zoomTimelineOut;
    Command zoomStageIn;
    Command zoomStageOut;
    Command zoomStageToFit;
    Command zoomStageActualSize;
    Command toggleGrid;
    Command toggleSafeAreas;
    Command toggleCentreGuides;
    Command toggleSmartGuides;
    Command toggleTransformHandles;
    Command toggleMotionPaths;
    Command toggleMaskPaths;
    Command toggleSnapping;
    Command previousKeyframe;
    Command nextKeyframe;
    Command addMaskRectangle;
    Command addMaskEllipse;
    Command cropSelection;
    Command resetTransform;
    Command showAIAssistant;
    Command setWorkAreaStart;
    Command setWorkAreaEnd;
    Command clearWorkArea;

    // The slots in declaration order, for callers that address them generically.
    enum class Slot {
        togglePlayback,
        stepBackward,
        stepForward,
        goToStart,
        goToEnd,
        present,
        splitAtPlayhead,
        duplicateSelection,
        deleteSelection,
        selectAllLayers,
        cut,
        copy,
        paste,
        pasteTextPlain,
        pasteTextKeepingLayout,
        importFootage,
        addTextLayer,
        addSolidLayer,
        addAdjustmentLayer,
        newComposition,
        showExport,
        packageProject,
        showCameraRecord,
        showScreenRecord,
        captureScreenSnapshot,
        toggleMediaBrowser,
        toggleBehaviors,
        toggleInspector,
        toggleAnimationMode,
        zoomTimelineIn,
        zoomTimelineOut,
        zoomStageIn,
        zoomStageOut,
        zoomStageToFit,
        zoomStageActualSize,
        toggleGrid,
        toggleSafeAreas,
        toggleCentreGuides,
        toggleSmartGuides,
        toggleTransformHandles,
        toggleMotionPaths,
        toggleMaskPaths,
        toggleSnapping,
        previousKeyframe,
        nextKeyframe,
        addMaskRectangle,
        addMaskEllipse,
        cropSelection,
        resetTransform,
        showAIAssistant,
        setWorkAreaStart,
        setWorkAreaEnd,
        clearWorkArea,
    };
    static constexpr int slotCount = 53;
    static const std::array<Slot, slotCount>& allSlots();
    // The field's name ("togglePlayback"), for logs and tests.
    static const char* slotName(Slot slot);

    Command& operator[](Slot slot);
    const Command& operator[](Slot slot) const;
    // Whether the slot holds a command the window can carry out.
    bool isAvailable(Slot slot) const { return bool((*this)[slot]); }
    // Runs the slot's command; false, doing nothing, when it holds none.
    bool run(Slot slot) const;

    // ---- Process-wide: which window the menus act on. All on the GUI thread. ----

    // Where the actions of a window come from: the window builds a fresh
    // value whenever it is asked, so the value always acts on its live objects.
    using Source = std::function<WorkspaceActions()>;

    // The actions most recently stored by a workspace window, or none. The
    // value lapses when `owner` is destroyed, so the menus never act on a
    // closed window.
    static std::optional<WorkspaceActions> lastActive();
    static QObject* lastActiveOwner();
    static void setLastActive(QObject* owner, Source source);
    // Forgets the last active actions (when `owner` is given, only its own).
    static void clearLastActive(QObject* owner = nullptr);

    // The actions of the key window when it is a registered workspace
    // window, or a sheet or dialog of one.
    static std::optional<WorkspaceActions> focused();
    // The focused actions, else the last active ones, else none.
    static std::optional<WorkspaceActions> resolved();
    // Resolves and runs the slot; false when nothing could run it.
    static bool perform(Slot slot);

    // Marks `window` as a provider of focused actions.
    static void registerWindow(QWidget* window, Source source);
};
