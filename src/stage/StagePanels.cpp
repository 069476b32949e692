/*
 * Builds the viewer panel and the transport bar and wires the viewer to its controls, overlays and
 * settings. Each overlay is handed to the panel as a pair of functions, one that makes the widget
 * on the stage and one that passes it the current view; the panel decides when to call them. A
 * small follower object passes the panel's sizes on to the zoom controls after resizes and
 * document edits.
 */
#include "stage/StagePanels.h"

#include "document/ProjectDocument.h"
#include "stage/controls/TransportBar.h"
#include "stage/controls/ViewerControls.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "stage/controls/ZoomControls.h"
#include "stage/overlays/CropOverlay.h"
#include "stage/overlays/GuideOverlay.h"
#include "stage/overlays/MaskOverlay.h"
#include "stage/overlays/MotionPathOverlay.h"
#include "stage/overlays/StageTextEditor.h"
#include "stage/overlays/ViewerTransformOverlay.h"
#include "stage/ViewerPanel.h"
#include "ui/WorkspaceContext.h"

#include <QEvent>
#include <QScrollArea>

namespace {

// Tells the zoom controls the viewer's visible size and the composition's
// size whenever either may have changed.
class ZoomSizeFollower : public QObject {
public:
    // The panel is the parent, so the follower is deleted with it. The controls must already
    // exist, because the constructor passes them the sizes straight away.
    ZoomSizeFollower(ViewerPanel* panel, ViewerControls* controls)
        : QObject(panel), m_panel(panel), m_controls(controls)
    {
        panel->scrollArea()->viewport()->installEventFilter(this);
        sync();
    }

    void sync()
    {
        m_controls->setCompositionSize(m_panel->compositionSize());
        m_controls->zoomControls()->setViewSize(m_panel->viewSize());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The queued call runs from the event loop, after the current resize has been handled, and
        // is dropped if the follower is deleted first. Calling sync directly could pass on the
        // size from before the resize.
        if (event->type() == QEvent::Resize)
            // After the panel has taken the new size itself.
            QMetaObject::invokeMethod(
                this, [this] { sync(); }, Qt::QueuedConnection);
        // The base filter returns false, so the viewport still receives its event.
        return QObject::eventFilter(watched, event);
    }

private:
    ViewerPanel* m_panel;
    ViewerControls* m_controls;
};

// The cast in the second function relies on the panel passing back the same widget the first one
// made.
ViewerPanel::StageMember guide(GuideOverlay::View::Kind kind)
{
    return ViewerPanel::StageMember{[kind](QWidget* stage) -> QWidget* { return new GuideOverlay::View(kind, stage); },
                                    [](QWidget* member, const StageView& view) {
                                        static_cast<GuideOverlay::View*>(member)->setCanvas(
                                            view.geometry.canvasRect, view.geometry.compositionSize);
                                    }};
}

// An editing overlay, made with the window's context and named `name`.
template <class Overlay>
ViewerPanel::StageMember editingOverlay(WorkspaceContext& context, const QString& name)
{
    // The context is held by reference and must outlive the panel, which keeps these functions;
    // the name is held by value. Overlay needs a constructor taking the context and the stage, and
    // a setView.
    return ViewerPanel::StageMember{
        [&context, name](QWidget* stage) -> QWidget* {
            auto* overlay = new Overlay(context, stage);
            overlay->setObjectName(name);
            return overlay;
        },
        [](QWidget* member, const StageView& view) { static_cast<Overlay*>(member)->setView(view); }};
}

} // namespace

namespace StagePanels {

QWidget* makeViewer(WorkspaceContext& context)
{
    auto* panel = new ViewerPanel(context);
    auto* controls = new ViewerControls(context);
    // Adding the controls to the panel's header layout gives them a parent, so they are deleted
    // with the panel.
    panel->setViewerControls(controls);
    auto* follower = new ZoomSizeFollower(panel, controls);

    // The order of these calls does not decide what lies on top: the panel restacks its members by
    // slot after each one.
    panel->setStageMember(ViewerPanel::StageSlot::grid, guide(GuideOverlay::View::Kind::grid));
    panel->setStageMember(ViewerPanel::StageSlot::safeAreas, guide(GuideOverlay::View::Kind::safeAreas));
    panel->setStageMember(ViewerPanel::StageSlot::centreGuides, guide(GuideOverlay::View::Kind::centerGuides));
    // Written out because this overlay also takes the panel's interaction, which holds the values
    // of a running drag.
    panel->setStageMember(ViewerPanel::StageSlot::transformOverlay,
                          ViewerPanel::StageMember{[&context, panel](QWidget* stage) -> QWidget* {
                                                       auto* overlay = new ViewerTransformOverlay(
                                                           context, *panel->interaction(), stage);
                                                       overlay->setObjectName(QStringLiteral("transformOverlay"));
                                                       return overlay;
                                                   },
                                                   [](QWidget* member, const StageView& view) {
                                                       static_cast<ViewerTransformOverlay*>(member)->setView(view);
                                                   }});
    panel->setStageMember(ViewerPanel::StageSlot::motionPathOverlay,
                          editingOverlay<MotionPathOverlay>(context, QStringLiteral("motionPathOverlay")));
    panel->setStageMember(ViewerPanel::StageSlot::textEditor,
                          editingOverlay<StageTextEditor>(context, QStringLiteral("stageTextEditor")));
    panel->setStageMember(ViewerPanel::StageSlot::cropOverlay,
                          editingOverlay<CropOverlay>(context, QStringLiteral("cropOverlay")));
    panel->setStageMember(ViewerPanel::StageSlot::maskOverlay,
                          editingOverlay<MaskOverlay>(context, QStringLiteral("maskOverlay")));
    // The badge has no update function, so the panel only places it at its size hint and shows or
    // hides it.
    panel->setStageMember(ViewerPanel::StageSlot::buildingIndicator,
                          ViewerPanel::StageMember{[playback = &context.playback()](QWidget* stage) -> QWidget* {
                                                       return new BuildingIndicator(playback, stage);
                                                   },
                                                   {}});

    // The zoom controls follow the composition's size after each edit.
    QObject::connect(&context.document(), &ProjectDocument::revisionChanged, follower,
                     [follower] { follower->sync(); });
    // The shared settings outlive the panel; naming the panel as context ends the connection with
    // it. The changed key is ignored, and all the settings are read again.
    QObject::connect(&ViewerControlsSettings::shared(), &ViewerControlsSettings::changed, panel,
                     [panel] { panel->reloadSettings(); });
    // The panel has no parent yet, so the caller must place it in a layout or delete it.
    return panel;
}

QWidget* makeTransportBar(WorkspaceContext& context)
{
    return new TransportBar(context);
}

} // namespace StagePanels
