#include "library/preview/MediaPreviewPresenter.h"

#include "library/preview/MediaPreviewWindow.h"
#include "ui/WorkspaceContext.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace MediaPreviewPresenter {

namespace {

QPointer<MediaPreviewWindow>& theWindow()
{
    static QPointer<MediaPreviewWindow> window;
    return window;
}

// The visible area of the window's screen (the screen less its panels),
// else of the main screen; a 1280 × 800 area when there is no screen.
QRect visibleArea(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

} // namespace

void show(const MediaAsset& asset, WorkspaceContext& context)
{
    QPointer<MediaPreviewWindow>& window = theWindow();
    const bool made = !window;
    if (made)
        window = new MediaPreviewWindow;
    window->bind(asset, context);
    if (made)
        window->restoreFrame();
    window->show();
    if (made) {
        // Centred after the restore, with its decorations: a new window
        // opens centred, at the saved size when there is one.
        QRect frame = window->frameGeometry();
        frame.moveCenter(visibleArea(window).center());
        window->move(frame.topLeft());
    }
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::ActiveWindowFocusReason);
}

void close()
{
    if (MediaPreviewWindow* window = theWindow())
        window->close();
}

void closeIfBoundTo(const WorkspaceContext& context)
{
    MediaPreviewWindow* window = theWindow();
    if (window && window->context() == &context)
        window->close();
}

bool isVisible()
{
    const MediaPreviewWindow* window = theWindow();
    return window && window->isVisible();
}

MediaPreviewWindow* window()
{
    return theWindow();
}

QSize fittedContentSize(double width, double height, double chromeHeight, const QRect& visibleArea)
{
    const double minimumWidth = MediaPreviewWindow::minimumContentSize.width();
    const double minimumHeight = MediaPreviewWindow::minimumContentSize.height();
    const double maxWidth = std::max(minimumWidth, visibleArea.width() - 32.0);
    const double maxHeight = std::max(minimumHeight, visibleArea.height() - 32.0);
    const double w = std::min(std::max(width + 24, minimumWidth), maxWidth);
    const double h = std::min(std::max(height + chromeHeight, minimumHeight), maxHeight);
    return QSize(qRound(w), qRound(h));
}

QRect keptInside(QRect frame, const QRect& area)
{
    // Right and top first; left and bottom last, so they win.
    if (frame.x() + frame.width() > area.x() + area.width())
        frame.moveLeft(area.x() + area.width() - frame.width());
    if (frame.y() < area.y())
        frame.moveTop(area.y());
    if (frame.x() < area.x())
        frame.moveLeft(area.x());
    if (frame.y() + frame.height() > area.y() + area.height())
        frame.moveTop(area.y() + area.height() - frame.height());
    return frame;
}

void sizeWindowToMedia(double width, double height, double chromeHeight)
{
    MediaPreviewWindow* window = theWindow();
    if (!window)
        return;
    const QRect area = visibleArea(window);
    window->resize(fittedContentSize(width, height, chromeHeight, area));
    // The frame with its decorations, as it now stands.
    const QRect frame(window->frameGeometry().topLeft(), window->frameGeometry().size());
    const QRect moved = keptInside(frame, area);
    if (moved.topLeft() != frame.topLeft())
        window->move(moved.topLeft());
    window->saveFrame();
}

} // namespace MediaPreviewPresenter
