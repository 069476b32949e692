#pragma once

// The stage overlay that shows and edits the motion of the selected layers:
// for each selected, visual, enabled layer whose position has two keyframes
// or more, the trace of its position sampled frame by frame (with a dot on
// each sample while no interaction is open), a square on each position
// keyframe and, on keyframes whose spatial interpolation is not linear, the
// two spatial handles with dashed tethers. Squares and handles are dragged;
// a click on a square selects its keyframe (Ctrl toggles it); a right-click
// opens its spatial menu. The paths follow the values a stage drag holds
// before they are written. The overlay takes the pointer only on squares
// and handles; anything else reaches the stage members beneath.
//
// Stacking, from the bottom: the paths in layer order; within a path, per
// keyframe in time order, the out handle, the in handle, the square.

#include "document/PropertyAddress.h"
#include "model/animation/AnimatedProperty.h"
#include "model/animation/FrameRate.h"
#include "stage/gestures/OverlayDrag.h"
#include "stage/overlays/StagePointerPassThrough.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QMenu;
class StageInteraction;
class StatusTipModifier;
class WorkspaceContext;
struct StageView;

class MotionPathOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr double keySize = 9;
    static constexpr double keyHitPadding = 4;
    static constexpr double handleSize = 7;
    static constexpr double handleHitPadding = 6;

    struct PathModel {
        QUuid layerID;
        PropertyAddress address;
        AnimatedProperty property;
    };

    // One keyframe's square and handles, in composition points.
    struct Control {
        QUuid keyframeID;
        PropertyAddress address;
        QMPoint point;
        SpatialInterpolation spatialMode = SpatialInterpolation::linear;
        std::optional<QMPoint> outHandle;
        std::optional<QMPoint> inHandle;
    };

    enum class Part { square, outHandle, inHandle };
    struct Target {
        Control control;
        Part part = Part::square;
    };

    explicit MotionPathOverlay(WorkspaceContext& context, QWidget* parent = nullptr);
    ~MotionPathOverlay() override;

    void setView(const StageView& view);
    const OverlayInputs& inputs() const { return m_inputs; }

    // The layers that get a path, from the composition with the stage
    // interaction's held values.
    std::vector<PathModel> paths() const;
    // The samples of one path, composition points in time order: every
    // frame from the first keyframe to the last while there are at most
    // `maxSamples` of them (never fewer than 2), else every stride-th frame
    // and the last.
    static std::vector<QMPoint> frameSamples(const AnimatedProperty& property, const FrameRate& frameRate,
                                             int maxSamples = 96);
    // The sample cap: lower while an interaction is open.
    int sampleCap() const;
    // The controls of one path, in keyframe order.
    static std::vector<Control> controls(const PathModel& path);
    std::optional<Target> targetAt(const QPointF& point) const;

    // The menu of a keyframe's square: the three spatial modes and
    // "Delete Keyframe".
    QMenu* spatialMenu(const Control& control, QWidget* parent = nullptr);

    const OverlayDrag* activeDrag() const { return m_drag && m_drag->isActive() ? m_drag.get() : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool hover(const QPointF& point);
    void clickKeyframe(const QUuid& id, Qt::KeyboardModifiers modifiers);
    void cancelDrag();

    WorkspaceContext& m_context;
    OverlayInputs m_inputs;
    QPointer<StageInteraction> m_interaction;
    StagePointerPassThrough m_passThrough;
    std::unique_ptr<OverlayDrag> m_drag;
    StatusTipModifier* m_tip = nullptr;
};
