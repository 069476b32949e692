#include "stage/StagePanels.h"

#include "document/ProjectDocument.h"
#include "stage/GuideOverlay.h"
#include "stage/TransportBar.h"
#include "stage/ViewerControls.h"
#include "stage/ViewerControlsSettings.h"
#include "stage/ViewerPanel.h"
#include "stage/ZoomControls.h"
#include "workspace/WorkspaceActions.h"
#include "workspace/WorkspaceWindowHooks.h"

#include <QEvent>
#include <QScrollArea>

namespace {

// Tells the zoom controls the viewer's visible size and the composition's
// size whenever either may have changed.
class ZoomSizeFollower : public QObject {
public:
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
        if (event->type() == QEvent::Resize)
            // After the panel has taken the new size itself.
            QMetaObject::invokeMethod(
                this, [this] { sync(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    ViewerPanel* m_panel;
    ViewerControls* m_controls;
};

ViewerPanel::StageMember guide(GuideOverlay::View::Kind kind)
{
    return ViewerPanel::StageMember{[kind](QWidget* stage) -> QWidget* { return new GuideOverlay::View(kind, stage); },
                                    [](QWidget* member, const StageContext& context) {
                                        static_cast<GuideOverlay::View*>(member)->setCanvas(
                                            context.geometry.canvasRect, context.geometry.compositionSize);
                                    }};
}

} // namespace

namespace StagePanels {

QWidget* makeViewer(const PanelContext& context)
{
    ProjectDocument* document = context.document;
    const Composition* active = document->activeComposition();
    auto* panel = new ViewerPanel(document, context.editor, context.playback, active ? *active : Composition{});
    panel->setUndoManager(context.undoManager);

    auto* controls = new ViewerControls(context.editor, context.playback);
    // The buttons act as the window's own commands, where the window has them.
    if (WorkspaceWindowHooks::defaults().present)
        controls->setPresentAction([] { WorkspaceActions::perform(WorkspaceActions::Slot::present); });
    panel->setViewerControls(controls);
    auto* follower = new ZoomSizeFollower(panel, controls);

    panel->setStageMember(ViewerPanel::StageSlot::grid, guide(GuideOverlay::View::Kind::grid));
    panel->setStageMember(ViewerPanel::StageSlot::safeAreas, guide(GuideOverlay::View::Kind::safeAreas));
    panel->setStageMember(ViewerPanel::StageSlot::centreGuides, guide(GuideOverlay::View::Kind::centerGuides));
    panel->setStageMember(ViewerPanel::StageSlot::buildingIndicator,
                          ViewerPanel::StageMember{[playback = context.playback](QWidget* stage) -> QWidget* {
                                                       return new BuildingIndicator(playback, stage);
                                                   },
                                                   {}});

    // The panel shows the active composition as the document has it now.
    QObject::connect(document, &ProjectDocument::revisionChanged, panel, [panel, document, follower] {
        if (const Composition* now = document->activeComposition())
            panel->setComposition(*now);
        follower->sync();
    });
    QObject::connect(&ViewerControlsSettings::shared(), &ViewerControlsSettings::changed, panel,
                     [panel] { panel->reloadSettings(); });
    return panel;
}

QWidget* makeTransportBar(const PanelContext& context)
{
    auto* bar = new TransportBar(context.document, context.editor, context.playback);
    bar->setUndoManager(context.undoManager);
    return bar;
}

void install(PanelFactories& factories)
{
    factories.viewer = makeViewer;
    factories.transportBar = makeTransportBar;
}

} // namespace StagePanels
