#pragma once

// Where a document window goes on the screens it may use. Every rectangle is
// in the desktop's coordinates; a screen is given by its available area (the
// screen less its panels and docks). A window's frame is its content area;
// `decoration` is what the window manager draws around it (the title bar
// above, borders at the sides), which must lie on the screen too.

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

namespace WindowPlacement {

// The frame of a window opening at `size` on a screen with nothing to
// restore: shrunk, where it does not fit, to the screen's available area
// (never below `minimum`), and centred on it.
QRect firstFrame(const QSize& size, const QSize& minimum, const QRect& available, const QMargins& decoration = {});

// `frame` brought onto the screens: the screen it overlaps most is taken (the
// first when it overlaps none), the frame is shrunk to fit that screen's
// available area (never below `minimum`) and moved the least distance that
// puts it inside. A frame that fits stays where it is. With no screens the
// frame is returned as it is.
QRect visibleFrame(const QRect& frame, const QSize& minimum, const QList<QRect>& available,
                   const QMargins& decoration = {});

} // namespace WindowPlacement
