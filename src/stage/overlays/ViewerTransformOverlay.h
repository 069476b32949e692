#pragma once

// The overlay over the stage picture that turns pointer input into
// selection and direct manipulation of layers. One transparent widget that
// paints a box with handles over each selected layer and the smart guides
// of a move, and does its own hit testing, in this order: a corner handle,
// a rotation handle, a box's body, the grown area around a box, the empty
// canvas. A click on the canvas selects the topmost layer under it (Shift
// for a run, Ctrl to add or remove) or clears the selection; a box's parts
// start the move, scale and rotate drags; a double-click on a body starts
// text editing or cropping; a right-click opens the stage's menus.
//
// The viewer shows it only while the stage overlays are shown and hands it
// its stage interaction; the drags show their steps through it and write
// them when they end. Losing the mouse mid-drag (the grab lost, the window
// deactivated, the overlay hidden) ends the drag as a release would.
//
// It routes its own events rather than standing on StageOverlay: it takes
// the pointer everywhere, the empty canvas included, so nothing is handed on
// to a member beneath.

#include "stage/gestures/CanvasClick.h"
#include "stage/gestures/StageDrag.h"
#include "stage/gestures/StageDragSession.h"
#include "document/PropertyAddress.h"
#include "model/animation/PropertyValue.h"
#include "stage/overlays/SelectedLayerPlaces.h"
#include "stage/overlays/SelectionBox.h"
#include "stage/overlays/SelectionBoxBuilder.h"
#include "stage/overlays/SelectionBoxesPicture.h"
#include "ui/views/KeptPictures.h"

#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class QMenu;
class StageInteraction;
class StatusTipModifier;
class WorkspaceContext;
struct StageView;

class ViewerTransformOverlay : public QWidget {
    Q_OBJECT

public:
    ViewerTransformOverlay(WorkspaceContext& context, StageInteraction& interaction, QWidget* parent = nullptr);
    ~ViewerTransformOverlay() override;

    // The viewer's composition (as stored), time and geometry.
    void setView(const StageView& view);
    StageDragSession& session() { return m_session; }
    const StageDragSession& session() const { return m_session; }

    // The selected layers that get a box, in stacking order: visual,
    // unlocked, active at the overlay's time, and neither cropped nor
    // having their text edited.
    std::vector<const Layer*> selectedLayers(const Composition& composition) const;
    // One box per such layer of the live composition that has a size.
    std::vector<SelectionBox> boxes() const;

    // The drag under way (begun), if any.
    const StageDrag* activeDrag() const;
    const std::optional<QPointF>& hoverPoint() const { return m_hoverPoint; }
    const CanvasClick& lastCanvasClick() const { return m_lastCanvasClick; }

    // What a click on the empty canvas does, with the modifiers held then.
    void handleCanvasClick(const QPointF& point, Qt::KeyboardModifiers modifiers);
    // The menu a right-click at `point` opens: a box's layer menu within
    // its reach, else the stage menu for the layer under the hover point.
    QMenu* contextMenuAt(const QPointF& point, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct BoxHit {
        std::optional<SelectionBox> box;
        SelectionBox::Hit hit;
    };
    enum class Press { none, canvas, drag, absorbed };

    BoxHit hitBoxes(const QPointF& point) const;
    std::shared_ptr<const std::vector<SelectionBox>> buildBoxes() const;
    // Leaves the traces of painted boxes the self-test reads.
    void recordBoxes(const std::vector<SelectionBox>& boxes) const;
    // Everything the boxes are built from, a drag's held values included;
    // the project's revision stands for the sizes of footage layers.
    struct BoxInputs {
        CowVector<Layer> layers;
        QMTime time;
        ViewerGeometry geometry;
        QSet<QUuid> selection;
        bool handles = true;
        std::optional<QUuid> cropping;
        std::optional<QUuid> typing;
        qint64 revision = 0;
        // A drag's held values, at their time.
        std::vector<std::pair<PropertyAddress, PropertyValue>> held;
        QMTime heldTime;
        bool heldAnimation = false;
        bool operator==(const BoxInputs& other) const;
    };
    BoxInputs boxInputs() const;
    // The boxes as buildBoxes makes them, kept while their inputs stay.
    const std::vector<SelectionBox>& currentBoxes() const;
    // Whether the boxes are those the last paint drew.
    bool sameAsPainted() const;
    void beginDirectEditing(const QUuid& layerID);
    // A drag that lost the pointer before its release.
    void finishCancelledDrag();
    void updatePointer(const QPointF& point);
    // Asks for a paint of the overlay unless nothing was drawn and nothing
    // is: the overlay is see-through, so its paints repaint the stage beneath.
    void repaintChanged();
    void storeGlobalFrame();

    WorkspaceContext& m_context;
    StageInteraction& m_interaction;
    StageDragSession m_session;
    // Finds the selected layers without reading the others.
    mutable SelectedLayerPlaces<std::tuple<QMTime, std::optional<QUuid>, std::optional<QUuid>>> m_selectedPlaces;
    Press m_press = Press::none;
    // A right press cancelled the left button's press or drag: the context
    // menu the platform sends for that right press is not opened.
    bool m_skipNextMouseMenu = false;
    QPointF m_pressPoint;
    std::unique_ptr<StageDrag> m_drag;
    CanvasClick m_lastCanvasClick;
    std::optional<QPointF> m_hoverPoint;
    StatusTipModifier* m_tip = nullptr;
    // The boxes as the last paint drew them.
    std::shared_ptr<const std::vector<SelectionBox>> m_paintedBoxes;
    // Whether the drawing last asked to be painted showed anything.
    bool m_drewLast = false;
    // The boxes last built and what they were built from: the view is set
    // again and again (the document, the player, the layout) and painted
    // after, from the same inputs.
    mutable std::optional<std::pair<BoxInputs, std::shared_ptr<const std::vector<SelectionBox>>>> m_built;
    // Builds them again measuring only the layers that changed (copies
    // added beside thousands of selected layers, a drag's held layer).
    mutable SelectionBoxBuilder m_boxBuilder;
    // The boxes' pictures, kept while each box stays where it was: the
    // boxes beneath a motion path that moved are copied, not drawn.
    KeptPictures<SelectionBox> m_boxPictures;
    // Past this many boxes each box's own picture would not pay: they are
    // drawn together.
    static constexpr size_t mostBoxPictures = 512;
    // The boxes drawn together, kept as one picture while they stay.
    SelectionBoxesPicture m_manyBoxes;
    // The boxes' handles and anchor marks, drawn once per look.
    SelectionBox::Marks m_boxMarks;
};
