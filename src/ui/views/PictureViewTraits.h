#pragma once

// Views that only show pictures (the stage's, a player's) never take a click,
// a drag or keyboard focus: whatever lies beneath them that accepts the event gets it.

#include <QWidget>

inline void makePictureOnly(QWidget* view)
{
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(Qt::NoFocus);
}
