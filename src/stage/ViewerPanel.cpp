/*
 * Shows the active composition on a scrollable stage, with a header above it and a set of optional
 * overlay widgets on top. Changes of composition, zoom or view size go through layoutStage, which
 * computes the geometry, places the picture and ends in updateMembers. Playback and overlay
 * switches go to updateMembers directly, which decides what is visible and hands each shown
 * overlay a fresh StageView. Pinches and Ctrl+wheel change only the zoom in the shared stage
 * state, whose signals lead back to layoutStage.
 */
#include "stage/ViewerPanel.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "model/project/EditingMode.h"
#include "playback/PlaybackController.h"
#include "render/StageScene.h"
#include "stage/PlaybackAppearance.h"
#include "stage/StageInteraction.h"
#include "stage/StageSettings.h"
#include "stage/views/StagePicture.h"
#include "stage/views/TransparencyGrid.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double headerHeight = 30;
constexpr double accessorySpacing = 8;
// A pinch is followed once its scale has moved this much.
constexpr double minimumMagnification = 0.01;
// One notch of Ctrl+wheel zooms as one zoom step does.
constexpr double wheelStep = 1.25;

// A child widget does not paint its Window colour by default, so the automatic fill must be
// switched on too.
void fill(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

QString ViewerPanel::surroundTip()
{
    return tr("Stage surround — pinch to zoom, scroll to pan the stage");
}

ViewerPanel::ViewerPanel(WorkspaceContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_editor(&context.editor()), m_playback(&context.playback()),
      m_interaction(new StageInteraction(this))
{
    // The panel works on its own copy. Without an active composition the default one stays in
    // place.
    if (const Composition* active = context.composition())
        m_composition = *active;
    EditorState* editor = m_editor;
    PlaybackController* playback = m_playback;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("viewerHeader"));
    header->setFixedHeight(int(headerHeight));
    fill(header, QMTheme::Palette::panelHeader());
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(QMTheme::Metrics::Viewer::headerInset, 0, QMTheme::Metrics::Viewer::headerInset, 0);
    row->setSpacing(QMTheme::PixelSpacing::snug);
    m_icon = new QLabel(header);
    m_title = new QLabel(header);
    m_title->setFont(QMTheme::systemFont(11, QFont::DemiBold));
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, QMTheme::Palette::textPrimary());
    m_title->setPalette(titlePalette);
    row->addWidget(m_icon);
    row->addWidget(m_title);
    row->addStretch(1);
    m_accessory = new QHBoxLayout;
    m_accessory->setSpacing(int(accessorySpacing));
    m_accessory->setAlignment(Qt::AlignVCenter);
    row->addLayout(m_accessory);
    column->addWidget(header);

    column->addWidget(new DividerLine(Qt::Horizontal, this));

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The stage keeps the size layoutStage gives it; if it were resizable, the scroll area would
    // change that size itself.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    applyStatusTip(m_scrollArea, surroundTip());
    // Two objects are watched: the scroll area for its outer size, and its viewport for wheel and
    // pinch events.
    m_scrollArea->installEventFilter(this);
    m_scrollArea->viewport()->installEventFilter(this);
    fill(m_scrollArea, QMTheme::Palette::panelBackground());
    column->addWidget(m_scrollArea, 1);

    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    m_stage = new QWidget;
    m_stage->setObjectName(QString::fromLatin1(ViewerCanvas::space));
    m_transparencyGrid = new TransparencyGrid(m_stage);
    m_transparencyGrid->setObjectName(QStringLiteral("transparencyGrid"));
    m_picture = new StagePicture(playback, m_interaction, m_stage);
    m_picture->setObjectName(QStringLiteral("stagePicture"));
    m_picture->setComposition(m_composition);
    m_scrollArea->setWidget(m_stage);

    // The stage shows the active composition as the document has it now.
    connect(&context.document(), &ProjectDocument::revisionChanged, this, [this] {
        // When the document has no active composition, the last one stays on the stage.
        if (const Composition* now = m_context.composition())
            setComposition(*now);
    });

    connect(&editor->stageView(), &StageViewState::viewerZoomChanged, this, &ViewerPanel::layoutStage);
    connect(&editor->stageView(), &StageViewState::isViewerZoomAutomaticChanged, this, &ViewerPanel::layoutStage);
    // The members follow the stage's overlay switches and edit modes.
    for (const auto changed : {&StageViewState::showsTransparencyGridChanged, &StageViewState::showsGridChanged,
                               &StageViewState::showsSafeAreasChanged, &StageViewState::showsGuidesChanged,
                               &StageViewState::showsMotionPathsChanged, &StageViewState::showsMasksChanged,
                               &StageViewState::croppingLayerIDChanged, &StageViewState::editingTextLayerIDChanged})
        connect(&editor->stageView(), changed, this, &ViewerPanel::updateMembers);
    connect(playback, &PlaybackController::isPlayingChanged, this, [this] {
        // The clean-playback choice may have changed since the last play.
        reloadSettings();
        updateMembers();
    });
    connect(playback, &PlaybackController::isBuildingChanged, this, &ViewerPanel::updateMembers);
    connect(playback, &PlaybackController::currentTimeChanged, this, &ViewerPanel::updateMembers);
    connect(playback, &PlaybackController::displayedTimeChanged, this, &ViewerPanel::updateMembers);

    // The settings come first, because layoutStage ends in updateMembers, which needs the
    // clean-playback choice. No resize has arrived yet, so an automatic zoom is 1 in this first
    // layout.
    reloadSettings();
    updateHeader();
    layoutStage();
}

ViewerPanel::~ViewerPanel() = default;

void ViewerPanel::setComposition(const Composition& composition)
{
    m_composition = composition;
    m_picture->setComposition(composition);
    updateHeader();
    // The new composition may have another size, so the fit scale and geometry are computed again;
    // this also brings the overlays up to date.
    layoutStage();
}

void ViewerPanel::setViewerControls(QWidget* controls)
{
    // Taking an item out of a layout does not delete its widget, so both are deleted here. The
    // argument must therefore not be the widget already shown.
    while (QLayoutItem* item = m_accessory->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (controls)
        m_accessory->addWidget(controls, 0, Qt::AlignVCenter);
}

void ViewerPanel::setStageMember(StageSlot slot, StageMember member)
{
    Member& entry = m_members[size_t(slot)];
    // Replacing a slot's member deletes the old widget first; on first use the pointer is null and
    // this does nothing.
    delete entry.widget.data();
    entry.spec = std::move(member);
    // A member without a make function leaves the slot empty.
    entry.widget = entry.spec.make ? entry.spec.make(m_stage) : nullptr;
    if (entry.widget) {
        entry.widget->setParent(m_stage);
        // Hidden until updateMembers has given it a place and a view.
        entry.widget->hide();
    }
    // A new child starts on top of its siblings, so the whole order is set again.
    restack();
    updateMembers();
}

void ViewerPanel::reloadSettings()
{
    m_usesGPUStagePreview = StageSceneBuilder::isEnabled();
    m_smartGuidesEnabled = StageSettings::flag(StageSettings::smartGuidesKey, true);
    m_cleanPlayback = PlaybackAppearance::isCleanPlayback();
    m_surroundHex = StageSettings::text(StageSettings::surroundColorKey);
    // Must follow the reading of m_surroundHex, which the colour is made from.
    applySurround();
    // The sprite preview switch decides the live drag scene.
    m_picture->refresh();
}

QColor ViewerPanel::surroundColor() const
{
    // Text that is not a colour, including empty text, gives the theme's canvas background. An
    // alpha value would be dropped: the surround is opaque.
    if (const std::optional<QMColor> colour = QMColor::fromHex(m_surroundHex))
        return QColor::fromRgbF(colour->red, colour->green, colour->blue);
    return QMTheme::Palette::canvasBackground();
}

void ViewerPanel::applySurround()
{
    fill(m_scrollArea->viewport(), surroundColor());
}

bool ViewerPanel::showsOverlays() const
{
    return PlaybackAppearance::showsOverlays(m_playback->isPlaying(), m_cleanPlayback);
}

QSizeF ViewerPanel::compositionSize() const
{
    return m_composition.size.toSizeF();
}

double ViewerPanel::fitScale() const
{
    // The view size is 0 x 0 until the first resize of the scroll area.
    if (m_viewSize.isNull())
        return 1;
    return ViewerGeometry::fitScale(m_viewSize, compositionSize());
}

double ViewerPanel::effectiveZoom() const
{
    // In automatic mode the fit scale is used as it is, not the stored zoom, so the whole canvas
    // fits even where the zoom range would not allow that scale.
    const double fit = fitScale();
    if (m_editor->stageView().isViewerZoomAutomatic() && fit > 0)
        return fit;
    return m_editor->stageView().viewerZoom();
}

void ViewerPanel::syncViewSize(const QSizeF& size)
{
    // Changes of up to half a point on both sides are ignored; a larger change on one side is
    // enough to go on.
    if (std::abs(size.width() - m_viewSize.width()) <= 0.5 && std::abs(size.height() - m_viewSize.height()) <= 0.5)
        return;
    m_viewSize = size;
    // Keeps the stored zoom in step with the fit, within the zoom range, so that whatever reads
    // viewerZoom has a current value.
    if (m_editor->stageView().isViewerZoomAutomatic())
        m_editor->stageView().storeViewerZoom(
            StageViewState::clampViewerZoom(ViewerGeometry::fitScale(size, compositionSize())));
    layoutStage();
}

void ViewerPanel::magnifyChanged(double scale)
{
    // `scale` counts from the start of the gesture, so it multiplies the zoom held then, not the
    // current one. From 0.5, calls with 1.1 and 1.2 give 0.55 and 0.6, before any limit the state
    // applies.
    if (!m_magnifyAtStart)
        m_magnifyAtStart = effectiveZoom();
    m_editor->stageView().setViewerZoom(*m_magnifyAtStart * scale);
}

void ViewerPanel::magnifyEnded()
{
    // Without this reset the next gesture would start from the old gesture's zoom.
    m_magnifyAtStart.reset();
}

void ViewerPanel::layoutStage()
{
    const double zoom = effectiveZoom();
    const QSizeF canvas = compositionSize() * zoom;
    // The stage is at least as large as the view, so a small canvas can be centred and a large one
    // scrolled. In an 800 x 600 view, 1920 x 1080 at zoom 0.25 gives a 480 x 270 canvas at (160,
    // 165) on an 800 x 600 stage; at zoom 1 the stage is 1920 x 1080.
    const QSizeF content(std::max(m_viewSize.width(), canvas.width()), std::max(m_viewSize.height(), canvas.height()));
    m_geometry = ViewerGeometry(content, compositionSize(), zoom);
    // Keep the stack within what a widget can be; the canvas beyond is
    // never on screen at once anyway.
    constexpr double largest = 1 << 23;
    // Whole points, not rounded up for what is only the rounding error of
    // a fit scale.
    const auto points = [&](double length) { return int(std::ceil(std::clamp(length, 1.0, largest) - 1e-6)); };
    // A length of 800.0000001 stays 800, which avoids a scroll bar for one stray point, while
    // 800.3 becomes 801.
    const QSize stackSize(points(content.width()), points(content.height()));
    if (m_stage->size() != stackSize)
        m_stage->setFixedSize(stackSize);
    m_transparencyGrid->setGeometry(QRect(QPoint(0, 0), stackSize));
    m_picture->setGeometry(QRect(QPoint(0, 0), stackSize));
    m_picture->setViewerGeometry(m_geometry);
    // Last, because the members take their size from the stage and their view from m_geometry.
    updateMembers();
}

// The result points into m_composition, so it is good only until the composition is next replaced;
// updateMembers builds a new one each time.
StageView ViewerPanel::stageView() const
{
    StageView c;
    c.interaction = m_interaction;
    c.composition = &m_composition;
    c.time = m_playback->overlayTime();
    c.geometry = m_geometry;
    if (const std::optional<QUuid>& id = m_editor->stageView().editingTextLayerID()) {
        // The edited layer may have been deleted or may hold no text; editedTextLayer is then not
        // set here.
        const Layer* layer = m_composition.layer(*id);
        if (layer && layer->content.textContent())
            c.editedTextLayer = layer;
    }
    return c;
}

bool ViewerPanel::memberShown(StageSlot slot, const StageView& c) const
{
    // Tested before the overlay rule, so the badge also shows during clean playback.
    if (slot == StageSlot::buildingIndicator)
        return m_playback->isBuilding();
    if (!showsOverlays())
        return false;
    switch (slot) {
    case StageSlot::grid:
        return m_editor->stageView().showsGrid();
    case StageSlot::safeAreas:
        return m_editor->stageView().showsSafeAreas();
    case StageSlot::centreGuides:
        return m_editor->stageView().showsGuides();
    // This overlay has no switch of its own; only clean playback hides it.
    case StageSlot::transformOverlay:
        return true;
    case StageSlot::motionPathOverlay:
        return m_editor->stageView().showsMotionPaths();
    case StageSlot::textEditor:
        return c.editedTextLayer != nullptr;
    case StageSlot::cropOverlay:
        return m_editor->stageView().isCropping();
    case StageSlot::maskOverlay:
        return m_editor->stageView().showsMasks();
    case StageSlot::buildingIndicator:
        break;
    }
    return false;
}

void ViewerPanel::updateMembers()
{
    // The grid is drawn behind the picture, and only for a composition marked transparent.
    m_transparencyGrid->setVisible(m_composition.isTransparent && m_editor->stageView().showsTransparencyGrid());
    m_transparencyGrid->setGridRect(m_geometry.canvasRect);
    const StageView c = stageView();
    for (int i = 0; i < stageSlotCount; ++i) {
        const auto slot = StageSlot(i);
        Member& member = m_members[size_t(i)];
        if (!member.widget)
            continue;
        const bool shown = memberShown(slot, c);
        // Size and view are set before the widget is shown, so it does not appear with old
        // contents. Hidden members get no updates and catch up here when they are next shown.
        if (shown) {
            if (slot == StageSlot::buildingIndicator)
                member.widget->setGeometry(QRect(QPoint(0, 0), member.widget->sizeHint()));
            else
                member.widget->setGeometry(QRect(QPoint(0, 0), m_stage->size()));
            if (member.spec.update)
                member.spec.update(member.widget, c);
        }
        member.widget->setVisible(shown);
    }
}

void ViewerPanel::restack()
{
    // Each raise puts a widget above all those before it: the grid ends lowest, then the picture,
    // then the members in slot order.
    m_transparencyGrid->raise();
    m_picture->raise();
    for (const Member& member : m_members) {
        if (member.widget)
            member.widget->raise();
    }
}

void ViewerPanel::updateHeader()
{
    // The header shows the editing mode alone: the edits between leave it
    // (and its icon, loaded from its file) as it is.
    if (m_headerMode == m_composition.editingMode)
        return;
    m_headerMode = m_composition.editingMode;
    m_title->setText(displayName(m_composition.editingMode));
    const QIcon icon = SymbolIcon::icon(symbolName(m_composition.editingMode));
    m_icon->setPixmap(icon.isNull() ? QPixmap()
                                    : icon.pixmap(QMTheme::Metrics::Viewer::statusSymbolSize,
                                                  QMTheme::Metrics::Viewer::statusSymbolSize));
    m_icon->setVisible(!icon.isNull());
    QPalette palette = m_icon->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textSecondary());
    m_icon->setPalette(palette);
}

bool ViewerPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea && event->type() == QEvent::Resize) {
        // The outer size is used, not the viewport's: a scroll bar that appears shrinks the
        // viewport, and a fit scale based on that could change back and forth.
        syncViewSize(QSizeF(m_scrollArea->size()));
        return false;
    }
    // Other events of the scroll area go on unfiltered.
    if (watched != m_scrollArea->viewport())
        return false;
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            // The first scale is the whole pinch so far, the second the part already passed to
            // magnifyChanged.
            m_nativePinchScale = 1;
            m_appliedPinchScale = 1;
            return true;
        case Qt::ZoomNativeGesture:
            // The event carries the change since the last one.
            m_nativePinchScale *= 1 + gesture->value();
            // Small steps add up until they count: three changes of 0.004 give 1.004, 1.008 and
            // 1.012, and only the third is applied, with the full 1.012.
            if (std::abs(m_nativePinchScale - m_appliedPinchScale) >= minimumMagnification) {
                m_appliedPinchScale = m_nativePinchScale;
                magnifyChanged(m_nativePinchScale);
            }
            return true;
        case Qt::EndNativeGesture:
            // A last movement below the threshold is not applied.
            magnifyEnded();
            m_nativePinchScale = 1;
            m_appliedPinchScale = 1;
            return true;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Qt reports 120 for one notch of a common wheel. Two notches up zoom by 1.5625, one
            // down by 0.8, and finer devices send fractions.
            const double notches = wheel->angleDelta().y() / 120.0;
            if (notches != 0) {
                magnifyChanged(std::pow(wheelStep, notches));
                // Ended at once, so each wheel event starts from the zoom the previous one left.
                magnifyEnded();
            }
            // Taken even without vertical movement, so the stage does not scroll while Ctrl is
            // held; a plain wheel event goes on to the scroll area.
            return true;
        }
    }
    return false;
}
