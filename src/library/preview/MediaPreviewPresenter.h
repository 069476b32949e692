#pragma once

// The application's one media preview window: the media rows, the media
// inspector and the project tree show an asset in it (through the window's
// services). Showing another asset while the window is open reuses it,
// with its size, place and view state; the window then works on the
// document, editor state, player and undo history of the window that showed
// it last, and goes when that window closes.

#include <QRect>
#include <QSize>

class MediaPreviewWindow;
class WorkspaceContext;
struct MediaAsset;

namespace MediaPreviewPresenter {

// Shows the asset in the window, made when there is none (at its size saved
// under "MediaPreviewWindow", centred on its screen), and brings it to the
// front.
void show(const MediaAsset& asset, WorkspaceContext& context);
// Closes the window, if any.
void close();
// Closes the window when it works on `context`'s document.
void closeIfBoundTo(const WorkspaceContext& context);
bool isVisible();
// The window while it exists.
MediaPreviewWindow* window();

// Resizes the window for a picture of `width` × `height` and `chromeHeight`
// of other rows, within its screen's visible area, keeping its place unless
// it would leave that area. Nothing without a window.
void sizeWindowToMedia(double width, double height, double chromeHeight);

// The arithmetic of sizing. The content's size for the picture: 24 wider
// than it and `chromeHeight` higher, at least the window's minimum and at
// most the visible area less 32 on each axis (never below the minimum).
QSize fittedContentSize(double width, double height, double chromeHeight, const QRect& visibleArea);
// A window frame moved into the visible area: the right, top, left and
// bottom edges are corrected in that order, so the left and bottom ones win
// for a frame larger than the area.
QRect keptInside(QRect frame, const QRect& visibleArea);

} // namespace MediaPreviewPresenter
