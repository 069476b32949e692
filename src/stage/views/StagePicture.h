#pragma once

// The picture of the composition on the stage, the lowest member of the
// stage stack under the guides and overlays. It shows, in this precedence:
// the live scene of a drag in progress (the composition with the drag's
// held values, as sprites, or as one rendered frame when its sprites would
// need more than the stage's bitmap budget), the sprite scene the playback controller
// published while paused, the frame the controller rendered for scrubbing,
// and the player's video. The player view always stays attached and is
// only hidden while another source covers it.
//
// It fills the whole stage stack and places its views over the canvas
// rectangle of the geometry it is given.

#include "model/project/Composition.h"
#include "render/StageScene.h"
#include "stage/ViewerGeometry.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class PlaybackController;
class PlayerLayerView;
class ScrubPreviewLayerView;
class StageInteraction;
class StagePreviewLayerView;

class StagePicture : public QWidget {
    Q_OBJECT

public:
    enum class Cover { none, sprites, scrubImage };

    StagePicture(PlaybackController* playback, StageInteraction* interaction, QWidget* parent = nullptr);
    ~StagePicture() override;

    // The composition as stored in the document, without held drag values.
    void setComposition(const Composition& composition);
    void setViewerGeometry(const ViewerGeometry& geometry);
    const ViewerGeometry& viewerGeometry() const { return m_geometry; }

    // Evaluates the sources again; called on every change of the controller
    // or the interaction, and by the panel when it wants a fresh look.
    void refresh();

    Cover cover() const { return m_cover; }
    // The cover views while they are shown; null otherwise. (The player's
    // view beneath them is named "playerView".)
    StagePreviewLayerView* spriteView() const;
    ScrubPreviewLayerView* scrubView() const;
    // Whether the last evaluation found a live drag scene.
    bool showsLiveScene() const { return m_showsLiveScene; }

private:
    // The live scene of a drag in progress; when the sprites would need more
    // bitmap memory than the budget, none and the drag's frame in `frame`.
    std::optional<StageScene> liveScene(QImage& frame) const;
    void placeViews();

    PlaybackController* m_playback;
    StageInteraction* m_interaction;
    Composition m_composition;
    ViewerGeometry m_geometry;
    PlayerLayerView* m_playerView;
    QPointer<QWidget> m_coverView;
    Cover m_cover = Cover::none;
    bool m_showsLiveScene = false;
};
