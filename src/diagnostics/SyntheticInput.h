#pragma once

// The self-test's input: mouse and key events posted to a window of the
// program, behind the events already queued, so that they take the road of
// real input (grab, enter and leave, status tips, the mouse monitor, the
// widgets' gestures). Window locations are given with y upwards, from the
// window's bottom-left corner; the window's height flips them.

#include "diagnostics/SelfTestTask.h"

#include <QPointF>
#include <QString>

#include <chrono>
#include <optional>

class QWindow;

namespace StageDiagnostics {

enum class MouseKind {
    leftDown = 1,
    leftUp = 2,
    rightDown = 3,
    rightUp = 4,
    moved = 5,
    leftDragged = 6,
};

// The window the self-test's input goes to: the active window, else the
// first visible one.
QWindow* testWindow();

// One mouse event at `at` (y up). A left-button press with a click count of
// 2 is the second press of a double click. `step` numbers the moves of a
// drag; Qt's events have no field for it.
void post(MouseKind kind, const QPointF& at, QWindow* window, int clickCount, int step = 0);

// Key code 49 is Space (text " "); any other code is Escape (text "\x1b").
void postKey(quint16 keyCode, QWindow* window);

// A point of the stage's transform overlay (y down) as a window location
// (y up), through the overlay's recorded frame.
QPointF windowPointOfOverlayPoint(const QPointF& overlayPoint, const QWindow& window);

// Ends once the stage has drawn a selection box since the call, or when
// `limit` has passed: the box the next step aims at shows the edits made
// before it. With `quiet`, it also waits until the stage has drawn no
// further box and its overlay has not moved for that long, so that a window
// still finding its layout has found it.
SelfTestTask<void> stageDrawn(std::chrono::milliseconds limit,
                              std::chrono::milliseconds quiet = std::chrono::milliseconds(0));
// The same, counted from when the events posted so far have been handled:
// for the self-test's own input.
SelfTestTask<void> stageDrawnAfterInput(std::chrono::milliseconds limit,
                                        std::chrono::milliseconds quiet = std::chrono::milliseconds(0));

// A left-button drag of 12 steps from an overlay point, with a right click
// after the sixth step when `cancelMidway`. `step` is per move, y up.
SelfTestTask<void> synthesizeDrag(QString name, std::optional<QPointF> from, bool cancelMidway = false,
                                  QPointF step = QPointF(6, -4));

} // namespace StageDiagnostics
