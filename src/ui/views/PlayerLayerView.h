#pragma once

// Shows the frames a player publishes, scaled to fit its bounds with their
// aspect ratio kept (letterboxed): the composition's player on the stage, or
// a media preview player in the preview window and the media inspectors.
// Without a player or a frame it draws nothing, so what lies beneath shows
// through. It only references the player, whose owner keeps it alive longer
// than the view.

#include "playback/MediaPreviewPlayer.h"
#include "playback/Player.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

class PlayerLayerView : public QWidget {
    Q_OBJECT

public:
    explicit PlayerLayerView(Player* player = nullptr, QWidget* parent = nullptr);

    explicit PlayerLayerView(MediaPreviewPlayer* player, QWidget* parent = nullptr);

    Player* player() const { return m_player; }
    MediaPreviewPlayer* previewPlayer() const { return m_previewPlayer; }
    // Attaches the new player's picture at once, in place of any other.
    void setPlayer(Player* player);
    void setPlayer(MediaPreviewPlayer* player);

    // 0 hides the picture while another source covers it; the player stays
    // attached.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    // Where a frame of `frameSize` lands in `bounds`: as large as fits,
    // centred.
    static QRectF aspectFitRect(const QSizeF& frameSize, const QRectF& bounds);
    // How many frames the view has scaled to its size so far (for tests: a
    // repaint of the frame shown copies the scaled one).
    qint64 framesScaled() const { return m_framesScaled; }

    // Paints `frame` as the view does, fitted into `bounds`.
    static void paintFrame(QPainter& painter, const QImage& frame, const QRectF& bounds, double opacity = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame() const;

    QPointer<Player> m_player;
    QPointer<MediaPreviewPlayer> m_previewPlayer;
    QMetaObject::Connection m_frameConnection;
    double m_opacity = 1;
    // The last frame as scaled into the view, and which frame it was.
    QImage m_scaled;
    qint64 m_scaledFrom = 0;
    qint64 m_framesScaled = 0;
};
