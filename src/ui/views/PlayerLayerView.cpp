#include "stage/views/PlayerLayerView.h"

#include "playback/Player.h"
#include "stage/views/PictureViewTraits.h"

#include <QPainter>

#include <algorithm>

PlayerLayerView::PlayerLayerView(Player* player, QWidget* parent) : QWidget(parent)
{
    makePictureOnly(this);
    setPlayer(player);
}

void PlayerLayerView::setPlayer(Player* player)
{
    if (m_player == player)
        return;
    disconnect(m_frameConnection);
    m_player = player;
    if (player)
        m_frameConnection = connect(player, &Player::frameChanged, this, qOverload<>(&QWidget::update));
    update();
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
    const QSizeF fitted = frameSize.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center().x() - fitted.width() / 2, bounds.center().y() - fitted.height() / 2, fitted.width(),
                  fitted.height());
}

void PlayerLayerView::paintEvent(QPaintEvent*)
{
    if (!m_player || m_opacity <= 0)
        return;
    const QImage frame = m_player->currentFrame();
    if (frame.isNull())
        return;
    QPainter painter(this);
    paintFrame(painter, frame, rect(), m_opacity);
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
