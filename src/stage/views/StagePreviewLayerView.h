#pragma once

// Draws a sprite scene: one sprite per layer, each the layer's pre-rendered
// bitmap (or its one colour) under its placement, with its opacity and blend
// mode, over the scene's background colour, cut off at the view's bounds.
// Between scenes a sprite that is still present keeps its entry and is only
// updated, so a drag that moves one layer changes one transform and re-reads
// no pixels. The picture of a scene is kept while it stays as it is, and
// while the scenes change only a few sprites in a row (a drag), the sprites
// beneath them and those above are kept flattened into one picture each, so
// that a paint costs those few sprites and two copies, not a draw of every
// sprite.
//
// The view's space is composition space scaled by `zoom` (y up, origin at
// the bottom-left corner); only painting turns it the widget's way up.

#include "render/StageScene.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class StagePreviewLayerView : public QWidget {
    Q_OBJECT

public:
    // What is kept of one sprite between scenes.
    struct SpriteLayer {
        QUuid id;
        QImage contents;
        // For a sprite of one colour, instead of contents (see StageSprite).
        std::optional<QRgb> fill;
        QSize fillSize;
        QTransform transform; // image pixels (y up) to the view's y-up space
        // What the transform was made of, so that it is made again only
        // when one of them changes.
        QTransform placement;
        QPointF imageOrigin;
        double zoom = 0;
        double opacity = 1;
        std::optional<QString> compositingFilter;
        int zPosition = 0;
        // The contents with the opacity already applied, for the additive
        // mode, which adds the faded picture (made on first use).
        mutable QImage fadedContents;
        mutable double fadedOpacity = -1;
        // The picture drawn (contents or faded) shrunk to the size it is
        // shown at, kept while neither changes.
        mutable QImage shrunkContents;
        mutable qint64 shrunkSourceKey = 0;
        // What drawing it costs (see weighCosts), while weighed.
        mutable double cost = 0;
    };

    explicit StagePreviewLayerView(QWidget* parent = nullptr);

    // Shows `scene` at `zoom` (view points per composition pixel).
    void apply(const StageScene& scene, double zoom);

    // The sprites in drawing order (zPosition is the index).
    const std::vector<SpriteLayer>& spriteLayers() const { return m_layers; }
    // The sprite of the layer `id`; null when the scene has none.
    const SpriteLayer* spriteLayer(const QUuid& id) const;
    const std::optional<QMColor>& backgroundColor() const { return m_backgroundColor; }
    // How many times sprite contents were set: a scene whose layers only
    // moved sets none.
    quint64 contentsUpdates() const { return m_contentsUpdates; }
    // The bitmap memory of the pictures the view keeps besides the scene's
    // own: shrunk and faded copies, the flattened runs and the picture they
    // are put together in. Within StageSceneBuilder::viewerBudget.
    qint64 keptBytes() const;
    // How many times the runs beneath and above the changing sprites were
    // flattened (for tests).
    quint64 flattenings() const { return m_flattenings; }

    // The painter mode of a compositing-filter name of a stage sprite;
    // source-over for none or a name it does not know.
    static QPainter::CompositionMode compositionMode(const std::optional<QString>& filter);

    // Where the canvas lies in the view when it does not fill it exactly (a
    // canvas at fractional points in a view of whole ones); none: the view.
    void setCanvasRect(const std::optional<QRectF>& rect);

    // Draws the scene as it stands into `painter`, whose device is `size`
    // (points, y down) and shows the whole view.
    void paintScene(QPainter& painter, const QSizeF& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend struct StagePreviewLayerViewProbe; // tests

    // Brings `layer` to `sprite` at `zoom`; whether anything it draws changed.
    bool updateLayer(SpriteLayer& layer, const StageSprite& sprite, double zoom);
    // Lets the layer's shrunk and faded copies go.
    void releaseCopies(SpriteLayer& layer) const;
    // Draws sprites [first, end) into `painter` of a view `height` points high.
    void drawSprites(QPainter& painter, double height, size_t first, size_t end) const;
    void drawFlattened(QPainter& painter, double height) const;
    QImage fadedPicture(const SpriteLayer& layer, double opacity) const;
    QImage shrunkPicture(const SpriteLayer& layer, const QImage& source, QSize size) const;
    // Whether a new copy of `bytes` may be kept within the viewer's budget.
    bool mayKeep(qint64 bytes) const;
    // `picture` of a view of `size` points cleared to the background
    // (transparent where there is none).
    void clearPicture(QImage& picture, const QSizeF& size) const;
    // Makes the flattened runs for a view of `size` points at `ratio`.
    void flatten(const QSizeF& size, double ratio) const;
    void dropFlattened() const;
    // Weighs what drawing the sprites one by one costs (pixels blended, and
    // a share for each draw) on a device of `ratio` and `viewPixels`: all of
    // them, and those the runs hold. Weighed again only for the sprites
    // changed since, while the device and the runs stay.
    void weighCosts(double ratio, double viewPixels) const;
    double spriteCost(const SpriteLayer& layer, double ratio, double viewPixels) const;
    // Where the drawing of sprites [first, end) may start: past those that a
    // plain opaque sprite above them covers over the whole view of
    // `size` points.
    size_t firstSeen(size_t first, size_t end, const QSizeF& size) const;
    // Plans the runs beneath and above the sprites [first, end) that
    // changed, and asks for a paint of `area` (widget points), or of the
    // whole view without one.
    void planRuns(size_t first, size_t end, const std::optional<QRectF>& area);
    // Where the sprite lies in the widget, in points.
    QRectF widgetBounds(const SpriteLayer& layer) const;

    std::vector<SpriteLayer> m_layers;
    // The sprites of the last scene as it was given, and its zoom: the next
    // scene tells from them which sprites it changed.
    CowVector<StageSprite> m_sprites;
    double m_zoom = 0;
    std::optional<QMColor> m_backgroundColor;
    std::optional<QRectF> m_canvasRect;
    quint64 m_contentsUpdates = 0;
    // The sprites the runs hold: the first `m_belowCount` and the last
    // `m_aboveCount`, unchanged since the runs were planned.
    size_t m_belowCount = 0;
    size_t m_aboveCount = 0;
    // The flattened runs while made for the plan: the background with the
    // sprites beneath, and the last m_aboveKept sprites (plain source-over
    // ones only, which can be laid down together).
    mutable QImage m_below;
    mutable QImage m_above;
    mutable size_t m_aboveKept = 0;
    mutable bool m_flattened = false;
    mutable quint64 m_flattenings = 0;
    mutable qint64 m_copyBytes = 0;                    // of the shrunk and faded copies
    qint64 m_budget = StageSceneBuilder::viewerBudget; // smaller in tests
    // Where the sprites are put together before they are laid over what
    // lies beneath (so that blend modes work on the scene alone), kept while
    // the scene stays as it is.
    mutable QImage m_scene;
    mutable QSizeF m_sceneSize; // points
    mutable double m_sceneRatio = 0;
    mutable bool m_sceneCurrent = false;
    // What weighCosts found, for the ratio and view it was asked at (0: not
    // weighed).
    mutable double m_costRatio = 0;
    mutable double m_costView = 0;
    mutable double m_allCost = 0;
    mutable double m_runsCost = 0;
    // The sprites changed since they were weighed, and whether the runs'
    // share is to be summed again (the runs were planned anew).
    mutable std::vector<size_t> m_unweighed;
    mutable bool m_runsUnweighed = false;
};
