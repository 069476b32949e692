/*
 * Shows one playback controller's frames in a full-screen window and turns that window's keys and
 * clicks into play, pause or dismissal. A single process-wide state holds the window and the
 * controller: present() fills it, dismiss() empties it, and the view reads it when painting and on
 * Space. The player's frame signal schedules the repaints, and each repaint fetches the current
 * frame, scales it and centres it.
 */
#include "workspace/PresentationPresenter.h"

#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

struct PresentationState {
    // Both are guarded pointers that turn null when their object is destroyed, so a controller
    // that goes away during a presentation is seen as absent.
    QPointer<QWidget> window;
    QPointer<PlaybackController> playback;
};

PresentationState& presentationState()
{
    static PresentationState state;
    return state;
}

void togglePresentedPlayback()
{
    if (PlaybackController* playback = presentationState().playback)
        playback->togglePlayback();
}

} // namespace

PresentationView::PresentationView(PlaybackController* playback, QWidget* parent)
    : QWidget(parent), m_playback(playback)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The pointer stays hidden until the mouse moves.
    setCursor(Qt::BlankCursor);
    connect(&playback->player(), &Player::frameChanged, this, qOverload<>(&QWidget::update));
}

QRectF PresentationView::pictureRect(const QSizeF& frameSize, const QSizeF& bounds)
{
    if (frameSize.isEmpty() || bounds.isEmpty())
        return {};
    // A 1920 × 1080 frame in 1920 × 1200 bounds keeps its size and gets the offset (0, 60),
    // leaving 60 above and below.
    const QSizeF fitted = frameSize.scaled(bounds, Qt::KeepAspectRatio);
    return {QPointF((bounds.width() - fitted.width()) / 2, (bounds.height() - fitted.height()) / 2), fitted};
}

void PresentationView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent tells Qt not to clear the widget first, so this fill must cover it all,
    // even when no frame follows.
    painter.fillRect(rect(), QMTheme::Palette::pictureBackground());
    // m_playback is a raw pointer; the guarded copy in the shared state tells whether the
    // controller still exists before it is used.
    if (!presentationState().playback)
        return;
    const QImage frame = m_playback->player().currentFrame();
    if (frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(QSizeF(frame.size()), QSizeF(size())), frame);
}

void PresentationView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        PresentationPresenter::dismiss();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        togglePresentedPlayback();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PresentationView::mousePressEvent(QMouseEvent*)
{
    PresentationPresenter::dismiss();
}

void PresentationView::mouseMoveEvent(QMouseEvent* event)
{
    unsetCursor();
    QWidget::mouseMoveEvent(event);
}

namespace PresentationPresenter {

bool isPresenting()
{
    const QPointer<QWidget>& window = presentationState().window;
    return window && window->isVisible();
}

void present(PlaybackController* playback)
{
    if (isPresenting() || !playback)
        return;
    QScreen* screen = nullptr;
    if (QWidget* active = QApplication::activeWindow())
        screen = active->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    auto* view = new PresentationView(playback);
    view->setObjectName(QStringLiteral("PresentationWindow"));
    view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::pictureBackground());
    view->setPalette(palette);
    view->setGeometry(screen->geometry());
    view->showFullScreen();
    view->raise();
    view->activateWindow();
    view->setFocus();
    PresentationState& state = presentationState();
    state.window = view;
    state.playback = playback;
    playback->goToStart();
    playback->play();
}

void dismiss()
{
    PresentationState& state = presentationState();
    if (!state.window)
        return;
    if (state.playback)
        state.playback->pause();
    // Hidden rather than closed: no window-close check follows.
    state.window->hide();
    // Deletion waits for the event loop because dismiss() is also called from the view's own key
    // and mouse handlers, which are still running on that object.
    state.window->deleteLater();
    state.window = nullptr;
    state.playback = nullptr;
}

QWidget* window()
{
    return presentationState().window.data();
}

} // namespace PresentationPresenter
