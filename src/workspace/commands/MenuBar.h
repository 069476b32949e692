#pragma once

// The application's menu bar: File, Edit, View, Layer, Playback and Help,
// built for one top-level window from the shared actions of MenuCommands.
// Every window shows the same actions, so an item's state and its target
// are the same whichever window's menu bar is used; a window that is no
// workspace window (the welcome window) shows the document items disabled
// until a workspace window exists.

class QMainWindow;
class QMenuBar;

namespace MenuBar {

// Gives `window` a fresh menu bar (replacing the one it had) and returns it.
QMenuBar* install(QMainWindow* window);

} // namespace MenuBar
