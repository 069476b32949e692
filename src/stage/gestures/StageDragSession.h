#pragma once

// What the stage's move, scale and rotate drags share: the overlay's inputs
// (the composition as stored, the time, the geometry), the sources of the
// modifier keys and of the live-preview decision, and the two steps every
// drag ends in. A step is held in the viewer's stage interaction while the
// sprite scene can show it, else written to the document as a live step of
// the drag's interaction (while playing, at most one a frame period, see
// DragStepPacer); the commit writes what is held and closes the interaction
// as one named undo step.

#include "model/project/Composition.h"
#include "stage/ViewerGeometry.h"
#include "stage/gestures/DragStepPacer.h"
#include "stage/overlays/SmartGuides.h"

#include <QPointF>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class PropertyAddress;
class PropertyValue;
class StageInteraction;
class WorkspaceContext;

// The outside facts the stage's gestures read when they act; tests inject
// their own.
struct StageInputSources {
    // The modifier keys held now (Ctrl stands for Command).
    std::function<Qt::KeyboardModifiers()> modifiers;
    // A monotonic clock in seconds, for the repeat filter of clicks.
    std::function<double()> now;
    // Whether the sprite scene can show `composition` at `t` now.
    std::function<bool(const Composition&, const QMTime&)> canPreviewLive;
    // Whether a move snaps to smart guides.
    std::function<bool()> smartGuidesEnabled;
    // Whether the composition plays now.
    std::function<bool()> isPlaying;

    // The application's keyboard, a steady clock, the window's player and
    // the stored smart-guide switch.
    static StageInputSources standard(WorkspaceContext& context);
};

// One drag's pointer positions in view points, y down.
struct DragValue {
    QPointF start;
    QPointF location;
    QPointF translation() const { return location - start; }
};

class StageDragSession {
public:
    StageDragSession(WorkspaceContext& context, StageInteraction& interaction);

    WorkspaceContext& context() const { return m_context; }
    StageInteraction& interaction() const { return m_interaction; }
    StageInputSources& sources() { return m_sources; }
    const StageInputSources& sources() const { return m_sources; }

    // The overlay's inputs, renewed by the viewer on every change.
    Composition composition;
    QMTime time;
    ViewerGeometry geometry;

    // The stored composition with the interaction's held values.
    Composition liveComposition() const;
    // The guides of the latest move step, drawn while not empty.
    const SmartGuides::Result& guides() const { return m_guides; }
    void setGuides(SmartGuides::Result guides);
    void clearGuides();
    // Told whenever the guides change.
    std::function<void()> onGuidesChanged;

    // One step of a drag; the choice of path is made afresh each time.
    void write(const PropertyValue& value, const PropertyAddress& address);
    // Writes the held values, empties the interaction and closes the
    // document's interaction as one step named `actionName`.
    void commit(const QString& actionName);

private:
    WorkspaceContext& m_context;
    StageInteraction& m_interaction;
    StageInputSources m_sources;
    SmartGuides::Result m_guides;
    DragStepPacer m_pacer;
};
