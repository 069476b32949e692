#pragma once

// Draws a sprite scene: one sprite per layer, each the layer's pre-rendered
// bitmap under its placement, with its opacity and blend mode, over the
// scene's background colour, cut off at the view's bounds. Between scenes a
// sprite that is still present keeps its entry and is only updated, so a
// drag that moves one layer changes one transform and re-reads no pixels.
//
// The view's space is composition space scaled by `zoom` (y up, origin at
// the bottom-left corner); only painting turns it the widget's way up.

#include "render/StageScene.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QUuid>
#include <QWidget>

#include <map>
#include <optional>

class StagePreviewLayerView : public QWidget {
    Q_OBJECT

public:
    // What is kept of one sprite between scenes.
    struct SpriteLayer {
        QImage contents;
        QTransform transform; // image pixels (y up) to the view's y-up space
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
    };

    explicit StagePreviewLayerView(QWidget* parent = nullptr);

    // Shows `scene` at `zoom` (view points per composition pixel).
    void apply(const StageScene& scene, double zoom);

    const std::map<QUuid, SpriteLayer>& spriteLayers() const { return m_spriteLayers; }
    const std::optional<QMColor>& backgroundColor() const { return m_backgroundColor; }
    // How many times sprite contents were set: a scene whose layers only
    // moved sets none.
    quint64 contentsUpdates() const { return m_contentsUpdates; }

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
    void drawSprites(QPainter& painter, double height) const;
    static const QImage& fadedPicture(const SpriteLayer& layer, double opacity);
    static const QImage& shrunkPicture(const SpriteLayer& layer, const QImage& source, QSize size);

    std::map<QUuid, SpriteLayer> m_spriteLayers;
    std::optional<QMColor> m_backgroundColor;
    std::optional<QRectF> m_canvasRect;
    quint64 m_contentsUpdates = 0;
    // Where the sprites of a transparent scene are put together before they
    // are laid over what lies beneath, so that blend modes work on the
    // scene alone.
    mutable QImage m_offscreen;
};
