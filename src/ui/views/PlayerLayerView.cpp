/*
 * Draws the current frame of whichever of two kinds of player is attached; attaching one kind
 * detaches the other. A player's frameChanged signal only schedules a repaint, and paintEvent then
 * fetches the frame itself. It scales the frame into a kept image when the frame, the view's size
 * or the pixel ratio has changed, and otherwise copies that image.
 */
#include "ui/views/PlayerLayerView.h"

#include "playback/Player.h"
#include "ui/views/PictureViewTraits.h"

#include <QPainter>

#include <algorithm>

PlayerLayerView::PlayerLayerView(Player* player, QWidget* parent) : QWidget(parent)
{
    makePictureOnly(this);
    setPlayer(player);
}

PlayerLayerView::PlayerLayerView(MediaPreviewPlayer* player, QWidget* parent) : QWidget(parent)
{
    makePictureOnly(this);
    setPlayer(player);
}

void PlayerLayerView::setPlayer(Player* player)
{
    // The other kind must be absent too: passing a null Player while a preview player is attached
    // has to go on and detach it.
    if (m_player == player && !m_previewPlayer)
        return;
    disconnect(m_frameConnection);
    m_previewPlayer = nullptr;
    m_player = player;
    if (player)
        m_frameConnection = connect(player, &Player::frameChanged, this, qOverload<>(&QWidget::update));
    update();
}

void PlayerLayerView::setPlayer(MediaPreviewPlayer* player)
{
    if (m_previewPlayer == player && !m_player)
        return;
    disconnect(m_frameConnection);
    m_player = nullptr;
    m_previewPlayer = player;
    if (player)
        m_frameConnection = connect(player, &MediaPreviewPlayer::frameChanged, this, qOverload<>(&QWidget::update));
    update();
}

QImage PlayerLayerView::frame() const
{
    if (m_player)
        return m_player->currentFrame();
    if (m_previewPlayer)
        return m_previewPlayer->currentFrame();
    return QImage();
}

void PlayerLayerView::setOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    update();
}

QRectF PlayerLayerView::aspectFitRect(const QSizeF& frameSize, const QRectF& bounds)
{
    if (frameSize.isEmpty() || bounds.isEmpty())
        return QRectF();
    // A 1920 by 1080 frame in bounds of 400 by 400 becomes 400 by 225, with its top at 200 - 112.5
    // = 87.5.
    const QSizeF fitted = frameSize.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center().x() - fitted.width() / 2, bounds.center().y() - fitted.height() / 2, fitted.width(),
                  fitted.height());
}

void PlayerLayerView::paintEvent(QPaintEvent*)
{
    // A hidden picture costs neither a fetch nor a scaling.
    if (m_opacity <= 0)
        return;
    const QImage picture = frame();
    if (picture.isNull())
        return;
    // Scaling a large frame down costs far more than laying down the
    // result: the frame is scaled once, and every paint until the next
    // frame (an overlay above redrawn, the playhead moved over a still
    // picture) copies it.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (picture.cacheKey() != m_scaledFrom || m_scaled.size() != pixels || m_scaled.devicePixelRatio() != ratio) {
        // The picture of the last frame is drawn over when its size holds.
        if (m_scaled.size() != pixels || m_scaled.devicePixelRatio() != ratio) {
            m_scaled = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_scaled.setDevicePixelRatio(ratio);
        }
        // Clears the last frame, or the undefined pixels of a new image, which would otherwise
        // show in the bands the fitted frame leaves free.
        m_scaled.fill(Qt::transparent);
        QPainter scaling(&m_scaled);
        // The image carries the pixel ratio, so the painter works in points and the view's own
        // rectangle fits.
        paintFrame(scaling, picture, rect());
        m_scaledFrom = picture.cacheKey();
        ++m_framesScaled;
    }
    QPainter painter(this);
    // Opacity is applied to the copy, not baked into the kept image, so a fade never scales the
    // frame again.
    painter.setOpacity(std::min(1.0, m_opacity));
    painter.drawImage(QPointF(), m_scaled);
}

void PlayerLayerView::paintFrame(QPainter& painter, const QImage& frame, const QRectF& bounds, double opacity)
{
    if (frame.isNull() || opacity <= 0)
        return;
    painter.save();
    painter.setOpacity(std::min(1.0, opacity));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(aspectFitRect(frame.size(), bounds), frame);
    painter.restore();
}
