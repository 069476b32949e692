#pragma once

// Plays a window's composition full screen for an audience: a black,
// frameless window over the whole screen showing only the picture of that
// window's player, from the start. Escape or a click ends it; Space pauses
// and resumes. The player is the window's own, so what is shown is exactly
// what the viewer plays, sound included.

#include <QImage>
#include <QWidget>

class PlaybackController;

class PresentationView : public QWidget {
    Q_OBJECT

public:
    explicit PresentationView(PlaybackController* playback, QWidget* parent = nullptr);

    // Where a frame of `frameSize` is drawn in `bounds`: the whole frame,
    // as large as fits, centred (black around it).
    static QRectF pictureRect(const QSizeF& frameSize, const QSizeF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PlaybackController* m_playback;
};

namespace PresentationPresenter {

// True while the presentation window is on screen.
bool isPresenting();
// Opens the presentation on the screen of the active window (else the
// primary screen) and plays from the start. Does nothing while presenting.
void present(PlaybackController* playback);
// Pauses the player, if it still exists, and removes the window.
void dismiss();
// The presentation window, if any; for tests.
QWidget* window();

} // namespace PresentationPresenter
