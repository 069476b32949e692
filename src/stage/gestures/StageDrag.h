#pragma once

// One drag on a selection box: a press that becomes a drag once the pointer
// has moved its minimum distance, a change for every later move, and an
// end, normal or cancelled. The first change records the start values and
// opens the document's interaction; every change writes one value through
// the session; either end commits the drag as one undo step under its name,
// so a cancelled drag keeps what it reached.

#include "stage/gestures/StageDragSession.h"

#include <QString>
#include <QUuid>

#include <optional>

struct Layer;

class StageDrag {
public:
    enum class Kind { move, scale, rotate };

    StageDrag(StageDragSession& session, const QUuid& layerID) : m_session(session), m_layerID(layerID) {}
    virtual ~StageDrag() = default;
    StageDrag(const StageDrag&) = delete;
    StageDrag& operator=(const StageDrag&) = delete;

    virtual Kind kind() const = 0;
    // In view points, before the press counts as a drag.
    virtual double minimumDistance() const = 0;
    // The undo step's name.
    virtual QString actionName() const = 0;

    const QUuid& layerID() const { return m_layerID; }
    // From the first change on.
    bool isActive() const { return m_active; }

    // Begins the drag on the first call.
    void change(const DragValue& value);
    // Normal end; nothing when the drag never began.
    void end(const DragValue& value);
    // The pointer was lost before the release; nothing when never begun.
    void cancel();

    // Points written as "(x, y)" in the diagnostics lines.
    static QString pointText(const QPointF& point);

protected:
    virtual void begin(const DragValue& value) = 0;
    virtual void step(const DragValue& value) = 0;
    virtual void ending(const DragValue&) {}

    StageDragSession& session() const { return m_session; }
    // The dragged layer as the boxes show it now; none once it is gone.
    std::optional<Layer> liveLayer() const;

private:
    void finish();

    StageDragSession& m_session;
    QUuid m_layerID;
    bool m_active = false;
};
