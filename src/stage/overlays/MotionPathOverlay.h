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
#include "stage/overlays/SelectedLayerPlaces.h"
#include "stage/gestures/OverlayDrag.h"
#include "stage/overlays/StageOverlay.h"
#include "ui/views/GlyphSprites.h"
#include "ui/views/KeptPictures.h"

#include <QHash>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QMenu;
class StageInteraction;
class WorkspaceContext;
struct StageView;

class MotionPathOverlay : public StageOverlay<QWidget> {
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

    const OverlayDrag* activeDrag() const { return drag(); }

    // How many times a path's line was sampled so far (for tests: a path
    // whose position did not change keeps its line).
    qint64 linesSampled() const { return m_linesSampled; }
    // How many times a path was drawn into its kept picture so far.
    qint64 picturesDrawn() const { return m_pictures.made(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool takesPointerAt(const QPointF& point) const override;
    std::unique_ptr<OverlayDrag> pressed(QMouseEvent* event) override;
    std::optional<Pointer> pointerAt(const QPointF& point) override;
    void menuRequested(QContextMenuEvent* event) override;

private:
    // What a paint draws of one path, in view points.
    struct DrawnControl {
        QUuid keyframeID;
        QPointF point;
        std::optional<QPointF> outHandle;
        std::optional<QPointF> inHandle;
        bool isSelected = false;
        bool operator==(const DrawnControl&) const = default;
    };
    struct DrawnPath {
        QUuid layerID;
        QPolygonF line;
        bool dots = false;
        std::vector<DrawnControl> controls;
        bool operator==(const DrawnPath&) const = default;
        // Everything it paints lies within.
        QRectF bounds() const;
    };
    std::vector<DrawnPath> drawn() const;
    // What the current inputs draw: made once after they change and kept
    // for the paints between (the picture beneath asking for one).
    const std::vector<DrawnPath>& current() const;
    // The inputs changed where the viewer does not tell: the selection, the
    // held values.
    void inputsChanged();
    // Asks for the paths that look different from those painted last to be
    // painted again, there only.
    void repaintChanged();
    void clickKeyframe(const QUuid& id, Qt::KeyboardModifiers modifiers);
    // Draws one path as far as it reaches into `area`.
    void paintPath(QPainter& painter, const DrawnPath& path, const QRectF& area);

    QPointer<StageInteraction> m_interaction;
    // The paths as the last paint drew them.
    std::vector<DrawnPath> m_painted;
    // What the inputs draw, and whether it was made during an interaction
    // (which lowers the sample cap and hides the dots).
    mutable std::optional<std::vector<DrawnPath>> m_current;
    mutable bool m_currentWhileInteracting = false;
    // Each path's line in view points, kept while what it follows stays:
    // the drag of one keyframe samples that layer's path alone again.
    struct SampledLine {
        AnimatedProperty position;
        FrameRate frameRate;
        int sampleCap = 0;
        ViewerGeometry geometry;
        QPolygonF line;
    };
    mutable QHash<QUuid, SampledLine> m_lines;
    mutable qint64 m_linesSampled = 0;
    // The paths' pictures as the last paint had them.
    KeptPictures<DrawnPath> m_pictures;
    // The dots and squares; the handles, by their colours.
    GlyphSprites m_glyphs;
    GlyphSprites m_handleGlyphs;
    // Finds the selected layers without reading the others.
    mutable SelectedLayerPlaces<> m_selectedPlaces;
};
