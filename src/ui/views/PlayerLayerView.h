#pragma once

// Shows the frames a player publishes, scaled to fit its bounds with their
// aspect ratio kept (letterboxed). Without a player or a frame it draws
// nothing, so what lies beneath shows through. It only references the
// player, whose owner keeps it alive longer than the view.

#include "playback/Player.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

class PlayerLayerView : public QWidget {
    Q_OBJECT

public:
    explicit PlayerLayerView(Player* player = nullptr, QWidget* parent = nullptr);

    Player* player() const { return m_player; }
    // Attaches the new player's picture at once.
    void setPlayer(Player* player);

    // 0 hides the picture while another source covers it; the player stays
    // attached.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    // Where a frame of `frameSize` lands in `bounds`: as large as fits,
    // centred.
    static QRectF aspectFitRect(const QSizeF& frameSize, const QRectF& bounds);
    // Paints `frame` as the view does, fitted into `bounds`.
    static void paintFrame(QPainter& painter, const QImage& frame, const QRectF& bounds, double opacity = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<Player> m_player;
    QMetaObject::Connection m_frameConnection;
    double m_opacity = 1;
};
