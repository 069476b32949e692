/*
 * Chooses which source supplies the stage's picture and keeps one matching cover view above the
 * player view. Signals from the playback controller and the interaction lead to refresh(), which
 * first asks liveScene() for the drag's state, then falls back to what the controller holds. It
 * replaces the cover only when the kind of source changes, feeds it, and ends in placeViews().
 * m_cover and m_coverView change together there, which the typed accessors depend on.
 */
#include "stage/views/StagePicture.h"

#include "platform/log/StageDiagnostics.h"
#include "playback/PlaybackController.h"
#include "render/LivePreviewRenderer.h"
#include "stage/StageInteraction.h"
#include "ui/views/PictureViewTraits.h"
#include "ui/views/PlayerLayerView.h"
#include "stage/views/ScrubPreviewLayerView.h"
#include "stage/views/StagePreviewLayerView.h"

#include <algorithm>

StagePicture::StagePicture(PlaybackController* playback, StageInteraction* interaction, QWidget* parent)
    : QWidget(parent), m_playback(playback), m_interaction(interaction),
      m_playerView(new PlayerLayerView(&playback->player(), this))
{
    makePictureOnly(this);
    m_playerView->setObjectName(QStringLiteral("playerView"));
    connect(playback, &PlaybackController::stageSceneChanged, this, &StagePicture::refresh);
    connect(playback, &PlaybackController::scrubPreviewImageChanged, this, &StagePicture::refresh);
    // The live scene follows the time the stage shows.
    const auto followTime = [this] {
        // Outside a drag the picture comes from the controller's scene and scrub image, which have
        // their own signals, so a change of time alone needs no work.
        if (m_interaction->isActive())
            refresh();
    };
    connect(playback, &PlaybackController::currentTimeChanged, this, followTime);
    connect(playback, &PlaybackController::displayedTimeChanged, this, followTime);
    connect(interaction, &StageInteraction::editsChanged, this, &StagePicture::refresh);
    refresh();
}

StagePicture::~StagePicture() = default;

void StagePicture::setComposition(const Composition& composition)
{
    m_composition = composition;
    // Only liveScene() reads the stored composition, so without a drag nothing shown depends on
    // it.
    if (m_interaction->isActive())
        refresh();
}

void StagePicture::setViewerGeometry(const ViewerGeometry& geometry)
{
    if (m_geometry == geometry)
        return;
    m_geometry = geometry;
    // Placing the views again is not enough: the sprites' zoom is derived from the geometry too.
    refresh();
}

StagePreviewLayerView* StagePicture::spriteView() const
{
    // The static_cast is valid because refresh() sets m_cover along with the type of view it
    // creates.
    return m_cover == Cover::sprites ? static_cast<StagePreviewLayerView*>(m_coverView.data()) : nullptr;
}

ScrubPreviewLayerView* StagePicture::scrubView() const
{
    return m_cover == Cover::scrubImage ? static_cast<ScrubPreviewLayerView*>(m_coverView.data()) : nullptr;
}

std::optional<StageScene> StagePicture::liveScene(QImage& frame) const
{
    if (!m_interaction->isActive())
        return std::nullopt;
    std::optional<RenderPlan> plan = m_playback->currentRenderPlan();
    if (!plan || !StageSceneBuilder::isEnabled())
        return std::nullopt;
    // The held values go into the plan before it is used, so the sprites, the canRepresent() check
    // and the fallback frame all describe the same composition.
    plan->composition = m_interaction->applying(m_composition);
    const QMTime t = m_playback->overlayTime();
    std::optional<StageScene> scene = StageSceneBuilder::shared().scene(*plan, t);
    // Sprites the budget cannot hold: the drag is drawn as one rendered frame.
    if (!scene && StageSceneBuilder::canRepresent(plan->composition, *plan, t))
        frame = LivePreviewRenderer::shared().image(*plan, t);
    // Where the dragged layer's sprite lies, for the trace (looked up only
    // while it is written).
    if (scene && StageDiagnostics::isEnabled()) {
        const QUuid layerID = m_interaction->edits().front().first.layerID();
        const auto sprite = std::find_if(scene->sprites.begin(), scene->sprites.end(),
                                         [&](const StageSprite& s) { return s.id == layerID; });
        if (sprite != scene->sprites.end()) {
            StageDiagnostics::note([&] {
                return QStringLiteral("live: sprite at (%1, %2)")
                    .arg(qint64(sprite->placement.dx()))
                    .arg(qint64(sprite->placement.dy()));
            });
        }
    }
    return scene;
}

void StagePicture::refresh()
{
    QImage liveFrame;
    // At most one of the two is filled; with neither, the controller's sources are used.
    const std::optional<StageScene> live = liveScene(liveFrame);
    m_showsLiveScene = live.has_value();
    const std::optional<StageScene>& published = m_playback->stageScene();
    // A rendered drag frame suppresses the published scene, which would otherwise win below and
    // hide the drag.
    const StageScene* scene = live ? &*live : (published && liveFrame.isNull() ? &*published : nullptr);
    const QImage& scrubImage = liveFrame.isNull() ? m_playback->scrubPreviewImage() : liveFrame;

    const Cover wanted = scene ? Cover::sprites : !scrubImage.isNull() ? Cover::scrubImage : Cover::none;
    if (wanted != m_cover) {
        // A new source starts with a fresh view.
        delete m_coverView.data();
        // Deleting the view has cleared the QPointer, so with Cover::none the null checks below
        // skip it.
        m_cover = wanted;
        if (wanted == Cover::sprites)
            m_coverView = new StagePreviewLayerView(this);
        else if (wanted == Cover::scrubImage)
            m_coverView = new ScrubPreviewLayerView(QImage(), this);
        // Qt leaves a child added to an already visible parent hidden until it is shown.
        if (m_coverView)
            m_coverView->show();
    }
    // A zero-width composition gives no zoom of its own; any finite one will do.
    const double zoom = m_geometry.compositionSize.width() > 0
                          ? m_geometry.canvasRect.width() / m_geometry.compositionSize.width()
                          : 1;
    // Cover::sprites is chosen only with a scene, so the pointer is valid here. A 960-wide canvas
    // for a 1920-wide composition gives zoom 0.5.
    if (StagePreviewLayerView* sprites = spriteView())
        sprites->apply(*scene, zoom);
    if (ScrubPreviewLayerView* scrub = scrubView())
        scrub->setImage(scrubImage);
    m_playerView->setOpacity(wanted == Cover::none ? 1 : 0);
    placeViews();
}

void StagePicture::placeViews()
{
    // Views lie on whole points; the sprites are drawn at the canvas's own.
    const QRect canvas = m_geometry.canvasRect.toAlignedRect();
    m_playerView->setGeometry(canvas);
    if (m_coverView)
        m_coverView->setGeometry(canvas);
    // The fraction lost to whole points is handed back: a canvas from x 10.4 to 110.4 gets a view
    // from 10 to 111, with the sprites starting at 0.4 inside it.
    if (StagePreviewLayerView* sprites = spriteView())
        sprites->setCanvasRect(m_geometry.canvasRect.translated(-QPointF(canvas.topLeft())));
}
